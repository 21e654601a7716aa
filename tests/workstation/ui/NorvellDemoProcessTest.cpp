// The workstation started as a real process on a copy of the demo plant, with the link
// program it starts itself: offscreen, dialogs answered by their default button, the
// automatic log-in shortened, window titles registered in a runtime folder of the test.

#include "workstation/support/EventRows.h"

#include "NorvellDemoProcessFixture.h"
#include "PresenceAttacker.h"

#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowPresence.h"
#include "workstation/model/SessionFile.h"

#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/NamedPipe.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/ProgramProcesses.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::WaitUntil;

namespace {

const QString kWorkstationCaption = QStringLiteral("Зерноскоп");
const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");
const QString kEditorTitle = QStringLiteral("Зерноскоп-Редактор");

bool HasMessage(const std::vector<wstest::EventRow>& rows, const QString& tag,
                const QString& message)
{
    for (const auto& r : rows) {
        if (r.tag == tag && r.message == message)
            return true;
    }
    return false;
}

// The object maxima of the newest rows of Tmax.rbf that carry a temperature.
std::vector<double> ObjectTemperatures(const QString& fileName)
{
    std::vector<double> values;
    if (!QFile::exists(fileName))
        return values;
    try {
        scada::TRBTable t;
        t.SetFileName(fileName);
        t.Open();
        static const QRegularExpression objectField(QStringLiteral("^S\\d{3}$"));
        for (t.First(); !t.Eof(); t.Next()) {
            for (int i = 0; i < t.FieldCount(); ++i) {
                scada::TField* f = t.Fields(i);
                if (objectField.match(f->FieldName()).hasMatch() && !f->IsNull())
                    values.push_back(f->AsFloat());
            }
        }
    } catch (const std::exception&) {
        values.clear(); // the file is being made
    }
    return values;
}

// Every record of a report base, oldest first: its time and each field's value as text
// ("null" for a null field). Opening the file must succeed.
std::vector<QStringList> AllRecords(const QString& fileName)
{
    std::vector<QStringList> records;
    scada::TRBTable t;
    t.SetFileName(fileName);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values{QString::number(t.GetRecordTime(), 'g', 17)};
        for (int i = 0; i < t.FieldCount(); ++i)
            values << (t.Fields(i)->IsNull() ? QStringLiteral("null") : t.Fields(i)->AsString());
        records.push_back(values);
    }
    return records;
}

class NorvellDemoProcess : public NorvellDemoProcessFixture
{
};

TEST_F(NorvellDemoProcess, RunsWithTheLinkProgramAndClosesIt)
{
    QProcess* ws = Start();
    ASSERT_TRUE(WaitUntil(
        [] {
            return platform::WindowExists(kWorkstationCaption) &&
                   platform::WindowExists(kLinkTitle);
        },
        testing_support::kProgramWaitMs))
        << Errors(ws).toStdString();

    // A second workstation refuses to start.
    QProcess* second = Start();
    ASSERT_TRUE(second->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(second->exitCode(), 255); // -1
    EXPECT_TRUE(Errors(second).contains(QStringLiteral("АРМ \"Зерноскоп\" уже запущен !")));

    // After the automatic log-in the polls read what the simulator published: the
    // object maxima of the report base carry temperatures.
    const QString tmax = Path("CommonDB/Tmax.rbf");
    std::vector<double> temperatures;
    ASSERT_TRUE(WaitUntil(
        [&] {
            temperatures = ObjectTemperatures(tmax);
            return !temperatures.empty();
        },
        testing_support::kProgramWaitMs))
        << Errors(ws).toStdString();
    for (double t : temperatures) {
        EXPECT_GE(t, -55.0);
        EXPECT_LE(t, 125.0);
    }

    const auto events = wstest::ReadEventRows(Path("CommonDB/EventLog.rbf"));
    EXPECT_TRUE(HasMessage(events, "S", QStringLiteral("Запуск программы \"Зерноскоп\".")));
    EXPECT_TRUE(HasMessage(events, "S", QStringLiteral("--- Начало смены ---")));
    EXPECT_TRUE(HasMessage(events, "O", QStringLiteral("Работает диспетчер <...>.")));

    // The close question after the log-in is answered yes by default: the workstation
    // ends and takes the link program with it.
    EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ws->exitCode(), 0);
    const QString messages = Errors(ws);
    EXPECT_TRUE(messages.contains(QStringLiteral("Вы действительно хотите выйти из программы ?")))
        << messages.toStdString();
    EXPECT_TRUE(WaitUntil([] { return !platform::WindowExists(kLinkTitle); },
                          testing_support::kProgramWaitMs));
    EXPECT_FALSE(platform::WindowExists(kWorkstationCaption));

    const auto after = wstest::ReadEventRows(Path("CommonDB/EventLog.rbf"));
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().message, QStringLiteral("Завершение программы \"Зерноскоп\"."));
    EXPECT_TRUE(QFile::exists(Path("DeviceStates.dat")));
    EXPECT_TRUE(QFile::exists(Path("TSBStates.dat")));
    const auto session = ws::ReadSessionFile(Path("Session.dat"));
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->Running, 0);
}

