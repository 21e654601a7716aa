// How the exchange keeps account of a controller's frames, with the clock in the test's hands.
#include "link/engine/ControllerSync.h"

#include <gtest/gtest.h>

using namespace zuk;

namespace {

constexpr int kKey = 7;
constexpr int kOther = 8;
constexpr qint64 kLateLimit = 2400;

} // namespace

TEST(ControllerSync, AnUnansweredReadingIsOwedUntilAFrameOfItsControllerPaysIt)
{
    ControllerSync s;
    s.AttemptEnded(kKey, false, true, 0);
    s.AttemptEnded(kKey, false, true, 200);
    EXPECT_EQ(s.Owed(kKey, 400, kLateLimit), 2);
    EXPECT_FALSE(s.InStep(kKey));
    EXPECT_EQ(s.Owed(kOther, 400, kLateLimit), 0) << "another controller owes nothing";

    EXPECT_TRUE(s.FrameNotTaken(kKey));
    EXPECT_EQ(s.Owed(kKey, 500, kLateLimit), 1);
    EXPECT_EQ(s.Owed(kKey, 200 + kLateLimit + 1, kLateLimit), 0) << "later than the limit: lost";

    EXPECT_FALSE(s.FrameNotTaken(kKey)) << "nothing owed: one frame more than asked for";
    s.InStepAgain(kKey);
    EXPECT_TRUE(s.InStep(kKey));
}

TEST(ControllerSync, OnlyARequestWhoseAnswerCouldPassForAReadingIsOwed)
{
    ControllerSync s;
    s.AttemptEnded(kKey, false, false, 0); // a slave-ID request the model does not answer
    EXPECT_EQ(s.Owed(kKey, 100, kLateLimit), 0);
    EXPECT_TRUE(s.InStep(kKey));
    s.AttemptEnded(kKey, true, true, 100);
    EXPECT_EQ(s.Owed(kKey, 200, kLateLimit), 0);
}

TEST(ControllerSync, HeldBackReadingsWaitTwiceTheLongestAnswerAndAreSpoiledByAnyFault)
{
    ControllerSync s;
    s.ReadingAnswered(kKey, 0, 60);
    s.ReadingAnswered(kKey, 100, 130);
    s.DoubtfulTaken(kKey);
    EXPECT_TRUE(s.Doubtful(kKey));
    EXPECT_EQ(s.QuietUntil(kKey, 1000), 100 + 2 * 60);
    EXPECT_EQ(s.QuietUntil(kKey, 50), 150) << "capped";
    EXPECT_FALSE(s.SpoiledSinceDoubt(kKey));

    EXPECT_FALSE(s.FrameNotTaken(kKey)); // the channel's own answer, displaced
    EXPECT_TRUE(s.SpoiledSinceDoubt(kKey));
    s.DoubtSettled(kKey);
    EXPECT_FALSE(s.Doubtful(kKey));

    s.DoubtfulTaken(kKey);
    s.Spoil(kOther);
    EXPECT_FALSE(s.SpoiledSinceDoubt(kKey)) << "another controller's copy";
    s.Spoil(kKey);
    EXPECT_TRUE(s.SpoiledSinceDoubt(kKey));
}

TEST(ControllerSync, ACopySeenCountsForTheCycleAfterItAndAGivenUpControllerOnlyForItsOwn)
{
    ControllerSync s;
    EXPECT_FALSE(s.CopiesSeen());
    s.ExtraFrameSeen();
    s.GiveUp(kKey, -1);
    EXPECT_TRUE(s.GivenUp(kKey));
    EXPECT_EQ(s.GiveUpResult(kKey), -1);
    s.CycleEnded();
    EXPECT_FALSE(s.GivenUp(kKey)) << "step mode may ask it again";
    s.CycleStarting();
    EXPECT_TRUE(s.CopiesSeen());
    s.CycleStarting();
    EXPECT_FALSE(s.CopiesSeen());
}

TEST(ControllerSync, ALineThatWentOrCameBackOwesNothingButMustBeBroughtInStep)
{
    ControllerSync s;
    s.AttemptEnded(kKey, false, true, 0);
    s.InStepAgain(kOther);
    s.LineReset();
    EXPECT_EQ(s.Owed(kKey, 10, kLateLimit), 0);
    EXPECT_FALSE(s.InStep(kKey));
    EXPECT_FALSE(s.InStep(kOther));
}
