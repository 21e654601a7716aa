/*
 * Tests how the runtime folder path is chosen, first from an override and then from environment
 * variables. Tests how CheckRuntimeFolder decides on a folder: it accepts only a real directory
 * owned by this user with no write bit for group or others. It makes the folder with mode 0700
 * when asked to create it, and otherwise refuses with a reason that quotes the folder. Further
 * tests check that any window title maps to a fixed-shape socket name inside that folder.
 * SavedEnvironment puts the variables back and clears the override after each test that changes
 * them.
 */
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform;

// Keeps the variables that choose the folder as they were before the test.
class SavedEnvironment
{
public:
    // Records each variable's value and whether it was set at all, since a variable that was
    // absent must be removed again rather than set to empty.
    SavedEnvironment()
    {
        for (const char* name : kNames)
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    ~SavedEnvironment()
    {
        for (const auto& [name, value, set] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
        // The override is process-wide state, so it is cleared here too, leaving later tests to
        // the environment alone.
        SetRuntimeFolderOverride({});
    }

private:
    // The four variables that the folder choice reads.
    static constexpr const char* kNames[] = {"ZUK_RUNTIME_DIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME",
                                             "HOME"};
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

// In the case tables an empty string means the variable is absent, so it is unset rather than set
// to an empty value.
void SetOrUnset(const char* name, const QString& value)
{
    value.isEmpty() ? qunsetenv(name) : qputenv(name, value.toUtf8());
}

// Without a runtime folder of the session, never a name in a folder all users may write
// (/tmp), which another user could make first: the user's own cache folder.
TEST(RuntimeFolder, ChosenByOverrideThenVariablesThenTheUsersCache)
{
    SavedEnvironment keep;
    struct Case
    {
        QString override, zukVariable, xdgVariable, cacheVariable, home, expected;
    } cases[] = {
        {"/o", "/z", "/x", "/c", "/h", "/o"},          {"", "/z", "/x", "/c", "/h", "/z"},
        {"", "", "/x", "/c", "/h", "/x/zernoskop"},    {"", "", "", "/c", "/h", "/c/zernoskop"},
        {"", "", "", "", "/h", "/h/.cache/zernoskop"},
    };
    // Each case drops the source that won the case before. Override "/o" beats everything.
    // ZUK_RUNTIME_DIR "/z" is used as it is. XDG_RUNTIME_DIR "/x" gives "/x/zernoskop".
    // XDG_CACHE_HOME "/c" gives "/c/zernoskop". HOME "/h" last gives "/h/.cache/zernoskop".
    for (const Case& c : cases) {
        // An empty override in the later cases turns the override off.
        SetRuntimeFolderOverride(c.override);
        SetOrUnset("ZUK_RUNTIME_DIR", c.zukVariable);
        SetOrUnset("XDG_RUNTIME_DIR", c.xdgVariable);
        SetOrUnset("XDG_CACHE_HOME", c.cacheVariable);
        SetOrUnset("HOME", c.home);
        EXPECT_EQ(RuntimeFolderPath(), c.expected) << c.expected.toStdString();
    }
}

// The fallback is made with the cache folder above it when the user has none yet.
TEST(RuntimeFolder, TheUsersCacheFolderIsMadeWhenMissing)
{
    SavedEnvironment keep;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // With the three folder variables unset, only HOME decides. It points at an empty temporary
    // folder that has no .cache yet.
    qunsetenv("ZUK_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString folder = home.filePath(".cache/zernoskop");
    ASSERT_EQ(RuntimeFolderPath(), folder);
    QString why;
    // Creating must make both .cache and zernoskop beneath it, and the last folder must get mode
    // 0700.
    EXPECT_TRUE(CheckRuntimeFolder(folder, true, &why)) << why.toStdString();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The 0777 mask drops the file-type bits, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(RuntimeFolder, MissingFolderIsCreatedPrivate)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.filePath("rt");

    // With create false, a missing folder is refused and nothing is made.
    EXPECT_FALSE(CheckRuntimeFolder(folder, false)) << "finding must not create it";
    EXPECT_FALSE(QFileInfo::exists(folder));

    ASSERT_TRUE(CheckRuntimeFolder(folder, true));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(RuntimeFolder, FolderOthersCanWriteIsRefused)
{
    // A group or other write bit means refusal. 0755 and 0711 pass because they give away only
    // read and search. 0720 (group write) and 0702 (other write) fail, as do 0770 and 0777.
    struct Case
    {
        mode_t mode;
        bool accepted;
    } cases[] = {
        {0700, true},  {0755, true},  {0711, true},  {0777, false},
        {0770, false}, {0720, false}, {0702, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        // The mode is changed on the temporary folder itself; QTemporaryDir still removes it at
        // the end of the iteration.
        ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), c.mode), 0);
        QString why;
        EXPECT_EQ(CheckRuntimeFolder(tmp.path(), true, &why), c.accepted) << std::oct << c.mode;
        // A reason is given exactly when the folder is refused.
        EXPECT_EQ(why.isEmpty(), c.accepted) << why.toStdString();
    }
}

TEST(RuntimeFolder, LinksAndFilesAreRefused)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString real = tmp.filePath("real");
    ASSERT_TRUE(QDir().mkdir(real));
    const QString link = tmp.filePath("link");
    ASSERT_TRUE(QFile::link(real, link));
    const QString file = tmp.filePath("file");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // A symbolic link is refused even though it points at a real folder that would pass. A plain
    // file and an empty path are refused as well.
    EXPECT_FALSE(CheckRuntimeFolder(link, true));
    EXPECT_FALSE(CheckRuntimeFolder(file, true));
    EXPECT_FALSE(CheckRuntimeFolder(QString(), true));
}

// The refusal is told to the dispatcher: it names the folder and what is wrong with it.
TEST(RuntimeFolder, ARefusalNamesTheFolderAndTheCause)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath("file");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString open = tmp.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString others = tmp.filePath("others");
    ASSERT_TRUE(QDir().mkdir(others));
    // The other-owner case needs chown to another user, which only root may do, so without root
    // that case is skipped below.
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    // The last path component is 80 'x' characters; the expected cause is that the path is too
    // long.
    const QString longPath = tmp.filePath(QString(80, 'x'));

    struct Case
    {
        const char* name;
        QString path;
        QString cause;
        bool needsRoot;
    } cases[] = {
        {"a file", file, QStringLiteral("стоит файл, ссылка, канал или устройство"), false},
        {"another user's", others, QStringLiteral("принадлежит другому пользователю (nobody)"),
         true},
        {"open to all", open, QStringLiteral("могут писать другие пользователи (права 777)"),
         false},
        {"too long", longPath, QStringLiteral("слишком длинный"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue; // giving a folder to another user needs root
        QString why;
        EXPECT_FALSE(CheckRuntimeFolder(c.path, true, &why));
        // Every reason must hold the word stem in any letter case, the path in double quotes, and
        // the case's own cause text.
        EXPECT_TRUE(why.contains(QStringLiteral("папк"), Qt::CaseInsensitive)) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("\"") + c.path + QStringLiteral("\"")))
            << why.toStdString();
        EXPECT_TRUE(why.contains(c.cause)) << why.toStdString();
    }
}

TEST(RuntimeFolder, SocketNamesStayInsideTheFolder)
{
    SavedEnvironment keep;
    // A fixed override makes the full socket path known, so it can be compared as a string.
    SetRuntimeFolderOverride("/run/user/1000/zernoskop");
    const QString titles[] = {
        "Зерноскоп",
        "Интерфейс с ЗУК",
        "Зерноскоп - завершение",
        "Зерноскоп-Редактор",
        "../../etc/passwd",
        "a/b\\c",
        "",
        QString(400, 'x'),
    };
    QStringList names;
    for (const QString& title : titles) {
        const QString name = SocketFileName(title);
        // Each name is "w-" followed by 32 lowercase hex digits. So slashes, "..", the empty title
        // and a 400-character title all become one plain component inside the folder.
        EXPECT_TRUE(QRegularExpression("^w-[0-9a-f]{32}$").match(name).hasMatch())
            << name.toStdString();
        EXPECT_EQ(SocketPathForTitle(title), "/run/user/1000/zernoskop/" + name);
        EXPECT_EQ(SocketFileName(title), name) << "the name must not change between calls";
        names << name;
    }
    // Once duplicates are removed, the count must still equal the number of titles: no two of
    // these titles share a name.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), std::size(titles));
}

} // namespace
