#include "link/engine/ZukExchange.h"
#include "link/support/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zuk;
using namespace zuktest;

namespace {

// An exchange with one controller, at address 5, on a scripted line: the fixture's, or a
// fresh one for each case of a table.
struct OneController
{
    OneController(int model, int requestCount)
    {
        ctx.view = &view;
        ctx.settings.requestCount = requestCount;
        ctx.devices.add(5, 1);
        ctx.devices.devices[0].model = uint8_t(model);
        ex.SetTransport(&line);
    }

    LinkContext ctx;
    RecordingView view;
    ScriptedTransport line;
    ZukExchange ex{ctx};
};

class ExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override { ex.SetAnswerTimeout(40); }

    // A state-register read of device 0 (function 3, one register, answer 7 bytes).
    bool ReadState()
    {
        MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0x00, 0x49, 0, 1);
        return ex.RequestDevice(0, OpState);
    }

    OneController one{161, 3};
    LinkContext& ctx = one.ctx;
    RecordingView& view = one.view;
    ScriptedTransport& line = one.line;
    ZukExchange& ex = one.ex;
};

QByteArray Corrupt(QByteArray f, int index, uint8_t value)
{
    f[index] = char(value);
    return f;
}

struct AnswerCase
{
    const char* name;
    std::function<QByteArray(const QByteArray& request)> answer;
    int result;
    ErrorCounters counted;
};

} // namespace

TEST_F(ExchangeTest, ChecksRunInTheirOrderAndCountOnlyTheFirstFault)
{
    const AnswerCase cases[] = {
        {"good", [](const QByteArray&) { return ReadAnswer(5, {0x0000}); }, 0, {}},
        {"bad CRC and wrong address",
         [](const QByteArray&) { return Corrupt(ReadAnswer(6, {0x0000}), 5, 0x00); },
         -2,
         {1, 0, 0, 0}},
        {"other address",
         [](const QByteArray&) { return ReadAnswer(6, {0x0000}); },
         -3,
         {0, 1, 0, 0}},
        {"byte count not the one asked",
         [](const QByteArray&) { return WithCrc(QByteArray::fromHex("0503040000")); },
         -5,
         {0, 0, 0, 1}},
        {"longer than expected",
         [](const QByteArray&) -> QByteArray {
             return ReadAnswer(5, {0x0001}) + QByteArray(1, 0x55);
         },
         -5,
         {0, 0, 0, 1}},
    };
    // A ЗУК-Н1's state register: no answer of it can pass for a reading, so an unanswered
    // one leaves nothing owed for the next case to wait for.
    ctx.devices.devices[0].model = 225;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorCounters before = ex.Counters();
        ctx.settings.requestCount = 1;
        line.setResponder(c.answer);
        ReadState();
        EXPECT_EQ(ex.LastResult(), c.result);
        EXPECT_EQ(ex.Counters().crc - before.crc, c.counted.crc);
        EXPECT_EQ(ex.Counters().address - before.address, c.counted.address);
        EXPECT_EQ(ex.Counters().command - before.command, c.counted.command);
        EXPECT_EQ(ex.Counters().length - before.length, c.counted.length);
    }
}

TEST_F(ExchangeTest, AnotherControllersFrameIsDroppedAndTheAnswerAfterItTaken)
{
    // A slow neighbour's late answer comes first: it is counted and logged, and the wait for
    // this controller's answer goes on.
    ctx.settings.requestCount = 1;
    line.sendFirst = {ReadAnswer(6, {0x1234})};
    line.setResponder([](const QByteArray&) { return ReadAnswer(5, {0x0042}); });
    EXPECT_TRUE(ReadState());
    EXPECT_EQ(ex.LastResult(), 0);
    EXPECT_EQ(ex.Counters().address, 1);
    EXPECT_EQ(view.lineEvents.filter(QStringLiteral("отброшен")).size(), 1);
    EXPECT_EQ(ctx.frames.answerBuffer(7)[4], 0x42);
}

