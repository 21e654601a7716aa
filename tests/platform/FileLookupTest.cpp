/*
 * Checks that FindFileCaseInsensitive returns the folder path joined with the entry whose name
 * matches ignoring case, and an empty string when nothing matches.
 */
#include "platform/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    QFile f(path);
    // Opening for writing creates an empty file, and the QFile closes it on return.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(FileLookup, FindsNamesIgnoringCaseAndPrefersTheExactOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    touch(dir.filePath("Lavalier.dbf"));
    touch(dir.filePath("SILAGES.DBF"));
    touch(dir.filePath("silages.dbf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("DATA.DBF")); // a folder is no table

    struct Case
    {
        const char* asked;
        const char* found; // nullptr: none
    };
    // An exact match wins; otherwise the first match in name order is chosen. Folders, other
    // extensions, empty names and paths containing ".." find nothing.
    const Case cases[] = {
        {"LAVALIER.DBF", "Lavalier.dbf"},
        {"lavalier.dbf", "Lavalier.dbf"},
        {"Lavalier.dbf", "Lavalier.dbf"},
        {"SILAGES.DBF", "SILAGES.DBF"},
        {"silages.dbf", "silages.dbf"},
        {"Silages.Dbf", "SILAGES.DBF"}, // name order
        {"LAVALIER.MDX", nullptr},
        {"data.dbf", nullptr},
        {"", nullptr},
        {"../LAVALIER.DBF", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const QString got = platform::FindFileCaseInsensitive(dir.path(), c.asked);
        if (c.found) {
            EXPECT_EQ(got, dir.filePath(c.found));
        } else {
            EXPECT_TRUE(got.isEmpty()) << got.toStdString();
        }
    }
}

TEST(FileLookup, MissingFolderFindsNothing)
{
    // A folder that does not exist gives an empty result, not an error.
    EXPECT_TRUE(platform::FindFileCaseInsensitive("/nonexistent/folder", "A.DBF").isEmpty());
}

} // namespace
