// How the exchange keeps account of a controller's frames: debts payable for a time, frames
// paying the oldest debt they could answer, and readings confirmed by order.
#include "link/engine/ControllerSync.h"
#include "link/engine/Frames.h"
#include "link/support/LinkTestSupport.h"

#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;

namespace {

constexpr int kKey = 7;
constexpr int kOther = 8;
constexpr qint64 kWindow = 12000; // how long a debt stays payable here

// A read of `count` registers of controller 7.
QByteArray Read(int reg, int count)
{
    QByteArray frame(8, '\0');
    MakeReadRequest(reinterpret_cast<uint8_t*>(frame.data()), kKey, uint8_t(reg >> 8),
                    uint8_t(reg & 0xFF), 0, uint8_t(count));
    return frame;
}

const QByteArray kChannel1 = Read(0, 6);
const QByteArray kChannel2 = Read(6, 6);
const QByteArray kState = Read(0x49, 1);
const QByteArray kChannelAnswer = ReadAnswer(kKey, {1, 2, 3, 4, 5, 6});
const QByteArray kStateAnswer = ReadAnswer(kKey, {0});

std::set<qint64> Serials(std::initializer_list<qint64> serials)
{
    return serials;
}

} // namespace

// A sync answer no longer settles a debt: an answer may come after it, in any order, until
// the debt's window is over.
TEST(ControllerSync, ADebtStaysPayableForItsWindowWhateverTheSyncAnswers)
{
    ControllerSync s;
    s.AttemptUnanswered(kKey, kChannel1, 1, 0, kWindow, kWindow);
    s.Synced(kKey);
    EXPECT_EQ(s.Owed(kKey, 100), 1);
    EXPECT_FALSE(s.NeedsSync(kKey)) << "a debt asks for no sync: the account waits for it";
    EXPECT_EQ(s.Owed(kOther, 100), 0) << "another controller owes nothing";
    EXPECT_EQ(s.Owed(kKey, kWindow), 0) << "the window is over";
    const ControllerSync::NotTaken late = s.FrameNotTaken(kKey, kChannelAnswer, kWindow);
    EXPECT_FALSE(late.answers);
    EXPECT_TRUE(late.extra) << "nothing payable is left for it";
}

// A controller that answered a later attempt promptly has no answer of long ago still to
// send: its older debts close after the short window. A prompt answer before a debt's attempt
// says nothing of it.
TEST(ControllerSync, APromptAnswerAfterADebtClosesItAfterTheShortWindow)
{
    ControllerSync s;
    s.AnsweredPromptly(kKey, kChannel2, 50);
    s.AttemptUnanswered(kKey, kChannel1, 1, 100, 2100, 100 + kWindow);
    EXPECT_EQ(s.Owed(kKey, 5000), 1) << "nothing prompt since it went out";
    s.AnsweredPromptly(kKey, kState, 600);
    EXPECT_EQ(s.Owed(kKey, 5000), 1) << "a prompt answer of another kind says nothing of it";
    s.AnsweredPromptly(kKey, kChannel2, 700);
    EXPECT_EQ(s.Owed(kKey, 2000), 1) << "within the short window";
    EXPECT_EQ(s.Owed(kKey, 2100), 0);
    EXPECT_FALSE(s.AnswersLate(kKey));
    // Its answer comes after all: the controller answers late, and its debts are payable
    // for the whole window again.
    s.AttemptUnanswered(kKey, kChannel2, 2, 200, 2200, 200 + kWindow);
    s.AnsweredPromptly(kKey, kChannel2, 800);
    EXPECT_EQ(s.FrameNotTaken(kKey, kChannelAnswer, 2300).answers, kChannel1);
    EXPECT_TRUE(s.AnswersLate(kKey));
    EXPECT_EQ(s.Owed(kKey, 2400), 1);
}