TEST_F(ExchangeTest, InABlockOfSeveralFramesTheFirstOfTheAwaitedShapeAnswers)
{
    // A channel answer of this controller nobody asked for, then the state register's own
    // answer, glued in one block; and the same with a neighbour's frame behind the answer.
    // The frame before the answer is one more than was asked: the second read waits for the
    // controller's sync answer (its slave ID) first, and the same frame is then a copy.
    ctx.settings.requestCount = 1;
    const QByteArray late = ReadAnswer(5, {0x1100, 0x1140, 0x1180, 0x11C0, 0x1200, 0x1240});
    const QByteArray own = ReadAnswer(5, {0x0042});
    const QList<QByteArray> blocks = {late + own, late + own + ReadAnswer(6, {0x0001})};
    for (const QByteArray& block : blocks) {
        line.setResponder([block](const QByteArray& request) {
            return uint8_t(request[1]) == 17 ? SlaveIdAnswer(5, 0x80, 0xFF) : block;
        });
        view.lineEvents.clear();
        EXPECT_TRUE(ReadState());
        EXPECT_EQ(ex.LastResult(), 0);
        EXPECT_EQ(ex.LastReceived(), own);
        EXPECT_EQ(view.lineEvents.filter(QStringLiteral("отброшен")).size(),
                  block.size() == late.size() + own.size() ? 1 : 2)
            << view.lineEvents.join(QStringLiteral("\n")).toStdString();
    }
}

// A copy of the answer before, glued to the awaited answer in one block, in front of it or
// behind it: the frame that repeats no earlier one is the answer.
TEST_F(ExchangeTest, ACopyGluedToTheAnswerInOneBlockIsNeverTakenForIt)
{
    ctx.settings.requestCount = 1;
    const QByteArray ch1 = ReadAnswer(5, {0x1100, 0x1140, 0x1180});
    const QByteArray ch2 = ReadAnswer(5, {0x2100, 0x2140, 0x2180});
    for (const bool copyFirst : {true, false}) {
        SCOPED_TRACE(copyFirst ? "copy in front" : "copy behind");
        line.setResponder([&](const QByteArray& request) -> QByteArray {
            if (request[2] == 1)
                return ch1;
            return copyFirst ? ch1 + ch2 : ch2 + ch1;
        });
        view.lineEvents.clear();
        MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0x01, 0x00, 0, 3);
        EXPECT_TRUE(ex.RequestDevice(0, OpReadingsA));
        MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0x02, 0x00, 0, 3);
        EXPECT_TRUE(ex.RequestDevice(0, OpReadingsA));
        EXPECT_EQ(ex.LastReceived(), ch2);
        EXPECT_EQ(view.lineEvents.filter(QStringLiteral("Повторный ответ отброшен")).size(), 1)
            << view.lineEvents.join(QStringLiteral("\n")).toStdString();
    }
}

// A controller that answers a reading twice: the second answer, a new measurement of the
// channel before, glued behind the answer to the next request in one block. With nothing
// owed, the first frame is the answer, and the one behind it is one frame more than asked;
// in every frame family.
TEST(ExchangeFamilies, AFreshSecondAnswerGluedBehindTheNextAnswerIsNotTaken)
{
    struct Family
    {
        const char* name;
        int model;
        int operation;
        std::function<void(FrameBuffers&, int channel)> build;
        std::function<QByteArray(int channel, int measurement)> answer;
    };
    const auto reading = [](int channel, int measurement, int count) {
        std::vector<uint16_t> values;
        for (int k = 0; k < count; ++k)
            values.push_back(uint16_t((channel * 10 + k) << 8 | measurement));
        return ReadAnswer(5, values);
    };
    const Family families[] = {
        {"old frame", 160, OpReadingsA,
         [](FrameBuffers& f, int channel) {
             MakeOldRequest(f.oldRequest.data(), kOldFrameStart, 5, kOldCmdReadChannel,
                            uint8_t(channel));
         },
         [](int channel, int measurement) {
             return OldAnswer(5, kOldCmdReadChannel, {uint8_t(channel * 10), uint8_t(measurement)},
                              0x10);
         }},
        {"ЗУК-Н1", 225, OpReadingsN1,
         [](FrameBuffers& f, int channel) {
             MakeReadRequest(f.modbusRequest.data(), 5, 0, uint8_t((channel - 1) * 6), 0, 6);
         },
         [&](int channel, int measurement) { return reading(channel, measurement, 6); }},
        {"ЗУК-Н1-40", 228, OpResistances22,
         [](FrameBuffers& f, int channel) {
             const int reg = 0x8400 + (channel - 1) * 22;
             MakeReadRequest(f.modbusRequest.data(), 5, uint8_t(reg >> 8), uint8_t(reg & 0xFF), 0,
                             22);
         },
         [&](int channel, int measurement) { return reading(channel, measurement, 22); }},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        OneController one(f.model, 1);
        auto& [ctx, view, line, ex] = one;
        ex.SetAnswerTimeout(40);
        line.setResponder([&](const QByteArray&) { return f.answer(1, 1); });
        f.build(ctx.frames, 1);
        ASSERT_TRUE(ex.RequestDevice(0, f.operation));
        line.setResponder(
            [&](const QByteArray&) -> QByteArray { return f.answer(2, 1) + f.answer(1, 2); });
        f.build(ctx.frames, 2);
        EXPECT_TRUE(ex.RequestDevice(0, f.operation));
        EXPECT_EQ(ex.LastReceived(), f.answer(2, 1));
        EXPECT_EQ(view.lineEvents.filter(QStringLiteral("Лишний ответ")).size(), 1)
            << view.lineEvents.join(QStringLiteral("\n")).toStdString();
    }
}

