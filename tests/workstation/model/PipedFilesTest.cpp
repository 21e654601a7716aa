// The workstation's own data files read as unreadable when a named pipe stands in their
// place: the read returns at once instead of waiting for a writer that never comes.

#include "support/NamedPipe.h"

#include "workstation/model/FriendsFile.h"
#include "workstation/model/MapLabelFile.h"
#include "workstation/model/SessionFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace ws;

namespace {

TEST(PipedFiles, ReadAsUnreadable)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        std::function<bool(const QString&)> readsNothing;
    } cases[] = {
        {"Friends.dat", [](const QString& p) { return ReadFriendsFile(p).empty(); }},
        {"MapLabel.dat", [](const QString& p) { return !ReadMapLabelFile(p).has_value(); }},
        {"Session.dat", [](const QString& p) { return !ReadSessionFile(p).has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(testsupport::MakeNamedPipe(path));
        bool nothing = false;
        EXPECT_TRUE(testsupport::ReturnsWithin(path, [&] { nothing = c.readsNothing(path); }));
        EXPECT_TRUE(nothing);
    }
}

} // namespace
