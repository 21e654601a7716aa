// The link program started as a real process in a folder of its own, on the offscreen
// platform, with its window titles registered in a runtime folder of the test.

#include "link/engine/ZukDataFile.h"
#include "platform/DbfTable.h"
#include "platform/WindowPresence.h"

#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/ProgramProcesses.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include <gtest/gtest.h>
#include <memory>

using testing_support::WaitUntil;

namespace {

// The link program's window is found by this title in the test's runtime folder.
const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");
// A WindowPresence under this title stands for a running workstation, which the link program's
// close rules take into account.
const QString kWorkstationTitle = QStringLiteral("Зерноскоп");

class ZUKDemoProcess : public ::testing::Test
{
protected:
    // work_ is the program's working folder. The private runtime folder keeps windows registered
    // by other programs on the machine out of the test.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = dir_.filePath("runtime");
        work_ = dir_.filePath("plant");
        ASSERT_TRUE(QDir().mkpath(work_));
        ASSERT_TRUE(testsupport::UsePrivateRuntimeFolder(runtime_));
    }

    void TearDown() override
    {
        // Processes are killed first and the runtime folder reset afterwards, so no program is
        // left registered in the folder being dropped.
        programs_.KillAll();
        platform::WindowPresence::SetRuntimeFolder(QString());
    }

    void WriteSettings(const QByteArray& text)
    {
        testsupport::WriteFileBytes(QDir(work_).filePath("Norvell.ini"), text);
    }

    // Suspensions 1..24 (the simulator's two devices, 12 channels each) with 6 levels.
    void WriteSuspensionTable()
    {
        const QString folder = QDir(work_).filePath("CommonDB");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("LAVALIER.DBF");
        // A suspension table with fields NO, LEVELCOUNT and LEVEL_OFFS. The 24 rows each give 6
        // levels at offset 0.
        platform::DbfTable::Create(
            path, {{"NO", 'N', 4, 0}, {"LEVELCOUNT", 'N', 2, 0}, {"LEVEL_OFFS", 'N', 3, 0}});
        platform::DbfTable table = platform::DbfTable::Open(path);
        for (int no = 1; no <= 24; ++no)
            table.append({no, 6, 0});
    }

    QProcess* Start()
    {
        // The program is started in work_ with an environment that points it at the test's runtime
        // folder.
        return programs_.Start(QStringLiteral(ZUKDEMO_PATH), work_,
                               testing_support::ProgramEnvironment(runtime_));
    }

    QProcess* StartAndWaitForWindow()
    {
        QProcess* p = Start();
        // The window's title appearing in the runtime folder shows the program is up. On a
        // timeout, its error output explains why.
        EXPECT_TRUE(WaitUntil([] { return platform::WindowExists(kLinkTitle); },
                              testing_support::kProgramWaitMs))
            << p->readAllStandardError().toStdString();
        return p;
    }

    QString dataFile() const { return QDir(work_).filePath("CommonDB/zuk_data.dat"); }

    QTemporaryDir dir_;
    QString runtime_;
    QString work_;
    testing_support::ProgramProcesses programs_;
};

TEST_F(ZUKDemoProcess, TheFirstCyclePublishesTheSimulatorsReadings)
{
    WriteSettings("[Devices]\r\nCount=2\r\nNo=1;2\r\n");
    WriteSuspensionTable();
    QProcess* p = StartAndWaitForWindow();

    zuk::DataFileImage image;
    // The program writes the data file asynchronously, so this polls until both devices' header
    // entries are 0 and the last suspension, 24, has its 6 levels.
    const bool written = WaitUntil(
        [&] {
            return zuk::ReadDataFile(dataFile(), image) && image.header[1] == 0 &&
                   image.header[2] == 0 && image.records[24].count == 6;
        },
        testing_support::kProgramWaitMs);
    ASSERT_TRUE(written) << p->readAllStandardError().toStdString();
    // Address 1, channel 1 and address 2, channel 12: the simulator's first readings
    // (base 15 degrees - address + channel + sensor).
    const zuk::TSBDataRecord& first = image.records[1];
    EXPECT_EQ(first.address, 1);
    EXPECT_EQ(first.model, 160);
    EXPECT_EQ(first.channel, 1);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.count, 6);
    // By the formula above, address 1, channel 1, sensor 0 gives 15 - 1 + 1 + 0 = 15, and sensor 5
    // gives 20.
    EXPECT_EQ(first.whole[0], 15);
    EXPECT_EQ(first.whole[5], 20);
    const zuk::TSBDataRecord& last = image.records[24];
    EXPECT_EQ(last.address, 2);
    EXPECT_EQ(last.channel, 12);
    // Address 2, channel 12, sensor 0 gives 15 - 2 + 12 = 25.
    EXPECT_EQ(last.whole[0], 15 - 2 + 12);
    // Nothing else was touched.
    EXPECT_EQ(image.header[3], zuk::StateUnchanged);
    EXPECT_EQ(image.records[25], zuk::TSBDataRecord::Initial());

    // Standalone: a close request ends it.
    EXPECT_TRUE(platform::SendWindowMessage(kLinkTitle, platform::WM_CLOSE));
    ASSERT_TRUE(p->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
}

