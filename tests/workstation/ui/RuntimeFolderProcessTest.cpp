// Both programs started as real processes on a runtime folder they cannot use: they say
// which folder and what is wrong with it, and end with their own exit code, instead of
// passing the folder's fault off as a second copy running. Without a runtime folder of
// the session they use one in the user's own home, which no other user can take first.

#include "NorvellDemoProcessFixture.h"

#include "support/EventWait.h"
#include "support/ProgramProcesses.h"
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::WaitUntil;

namespace {

const QString kWorkstationCaption = QStringLiteral("Зерноскоп");
const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");
constexpr int kExitNoPresence = 4;
constexpr uid_t kNobody = 65534;

class RuntimeFolderProcess : public NorvellDemoProcessFixture
{
protected:
    // The programs' environment with the runtime folder at `folder`.
    QProcessEnvironment EnvironmentWith(const QString& folder) const
    {
        QProcessEnvironment env = Environment();
        env.insert("ZUK_RUNTIME_DIR", folder);
        return env;
    }
};

TEST_F(RuntimeFolderProcess, AFolderThatIsNotTheUsersIsNamedByBothPrograms)
{
    const bool root = ::geteuid() == 0;
    const QString file = dir_.filePath("file");
    {
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const QString open = dir_.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString others = dir_.filePath("others");
    ASSERT_TRUE(QDir().mkdir(others));
    if (root)
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), kNobody, kNobody), 0);

    struct Case
    {
        const char* name;
        QString folder;
        QString cause;
        bool needsRoot; // to give a folder to another user
    } cases[] = {
        {"a plain file", file, QStringLiteral("стоит файл, ссылка, канал или устройство"), false},
        {"another user's folder", others,
         QStringLiteral("принадлежит другому пользователю (nobody)"), true},
        {"a folder all may write", open,
         QStringLiteral("могут писать другие пользователи (права 777)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue;
        for (const QString& program :
             {QStringLiteral(NORVELLDEMO_PATH), QStringLiteral(ZUKDEMO_PATH)}) {
            SCOPED_TRACE(program.toStdString());
            QProcess* p = programs_.Start(program, work_, EnvironmentWith(c.folder));
            ASSERT_TRUE(p->waitForFinished(testing_support::kProgramWaitMs));
            const QString said = Errors(p);
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), kExitNoPresence) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("\"") + c.folder + QStringLiteral("\"")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(c.cause)) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("уже запущен"))) << said.toStdString();
        }
        EXPECT_FALSE(QFile::exists(Path("CommonDB/EventLog.rbf"))) << "nothing was started";
    }
}

// The name the programs once fell back to in the shared temporary folder, taken first by
// another user (or, without root, a file put there), keeps neither program from starting
// with no runtime folder set: they find each other in the user's cache folder.
TEST_F(RuntimeFolderProcess, WithoutARuntimeFolderNoOtherUserCanTakeTheirs)
{
    const QString tmp = dir_.filePath("tmp");
    ASSERT_TRUE(QDir().mkdir(tmp));
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
    const QString taken = tmp + QStringLiteral("/zernoskop-") + QString::number(::geteuid());
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(taken));
        ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(taken).constData(), kNobody, kNobody), 0);
    } else {
        QFile plain(taken);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const QString home = dir_.filePath("home");
    ASSERT_TRUE(QDir().mkdir(home));
    QProcessEnvironment env = Environment();
    for (const char* name : {"ZUK_RUNTIME_DIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
        env.remove(name);
    env.insert("TMPDIR", tmp);
    env.insert("HOME", home);
    const QString folder = home + QStringLiteral("/.cache/zernoskop");
    platform::WindowPresence::SetRuntimeFolder(folder);

    QProcess* ws = programs_.Start(QStringLiteral(NORVELLDEMO_PATH), work_, env);
    const auto bothFound = [] {
        return platform::WindowExists(kWorkstationCaption) && platform::WindowExists(kLinkTitle);
    };
    // A workstation that refuses to start ends at once instead.
    ASSERT_TRUE(WaitUntil([&] { return ws->state() == QProcess::NotRunning || bothFound(); },
                          testing_support::kProgramWaitMs));
    ASSERT_TRUE(bothFound()) << Errors(ws).toStdString();
    EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 0) << Errors(ws).toStdString();
    EXPECT_TRUE(WaitUntil([] { return !platform::WindowExists(kLinkTitle); },
                          testing_support::kProgramWaitMs));
}

} // namespace