TEST_F(NorvellDemoProcess, WithoutASettingsFileTheExitCodeIsOne)
{
    ASSERT_TRUE(QFile::remove(Path("Norvell.ini")));
    QProcess* ws = Start();
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 1);
    EXPECT_TRUE(Errors(ws).contains(QStringLiteral("Не найден файл установок")));
    EXPECT_FALSE(platform::WindowExists(kLinkTitle));
    EXPECT_FALSE(QFile::exists(Path("CommonDB/EventLog.rbf")));
}

// A settings file without read rights is reported as a missing one is: the workstation
// says so and ends with exit code 1, the link program says so before running on its
// defaults. Both run as the user nobody (the test must be root to have a second user),
// in a plant that belongs to nobody but for the settings file.
TEST_F(NorvellDemoProcess, AnUnreadableSettingsFileIsReportedByBothPrograms)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the programs as another user";
    const uid_t nobody = 65534;
    QDirIterator all(dir_.path(),
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    ASSERT_EQ(::chown(QFile::encodeName(dir_.path()).constData(), nobody, nobody), 0);
    while (all.hasNext())
        ASSERT_EQ(::lchown(QFile::encodeName(all.next()).constData(), nobody, nobody), 0);
    const QByteArray ini = QFile::encodeName(Path("Norvell.ini"));
    ASSERT_EQ(::chown(ini.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(ini.constData(), 0600), 0);

    QProcessEnvironment env = testing_support::ProgramEnvironment(runtime_);
    env.insert("ZUK_LOGO_MS", "0");
    env.insert("HOME", dir_.path());
    testing_support::KeepUserFoldersIn(env, dir_.path());
    const QStringList asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    const QString unreadable = QStringLiteral("не читается");

    QProcess* ws = programs_.Start(QStringLiteral("/usr/bin/setpriv"), work_, env,
                                   asNobody + QStringList{QStringLiteral(NORVELLDEMO_PATH)});
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs)) << Errors(ws).toStdString();
    EXPECT_EQ(ws->exitCode(), 1);
    EXPECT_TRUE(Errors(ws).contains(unreadable));
    EXPECT_FALSE(QFile::exists(Path("CommonDB/EventLog.rbf")));

    QProcess* link = programs_.Start(QStringLiteral("/usr/bin/setpriv"), work_, env,
                                     asNobody + QStringList{QStringLiteral(ZUKDEMO_PATH)});
    QString errors;
    EXPECT_TRUE(WaitUntil([&] {
        errors += Errors(link);
        return errors.contains(unreadable);
    })) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Norvell.ini")));
}