TEST_F(ZUKDemoProcess, ASecondStartEndsAtOnce)
{
    WriteSettings("[Devices]\r\nCount=1\r\nNo=1\r\n");
    QProcess* first = StartAndWaitForWindow();
    // A second copy in the same runtime folder exits normally at once, and the first copy keeps
    // running with its window registered.
    QProcess* second = Start();
    ASSERT_TRUE(second->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(platform::WindowExists(kLinkTitle));
}

TEST_F(ZUKDemoProcess, ClosingHidesWhileTheWorkstationRunsAndEndsAfterIt)
{
    WriteSettings("[Devices]\r\nCount=2\r\nNo=1;2\r\n");
    // The workstation's presence object counts the WM_ZUKDATA messages the link program sends it.
    auto workstation = std::make_unique<platform::WindowPresence>(kWorkstationTitle);
    ASSERT_TRUE(workstation->isListening());
    int dataReady = 0;
    QObject::connect(workstation.get(), &platform::WindowPresence::messageReceived,
                     [&](quint32 m) { dataReady += m == platform::WM_ZUKDATA; });

    QProcess* p = StartAndWaitForWindow();
    // The first cycle tells the workstation its data is ready.
    ASSERT_TRUE(WaitUntil([&] { return dataReady > 0; }, testing_support::kProgramWaitMs))
        << p->readAllStandardError().toStdString();

    EXPECT_TRUE(platform::SendWindowMessage(kLinkTitle, platform::WM_CLOSE));
    // A condition that never holds turns WaitUntil into a 700 ms wait, leaving the program time to
    // end if it were going to.
    WaitUntil([] { return false; }, 700);
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_TRUE(platform::WindowExists(kLinkTitle));

    // Dropping the presence object removes the workstation, so the next close ends the program.
    workstation.reset();
    EXPECT_TRUE(platform::SendWindowMessage(kLinkTitle, platform::WM_CLOSE));
    ASSERT_TRUE(p->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(platform::WindowExists(kLinkTitle));
}

TEST_F(ZUKDemoProcess, AFreshFolderAndBadSettingsDoNotStopTheStart)
{
    // No data folder and no suspension table; an address and a base number that are not
    // numbers.
    WriteSettings("[General]\r\nRequestCount=0\r\n[Devices]\r\nCount=3\r\nNo=x;2;3\r\n"
                  "BaseTSBNo=1;1;abc\r\n");
    QProcess* p = StartAndWaitForWindow();
    ASSERT_TRUE(WaitUntil(
        [&] {
            zuk::DataFileImage image;
            return zuk::ReadDataFile(dataFile(), image) && image.header[2] == 0;
        },
        testing_support::kProgramWaitMs));
    EXPECT_TRUE(platform::SendWindowMessage(kLinkTitle, platform::WM_CLOSE));
    ASSERT_TRUE(p->waitForFinished(testing_support::kProgramWaitMs));
    EXPECT_EQ(p->exitCode(), 0);
    const QString messages = QString::fromUtf8(p->readAllStandardError());
    // The refused address is reported on the error output.
    EXPECT_TRUE(messages.contains(QStringLiteral("неверный адрес ЗУК: x")))
        << messages.toStdString();
    // A base number that is not a number counts as an empty field: no message for it.
    EXPECT_FALSE(messages.contains(QStringLiteral("BaseTSBNo"))) << messages.toStdString();

    zuk::DataFileImage image;
    ASSERT_TRUE(zuk::ReadDataFile(dataFile(), image));
    // The refused device is never asked; the others are.
    EXPECT_EQ(image.header[1], zuk::StateUnchanged);
    EXPECT_EQ(image.header[3], 0);
}

} // namespace
