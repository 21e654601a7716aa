// The link program killed with SIGKILL during its poll cycle, again and again: the data
// file it leaves is always whole and read by the workstation's reader without error,
// and every record in it either says "no data" or holds exactly what the cycle measured
// (the simulator's first cycle, computed here by the same engine), so the workstation
// can never show a value that was not measured.

#include "link/engine/LinkSettingsFile.h"
#include "link/engine/PollCycle.h"
#include "link/engine/SuspensionTable.h"
#include "link/engine/ZukDataFile.h"
#include "platform/DbfTable.h"
#include "platform/WindowPresence.h"
#include "workstation/poll/SharedDataFile.h"

#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/PrivateRuntimeFolder.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

#include <csignal>

namespace {

// 12 suspensions each, so the cycle takes a while; the simulator's suspension tables
// number 12(a-1)+1..12a from base 1, which stays apart up to address 21.
constexpr int kDevices = 21;

class LinkKilledMidCycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = dir_.filePath("runtime");
        ASSERT_TRUE(testsupport::MakePrivateRuntimeFolder(runtime_));
        ASSERT_TRUE(QDir().mkpath(Path("CommonDB")));
        QStringList addresses;
        for (int d = 1; d <= kDevices; ++d)
            addresses << QString::number(d);
        ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(
            Path("Norvell.ini"), QStringLiteral("[Devices]\r\nCount=%1\r\nNo=%2\r\n")
                                     .arg(kDevices)
                                     .arg(addresses.join(';'))
                                     .toLatin1()));
        const QString lavalier = Path("CommonDB/LAVALIER.DBF");
        platform::DbfTable::Create(lavalier, {{"NO", 'N', 4, 0}, {"LEVELCOUNT", 'N', 2, 0}});
        platform::DbfTable table = platform::DbfTable::Open(lavalier);
        for (int no = 1; no <= 12 * kDevices; ++no)
            table.append({no, 6 + no % 10});
        ComputeMeasured();
    }

    void TearDown() override
    {
        if (link_.state() != QProcess::NotRunning) {
            link_.kill();
            link_.waitForFinished(3000);
        }
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString DataFile() const { return Path("CommonDB/zuk_data.dat"); }

    // What the link program's first cycle measures on this plant, by the same engine.
    void ComputeMeasured()
    {
        zuk::LinkContext ctx;
        zuk::ApplyDeviceList(ctx.devices, zuk::LoadLinkSettings(Path("Norvell.ini")).devices);
        ASSERT_TRUE(zuk::LoadSuspensionLevels(Path("CommonDB"), ctx.levels));
        ctx.simulator.enabled = true;
        const QString file = Path("measured.dat");
        ASSERT_TRUE(zuk::CreateDataFile(file));
        zuk::PollCycle cycle(ctx);
        cycle.setDataFilePath(file);
        cycle.setNotifier([] {});
        cycle.StopBtnClick();
        cycle.Timer1OnTick();
        ASSERT_TRUE(zuk::ReadDataFile(file, measured_));
    }

    void StartLink()
    {
        link_.setProgram(QStringLiteral(ZUKDEMO_PATH));
        link_.setWorkingDirectory(dir_.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZUK_NONINTERACTIVE", "1");
        env.insert("ZUK_RUNTIME_DIR", runtime_);
        link_.setProcessEnvironment(env);
        link_.start();
        ASSERT_TRUE(link_.waitForStarted(testing_support::kProgramWaitMs));
    }

    // Records the cycle has written so far, and whether it has ended (the header, which
    // is written last, holds the controllers' states).
    struct Progress
    {
        int written = 0;
        bool ended = false;
    };
    Progress ReadProgress() const
    {
        Progress p;
        QFile f(DataFile());
        if (!f.open(QIODevice::ReadOnly))
            return p;
        const QByteArray bytes = f.readAll();
        if (bytes.size() != zuk::kDataFileSize)
            return p;
        for (int n = 1; n <= 12 * kDevices; ++n)
            if (bytes[zuk::SlotOffset(n) + 4] != char(0xFF)) // number no longer -1
                ++p.written;
        p.ended = bytes[2] == 0 && bytes[3] == 0; // address 1's state word
        return p;
    }

    QTemporaryDir dir_;
    QString runtime_;
    QProcess link_;
    zuk::DataFileImage measured_;
};

} // namespace

TEST_F(LinkKilledMidCycle, TheDataFileHoldsOnlyMeasuredValuesAfterEveryKill)
{
    std::mt19937 random(2126);
    int midCycle = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        StartLink();
        if (round % 2 == 0) {
            // As soon as the cycle is seen writing.
            testing_support::WaitUntil([&] { return ReadProgress().written > 0; },
                                       testing_support::kProgramWaitMs);
        } else {
            testing_support::RunEventsFor(std::uniform_int_distribution<int>(0, 600)(random));
        }
        ::kill(pid_t(link_.processId()), SIGKILL);
        ASSERT_TRUE(link_.waitForFinished(testing_support::kProgramWaitMs));
        const Progress progress = ReadProgress();
        if (progress.written > 0 && !progress.ended)
            ++midCycle;
        if (!QFile::exists(DataFile()))
            continue; // killed before it made the file

        // The workstation's reader takes the whole file.
        ws::SharedDataFileReader reader;
        ASSERT_TRUE(reader.Read(DataFile()));
        EXPECT_EQ(reader.HeaderWordCount(), ws::kDataFileHeaderWords);
        ASSERT_EQ(reader.RecordCount(), ws::kDataFileSlots);

        zuk::DataFileImage image;
        ASSERT_TRUE(zuk::ReadDataFile(DataFile(), image));
        for (int a = 0; a < zuk::kHeaderWords; ++a) {
            EXPECT_TRUE(image.header[a] == zuk::StateUnchanged ||
                        image.header[a] == measured_.header[a])
                << "address " << a;
        }
        for (int n = 0; n < zuk::kSlotCount; ++n) {
            zuk::TSBDataRecord r = image.records[n];
            if (r == zuk::TSBDataRecord::Initial())
                continue;
            r.time = measured_.records[n].time; // the clock differs; nothing else may
            EXPECT_EQ(r, measured_.records[n]) << "suspension " << n;
            // And as the workstation reads it.
            const ws::TTSBDataRecord w = reader.Record(n);
            EXPECT_EQ(w.number, n);
            for (int j = 0; j < w.count; ++j)
                EXPECT_EQ(w.whole[j], measured_.records[n].whole[j]) << n << "/" << j;
        }
    }
    RecordProperty("KilledMidCycle", midCycle);
}