TEST_F(ExchangeTest, AnAnswerWithAnotherFunctionIsACommandError)
{
    // Seven bytes with a right CRC but function 4 in place of 3.
    line.setResponder([](const QByteArray&) { return WithCrc(QByteArray::fromHex("0504020000")); });
    ctx.settings.requestCount = 1;
    ReadState();
    EXPECT_EQ(ex.LastResult(), -4);
    EXPECT_EQ(ex.Counters().command, 1);
}

TEST_F(ExchangeTest, AnOldFrameAnswerRepeatsTheRequestsFrameStart)
{
    ctx.devices.devices[0].model = 160;
    ctx.settings.requestCount = 1;
    for (const uint8_t start : {kOldFrameStart, uint8_t(kOldFrameStart + 1)}) {
        SCOPED_TRACE(int(start));
        line.setResponder([start](const QByteArray&) {
            return WithCrc(
                Corrupt(OldAnswer(5, kOldCmdReadChannel, {20}, 0x10).left(20), 0, start));
        });
        MakeOldRequest(ctx.frames.oldRequest.data(), kOldFrameStart, 5, kOldCmdReadChannel, 1);
        ex.RequestDevice(0, OpReadingsA);
        EXPECT_EQ(ex.LastResult(), start == kOldFrameStart ? 0 : -4);
    }
}

TEST_F(ExchangeTest, AWriteWhoseEchoDiffersIsRefusedAndCountedNowhere)
{
    line.setResponder([](const QByteArray& req) { return WithCrc(Corrupt(req.left(6), 5, 0x00)); });
    ctx.settings.requestCount = 1;
    MakeWriteRequest(ctx.frames.modbusRequest.data(), 5, 0x80, 0x7F, 12, uint8_t(~12));
    EXPECT_FALSE(ex.RequestDevice(0, OpWriteAddress));
    EXPECT_EQ(ex.LastResult(), -7);
    EXPECT_EQ(ex.Counters().crc + ex.Counters().address + ex.Counters().command +
                  ex.Counters().length,
              0);
    EXPECT_EQ(ctx.devices.devices[0].state, -2);
}

TEST_F(ExchangeTest, SilenceMakesEveryAttemptAndMarksTheDeviceLost)
{
    ctx.devices.devices[0].state = 0;
    EXPECT_FALSE(ReadState());
    EXPECT_EQ(line.written.size(), 3);
    EXPECT_EQ(ex.LastResult(), -1);
    EXPECT_EQ(ctx.devices.devices[0].state, -1);
    ASSERT_FALSE(view.messages.isEmpty());
    EXPECT_EQ(view.messages.last(), QStringLiteral("Не получен ответ от устройства #5"));
    ASSERT_FALSE(view.icons.empty());
    EXPECT_EQ(view.icons.back(), LinkIcon::Alarm);
}

TEST_F(ExchangeTest, AWriteTheLineRefusesIsAPortError)
{
    line.failWrites = true;
    ctx.settings.requestCount = 1;
    EXPECT_FALSE(ReadState());
    EXPECT_EQ(ex.LastResult(), -6);
    EXPECT_EQ(ctx.devices.devices[0].state, -2);
}

TEST_F(ExchangeTest, AModelWithNoFramesSendsNothing)
{
    ctx.devices.devices[0].model = 100;
    ctx.settings.requestCount = 1;
    MakeReportIdRequest(ctx.frames.modbusRequest.data(), 5);
    EXPECT_FALSE(ex.RequestDevice(0, OpIdentify));
    EXPECT_EQ(ex.LastResult(), -4);
    EXPECT_TRUE(line.written.isEmpty());
}

