// How the exchange keeps account of a controller's frames, with the clock in the test's hands.
#include "link/engine/ControllerSync.h"

#include <gtest/gtest.h>

using namespace zuk;

namespace {

constexpr int kKey = 7;
constexpr int kOther = 8;
constexpr qint64 kLateLimit = 2400;
// Held readings that are not due before the end of a test.
constexpr qint64 kNotYetDue = 1000000;

} // namespace

TEST(ControllerSync, AnUnansweredReadingIsOwedUntilAFrameOfItsControllerPaysIt)
{
    ControllerSync s;
    s.AttemptEnded(kKey, false, true, 0, kLateLimit);
    s.AttemptEnded(kKey, false, true, 200, kLateLimit);
    EXPECT_EQ(s.Owed(kKey, 400), 2);
    EXPECT_FALSE(s.InStep(kKey));
    EXPECT_EQ(s.Owed(kOther, 400), 0) << "another controller owes nothing";

    EXPECT_TRUE(s.FrameNotTaken(kKey));
    EXPECT_EQ(s.Owed(kKey, 500), 1);
    EXPECT_EQ(s.Owed(kKey, 200 + kLateLimit + 1), 0) << "later than the limit: lost";

    EXPECT_FALSE(s.FrameNotTaken(kKey)) << "nothing owed: one frame more than asked for";
    s.InStepAgain(kKey);
    EXPECT_TRUE(s.InStep(kKey));
}

TEST(ControllerSync, OnlyARequestWhoseAnswerCouldPassForAReadingIsOwed)
{
    ControllerSync s;
    s.AttemptEnded(kKey, false, false, 0,
                   kLateLimit); // a slave-ID request the model does not answer
    EXPECT_EQ(s.Owed(kKey, 100), 0);
    EXPECT_TRUE(s.InStep(kKey));
    s.AttemptEnded(kKey, true, true, 100, kLateLimit);
    EXPECT_EQ(s.Owed(kKey, 200), 0);
}

TEST(ControllerSync, HeldReadingsAreDueAnAnswerTimeOutAfterTheLastReadingAndSpoiledByAnExtraFrame)
{
    ControllerSync s;
    s.HoldReadings(kKey);
    s.RequestSent(kKey, true, 100);
    s.AttemptEnded(kKey, true, true, 100, kLateLimit);
    s.RequestSent(kKey, false, 300); // not a reading: the quiet is counted from the reading
    EXPECT_EQ(s.QuietUntil(kKey, 500), 600);
    EXPECT_FALSE(s.Spoiled(kKey, kNotYetDue));

    EXPECT_FALSE(s.FrameNotTaken(kKey)) << "a channel's own answer, displaced by a copy";
    EXPECT_TRUE(s.Spoiled(kKey, kNotYetDue));
    EXPECT_FALSE(s.InStep(kKey));
    s.ReadingsSettled(kKey);
    EXPECT_FALSE(s.Holding(kKey));

    s.HoldReadings(kKey);
    s.ExtraFrame(kOther);
    EXPECT_FALSE(s.Spoiled(kKey, kNotYetDue)) << "another controller's extra frame";
}

TEST(ControllerSync, AnExtraFrameInTheQuietGapOfAControllerKnownToRepeatSpoilsNothing)
{
    ControllerSync s;
    s.ExtraFrame(kKey); // it repeats its answers
    s.InStepAgain(kKey);
    s.HoldReadings(kKey);
    s.RequestSent(kKey, true, 0);
    s.AttemptEnded(kKey, true, true, 0, kLateLimit);
    s.ExtraFrame(kKey); // the repeat, before anything else was sent
    EXPECT_FALSE(s.Spoiled(kKey, kNotYetDue));
    EXPECT_TRUE(s.InStep(kKey));

    s.RequestSent(kKey, true, 600);
    s.ExtraFrame(kKey); // while the next reading waits: it may be taken for it
    EXPECT_TRUE(s.Spoiled(kKey, kNotYetDue));
}

TEST(ControllerSync, ACopySeenCountsForTheCycleAfterItAndAGivenUpControllerOnlyForItsOwn)
{
    ControllerSync s;
    EXPECT_FALSE(s.CopiesSeen(kKey));
    s.ExtraFrame(kKey);
    s.GiveUp(kKey, -1);
    EXPECT_TRUE(s.GivenUp(kKey));
    EXPECT_EQ(s.GiveUpResult(kKey), -1);
    s.CycleEnded();
    EXPECT_FALSE(s.GivenUp(kKey)) << "step mode may ask it again";
    EXPECT_FALSE(s.CopiesSeen(kOther)) << "a controller of its own";
    s.CycleStarting();
    EXPECT_TRUE(s.CopiesSeen(kKey));
    s.CycleStarting();
    EXPECT_FALSE(s.CopiesSeen(kKey));
}

TEST(ControllerSync, ALineThatWentOrCameBackOwesNothingButMustBeBroughtInStep)
{
    ControllerSync s;
    s.AttemptEnded(kKey, false, true, 0, kLateLimit);
    s.InStepAgain(kOther);
    s.LineReset();
    EXPECT_EQ(s.Owed(kKey, 10), 0);
    EXPECT_FALSE(s.InStep(kKey));
    EXPECT_FALSE(s.InStep(kOther));
}

TEST(ControllerSync, AFrameAfterTheHeldReadingsWereDueSpoilsNothing)
{
    ControllerSync s;
    s.HoldReadings(kKey);
    s.RequestSent(kKey, true, 1000);
    s.AttemptEnded(kKey, true, true, 1000, kLateLimit);
    const qint64 due = s.QuietUntil(kKey, 500);
    s.FrameSeen(kKey, 1700); // a neighbour's poll later, the controller's stale frame
    s.ExtraFrame(kKey);
    EXPECT_FALSE(s.Spoiled(kKey, due));
    EXPECT_FALSE(s.InStep(kKey)) << "the next reading still waits for a sync";
}

TEST(ControllerSync, ARepeatsDelayCountsFromTheFrameItRepeatsIsCappedAndForgottenAfterACleanCycle)
{
    ControllerSync s;
    EXPECT_EQ(s.QuietGap(kKey, 500, kLateLimit), 500);
    s.FrameSeen(kKey, 1000);
    s.AttemptEnded(kKey, true, true, 950, kLateLimit);
    s.FrameSeen(kKey, 1300); // the frame before again, 300 ms on
    s.ExtraFrame(kKey);
    EXPECT_EQ(s.QuietGap(kKey, 500, kLateLimit), 600);
    // A copy of a frame of 300 ms ago, long after the last good answer: the time between
    // was the program's own waiting, not the line's delay.
    s.FrameSeen(kKey, 9000);
    s.ExtraFrame(kKey, 8700);
    EXPECT_EQ(s.QuietGap(kKey, 500, kLateLimit), 600);
    s.FrameSeen(kKey, 12000);
    s.ExtraFrame(kKey, 10000); // two seconds late: the gap stops at the late limit
    EXPECT_EQ(s.QuietGap(kKey, 500, kLateLimit), kLateLimit);
    EXPECT_EQ(s.QuietGap(kOther, 500, kLateLimit), 500);

    s.CycleStarting(); // the cycle that ended had repeats: they still count
    EXPECT_EQ(s.QuietGap(kKey, 500, kLateLimit), kLateLimit);
    s.CycleStarting(); // a clean cycle: nothing of them is left
    EXPECT_EQ(s.QuietGap(kKey, 500, kLateLimit), 500);
    EXPECT_FALSE(s.CopiesSeen(kKey));
}
