// What the line guard makes of frames and requests, with its clock in the test's hands.
#include "link/engine/AnswerGuard.h"
#include "link/support/LinkTestSupport.h"

#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;
using Verdict = AnswerGuard::Verdict;

namespace {

constexpr int kT = 500; // the answer time-out

AnswerGuard::Request Read(uint8_t address, int reg)
{
    // Function 3, one register.
    const char frame[] = {char(address), 3, char(reg >> 8), char(reg & 0xFF), 0, 1};
    return {WithCrc(QByteArray(frame, sizeof frame)), false};
}

} // namespace

TEST(AnswerGuardTest, AFrameRepeatingAnotherRequestsAnswerIsACopyForThreeTimeOuts)
{
    AnswerGuard g;
    const auto ch1 = Read(4, 0x0100), ch2 = Read(4, 0x0200);
    const QByteArray answer = ReadAnswer(4, {0x1400});
    ASSERT_EQ(g.Judge(ch1, answer, 10, kT), Verdict::Take);
    g.Remember(answer, ch1.frame, 10);

    EXPECT_EQ(g.Judge(ch2, answer, 160, kT), Verdict::Copy);
    EXPECT_EQ(g.Judge(ch2, answer + ReadAnswer(4, {0x1500}), 170, kT), Verdict::Take)
        << "a block holding more than the copy is judged by the checks";
    EXPECT_EQ(g.Judge(ch1, answer, 160, kT), Verdict::Take) << "the same request's answer again";
    EXPECT_EQ(g.Judge(ch2, answer, 10 + 3 * kT, kT), Verdict::Doubtful)
        << "too old to be dropped as a copy, but its bytes are still another answer's";
    EXPECT_EQ(g.CopyWindowEnd(kT), 10 + 3 * kT);
}

// A frame with the bytes of another request's answer: dropped as a copy only when nobody
// awaits it, or on a line seen copying while its original is recent; otherwise it is taken in
// doubt (channels that measure alike answer alike), however long ago its original came.
TEST(AnswerGuardTest, AFrameWithAnotherAnswersBytesIsACopyOrDoubtful)
{
    struct Case
    {
        const char* name;
        bool awaited;
        bool copiesSeen;
        qint64 atMs; // the original came at 10
        Verdict verdict;
    };
    const Case cases[] = {
        {"awaited on a line without copies", true, false, 160, Verdict::Doubtful},
        {"awaited on a copying line, recent", true, true, 160, Verdict::Copy},
        {"awaited on a copying line, old", true, true, 10 + 40 * kT, Verdict::Doubtful},
        {"not awaited, recent", false, false, 160, Verdict::Copy},
        {"not awaited, old", false, false, 10 + 40 * kT, Verdict::Copy},
    };
    const auto ch1 = Read(4, 0x0100), ch2 = Read(4, 0x0200);
    const QByteArray alike = ReadAnswer(4, {0x1400});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerGuard g;
        ASSERT_EQ(g.Judge(ch1, alike, 10, kT, c.copiesSeen), Verdict::Take);
        g.Remember(alike, ch1.frame, 10);
        EXPECT_TRUE(g.Repeats(alike, ch2));
        EXPECT_FALSE(g.Repeats(alike, ch1)) << "the same request's answer again";
        EXPECT_EQ(
            g.Judge(c.awaited ? std::optional(ch2) : std::nullopt, alike, c.atMs, kT, c.copiesSeen),
            c.verdict);
    }
}

// An answer whose bytes were last received longer than the copy window ago is an old one
// again, unless the same bytes were taken in doubt since: channels that measure alike, read
// one after another on a slow machine, keep them an answer of now however long the run.
TEST(AnswerGuardTest, BytesTakenInDoubtSinceAreNoOldAnswer)
{
    const auto ch1 = Read(4, 0x0100), ch2 = Read(4, 0x0200), ch3 = Read(4, 0x0300);
    const QByteArray alike = ReadAnswer(4, {0x1400});
    const qint64 old = 10 + 4 * kT;
    AnswerGuard g;
    g.Remember(alike, ch1.frame, 10);
    EXPECT_FALSE(g.RepeatsOld(ch2, alike, 10 + kT, kT));
    EXPECT_TRUE(g.RepeatsOld(ch2, alike, old, kT));
    g.RememberTakenInDoubt(alike, old - kT);
    EXPECT_FALSE(g.RepeatsOld(ch3, alike, old, kT)) << "taken in doubt a time-out before";
    EXPECT_TRUE(g.RepeatsOld(ch3, alike, old + 3 * kT, kT)) << "and that too is old now";
    EXPECT_EQ(g.Judge(ch3, alike, old, kT, true), Verdict::Doubtful)
        << "a frame taken in doubt is no original of a copy";
}
