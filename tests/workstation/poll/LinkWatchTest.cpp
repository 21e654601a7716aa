// The link program's watch: no verdict while it starts up, a loss once it was seen or
// the start-up time has passed, and a restart at most once a minute; a running program
// whose data file stays still beyond three of its poll periods counts as lost too.

#include "workstation/poll/LinkWatch.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace ws;
using Status = LinkWatch::Status;

namespace {

struct Watched
{
    Watched()
    {
        watch.Running = [this] { return running; };
        watch.Start = [this] { ++starts; };
        watch.NowMs = [this] { return now; };
    }
    // Moves the clock on and checks, the data file changed since the last check or not,
    // written ageMs before the check when that is known.
    Status At(qint64 ms, bool changed = true, std::optional<qint64> ageMs = std::nullopt)
    {
        now = ms;
        return watch.Check(changed, ageMs);
    }

    LinkWatch watch;
    bool running = false;
    int starts = 0;
    qint64 now = 1000;
};

TEST(LinkWatch, StartUpWaitsForTheStartedProgramWithoutAVerdict)
{
    Watched w;
    w.watch.StartUp();
    EXPECT_EQ(w.starts, 1);
    EXPECT_EQ(w.At(30000), Status::Starting) << "no false alarm during start-up";
    EXPECT_EQ(w.At(60999), Status::Starting);
    EXPECT_EQ(w.starts, 1);
    // A minute after the start it has still not come: lost, and started again.
    EXPECT_EQ(w.At(61000), Status::Gone);
    EXPECT_EQ(w.starts, 2);
    EXPECT_EQ(w.At(62000), Status::Gone) << "no grace for a restart";
    EXPECT_EQ(w.starts, 2);
    w.running = true;
    EXPECT_EQ(w.At(63000), Status::Running);
}

TEST(LinkWatch, AProgramThatDiesIsLostAtOnceAndRestartedAtMostOnceAMinute)
{
    Watched w;
    w.running = true;
    w.watch.StartUp();
    EXPECT_EQ(w.starts, 0) << "already running";
    EXPECT_EQ(w.At(5000), Status::Running);
    w.running = false;
    EXPECT_EQ(w.At(6000), Status::Gone);
    EXPECT_EQ(w.starts, 1);
    struct Step
    {
        qint64 at;
        int starts;
    } steps[] = {{20000, 1}, {65999, 1}, {66000, 2}, {100000, 2}, {126000, 3}};
    for (const Step& s : steps) {
        EXPECT_EQ(w.At(s.at), Status::Gone) << s.at;
        EXPECT_EQ(w.starts, s.starts) << s.at;
    }
    // Back: running, and a later death is a new loss.
    w.running = true;
    EXPECT_EQ(w.At(127000), Status::Running);
    EXPECT_FALSE(w.watch.Lost());
    w.running = false;
    EXPECT_EQ(w.At(190000), Status::Gone);
    EXPECT_EQ(w.starts, 4);
}

TEST(LinkWatch, NothingIsWatchedWithoutTheHooks)
{
    LinkWatch watch;
    watch.StartUp();
    EXPECT_EQ(watch.Check(false), Status::Running);
}

TEST(LinkWatch, ADataFileStillForMoreThanThreeLinkPeriodsLosesEveryLink)
{
    // The link program's period is its RequPeriod, never less than its start-up floor of
    // 90 s; the limit is three of them, and the settings file is asked afresh each time.
    struct Case
    {
        int requPeriod;
        qint64 limit;
    } cases[] = {{15000, 270000}, {90000, 270000}, {120000, 360000}, {300000, 900000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requPeriod);
        EXPECT_EQ(LinkWatch::SilenceLimitMs(c.requPeriod), c.limit);
        Watched w;
        w.running = true;
        int asked = 0;
        w.watch.RequPeriod = [&] {
            ++asked;
            return c.requPeriod;
        };
        w.watch.StartUp();
        const qint64 t0 = 5000;
        EXPECT_EQ(w.At(t0, true), Status::Running);
        EXPECT_EQ(w.At(t0 + 200000, false), Status::Running);
        EXPECT_EQ(asked, 0) << "nothing is read before the shortest limit";
        EXPECT_EQ(w.At(t0 + c.limit, false), Status::Running) << "exactly the limit";
        EXPECT_EQ(w.At(t0 + c.limit + 1, false), Status::Silent);
        EXPECT_TRUE(w.watch.Lost());
        EXPECT_EQ(w.At(t0 + c.limit + 60000, false), Status::Silent);
        EXPECT_EQ(w.starts, 0) << "a running program is not started again";
        // The file changes: the program publishes again.
        EXPECT_EQ(w.At(t0 + c.limit + 70000, true), Status::Running);
        EXPECT_FALSE(w.watch.Lost());
        EXPECT_EQ(w.At(t0 + 2 * c.limit + 70000, false), Status::Running);
        EXPECT_EQ(w.At(t0 + 2 * c.limit + 70001, false), Status::Silent);
    }
}

TEST(LinkWatch, TheFirstCheckStartsTheStillnessClockWhenTheFileTellsNoAge)
{
    // A file whose time cannot be told: the time counts from the first look at it.
    Watched w;
    w.running = true;
    EXPECT_EQ(w.At(1'000'000, false), Status::Running);
    EXPECT_EQ(w.At(1'270'000, false), Status::Running);
    EXPECT_EQ(w.At(1'270'001, false), Status::Silent);
}

TEST(LinkWatch, TheFirstReadJudgesTheFileByItsOwnAge)
{
    // A running program that stopped publishing before the workstation started: its file
    // is as old as its time says, and beyond the limit at once.
    struct Case
    {
        qint64 ageMs;
        Status first;
    } cases[] = {{404000, Status::Silent},
                 {270001, Status::Silent},
                 {270000, Status::Running},
                 {10000, Status::Running},
                 {-60000, Status::Running}}; // written "in the future": as of now
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ageMs);
        Watched w;
        w.running = true;
        w.watch.StartUp();
        EXPECT_EQ(w.At(50000, true, c.ageMs), c.first);
        const qint64 left = 270000 - std::max<qint64>(c.ageMs, 0);
        if (left > 0) {
            EXPECT_EQ(w.At(50000 + left, false), Status::Running);
            EXPECT_EQ(w.At(50000 + left + 1, false), Status::Silent);
        }
        // The program publishes again: live, and a later age of the file is not asked.
        EXPECT_EQ(w.At(400000, true, 3'600'000), Status::Running);
        EXPECT_EQ(w.At(670000, false), Status::Running);
        EXPECT_EQ(w.At(670001, false), Status::Silent);
    }
}

TEST(LinkWatch, AProgramStartedByTheWorkstationIsNotBlamedForItsOldFile)
{
    // Started at 1 s over a file an hour old: its first cycle may take a while, and it
    // has three of its periods from its start to publish.
    Watched w;
    w.watch.StartUp();
    EXPECT_EQ(w.starts, 1);
    w.running = true;
    EXPECT_EQ(w.At(5000, true, 3'600'000), Status::Running);
    EXPECT_EQ(w.At(271000, false), Status::Running);
    EXPECT_EQ(w.At(271001, false), Status::Silent);
    EXPECT_EQ(w.starts, 1);
}

} // namespace
