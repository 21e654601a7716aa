// The workstation's start as a process, where what it meets on the disk is at fault: a disk
// that refuses the report bases, a damaged base, a plant without an object in slot 0 and
// the user's registry file in the place of a named pipe.

#include "workstation/support/EventRows.h"

#include "NorvellDemoProcessFixture.h"

#include "components/scada/TRBTable.h"

#include "support/FileBytes.h"
#include "support/NamedPipe.h"
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

// A namespace of its own: the folder's tests share unity batches.
namespace start_process {

using testing_support::WaitUntil;

const QString kWorkstationCaption = QStringLiteral("Зерноскоп");
const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");
const QString kStart = QStringLiteral("Запуск программы \"Зерноскоп\".");
const QString kEnd = QStringLiteral("Завершение программы \"Зерноскоп\".");

// Runs `shell` under /bin/sh with `arguments` as $0, $1, ...; true when it ends with 0.
bool ShellSucceeds(const QString& shell, const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("/bin/sh"), QStringList{"-c", shell} + arguments) == 0;
}

// Whether this machine lets the test mount a file system of its own: a private user and
// mount namespace (unshare), as an unprivileged user may where the kernel allows it.
bool PrivateMountsWork(const QString& scratch)
{
    return QFile::exists(QStringLiteral("/usr/bin/unshare")) &&
           ShellSucceeds(
               QStringLiteral("/usr/bin/unshare --user --map-root-user --mount "
                              "/bin/sh -c 'mount -t tmpfs -o size=64k tmpfs \"$0\"' \"$0\""),
               {scratch});
}

class NorvellDemoStartProcess : public NorvellDemoProcessFixture
{
protected:
    // Started and run until its start is over (the link program's window is there), then
    // closed; false, with the reason in the test's output, when it does not end with 0.
    bool StartAndClose()
    {
        QProcess* ws = Start();
        if (!WaitUntil([] { return platform::WindowExists(kLinkTitle); },
                       testing_support::kProgramWaitMs)) {
            ADD_FAILURE() << "never started: " << Errors(ws).toStdString();
            return false;
        }
        EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
        if (!ws->waitForFinished(testing_support::kProgramWaitMs) || ws->exitCode() != 0) {
            ADD_FAILURE() << "did not end with 0: " << Errors(ws).toStdString();
            return false;
        }
        return WaitUntil([] { return !platform::WindowExists(kLinkTitle); },
                         testing_support::kProgramWaitMs);
    }

    QStringList Copies() const
    {
        return QDir(Path("CommonDB")).entryList({QStringLiteral("*.~rb*")}, QDir::Files);
    }
};

// A start that has to make a base the disk refuses ends as the other start-up refusals
// do: a Russian message with the file and the cause, the end event where the events log
// could be made, exit code 3. The disk is a small file system of the test's own where the
// machine allows one (a full disk as it is), and a file size limit otherwise as well.
TEST_F(NorvellDemoStartProcess, ABaseTheDiskRefusesEndsTheStartNamingItsFileWithCodeThree)
{
    const QString data = Path("CommonDB");
    const QString kept = dir_.filePath("commondb");
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_TRUE(ShellSucceeds(QStringLiteral("cp -a \"$0\"/. \"$1\"/"), {data, kept}));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("scratch-mount")));
    const bool mounts = PrivateMountsWork(dir_.filePath("scratch-mount"));
    // The program as the case runs it; the data folder it leaves is `kept` then.
    const QString program = QStringLiteral(NORVELLDEMO_PATH);
    // The plant's tables and the events log (500 events, about 100 KB) fit in 1 MB, the
    // object base (a year of hourly rows, several MB) does not.
    const QStringList fullDisk = {
        QStringLiteral("--user"),
        QStringLiteral("--map-root-user"),
        QStringLiteral("--mount"),
        QStringLiteral("/bin/sh"),
        QStringLiteral("-c"),
        QStringLiteral("mount -t tmpfs -o size=1m tmpfs CommonDB && cp -a \"$0\"/. CommonDB/ && "
                       "{ \"$1\"; code=$?; cp -a CommonDB/. \"$0\"/; exit $code; }"),
        kept,
        program};
    // A write past the limit fails (EFBIG) instead of ending the program with SIGXFSZ.
    const auto sizeLimit = [&](int bytes) {
        return QStringList{
            QStringLiteral("-c"),
            QStringLiteral("trap '' XFSZ; exec prlimit --fsize=%1 \"$0\"").arg(bytes), program};
    };
    struct Case
    {
        const char* name;
        QString wrapper;
        QStringList arguments;
        QString folder; // where the data folder is found afterwards
        QString file;
        const char* what;
        const char* reason;
        bool endEvent;
    } cases[] = {
        {"full disk", QStringLiteral("/usr/bin/unshare"), fullDisk, kept,
         QStringLiteral("Tmax.rbf"), "файл базы отчёта", "нет места на диске", true},
        {"file size limit", QStringLiteral("/bin/sh"), sizeLimit(1 << 20), data,
         QStringLiteral("Tmax.rbf"), "файл базы отчёта", "файл больше, чем разрешено записывать",
         true},
        {"no room for the events log", QStringLiteral("/bin/sh"), sizeLimit(64 * 1024), data,
         QStringLiteral("EventLog.rbf"), "файл журнала событий",
         "файл больше, чем разрешено записывать", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wrapper.endsWith(QStringLiteral("unshare")) && !mounts) {
            std::cout << "[ NOTE ] no private mounts here: the full disk case is left out\n";
            continue;
        }
        for (const QString& folder : {data, kept}) {
            for (const QString& name : QDir(folder).entryList({QStringLiteral("*.rbf*")}))
                QFile::remove(QDir(folder).filePath(name));
        }
        QProcess* ws = programs_.Start(c.wrapper, work_, Environment(), c.arguments);
        ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs))
            << Errors(ws).toStdString();
        EXPECT_EQ(ws->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ws->exitCode(), 3);
        const QString shown = Errors(ws);
        // Written to standard error, the message's lines are joined by " | ".
        const QString path = QDir(data).filePath(c.file);
        EXPECT_TRUE(shown.contains(QStringLiteral("Не удаётся записать ") + c.what +
                                   QStringLiteral(" | ") + path + QStringLiteral(": | ") +
                                   QString::fromUtf8(c.reason) + QStringLiteral(". | ")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Работа программы будет завершена.")));
        EXPECT_FALSE(platform::WindowExists(kLinkTitle));
        // Nothing half-written is left, and no base is set aside.
        const QDir after(c.folder);
        EXPECT_FALSE(after.exists(c.file));
        EXPECT_TRUE(
            after.entryList({QStringLiteral("*.~rb*"), c.file + QStringLiteral(".*")}).isEmpty());
        const QString log = after.filePath(QStringLiteral("EventLog.rbf"));
        if (c.endEvent) {
            const auto events = wstest::ReadEventRows(log);
            ASSERT_GE(events.size(), 2u);
            EXPECT_EQ(events[events.size() - 2].message, kStart);
            EXPECT_EQ(events.back().message, kEnd);
        }
    }
}