// A debt whose short window is over is paid by a frame that nothing payable explains, which
// shows the controller answers late; but not by a cut-short attempt's own answer in its time,
// which is no frame more than asked either.
TEST(ControllerSync, ACutShortAttemptsOwnAnswerPaysNoDebtWhoseShortWindowIsOver)
{
    const struct
    {
        const char* name;
        ControllerSync::MayAnswer mayAnswer;
        bool paysAndLate;
    } cases[] = {
        {"nobody's", ControllerSync::MayAnswer::Nothing, true},
        {"maybe the awaited answer", ControllerSync::MayAnswer::Awaited, true},
        {"a cut-short attempt's", ControllerSync::MayAnswer::CutShort, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerSync s;
        s.AttemptUnanswered(kKey, kChannel1, 1, 100, 2100, 100 + kWindow);
        s.AnsweredPromptly(kKey, kChannel2, 700);
        s.ReadingTaken(kKey, 1, false);
        s.ReadingTaken(kKey, 2, false);
        ASSERT_EQ(s.Owed(kKey, 3000), 0);
        const ControllerSync::NotTaken what =
            s.FrameNotTaken(kKey, kChannelAnswer, 3000, c.mayAnswer);
        EXPECT_EQ(what.answers.has_value(), c.paysAndLate);
        EXPECT_EQ(s.AnswersLate(kKey), c.paysAndLate);
        EXPECT_FALSE(what.extra);
        EXPECT_TRUE(s.TakeRefused(kKey).empty());
    }
}

// Two different requests owed and one of another shape: a frame pays the oldest debt whose
// answer it could be.
TEST(ControllerSync, AFramePaysTheOldestDebtItCouldAnswer)
{
    ControllerSync s;
    s.AttemptUnanswered(kKey, kState, 1, 0, kWindow, kWindow);
    s.AttemptUnanswered(kKey, kChannel1, 2, 500, 500 + kWindow, 500 + kWindow);
    s.AttemptUnanswered(kKey, kChannel2, 3, 1000, 1000 + kWindow, 1000 + kWindow);
    EXPECT_EQ(s.FrameNotTaken(kKey, kChannelAnswer, 1100).answers, kChannel1);
    EXPECT_EQ(s.FrameNotTaken(kKey, kChannelAnswer, 1200).answers, kChannel2);
    EXPECT_EQ(s.FrameNotTaken(kKey, kStateAnswer, 1300).answers, kState)
        << "a state answer pays the state read's debt, however old";
    const ControllerSync::NotTaken extra = s.FrameNotTaken(kKey, kChannelAnswer, 1400);
    EXPECT_FALSE(extra.answers);
    EXPECT_TRUE(extra.extra);
}

// A request asked again answered a second time with the bytes of the answer taken: it pays
// its own call's debt, not an older one of another channel, whose answer may still come.
TEST(ControllerSync, ASecondAnswerPaysItsOwnCallsDebtOnly)
{
    ControllerSync s;
    s.AttemptUnanswered(kKey, kChannel1, 1, 0, kWindow, kWindow);
    s.AttemptUnanswered(kKey, kChannel2, 2, 500, 500 + kWindow, 500 + kWindow);
    s.AnsweredAgain(kKey, 2, 800);
    EXPECT_EQ(s.Owed(kKey, 900), 1);
    EXPECT_EQ(s.FrameNotTaken(kKey, kChannelAnswer, 1000).answers, kChannel1);
    s.AnsweredAgain(kKey, 2, 1100);
    EXPECT_FALSE(s.SendsMore(kKey)) << "nothing owed is no frame more than asked";
}

// What keeps a reading from being taken at once: a payable debt of another call whose answer
// looks like the awaited one's.
TEST(ControllerSync, OnlyDebtsOfOtherCallsWithAlikeAnswersCount)
{
    ControllerSync s;
    s.AttemptUnanswered(kKey, kChannel1, 1, 0, kWindow, kWindow);
    s.AttemptUnanswered(kKey, kState, 1, 0, kWindow, kWindow);
    s.AttemptUnanswered(kKey, kChannel2, 2, 500, 500 + kWindow, 500 + kWindow);
    EXPECT_EQ(s.Owed(kKey, 600), 3);
    EXPECT_EQ(s.Owed(kKey, 600, 2, kChannel2), 1) << "channel 1's, not its own attempt's";
    EXPECT_EQ(s.Owed(kKey, 600, 1, kChannel1), 1) << "channel 2's";
    EXPECT_EQ(s.Owed(kKey, 600, 3, kState), 1);
    EXPECT_EQ(s.Owed(kKey, 600, 3, Read(0, 5)), 0) << "an answer of five registers is told apart";
}

// The readings of a turn: the first after a sync answer is certain, the others are assumed
// until the next sync answer, and a frame more than asked refuses the assumed ones. The
// controller is then read by time and after its sync answer, this cycle and the next.
TEST(ControllerSync, AFrameMoreThanAskedRefusesTheAssumedReadingsAndIsReadByTimeAfter)
{
    ControllerSync s;
    s.Synced(kKey);
    s.AnswerTaken(kKey, 1000, 60);
    s.ReadingTaken(kKey, 1, false);
    EXPECT_FALSE(s.Unconfirmed(kKey)) << "nothing before it can come any more";
    s.ReadingTaken(kKey, 2, false);
    s.ReadingTaken(kKey, 3, false);
    EXPECT_TRUE(s.Unconfirmed(kKey));
    EXPECT_FALSE(s.NeedsSync(kKey)) << "the next reading may still go at once";

    const ControllerSync::NotTaken extra = s.FrameNotTaken(kKey, kChannelAnswer, 1450);
    EXPECT_TRUE(extra.extra);
    EXPECT_EQ(s.TakeRefused(kKey), Serials({2, 3}));
    EXPECT_TRUE(s.TakeRefused(kKey).empty()) << "told once";
    EXPECT_TRUE(s.SendsMore(kKey));
    EXPECT_EQ(s.LongestExtraGap(kKey), 450) << "from the answer taken last";

    s.Synced(kKey);
    EXPECT_FALSE(s.NeedsSync(kKey));
    s.ReadingTaken(kKey, 4, false);
    EXPECT_TRUE(s.NeedsSync(kKey));
    s.Synced(kKey);
    s.CycleStarting();
    EXPECT_TRUE(s.SendsMore(kKey)) << "the cycle after";
    s.ReadingTaken(kKey, 5, false);
    EXPECT_TRUE(s.NeedsSync(kKey));
    s.Synced(kKey);
    s.CycleStarting();
    EXPECT_FALSE(s.SendsMore(kKey));
    EXPECT_EQ(s.LongestExtraGap(kKey), 0);
    s.ReadingTaken(kKey, 6, false);
    EXPECT_FALSE(s.NeedsSync(kKey));
}

// A frame that may be the awaited answer itself, not taken for doubt, is no frame more than
// asked when nothing is owed.
TEST(ControllerSync, AFrameThatMayBeTheAwaitedAnswerIsNoFrameMoreThanAsked)
{
    ControllerSync s;
    s.ReadingTaken(kKey, 1, false);
    s.ReadingTaken(kKey, 2, false);
    const ControllerSync::NotTaken what =
        s.FrameNotTaken(kKey, kChannelAnswer, 100, ControllerSync::MayAnswer::Awaited);
    EXPECT_FALSE(what.answers);
    EXPECT_FALSE(what.extra);
    EXPECT_FALSE(s.SendsMore(kKey));
    EXPECT_TRUE(s.TakeRefused(kKey).empty());
}

TEST(ControllerSync, AReadingInDoubtIsRefusedByAFrameNotTakenAndConfirmedByTheSyncAnswer)
{
    ControllerSync s;
    s.ReadingTaken(kKey, 1, false);
    s.ReadingTaken(kKey, 2, false);
    s.ReadingTaken(kKey, 3, true);
    EXPECT_FALSE(s.NeedsSync(kKey)) << "alike channels go one after the other";
    EXPECT_TRUE(s.Unconfirmed(kKey));
    s.AttemptUnanswered(kKey, kChannel1, 1, 0, kWindow, kWindow);
    // A frame after it: the doubtful one was a copy, this its own answer or another's.
    EXPECT_EQ(s.FrameNotTaken(kKey, kChannelAnswer, 100).answers, kChannel1);
    EXPECT_TRUE(s.CopiesSeen(kKey)) << "the line copies";
    EXPECT_EQ(s.TakeRefused(kKey), Serials({3}));
    s.Synced(kKey);
    EXPECT_FALSE(s.Unconfirmed(kKey)) << "the readings before it are the controller's";

    s.ReadingTaken(kKey, 4, false);
    s.ReadingTaken(kKey, 5, true); // a channel that measures as the one before
    s.Synced(kKey);
    EXPECT_TRUE(s.TakeRefused(kKey).empty());
}

TEST(ControllerSync, AControllerGivenUpRefusesWhatWaitsForItsSyncAnswerForItsOwnCycleOnly)
{
    ControllerSync s;
    s.ReadingTaken(kKey, 1, false);
    s.ReadingTaken(kKey, 2, false);
    s.GiveUp(kKey, -1);
    EXPECT_EQ(s.TakeRefused(kKey), Serials({2}));
    EXPECT_TRUE(s.GivenUp(kKey));
    EXPECT_EQ(s.GiveUpResult(kKey), -1);
    s.CycleEnded();
    EXPECT_FALSE(s.GivenUp(kKey)) << "step mode may ask it again";
}

// Copies and late answers are remembered for the cycle they were seen in and the next.
TEST(ControllerSync, CopiesAndLateAnswersCountForTheCycleAfterThem)
{
    ControllerSync s;
    s.CopySeen(kKey);
    s.AnsweredLate(kKey);
    EXPECT_TRUE(s.CopiesSeen(kKey));
    EXPECT_TRUE(s.AnswersLate(kKey));
    EXPECT_FALSE(s.CopiesSeen(kOther)) << "a controller of its own";
    EXPECT_FALSE(s.AnswersLate(kOther));
    EXPECT_FALSE(s.NeedsSync(kKey)) << "a copy told by its bytes puts nothing out of step";
    s.CycleStarting();
    EXPECT_TRUE(s.CopiesSeen(kKey));
    EXPECT_TRUE(s.AnswersLate(kKey));
    s.CycleStarting();
    EXPECT_FALSE(s.CopiesSeen(kKey));
    EXPECT_FALSE(s.AnswersLate(kKey));
}

TEST(ControllerSync, TheLongestOfTheRecentAnswerTimesIsKept)
{
    ControllerSync s;
    EXPECT_FALSE(s.LongestAnswerTime(kKey));
    s.AnswerTaken(kKey, 100, 80);
    s.AnswerTaken(kKey, 200, 95);
    EXPECT_EQ(s.LongestAnswerTime(kKey), 95);
    for (int k = 0; k < 16; ++k)
        s.AnswerTaken(kKey, 300 + k, 70);
    EXPECT_EQ(s.LongestAnswerTime(kKey), 70) << "only the recent ones";
}

TEST(ControllerSync, ALineThatWentOrCameBackOwesNothingButMustBeBroughtInStep)
{
    ControllerSync s;
    s.AttemptUnanswered(kKey, kChannel1, 1, 0, kWindow, kWindow);
    s.Synced(kOther);
    s.LineReset();
    EXPECT_EQ(s.Owed(kKey, 100), 0);
    EXPECT_TRUE(s.NeedsSync(kKey));
    EXPECT_TRUE(s.NeedsSync(kOther));
}
