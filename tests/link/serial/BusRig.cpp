/*
 * Drives several simulated controllers on one pseudo-terminal line through the program's own poll
 * cycle and checks each cycle's data-file records against what the peer measured. The constructor
 * wires the peer, the data file, the cycle and the port, and maps every controller's channels to
 * record numbers. Cycle moves the manual clock a minute on, runs one tick and tallies only the
 * records stamped with that minute. GiveUps and Median help tests explain and summarize the
 * results.
 */
#include "BusRig.h"

#include "link/engine/ZukDataFile.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace zuk;
using namespace zuktest;

namespace bus_rig {

Bus::Bus(unsigned seed, int channels, const std::vector<uint8_t>& addresses)
    : channels_(channels), addresses_(addresses)
{
    // The peer must exist before the port is pointed at its linkPath further down, and the data
    // file must exist before WireLineCycle hands its path to the cycle.
    peer = std::make_unique<BusPeer>(dir.filePath("line").toStdString(), addresses_, kTurnaroundMs,
                                     seed);
    path = dir.filePath(kDataFileName);
    EXPECT_TRUE(peer->isOpen());
    EXPECT_TRUE(CreateDataFile(path));
    WireLineCycle(cycle, ctx, view, clock, transport, path, kWaitTimeoutMs);
    ctx.settings.requestCount = 3;
    ctx.settings.measureWait = kMeasureWaitMs;
    for (uint8_t a : addresses_) {
        ctx.devices.add(a, 1);
        ZukMapRecord& rec = *ctx.map.record(a);
        rec.numbers.fill(-1);
        for (int c = 1; c <= channels_; ++c) {
            // Record numbers follow Number: (a - 1) * 12 + c, so address 2 channel 3 is record 15;
            // channels past channels_ keep the -1 set just above.
            rec.numbers[c - 1] = int16_t(Number(a, c));
            rec.types[c - 1] = TypeDigital;
            ctx.levels.levelCount[Number(a, c)] = kSensors;
        }
        // Runs after all channels of the address are filled in, so the record's totals cover every
        // mapped channel.
        rec.recount(a);
    }
    // The read time-out of 20 ms is the pause that ends a received block.
    comm.SetCommPort(QString::fromStdString(peer->linkPath()));
    comm.SetReadTimeout(20);
    EXPECT_TRUE(comm.StartComm());
}

CycleResult Bus::Cycle()
{
    // The peer's measured count for each channel before the tick is the lower bound a fresh
    // reading must exceed.
    std::map<std::pair<uint8_t, int>, int> before;
    for (uint8_t a : addresses_)
        for (int c = 1; c <= channels_; ++c)
            before[{a, c}] = peer->measured(a, c);
    // A fresh minute gives a time that only this cycle's records can carry, which the loop below
    // uses to tell them from older ones.
    clock.advanceMs(60000);
    const double time = clock.now();
    const int requestsBefore = peer->requests();
    QElapsedTimer timer;
    timer.start();
    // Runs one whole cycle synchronously, so the elapsed time and the peer's request count cover
    // exactly this cycle.
    cycle.Timer1OnTick();
    CycleResult result;
    result.ms = timer.elapsed();
    result.requests = peer->requests() - requestsBefore;
    result.story = view.TakeLog();
    // ZUK_LINE_LOG=<file>: every cycle's exchanges and line events, for a failure's story.
    if (const char* log = std::getenv("ZUK_LINE_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "---- cycle %d\n%s\n", ++cycles_, result.story.c_str());
            std::fclose(f);
        }
    }
    DataFileImage img;
    EXPECT_TRUE(ReadDataFile(path, img));
    for (uint8_t a : addresses_) {
        for (int c = 1; c <= channels_; ++c) {
            const TSBDataRecord& r = img.records[Number(a, c)];
            // Records whose time is not this cycle's were not read in it.
            if (r.time != time)
                continue; // not read in this cycle
            if (r.whole[0] == -128) {
                ++result.failed; // written as a failed read
                continue;
            }
            ++result.good;
            ++result.goodOf[a];
            const int count = BusPeer::CountOf(r.whole[1], r.whole[2]);
            // A reading is wrong if it names another channel's id or its count is not in (before,
            // measured]: with before 3 and measured 5, only counts 4 and 5 pass.
            if (r.whole[0] != BusPeer::ChannelId(a, c) || count <= before[{a, c}] ||
                count > peer->measured(a, c)) {
                ++result.wrong;
                // The channel whose answer the record holds, as its id's offset from channel 0 of
                // the same controller. If the peer sent that answer only once, it is counted as a
                // late answer taken for a later request rather than a copy.
                const int heldChannel = r.whole[0] - BusPeer::ChannelId(a, 0);
                const bool copied = peer->timesSent(a, heldChannel, count) > 1;
                result.lateTaken += copied ? 0 : 1;
                std::printf("controller %d channel %d holds %d #%d (measured since %d)%s\n", int(a),
                            c, int(r.whole[0]), count, before[{a, c}],
                            copied ? ", an answer sent more than once" : "");
            }
        }
    }
    return result;
}

std::vector<std::string> GiveUps(const std::string& story)
{
    std::vector<std::string> lines;
    std::istringstream in(story);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    constexpr size_t kLinesBefore = 20;
    std::vector<std::string> giveUps;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("до конца цикла не опрашивается") == std::string::npos)
            continue;
        std::string told;
        for (size_t j = i > kLinesBefore ? i - kLinesBefore : 0; j <= i; ++j)
            told += lines[j] + "\n";
        giveUps.push_back(told);
    }
    return giveUps;
}

qint64 Median(std::vector<qint64> ms)
{
    std::sort(ms.begin(), ms.end());
    // Takes the upper middle of an even count: {10, 20, 30, 40} gives 30. An empty list gives 0.
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

} // namespace bus_rig
