// A close that comes while the exchange waits (for a quiet line after a channel that did not
// answer) ends the cycle at once: the readings held back until their controller's sync
// answer are written as failed reads, never as good.
#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/BusPeer.h"
#include "link/support/LinkTestSupport.h"
#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;
using zuk::test::BusPeer;

namespace close_during_wait {

constexpr uint8_t kAddress = 1;
// A long answer time-out, so that an attempt's wait lasts over a second.
constexpr int kWaitTimeoutMs = 1000;
constexpr int kMeasureWaitMs = 250;
constexpr int kT = kWaitTimeoutMs + kMeasureWaitMs;
constexpr int kChannelReadRegister = 6; // channel 2

// The line, counting the requests the link program puts on it: a close and a write both
// happen on the program's own thread, so the count at the close is exact, where the peer,
// on a loaded machine, may count a request written just before the close only after it.
class CountingTransport : public CommTransport
{
public:
    using CommTransport::CommTransport;
    bool Write(const QByteArray& frame) override
    {
        ++writes;
        return CommTransport::Write(frame);
    }
    int writes = 0;
};

TEST(CloseDuringWait, EndsTheCycleAtOnceAndWritesHeldReadingsAsFailed)
{
    QTemporaryDir dir;
    BusPeer peer(dir.filePath("line").toStdString(), {kAddress}, 40);
    ASSERT_TRUE(peer.isOpen());
    const QString path = dir.filePath(kDataFileName);
    ASSERT_TRUE(CreateDataFile(path));
    TComm32e comm;
    CountingTransport transport{comm};
    platform::ManualClock clock{46000.5};
    LinkContext ctx;
    RecordingView view;
    PollCycle cycle{ctx};
    WireLineCycle(cycle, ctx, view, clock, transport, path, kWaitTimeoutMs);
    ctx.settings.requestCount = 3;
    ctx.settings.measureWait = kMeasureWaitMs;
    ctx.devices.add(kAddress, 1);
    ZukMapRecord& rec = *ctx.map.record(kAddress);
    rec.numbers.fill(-1);
    for (int c = 1; c <= 3; ++c) {
        rec.numbers[c - 1] = int16_t(c);
        rec.types[c - 1] = TypeDigital;
        ctx.levels.levelCount[c] = 4;
    }
    rec.recount(kAddress);
    comm.SetCommPort(QString::fromStdString(peer.linkPath()));
    comm.SetReadTimeout(20);
    ASSERT_TRUE(comm.StartComm());
    cycle.Timer1OnTick(); // identifies the controller and reads it

    // Channel 2 no longer answers: the close comes in the wait of its second attempt, after
    // the first went unanswered. Without the cut the cycle would still spend two time-outs on
    // channel 2 and read channels 3 and 4.
    peer.misbehave(kAddress, {BusPeer::Fault::DeadChannel, 0, 2});
    view.exchanges.clear();
    QTimer closer;
    QElapsedTimer sinceClose;
    int requestsAtClose = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        const auto unanswered =
            std::count_if(view.exchanges.begin(), view.exchanges.end(), [](const auto& e) {
                return e.request.size() > 3 && e.request[3] == kChannelReadRegister &&
                       e.result != ResultOk;
            });
        if (unanswered == 1 && !sinceClose.isValid()) {
            sinceClose.start();
            requestsAtClose = transport.writes;
            cycle.RequestStop();
        }
    });
    closer.start(20);
    clock.advanceMs(60000);
    const double time = clock.now();
    cycle.Timer1OnTick();
    ASSERT_TRUE(sinceClose.isValid()) << "the cycle ended before channel 2 went unanswered";
    EXPECT_EQ(transport.writes, requestsAtClose) << "a request went out after the close";
    EXPECT_LT(sinceClose.elapsed(), 2 * kT) << "the wait was not cut short";
    EXPECT_EQ(view.closes, 1);

    DataFileImage img;
    ASSERT_TRUE(ReadDataFile(path, img));
    const TSBDataRecord& first = img.records[1];
    EXPECT_EQ(first.time, time) << "channel 1 was read in this cycle";
    EXPECT_EQ(first.whole[0], -128) << "its held reading is written as a failed read";
    EXPECT_EQ(first.state, StateExchangeError);
    const TSBDataRecord& third = img.records[3];
    EXPECT_TRUE(third.time != time || third.whole[0] == -128)
        << "channel 3 gets no reading after the close";
}

} // namespace close_during_wait