TEST_F(ExchangeTest, ALateAnswerIsNeverTakenForTheNextRequest)
{
    // The first request is not answered in its time; its answer comes in the next wait,
    // right before the next answer. The test sends it only then: no pass or fail hangs on
    // which of two timers fires first.
    ctx.settings.requestCount = 1;
    EXPECT_FALSE(ReadState());
    EXPECT_EQ(ex.LastResult(), -1);

    line.sendFirst = {ReadAnswer(5, {0x1111})};
    line.setResponder([](const QByteArray&) { return ReadAnswer(5, {0x2222}); });
    EXPECT_TRUE(ReadState());
    const uint8_t* a = ctx.frames.answerBuffer(7);
    EXPECT_EQ(a[3], 0x22);
    EXPECT_EQ(a[4], 0x22);
    // The frame that came first may be the late answer, as it is: not taken. The request went
    // again at once, and the prompt answer to the repeat was taken.
    EXPECT_EQ(view.lineEvents.filter(QStringLiteral("Ответ не принят")).size(), 1)
        << view.lineEvents.join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(line.written.size(), 3);
    EXPECT_EQ(line.written[2], line.written[1]);
}

// Two different requests owed, a channel's and another's: a frame in doubt pays the oldest
// debt it could answer, and the next one the next.
TEST_F(ExchangeTest, AFrameInDoubtPaysTheOldestDebtItCouldAnswer)
{
    ctx.settings.requestCount = 1;
    const auto read = [&](uint8_t reg) {
        MakeReadRequest(ctx.frames.modbusRequest.data(), 5, reg, 0x00, 0, 3);
        return ex.RequestDevice(0, OpReadingsA);
    };
    EXPECT_FALSE(read(1));     // channel 1 owed
    EXPECT_FALSE(ReadState()); // the state owed: another shape
    EXPECT_FALSE(read(2));     // channel 2 owed
    const QByteArray late1 = ReadAnswer(5, {0x1100, 0x1140, 0x1180});
    const QByteArray late2 = ReadAnswer(5, {0x2100, 0x2140, 0x2180});
    const QByteArray own = ReadAnswer(5, {0x3100, 0x3140, 0x3180});
    // The first late answer comes alone in the wait; the second comes glued in front of the
    // repeat's own answer.
    line.sendFirst = {late1};
    const qsizetype before = line.written.size();
    int requests = 0;
    line.setResponder([&](const QByteArray&) -> std::optional<QByteArray> {
        if (++requests == 1)
            return std::nullopt;
        return late2 + own;
    });
    EXPECT_TRUE(read(3));
    EXPECT_EQ(ex.LastReceived(), own);
    const std::string log = view.lineEvents.join(QStringLiteral("\n")).toStdString();
    const QStringList notTaken = view.lineEvents.filter(QStringLiteral("Ответ не принят"));
    ASSERT_EQ(notTaken.size(), 1) << log;
    EXPECT_TRUE(notTaken[0].startsWith(FrameToHex(late1))) << log;
    const QStringList paid = view.lineEvents.filter(QStringLiteral("Запоздавший ответ на прежний"));
    ASSERT_EQ(paid.size(), 1) << log;
    EXPECT_TRUE(paid[0].startsWith(FrameToHex(late2))) << log;
    EXPECT_EQ(line.written.size() - before, 2) << "the request and one repeat";
}