TEST_F(NorvellDemoProcess, ASettingsFileOverOneMegabyteIsRefusedWithExitCodeOne)
{
    // The demo's settings followed by comment lines up to just over 1 MB.
    QFile ini(Path("Norvell.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    const QByteArray filler = QByteArray("; filler\r\n").repeated(110000);
    ASSERT_EQ(ini.write(filler), filler.size());
    ini.close();
    const QByteArray before = [&] {
        QFile f(Path("Norvell.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_GT(before.size(), platform::IniFile::kMaxFileSize);

    QProcess* ws = Start();
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 1);
    EXPECT_TRUE(Errors(ws).contains(QStringLiteral("слишком велик"))) << Errors(ws).toStdString();
    EXPECT_FALSE(platform::WindowExists(kLinkTitle));
    QFile after(Path("Norvell.ini"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// A named pipe where a data file belongs never holds either program in its start: it is
// taken as a file that cannot be read. A program blocked in opening it is released at the
// ceiling by a writer on the pipe, so the test fails instead of hanging.
TEST_F(NorvellDemoProcess, APipeInAFilesPlaceNeverHoldsUpTheStart)
{
    struct Case
    {
        const char* file;
        QString window;  // the window that must come; empty: the program may also refuse
        QString message; // what the program must say, if anything
    } cases[] = {
        {"Cultures.dat", kWorkstationCaption,
         QStringLiteral("Не удалось прочитать список культур из файла Cultures.dat.")},
        {"Images/Logo.bmp", kWorkstationCaption, {}},
        {"ZUK-Map.dat", kLinkTitle, {}},
        {"CommonDB/SILAGES.DBF", {}, QStringLiteral("SILAGES.DBF")},
        {"CommonDB/LAVALIER.DBF", {}, QStringLiteral("LAVALIER.DBF")},
        {"Norvell.ini", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Path(QString::fromLatin1(c.file));
        const QString aside = path + QStringLiteral(".aside");
        const bool existed = QFile::exists(path);
        ASSERT_TRUE(!existed || QFile::rename(path, aside));
        ASSERT_TRUE(testsupport::MakeNamedPipe(path));
        QProcess* ws = Start();
        QString errors;
        const QString window = c.window.isEmpty() ? kWorkstationCaption : c.window;
        const bool answered = WaitUntil(
            [&] {
                errors += Errors(ws);
                return (ws->state() == QProcess::NotRunning && c.window.isEmpty()) ||
                       platform::WindowExists(window);
            },
            testing_support::kProgramWaitMs);
        if (!answered) {
            // Held in open(): a writer on the pipe lets the open return.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_TRUE(answered) << errors.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(WaitUntil([&] {
                errors += Errors(ws);
                return errors.contains(c.message);
            })) << errors.toStdString();
        }
        platform::SendWindowMessage(kLinkTitle, platform::WM_CLOSE);
        programs_.KillAll();
        WaitUntil([] { return !platform::WindowExists(kLinkTitle); }, 5000);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(!existed || QFile::rename(aside, path));
    }
}

TEST_F(NorvellDemoProcess, TheSettingsFileIsMovedFromTheSystemFolder)
{
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("system")));
    ASSERT_TRUE(QFile::rename(Path("Norvell.ini"), dir_.filePath("system/NORVELL.INI")));
    QProcess* ws = Start();
    // The link program is started once the settings have been read.
    ASSERT_TRUE(WaitUntil([] { return platform::WindowExists(kLinkTitle); },
                          testing_support::kProgramWaitMs))
        << Errors(ws).toStdString();
    EXPECT_TRUE(QFile::exists(Path("Norvell.ini")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("system/NORVELL.INI")));
    // Closed before the log-in: no question.
    EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 0);
}

TEST_F(NorvellDemoProcess, ThePlantEditorKeepsItFromStarting)
{
    platform::WindowPresence editor(kEditorTitle);
    ASSERT_TRUE(editor.isListening());
    QProcess* ws = Start();
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 255);
    EXPECT_TRUE(Errors(ws).contains(QStringLiteral("НЕ ВОЗМОЖЕН !")));
    EXPECT_FALSE(platform::WindowExists(kLinkTitle));
}

TEST_F(NorvellDemoProcess, AnUnreadablePlantTableIsToldInRussianAndEndsInOrder)
{
    // Each case spoils one plant table; the program says which one and what is wrong with
    // it, writes its end to the events log and ends with code 3, the link program never
    // started. No name of a class of the code reaches the screen.
    struct Case
    {
        const char* name;
        const char* table;
        std::function<void(const QString& path)> spoil;
        const char* kind;
        const char* reason;
    };
    const auto cutToHeader = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray head = f.read(12);
        const int headerLength = uchar(head[8]) | (uchar(head[9]) << 8);
        ASSERT_TRUE(f.resize(headerLength));
    };
    const Case cases[] = {
        {"missing", "SILAGES.DBF", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); },
         "силосов", "файл не найден"},
        {"pipe", "LAVALIER.DBF",
         [](const QString& p) {
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(testsupport::MakeNamedPipe(p));
         },
         "термоподвесок", "на месте файла стоит канал, устройство или папка"},
        {"empty", "LAVALIER.DBF",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         },
         "термоподвесок", "файл пуст"},
        {"header only", "SILAGES.DBF", cutToHeader, "силосов", "файл обрезан: в нём 0 из"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("CommonDB/") + c.table);
        const QByteArray kept = testsupport::ReadFileBytes(path);
        c.spoil(path);
        QProcess* ws = Start();
        ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
        EXPECT_EQ(ws->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ws->exitCode(), 3);
        const QString shown = Errors(ws);
        // Written to standard error, the message's lines are joined by " | ".
        EXPECT_TRUE(shown.contains(QStringLiteral("Не удаётся прочитать файл описания ") + c.kind +
                                   QStringLiteral(" | ") + path + QStringLiteral(": | ") +
                                   QString::fromUtf8(c.reason)))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Работа программы будет завершена.")));
        EXPECT_FALSE(shown.contains(QStringLiteral("::"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("DbfError"))) << shown.toStdString();
        EXPECT_FALSE(platform::WindowExists(kLinkTitle));
        const auto events = wstest::ReadEventRows(Path("CommonDB/EventLog.rbf"));
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2].message,
                  QStringLiteral("Запуск программы \"Зерноскоп\"."));
        EXPECT_EQ(events.back().message, QStringLiteral("Завершение программы \"Зерноскоп\"."));
        EXPECT_EQ(events.back().tag, QStringLiteral("S"));
        // The table put back for the next case.
        QFile::remove(path);
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly));
        back.write(kept);
    }
}

