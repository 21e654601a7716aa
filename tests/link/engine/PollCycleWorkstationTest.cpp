// A cycle over a plant described by its suspension table, told to a listening
// workstation window through the data-ready message.

#include "link/engine/PollCycle.h"
#include "link/engine/SuspensionTable.h"
#include "link/support/LinkTestSupport.h"
#include "platform/DateTime.h"
#include "platform/DbfTable.h"
#include "platform/WindowPresence.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Fixture with a private runtime folder for window presence, so a workstation window opened here
// is the one the cycle finds. It also has a simulated plant and a fresh data file at the manual
// clock's time 46001.0.
class WorkstationNotice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::WindowPresence::SetRuntimeFolder(runtime.path());
        ctx.simulator.enabled = true;
        ctx.now = [this] { return clock.now(); };
        path = data.filePath(kDataFileName);
        ASSERT_TRUE(CreateDataFile(path));
        cycle.setDataFilePath(path);
    }
    void TearDown() override { platform::WindowPresence::SetRuntimeFolder(QString()); }

    QTemporaryDir runtime;
    QTemporaryDir data;
    QString path;
    platform::ManualClock clock{46001.0};
    LinkContext ctx;
    PollCycle cycle{ctx};
};

} // namespace

TEST_F(WorkstationNotice, EachCycleTellsTheWorkstationOnceItsFileIsWhole)
{
    // A suspension table where suspension 1 has 4 levels and suspension 2 has 8. It is loaded into
    // ctx.levels from the same folder as the data file.
    platform::DbfTable::Create(data.filePath("LAVALIER.DBF"),
                               {{"ID", 'N', 6, 0}, {"NO", 'N', 4, 0}, {"LEVELCOUNT", 'N', 2, 0}});
    {
        platform::DbfTable t = platform::DbfTable::Open(data.filePath("LAVALIER.DBF"));
        t.append({100, 1, 4});
        t.append({101, 2, 8});
    }
    ASSERT_TRUE(LoadSuspensionLevels(data.path(), ctx.levels));
    ctx.devices.add(1, 1);

    // Opening a presence under the workstation title makes the cycle's data-ready message reach
    // this object.
    platform::WindowPresence workstation(kWorkstationTitle);
    ASSERT_TRUE(workstation.isListening());
    int notices = 0;
    DataFileImage seen;
    QObject::connect(&workstation, &platform::WindowPresence::messageReceived,
                     [&](quint32 message) {
                         if (message != platform::WM_ZUKDATA)
                             return;
                         ++notices;
                         ReadDataFile(path, seen);
                     });

    cycle.Timer1OnTick();
    QElapsedTimer t;
    t.start();
    // The message arrives through the event queue, so the loop spins the event loop in 10 ms
    // slices, for at most three seconds, until the first notice.
    while (notices == 0 && t.elapsed() < 3000) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_EQ(notices, 1);
    EXPECT_EQ(seen.header[1], 0);
    EXPECT_EQ(seen.records[1].count, 4);
    EXPECT_EQ(seen.records[2].count, 8);
    // Suspension 2 has 8 levels, so position 8 is the first unfilled one and reads 0xFE.
    EXPECT_EQ(seen.records[2].status[8], 0xFE);
    EXPECT_EQ(seen.records[3].count, 0); // no levels known for it
}

// With no window listening, the cycle still writes the file and ends with polling false.
TEST_F(WorkstationNotice, WithoutAWorkstationTheCycleCompletes)
{
    ctx.devices.add(1, 1);
    ctx.levels.levelCount[1] = 2;
    cycle.Timer1OnTick();
    DataFileImage image;
    ASSERT_TRUE(ReadDataFile(path, image));
    EXPECT_EQ(image.records[1].count, 2);
    EXPECT_FALSE(cycle.polling());
}