// A lost answer leaves its request owed, so the next channel's prompt answer is in doubt and
// its request goes again. When a second frame comes right behind the frame in doubt, glued
// to it or once the wait has ended, it is that attempt's own answer in its time: it shows no
// lateness, not even while an older debt of the controller, its short window over, may still
// be paid. A controller taken for a late one would be given up for the cycle.
TEST(ExchangeDoubt, AnAttemptsOwnAnswerBehindAFrameInDoubtDoesNotMakeItLate)
{
    enum class Behind
    {
        Glued,     // in one block with the frame in doubt
        AfterWait, // once the wait the frame in doubt ended is over
    };
    for (const Behind behind : {Behind::Glued, Behind::AfterWait}) {
        SCOPED_TRACE(behind == Behind::Glued ? "glued" : "after the wait");
        OneController one(161, 3);
        auto& [ctx, view, line, ex] = one;
        line.delayMs = 50;
        const auto answer = [](int channel, int count) {
            return ReadAnswer(
                5, {uint16_t(channel << 8 | count), 0x4000, 0x4021, 0x4000, 0x4000, 0x4000});
        };
        // Channel 1's answer sent again: its request's debt has long been paid.
        const QByteArray copy = answer(1, 2);
        const QByteArray own = answer(3, 5);
        const QByteArray repeated = answer(3, 6);
        int requests = 0;
        line.setResponder([&](const QByteArray&) -> std::optional<QByteArray> {
            switch (++requests) {
            case 1: // channel 1, lost: owed
            case 3: // channel 2, lost: owed
            case 7: // channel 4: nothing more comes
                return std::nullopt;
            case 2:
                return answer(1, 2);
            case 4:
                return answer(2, 4);
            case 5: // channel 3: the copy first, then its own answer
                if (behind == Behind::Glued)
                    return copy + own;
                return copy;
            case 6:
                return repeated;
            default:
                return std::nullopt;
            }
        });
        QObject::connect(
            &line, &ScriptedTransport::BlockReceived, &line, [&](const QByteArray& block) {
                if (behind == Behind::AfterWait && requests == 5 && block == copy)
                    QMetaObject::invokeMethod(
                        &line, [&] { Q_EMIT line.BlockReceived(own); }, Qt::QueuedConnection);
            });
        const auto read = [&](int channel) {
            MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0, uint8_t((channel - 1) * 6), 0,
                            6);
            return ex.RequestDevice(0, OpReadingsA);
        };
        // Channel 1's debt: its short window ends before channel 2 is read.
        ex.SetAnswerTimeout(250);
        EXPECT_TRUE(read(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        ex.SetAnswerTimeout(500);
        EXPECT_TRUE(read(2));
        EXPECT_TRUE(read(3));
        EXPECT_EQ(ex.LastReceived(), repeated);
        ctx.settings.requestCount = 1;
        EXPECT_FALSE(read(4));
        const std::string log = view.TakeLog();
        EXPECT_EQ(view.lineEvents.filter(QStringLiteral("опозданием")).size(), 0) << log;
        EXPECT_EQ(requests, 7) << log;
    }
}

// A request asked again because its first attempt got no answer in its time may be answered
// twice, with the same bytes: the first attempt's answer late, and the repeat's own. The one
// not taken is no copy, so the line is not taken for one that copies, and a channel that
// answers as its neighbour does is read with one request.
TEST(ExchangeRepeat, ARequestAskedAgainMayBeAnsweredTwiceWithoutTheLineCopying)
{
    enum class Second
    {
        GluedBehind,  // in one block behind the answer taken
        Alone,        // between the requests, nothing awaited
        GluedInFront, // in one block before the next request's answer
    };
    const std::pair<Second, const char*> rows[] = {
        {Second::GluedBehind, "glued behind"},
        {Second::Alone, "alone"},
        {Second::GluedInFront, "glued in front of the next answer"},
    };
    for (const auto& [second, name] : rows) {
        SCOPED_TRACE(name);
        OneController one(161, 3);
        auto& [ctx, view, line, ex] = one;
        // Long enough that nothing hangs on how soon a loaded machine answers.
        ex.SetAnswerTimeout(250);
        const QByteArray state = ReadAnswer(5, {0x0000});
        const QByteArray alike = ReadAnswer(5, {0x0F00, 0x4000, 0x4021, 0x4000, 0x4000, 0x4000});
        int requests = 0;
        line.setResponder([&](const QByteArray&) -> std::optional<QByteArray> {
            switch (++requests) {
            case 1: // the state, not answered in its time
                return std::nullopt;
            case 2:
                return second == Second::GluedBehind ? state + state : state;
            case 3:
                return second == Second::GluedInFront ? state + alike : alike;
            default: // channel 2 answers as channel 1 does
                return alike;
            }
        });
        MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0x00, 0x49, 0, 1);
        EXPECT_TRUE(ex.RequestDevice(0, OpState));
        if (second == Second::Alone)
            Q_EMIT line.BlockReceived(state);
        const auto read = [&](int channel) {
            MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0, uint8_t((channel - 1) * 6), 0,
                            6);
            return ex.RequestDevice(0, OpReadingsA);
        };
        EXPECT_TRUE(read(1));
        EXPECT_TRUE(read(2));
        const std::string log = view.TakeLog();
        EXPECT_EQ(view.lineEvents.filter(QStringLiteral("Повторный ответ")).size(), 0) << log;
        EXPECT_EQ(requests, 4) << log;
    }
}

TEST_F(ExchangeTest, TheSimulatorAnswersOldFramesOnly)
{
    ctx.simulator.enabled = true;
    ctx.devices.devices[0].model = 160;
    ctx.settings.requestCount = 1;
    MakeOldRequest(ctx.frames.oldRequest.data(), kOldFrameStart, 5, kOldCmdReadTable);
    EXPECT_TRUE(ex.RequestDevice(0, OpTable14));
    EXPECT_TRUE(line.written.isEmpty());
    EXPECT_EQ(ctx.frames.oldAnswer[19], 12);
    EXPECT_EQ(ctx.frames.oldAnswer[3], 5 * 12 - 12);

    // A Modbus request gets no simulated answer: its zero buffer fails the CRC.
    ctx.devices.devices[0].model = 161;
    EXPECT_FALSE(ReadState());
    EXPECT_EQ(ex.LastResult(), -2);
}