TEST_F(NorvellDemoProcess, ADateSetBackStopsInOrderWithExitCodeOne)
{
    // The last work lies ten days ahead of today's date.
    ws::TSessionRecord record;
    record.Shift = 2;
    record.Crew = 7;
    record.LastWork = platform::Now() + 10.0;
    ASSERT_TRUE(ws::WriteSessionFile(Path("Session.dat"), record));

    QProcess* ws = Start();
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs)) << Errors(ws).toStdString();
    EXPECT_EQ(ws->exitCode(), 1);
    const auto events = wstest::ReadEventRows(Path("CommonDB/EventLog.rbf"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().message, QStringLiteral("Завершение программы \"Зерноскоп\"."));
    EXPECT_FALSE(HasMessage(events, "S", QStringLiteral("--- Начало смены ---")));
    EXPECT_TRUE(QFile::exists(Path("DeviceStates.dat")));
    EXPECT_TRUE(QFile::exists(Path("TSBStates.dat")));
    // The session file is left as it was.
    EXPECT_EQ(ws::ReadSessionFile(Path("Session.dat")), record);
    EXPECT_TRUE(WaitUntil([] { return !platform::WindowExists(kLinkTitle); },
                          testing_support::kProgramWaitMs));
}

} // namespace

TEST_F(NorvellDemoProcess, KilledAtRandomMomentsItStartsAgainWithEveryRecordKept)
{
    const QStringList bases = {QStringLiteral("CommonDB/EventLog.rbf"),
                               QStringLiteral("CommonDB/Tmax.rbf"),
                               QStringLiteral("CommonDB/TLmax.rbf")};
    std::map<QString, std::vector<QStringList>> kept;
    std::mt19937 random(2126);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess* ws = Start();
        // The start opens every base; the polls then write events and report rows.
        ASSERT_TRUE(WaitUntil([] { return platform::WindowExists(kWorkstationCaption); },
                              testing_support::kProgramWaitMs))
            << Errors(ws).toStdString();
        // This start's first event is written (the start is past the opening of its
        // bases); then a random part of a few polls.
        const size_t before = kept[bases[0]].size();
        ASSERT_TRUE(WaitUntil(
            [&] {
                try {
                    return AllRecords(Path(bases[0])).size() > before;
                } catch (const std::exception&) {
                    return false; // being made
                }
            },
            testing_support::kProgramWaitMs))
            << Errors(ws).toStdString();
        testing_support::RunEventsFor(std::uniform_int_distribution<int>(0, 1500)(random));
        ASSERT_EQ(ws->state(), QProcess::Running) << Errors(ws).toStdString();
        ::kill(pid_t(ws->processId()), SIGKILL);
        ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));

        // Nothing set aside, every base opens, and what was there before this start is
        // still there unchanged (none of the rings is full yet).
        EXPECT_TRUE(QDir(Path("CommonDB")).entryList({QStringLiteral("*.~rb*")}).isEmpty());
        for (const QString& base : bases) {
            if (!QFile::exists(Path(base)))
                continue;
            std::vector<QStringList> records;
            ASSERT_NO_THROW(records = AllRecords(Path(base))) << base.toStdString();
            const std::vector<QStringList>& before = kept[base];
            ASSERT_GE(records.size(), before.size()) << base.toStdString();
            EXPECT_TRUE(std::equal(before.begin(), before.end(), records.begin()))
                << base.toStdString();
            kept[base] = records;
        }
    }
    EXPECT_FALSE(kept[bases[0]].empty());

    // A last start finds everything as the kills left it and ends in order.
    QProcess* ws = Start();
    ASSERT_TRUE(WaitUntil([] { return platform::WindowExists(kWorkstationCaption); },
                          testing_support::kProgramWaitMs))
        << Errors(ws).toStdString();
    EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 0) << Errors(ws).toStdString();
    const std::vector<QStringList> events = AllRecords(Path(bases[0]));
    ASSERT_GT(events.size(), kept[bases[0]].size());
    EXPECT_TRUE(std::equal(kept[bases[0]].begin(), kept[bases[0]].end(), events.begin()));
    EXPECT_TRUE(QDir(Path("CommonDB")).entryList({QStringLiteral("*.~rb*")}).isEmpty());
}