// A base or the events log found damaged at start is set aside and made anew, and the
// events log says so as it does when that is found while polling: which file, its copy,
// and why.
TEST_F(NorvellDemoStartProcess, ADamagedBaseFoundAtStartIsToldInTheEventsLog)
{
    for (const QString& file : {QStringLiteral("Tmax.rbf"), QStringLiteral("EventLog.rbf")}) {
        SCOPED_TRACE(file.toStdString());
        const QString path = Path(QStringLiteral("CommonDB/") + file);
        ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(path, QByteArray(300, 'x')));
        ASSERT_TRUE(StartAndClose());
        const QString copy = QFileInfo(file).completeBaseName() + QStringLiteral(".~rb");
        EXPECT_EQ(QFile(Path(QStringLiteral("CommonDB/") + copy)).size(), 300);
        const auto events = wstest::ReadEventRows(Path("CommonDB/EventLog.rbf"));
        const QString told = QStringLiteral("Файл \"") + file +
                             QStringLiteral("\" повреждён и создан заново, копия \"") + copy +
                             QStringLiteral("\"");
        const auto event =
            std::find_if(events.begin(), events.end(),
                         [&](const wstest::EventRow& e) { return e.message == told; });
        ASSERT_NE(event, events.end());
        EXPECT_EQ(event->tag, QStringLiteral("S"));
        EXPECT_EQ(event->comment, QStringLiteral("Файл \"") + file +
                                      QStringLiteral("\" не является файлом базы отчёта"));
        // Told after this start's first event, once.
        const auto start =
            std::find_if(events.begin(), events.end(),
                         [](const wstest::EventRow& e) { return e.message == kStart; });
        EXPECT_LT(start, event);
        EXPECT_EQ(std::count(events.begin(), events.end(), *event), 1);
    }
}

// A plant with no object in slot 0 has no field C000 in its object base, so the start-up
// check finds that base unfit at every start; rebuilding it to the fields it already has
// keeps no copy, so starts never pile copies up.
TEST_F(NorvellDemoStartProcess, ThreeStartsOfAPlantWithoutSlotZeroKeepNoCopy)
{
    // The object in slot 0 (the table's first record) marked deleted.
    const QString silages = Path("CommonDB/SILAGES.DBF");
    QByteArray table = testsupport::ReadFileBytes(silages);
    ASSERT_GT(table.size(), 12);
    const int headerLength = uchar(table[8]) | (uchar(table[9]) << 8);
    ASSERT_GT(table.size(), headerLength);
    table[headerLength] = '*';
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(silages, table));

    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(StartAndClose());
        EXPECT_TRUE(Copies().isEmpty()) << Copies().join(u' ').toStdString();
        scada::TRBTable tmax;
        tmax.SetFileName(Path("CommonDB/Tmax.rbf"));
        ASSERT_NO_THROW(tmax.Open());
        EXPECT_LT(tmax.RBFieldDefs().GetFieldNo(QStringLiteral("C000")), 0) << "slot 0 is empty";
        EXPECT_GE(tmax.RBFieldDefs().GetFieldNo(QStringLiteral("C001")), 0);
    }
}

// The user's registry file in the place of a named pipe holds neither program in its
// start: both run on the registry's defaults and say which file they did not read.
TEST_F(NorvellDemoStartProcess, AUserRegistryFileThatIsAPipeHoldsUpNeitherProgram)
{
    const QString pipe = dir_.filePath("config/VORAX/Norvell.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pipe).path()));
    ASSERT_TRUE(testsupport::MakeNamedPipe(pipe));
    QProcess* ws = Start();
    QString errors;
    const bool started = WaitUntil(
        [&] {
            errors += Errors(ws);
            return platform::WindowExists(kWorkstationCaption) &&
                   platform::WindowExists(kLinkTitle);
        },
        testing_support::kProgramWaitMs);
    if (!started) {
        // Held in open(): a writer on the pipe lets the open return.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    ASSERT_TRUE(started) << errors.toStdString();
    // The link program, started by the workstation, writes to the same standard error.
    const QString refused = QStringLiteral("Файл настроек \"") + pipe +
                            QStringLiteral("\" не читается (на месте файла стоит канал");
    EXPECT_TRUE(WaitUntil([&] {
        errors += Errors(ws);
        return errors.count(refused) >= 2;
    })) << errors.toStdString();
    EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 0) << Errors(ws).toStdString();
}

} // namespace start_process
