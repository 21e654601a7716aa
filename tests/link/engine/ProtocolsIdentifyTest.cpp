// Identification and state of each controller model, the old frame's status byte, and
// the bus-address write, against controllers behind a scripted line.

#include "link/engine/DeviceMessages.h"
#include "link/support/FakeControllers.h"
#include "link/support/ModelTableCodes.h"

#include <functional>
#include <map>

using namespace zuk;
using namespace zuktest;

namespace {

// Only the top three bits of a byte decide the state: 0x5F reads like 0x40, and 0xFF like 0xE0.
// 256 lies outside a byte and gives 0, unlike 0x00.
TEST(StatusToStateTest, MapsTheTopThreeBitsOfTheStatusByte)
{
    const struct
    {
        int status;
        int state;
    } cases[] = {
        {0x40, 0x0100}, {0x10, 0},      {0x00, 0x0200}, {0xE0, 0x0001}, {0x20, 0x0200},
        {0xA0, 0x0200}, {0xC0, 0x0040}, {0x60, 0},      {0x80, 0},      {256, 0},
        {0x5F, 0x0100}, {0xFF, 0x0001}, {0x01, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusToState(c.status), c.state) << "status 0x" << std::hex << c.status;
}

// One identification scenario: how the controller answers, the model returned, the device state
// left behind, and the exact list of requests sent.
struct IdentifyCase
{
    const char* name;
    uint8_t address;
    uint8_t model;
    bool oldProtocol;
    std::function<void(FakeBus&)> plant; // the controller as it answers
    int result;
    int state;
    QStringList requests;
};

// gtest prints a parameter through this overload, so failure messages show the case name instead
// of the struct's raw bytes.
void PrintTo(const IdentifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdentifyTest : public ProtocolsTest, public ::testing::WithParamInterface<IdentifyCase>
{
};

TEST_P(IdentifyTest, AsksWhatTheModelAnswersAndTakesItsState)
{
    const IdentifyCase& c = GetParam();
    ctx.settings.oldProtocol = c.oldProtocol;
    const int i = AddDevice(c.address, c.model);
    // -3 marks the device state before identification, so every case shows which state
    // identification itself wrote.
    Device(i).state = -3;
    c.plant(bus);

    EXPECT_EQ(p.IdentifyDevice(i), c.result);
    EXPECT_EQ(Device(i).state, c.state);
    EXPECT_EQ(Requests(), c.requests);
    // Identification leaves the answer timeout at the configured wait timeout, whatever path it
    // took.
    EXPECT_EQ(ex.AnswerTimeout(), ctx.settings.waitTimeout);
    // Identification never stores the model: the caller decides.
    EXPECT_EQ(Device(i).model, c.model);
}

// A Modbus controller at address 4 with a slave ID, a run indicator and a state register.
std::function<void(FakeBus&)> Modbus(uint8_t slaveId, uint8_t run, int stateRegister,
                                     uint16_t stateValue)
{
    // A controller at address 4 that answers function 17 with the given slave ID and run
    // indicator, and answers the given state register with one value.
    return [=](FakeBus& bus) {
        FakeController& c = bus.add(4);
        c.slaveId = slaveId;
        c.runIndicator = run;
        c.set(stateRegister, {stateValue});
    };
}

// A Modbus controller as above whose slave ID byte names no model of the table.
std::function<void(FakeBus&)> ModbusOfNoModel(uint8_t run, int stateRegister, uint16_t stateValue)
{
    return [=](FakeBus& bus) {
        // Slave ID bytes that no model of the table claims come from the table itself. That keeps
        // the case true if the table grows.
        const std::vector<int> free = SlaveIdsOfNoModel();
        ASSERT_FALSE(free.empty());
        Modbus(uint8_t(free.front()), run, stateRegister, stateValue)(bus);
    };
}

// A controller silent to function 17 whose register 0x0049 holds the value.
std::function<void(FakeBus&)> NoSlaveId(uint16_t value)
{
    return [=](FakeBus& bus) { bus.add(4).set(0x0049, {value}); };
}

// As above, with a state hint (the high byte) that names no model of the table.
std::function<void(FakeBus&)> NoSlaveIdNorHint(uint8_t state)
{
    return [=](FakeBus& bus) {
        const std::vector<int> free = StateHintsOfNoModel();
        ASSERT_FALSE(free.empty());
        // The hint is the register's high byte, and the state is its low byte.
        NoSlaveId(uint16_t(free.front() << 8 | state))(bus);
    };
}

// A controller silent to the Modbus state register that answers the old frame with a three-entry
// table.
std::function<void(FakeBus&)> OldFrameOnly()
{
    return [](FakeBus& bus) {
        FakeController& c = bus.add(4);
        c.silentRegisters = {0x0049};
        c.oldFrame = true;
        c.oldTable = {1, 2, 3};
        c.oldTableStatus = 3;
    };
}

// The usual Modbus path: function 17 first, then a one-register read of 0x0049.
const QStringList kSlaveIdAndState{"17", "3:0049/1"};

// The state follows the register and the model's mask. 0x8021 with run byte 0x00 gives 0x1001, and
// run byte 0xFF leaves 0x0001. 165 masks 0x0021 with 0xDE to 0 and its run byte 0x01 adds 0x1000.
// 177 masks 0x0031 to 0x10. Model 0 tries function 17, then 0x0049, then the old frame, and
// returns 0 with state -1 if all are silent. At address 210 only register 0x8000 is read.
INSTANTIATE_TEST_SUITE_P(
    Models, IdentifyTest,
    ::testing::Values(
        IdentifyCase{"A1_state_0x21_running", 4, 161, false, Modbus(0x80, 0x00, 0x49, 0x8021), 161,
                     0x1001, kSlaveIdAndState},
        IdentifyCase{"A1_run_indicator_FF_clears_0x1000", 4, 161, false,
                     Modbus(0x80, 0xFF, 0x49, 0x8021), 161, 0x0001, kSlaveIdAndState},
        IdentifyCase{"A1_masks_0x20", 4, 161, false, Modbus(0x80, 0xFF, 0x49, 0x00FF), 161, 0xDF,
                     kSlaveIdAndState},
        IdentifyCase{"163_masks_0xDE", 4, 163, false, Modbus(0x84, 0xFF, 0x49, 0x00FF), 163, 0xDE,
                     kSlaveIdAndState},
        IdentifyCase{"165_masks_0xDE", 4, 165, false, Modbus(0x85, 0x01, 0x49, 0x0021), 165, 0x1000,
                     kSlaveIdAndState},
        IdentifyCase{"177_masks_0xDE", 4, 177, false, Modbus(0x88, 0xFF, 0x49, 0x0031), 177, 0x10,
                     kSlaveIdAndState},
        IdentifyCase{"209_reads_its_own_state_register",
                     4,
                     209,
                     false,
                     Modbus(0x90, 0xFF, 0x5C, 0x0010),
                     209,
                     0x10,
                     {"17", "3:005C/1"}},
        IdentifyCase{"unknown_slave_byte_keeps_the_model", 4, 228, false,
                     ModbusOfNoModel(0xFF, 0x49, 0x0008), 228, 0x08, kSlaveIdAndState},
        IdentifyCase{"model_0_learns_by_slave_id", 4, 0, false, Modbus(0x82, 0xFF, 0x49, 0x0000),
                     241, 0, kSlaveIdAndState},
        IdentifyCase{"model_0_becoming_209_reads_0x005C",
                     4,
                     0,
                     false,
                     Modbus(0x90, 0xFF, 0x5C, 0x0000),
                     209,
                     0,
                     {"17", "3:005C/1"}},
        IdentifyCase{"model_0_hint_0_is_N1", 4, 0, false, NoSlaveId(0x0004), 225, 0x04,
                     kSlaveIdAndState},
        IdentifyCase{"model_0_hint_2_is_N1_20", 4, 0, false, NoSlaveId(0x0210), 226, 0x10,
                     kSlaveIdAndState},
        IdentifyCase{"model_0_hint_128_is_A1", 4, 0, false, NoSlaveId(0x8000), 161, 0,
                     kSlaveIdAndState},
        IdentifyCase{"model_0_other_hint_stays_unknown", 4, 0, false, NoSlaveIdNorHint(0x00), 0, 0,
                     kSlaveIdAndState},
        IdentifyCase{"model_0_old_frame_fallback",
                     4,
                     0,
                     true,
                     OldFrameOnly(),
                     160,
                     0,
                     {"17", "3:0049/1", "old:BE"}},
        // Silent to both Modbus requests: the old frame is tried even without OldProtocol.
        IdentifyCase{"model_0_old_protocol_off",
                     4,
                     0,
                     false,
                     OldFrameOnly(),
                     160,
                     0,
                     {"17", "3:0049/1", "old:BE"}},
        IdentifyCase{"model_0_silent_to_everything",
                     4,
                     0,
                     false,
                     [](FakeBus&) {},
                     0,
                     -1,
                     {"17", "3:0049/1", "old:BE"}},
        IdentifyCase{"model_0_old_frame_silent_too",
                     4,
                     0,
                     true,
                     [](FakeBus& bus) { bus.add(4).silentRegisters = {0x0049}; },
                     0,
                     -1,
                     {"17", "3:0049/1", "old:BE"}},
        IdentifyCase{
            "N1_skips_the_slave_id", 4, 225, true, NoSlaveId(0x0008), 225, 0x08, {"3:0049/1"}},
        IdentifyCase{
            "N1_20_skips_the_slave_id", 4, 226, false, NoSlaveId(0x0200), 226, 0, {"3:0049/1"}},
        IdentifyCase{"A1_silent_to_slave_id_reads_no_state",
                     4,
                     161,
                     false,
                     [](FakeBus& bus) { bus.add(4).set(0x49, {0x8000}); },
                     161,
                     -1,
                     {"17"}},
        IdentifyCase{
            "old_frame_model_reads_its_table", 4, 160, true, OldFrameOnly(), 160, 0, {"old:BE"}},
        IdentifyCase{"old_frame_model_silent", 4, 160, false, [](FakeBus&) {}, 160, -1, {"old:BE"}},
        IdentifyCase{"state_device_at_210",
                     210,
                     0,
                     true,
                     [](FakeBus& bus) { bus.add(210).set(0x8000, {0x0005}); },
                     1,
                     0x1005,
                     {"3:8000/1"}},
        IdentifyCase{"state_device_ready",
                     210,
                     1,
                     false,
                     [](FakeBus& bus) { bus.add(210).set(0x8000, {0x1200}); },
                     1,
                     0,
                     {"3:8000/1"}}),
    [](const ::testing::TestParamInfo<IdentifyCase>& info) { return info.param.name; });

// A named slave ID replaces any known model, so 0x80 turns a known 177 into 161. Bytes that name
// no model keep the model the device had.
TEST_F(ProtocolsTest, SlaveIdByteGivesTheModelCode)
{
    struct Case
    {
        uint8_t slaveId;
        uint8_t before;
        int model;
    };
    std::vector<Case> cases = {
        {0x80, 0, 161}, {0x81, 0, 228}, {0x82, 0, 241}, {0x83, 0, 229},   {0x84, 0, 163},
        {0x85, 0, 165}, {0x88, 0, 177}, {0x90, 0, 209}, {0x80, 177, 161},
    };
    // A byte that names no model leaves the model that was known.
    const std::vector<int> free = SlaveIdsOfNoModel();
    ASSERT_FALSE(free.empty());
    // The first and last unclaimed bytes are tried against three different known models.
    for (int before : {165, 161, 229})
        for (int id : {free.front(), free.back()})
            cases.push_back({uint8_t(id), uint8_t(before), before});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slave ID 0x" << std::hex << int(c.slaveId));
        ctx.devices = DeviceTable{};
        bus = FakeBus{};
        const int i = AddDevice(4, c.before);
        bus.add(4).slaveId = c.slaveId;
        EXPECT_EQ(p.IdentifyDevice(i), c.model);
    }
}

TEST_F(ProtocolsTest, EverySlaveIdByteGivesItsModelOrKeepsTheKnownOne)
{
    const std::map<int, int> named = {{0x80, 161}, {0x81, 228}, {0x82, 241}, {0x83, 229},
                                      {0x84, 163}, {0x85, 165}, {0x88, 177}, {0x90, 209}};
    // Every byte from 0 to 255, with 165 as the known model. The eight bytes in `named` change the
    // model, and all others return 165.
    for (int id = 0; id <= 255; ++id) {
        SCOPED_TRACE(id);
        ctx.devices = DeviceTable{};
        bus = FakeBus{};
        const int i = AddDevice(4, 165);
        bus.add(4).slaveId = static_cast<uint8_t>(id);
        const auto model = named.find(id);
        EXPECT_EQ(p.IdentifyDevice(i), model == named.end() ? 165 : model->second);
    }
}

TEST_F(ProtocolsTest, EveryStateHintGivesItsModelOrKeepsTheKnownOne)
{
    // A ЗУК-Н1 is asked its state register straight away, without function 17.
    const std::map<int, int> named = {{0, 225}, {2, 226}, {128, 161}};
    for (int hint = 0; hint <= 255; ++hint) {
        SCOPED_TRACE(hint);
        ctx.devices = DeviceTable{};
        bus = FakeBus{};
        const int i = AddDevice(4, 225);
        // Hint values go in the high byte of register 0x0049. The three hints in `named` give
        // their model, and every other one keeps 225.
        bus.add(4).set(0x0049, {static_cast<uint16_t>(hint << 8)});
        const auto model = named.find(hint);
        EXPECT_EQ(p.IdentifyDevice(i), model == named.end() ? 225 : model->second);
    }
}

// --- the bus-address write --------------------------------------------------------------

TEST_F(ProtocolsTest, TheN1ModelsRefuseANewAddressNamingTheModelAndWriteNothing)
{
    // The refusal texts expected per model code of the N1 family.
    const std::map<int, const char*> texts = {
        {225, "Эта программа не может устаналивать адрес для ЗУК-H1"},
        {226, "Эта программа не может устаналивать адрес для ЗУК-H1-20"},
    };
    int refused = 0;
    // Each model of the family is refused with return 0: its text is the view's only error and no
    // frame is written.
    for (const utils::ControllerModel& m : utils::ControllerModels()) {
        if (m.family != ModelFamily::DigitalN1)
            continue;
        SCOPED_TRACE(int(m.code));
        ctx.devices = DeviceTable{};
        view.errors.clear();
        const int i = AddDevice(4, m.code);
        bus.add(4);
        EXPECT_EQ(p.SetDeviceAddress(i, 12), 0);
        ASSERT_TRUE(texts.contains(m.code)) << "a model of the family without its text here";
        EXPECT_EQ(view.errors, QStringList{QString::fromUtf8(texts.at(m.code))});
        EXPECT_TRUE(line.written.isEmpty());
        ++refused;
    }
    // With the contains check above, this pins the family to exactly the models in `texts`.
    EXPECT_EQ(refused, int(texts.size()));
}

TEST(AddressRefusalTextTest, NamesTheModelAskedFor)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ЗУК-Н1", "Эта программа не может устаналивать адрес для ЗУК-H1"},
        {"ЗУК-Н1-20", "Эта программа не может устаналивать адрес для ЗУК-H1-20"},
        {"ЗУК-Н1-30", "Эта программа не может устаналивать адрес для ЗУК-H1-30"},
        {"ЗУК-Н1-60", "Эта программа не может устаналивать адрес для ЗУК-H1-60"},
    };
    // The refusal text is built from the model name that is passed in.
    for (const auto& [name, text] : cases)
        EXPECT_EQ(AddressRefusalText(QString::fromUtf8(name)), QString::fromUtf8(text)) << name;
}

