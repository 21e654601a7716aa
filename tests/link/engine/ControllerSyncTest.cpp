// How the exchange keeps account of a controller's frames: by their order alone.
#include "link/engine/ControllerSync.h"

#include <gtest/gtest.h>

using namespace zuk;

namespace {

constexpr int kKey = 7;
constexpr int kOther = 8;
const QByteArray kRequest = QByteArrayLiteral("read channel 1");

std::set<qint64> Serials(std::initializer_list<qint64> serials)
{
    return serials;
}

} // namespace

TEST(ControllerSync, AnUnansweredReadingIsOwedUntilAFrameOfItsControllerOrASyncAnswerSettlesIt)
{
    ControllerSync s;
    s.AttemptUnanswered(kKey, kRequest);
    s.AttemptUnanswered(kKey, kRequest);
    EXPECT_EQ(s.Owed(kKey), 2);
    EXPECT_TRUE(s.NeedsSync(kKey));
    EXPECT_EQ(s.Owed(kOther), 0) << "another controller owes nothing";
    EXPECT_FALSE(s.NeedsSync(kOther));

    EXPECT_EQ(s.FrameNotTaken(kKey), kRequest) << "it answers the oldest owed";
    EXPECT_EQ(s.Owed(kKey), 1);
    // The answer to a later request: what is still owed will never come.
    s.Synced(kKey);
    EXPECT_EQ(s.Owed(kKey), 0);
    EXPECT_FALSE(s.NeedsSync(kKey));
    EXPECT_FALSE(s.FrameNotTaken(kKey)) << "nothing owed: one frame more than asked for";
    EXPECT_TRUE(s.NeedsSync(kKey));
}

// The readings of a turn: the first after a sync answer is certain, the others are assumed
// until the next sync answer, and a frame nobody owes refuses the assumed ones.
TEST(ControllerSync, AFrameNobodyOwesRefusesTheReadingsAssumedSinceTheLastSyncAnswer)
{
    ControllerSync s;
    s.Synced(kKey);
    s.ReadingTaken(kKey, 1, false, kRequest);
    EXPECT_FALSE(s.Unconfirmed(kKey)) << "nothing before it can come any more";
    s.ReadingTaken(kKey, 2, false, kRequest);
    s.ReadingTaken(kKey, 3, false, kRequest);
    EXPECT_TRUE(s.Unconfirmed(kKey));
    EXPECT_FALSE(s.NeedsSync(kKey)) << "the next reading may still go at once";

    EXPECT_FALSE(s.FrameNotTaken(kKey));
    EXPECT_EQ(s.TakeRefused(kKey), Serials({2, 3}));
    EXPECT_TRUE(s.TakeRefused(kKey).empty()) << "told once";

    // It says more than asked: its sync answer comes before each reading, this cycle and the
    // next; then it is trusted again.
    s.Synced(kKey);
    EXPECT_FALSE(s.NeedsSync(kKey));
    s.ReadingTaken(kKey, 4, false, kRequest);
    EXPECT_TRUE(s.NeedsSync(kKey));
    s.Synced(kKey);
    s.CycleStarting();
    s.ReadingTaken(kKey, 5, false, kRequest);
    EXPECT_TRUE(s.NeedsSync(kKey));
    s.Synced(kKey);
    s.CycleStarting();
    s.ReadingTaken(kKey, 6, false, kRequest);
    EXPECT_FALSE(s.NeedsSync(kKey));
}

TEST(ControllerSync, AReadingInDoubtIsRefusedAloneByTheFrameAfterItAndConfirmedByTheSyncAnswer)
{
    ControllerSync s;
    s.ReadingTaken(kKey, 1, false, kRequest);
    s.ReadingTaken(kKey, 2, false, kRequest);
    s.ReadingTaken(kKey, 3, true, QByteArrayLiteral("read channel 3"));
    EXPECT_TRUE(s.NeedsSync(kKey)) << "settled before the next reading";
    EXPECT_EQ(s.DoubtfulRequest(kKey), QByteArrayLiteral("read channel 3"));
    // Its own answer, come after the copy that was taken for it.
    EXPECT_EQ(s.FrameNotTaken(kKey), QByteArrayLiteral("read channel 3"));
    EXPECT_TRUE(s.CopiesSeen(kKey)) << "the line copies";
    EXPECT_EQ(s.TakeRefused(kKey), Serials({3}));
    s.Synced(kKey);
    EXPECT_FALSE(s.Unconfirmed(kKey)) << "the readings before it are the controller's";

    s.ReadingTaken(kKey, 4, false, kRequest);
    s.ReadingTaken(kKey, 5, true, kRequest); // a channel that measures as the one before
    s.Synced(kKey);
    EXPECT_TRUE(s.TakeRefused(kKey).empty());
}

TEST(ControllerSync, ARepeatAnsweredWhileItsFirstAttemptIsOwedIsTheRequestsOwnData)
{
    ControllerSync s;
    s.Synced(kKey);
    s.ReadingTaken(kKey, 1, false, kRequest);
    s.AttemptUnanswered(kKey, kRequest);
    s.ReadingTaken(kKey, 2, false, kRequest); // the repeat
    EXPECT_FALSE(s.Unconfirmed(kKey));
    EXPECT_TRUE(s.NeedsSync(kKey));
    EXPECT_TRUE(s.FrameNotTaken(kKey)) << "the other attempt's answer pays its debt";
    EXPECT_TRUE(s.TakeRefused(kKey).empty());
}

TEST(ControllerSync, AControllerGivenUpRefusesWhatWaitsForItsSyncAnswerForItsOwnCycleOnly)
{
    ControllerSync s;
    s.ReadingTaken(kKey, 1, false, kRequest);
    s.ReadingTaken(kKey, 2, false, kRequest);
    s.GiveUp(kKey, -1);
    EXPECT_EQ(s.TakeRefused(kKey), Serials({2}));
    EXPECT_TRUE(s.GivenUp(kKey));
    EXPECT_EQ(s.GiveUpResult(kKey), -1);
    s.CycleEnded();
    EXPECT_FALSE(s.GivenUp(kKey)) << "step mode may ask it again";
}

TEST(ControllerSync, ACopySeenCountsForTheCycleAfterIt)
{
    ControllerSync s;
    s.CopySeen(kKey);
    EXPECT_TRUE(s.CopiesSeen(kKey));
    EXPECT_FALSE(s.CopiesSeen(kOther)) << "a controller of its own";
    EXPECT_FALSE(s.NeedsSync(kKey)) << "a copy told by its bytes puts nothing out of step";
    s.CycleStarting();
    EXPECT_TRUE(s.CopiesSeen(kKey));
    s.CycleStarting();
    EXPECT_FALSE(s.CopiesSeen(kKey));
}

TEST(ControllerSync, ALineThatWentOrCameBackOwesNothingButMustBeBroughtInStep)
{
    ControllerSync s;
    s.AttemptUnanswered(kKey, kRequest);
    s.Synced(kOther);
    s.LineReset();
    EXPECT_EQ(s.Owed(kKey), 0);
    EXPECT_TRUE(s.NeedsSync(kKey));
    EXPECT_TRUE(s.NeedsSync(kOther));
}