TEST_F(NorvellDemoProcess, AnotherUserCannotMakeEitherProgramAct)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    constexpr uid_t kNobody = 65534;
    QProcess* ws = Start();
    ASSERT_TRUE(WaitUntil(
        [] {
            return platform::WindowExists(kWorkstationCaption) &&
                   platform::WindowExists(kLinkTitle);
        },
        testing_support::kProgramWaitMs))
        << Errors(ws).toStdString();
    const QStringList titles = {kWorkstationCaption, kLinkTitle};

    // The runtime folder admits our user only: the stranger cannot even connect.
    for (const QString& title : titles)
        EXPECT_EQ(wstest::PostAsUser(title, platform::WM_CLOSE, kNobody),
                  wstest::ForeignPost::Refused)
            << title.toStdString();

    // Even with the folder and the sockets opened to everyone, each program hangs up on
    // a peer of another user without acting on its message.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), ownerOnly | QFile::ExeGroup | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(runtime_, everyone));
    for (const QString& title : titles)
        ASSERT_TRUE(QFile::setPermissions(platform::SocketPathForTitle(title), everyone));
    for (const QString& title : titles)
        EXPECT_EQ(wstest::PostAsUser(title, platform::WM_CLOSE, kNobody),
                  wstest::ForeignPost::Dropped)
            << title.toStdString();
    QFile::setPermissions(runtime_, ownerOnly);
    QFile::setPermissions(dir_.path(), ownerOnly);

    testing_support::RunEventsFor(500);
    EXPECT_EQ(ws->state(), QProcess::Running);
    EXPECT_TRUE(platform::WindowExists(kWorkstationCaption));
    EXPECT_TRUE(platform::WindowExists(kLinkTitle));
    EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 0) << Errors(ws).toStdString();
}

TEST_F(NorvellDemoProcess, FloodsAndHalfWrittenDatagramsStallNeitherProgram)
{
    QProcess* ws = Start();
    ASSERT_TRUE(WaitUntil(
        [] {
            return platform::WindowExists(kWorkstationCaption) &&
                   platform::WindowExists(kLinkTitle);
        },
        testing_support::kProgramWaitMs))
        << Errors(ws).toStdString();
    for (const QString& title : {kWorkstationCaption, kLinkTitle}) {
        SCOPED_TRACE(title.toStdString());
        // Half a close request, left hanging, and bytes that are no datagram at all.
        wstest::HangingConnection half(title, wstest::PresenceDatagram(platform::WM_CLOSE).left(5));
        wstest::HangingConnection garbage(title, QByteArrayLiteral("GET / HTTP/1.0\r\n\r\n"));
        EXPECT_TRUE(half.Connected());
        EXPECT_EQ(wstest::FloodTitle(title, platform::WM_ZUKDATA, 300), 300);
        // While the half datagram still hangs, a whole message is handled.
        EXPECT_TRUE(
            WaitUntil([&] { return platform::SendWindowMessage(title, platform::WM_ZUKDATA); },
                      testing_support::kProgramWaitMs));
    }
    // The half close request never closes anything, even when its peer gives up.
    testing_support::RunEventsFor(2500);
    EXPECT_EQ(ws->state(), QProcess::Running);
    EXPECT_TRUE(platform::WindowExists(kLinkTitle));

    EXPECT_TRUE(platform::SendWindowMessage(kWorkstationCaption, platform::WM_CLOSE));
    ASSERT_TRUE(ws->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(ws->exitCode(), 0) << Errors(ws).toStdString();
    EXPECT_TRUE(WaitUntil([] { return !platform::WindowExists(kLinkTitle); },
                          testing_support::kProgramWaitMs));
}