// Every write is the same function 6 frame. Only its target differs: 161, 163, 177 and 209 are
// written at the old address and again at 12, while 228 and 241 only at the old one. The call
// returns the new address.
TEST_F(ProtocolsTest, AModbusAddressWriteGoesToTheOldAndForSomeModelsTheNewAddress)
{
    const struct
    {
        uint8_t model;
        uint8_t address;
        QStringList targets; // bus address of each write
    } cases[] = {
        {161, 4, {"4", "12"}}, {163, 4, {"4", "12"}}, {177, 4, {"4", "12"}}, {228, 4, {"4"}},
        {241, 4, {"4"}},       {209, 0, {"0", "12"}}, // an unset address: the new one is confirmed
                                                      // as well
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.model));
        ctx.devices = DeviceTable{};
        line.written.clear();
        const int i = AddDevice(c.address, c.model);
        bus.add(c.address);
        bus.add(12);
        EXPECT_EQ(p.SetDeviceAddress(i, 12), 12);
        QStringList targets;
        // The first byte of each written frame is its bus address, collected to compare the order
        // of targets.
        for (const QByteArray& w : line.written) {
            EXPECT_EQ(Describe(w), "6:807F=0CF3"); // high byte new, low byte its complement
            targets << QString::number(uint8_t(w[0]));
        }
        EXPECT_EQ(targets, c.targets);
    }
}

