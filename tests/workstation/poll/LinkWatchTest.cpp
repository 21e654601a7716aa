// The link program's watch: no verdict while it starts up, a loss once it was seen or
// the start-up time has passed, and a restart at most once a minute.

#include "workstation/poll/LinkWatch.h"

#include <gtest/gtest.h>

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
    // Moves the clock on and checks.
    Status At(qint64 ms)
    {
        now = ms;
        return watch.Check();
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
    EXPECT_EQ(watch.Check(), Status::Running);
}

} // namespace