// When the controller never answers, the exchange result -1 is returned.
TEST_F(ProtocolsTest, AnAddressWriteThatFailsReturnsTheExchangeResult)
{
    const int i = AddDevice(4, 228);
    line.setResponder([](const QByteArray&) { return std::nullopt; });
    EXPECT_EQ(p.SetDeviceAddress(i, 12), -1);
}

// Model 1 has no address write. The call returns whatever the last exchange left, and it writes no
// frame.
TEST_F(ProtocolsTest, AModelWithoutAddressWriteReturnsTheLastResultWithoutExchange)
{
    const int i = AddDevice(4, 1);
    const int other = AddDevice(5, 228);
    // One attempt per request, so a single wrong-address answer settles the result.
    ctx.settings.requestCount = 1;
    // The last result is the one of the request to the other device before.
    const auto askOther = [&](uint8_t answeringAddress) {
        // The other device is asked at address 5. An answer from address 6 leaves
        // ResultOtherAddress, and an answer from 5 leaves ResultOk. The written frames are cleared
        // so that only SetDeviceAddress's writes remain.
        line.setResponder([answeringAddress](const QByteArray&) {
            return ReadAnswer(answeringAddress, {0x0000});
        });
        MakeReadRequest(ctx.frames.modbusRequest.data(), 5, 0x00, 0x49, 0, 1);
        ex.RequestDevice(other, OpState);
        line.written.clear();
    };
    askOther(6);
    ASSERT_EQ(ex.LastResult(), ResultOtherAddress);
    // After the other-address result the call returns -3. After ResultOk it returns 0.
    EXPECT_EQ(p.SetDeviceAddress(i, 12), -3);
    askOther(5);
    ASSERT_EQ(ex.LastResult(), ResultOk);
    EXPECT_EQ(p.SetDeviceAddress(i, 12), 0);
    EXPECT_TRUE(line.written.isEmpty());
}

// Three identical broadcast frames are sent, each the fixed bytes passed through WithCrc. The call
// returns the new address 12.
TEST_F(ProtocolsTest, TheOldFrameControllerTakesItsAddressFromTheBroadcastFrame)
{
    const int i = AddDevice(4, 160);
    // The controller answers from its new address, which the exchange sees as another
    // device: that answer's address byte is the confirmation.
    line.setResponder([](const QByteArray& req) -> std::optional<QByteArray> {
        // Only address frames get an answer. Any other request times out.
        if (uint8_t(req[0]) != kOldAddressFrameStart)
            return std::nullopt;
        // The answer is built from request bytes 3 and 2, so its address byte is the one the frame
        // asked for.
        return OldAnswer(uint8_t(req[3]), uint8_t(req[2]), {}, 0);
    });
    EXPECT_EQ(p.SetDeviceAddress(i, 12), 12);
    ASSERT_EQ(line.written.size(), 3);
    const QByteArray expected = WithCrc(QByteArray::fromHex("AAAAFC0C0000"));
    for (const QByteArray& w : line.written)
        EXPECT_EQ(w.toHex(), expected.toHex());
}

} // namespace
