/*
 * Carries out the poll's per-device protocol steps: identifying a device and its state, reading
 * its channel table, reading one channel's sensor readings and changing its bus address. Each
 * public method picks a branch by model family, builds a request in the context's shared frame
 * buffers, sends it through the exchange and decodes the answer into the context's device list,
 * measurements and current readings. ReadDeviceMap fills the channel numbers and states that
 * ReadSuspension later relies on. For thermocouple devices it also reads the cold junction, whose
 * millivolts the channel conversion adds. Each ReadSuspension call overwrites the current
 * readings, and a failed request shows a device message.
 */
#include "link/engine/ZukProtocols.h"

#include "link/engine/DeviceMessages.h"
#include "link/engine/ModelFamily.h"
#include "link/engine/NestedWait.h"
#include "link/engine/ZukExchange.h"

#include <algorithm>
#include <cmath>

namespace zuk {
namespace {

// Sensors an answer can carry, by model.
constexpr int kOldFrameSensors = 16;
constexpr int kDigitalN1Sensors = 6;
constexpr int kResistiveSensors = 6;
constexpr int kThermocoupleInputs = 18;
constexpr double kCopperSlope = 233.6448598130841; // 1 / 0.00428 per degree

// The suspension types a resistive controller's measurements are converted for: every
// model converts the three chains, and some one more type (its row's resistive extra).
// Nothing measures the others on these models.
bool ResistiveModelConverts(int model, int type)
{
    // Types ordered before TypeSingle are accepted for every model; only the extra type depends on
    // the model's row.
    if (type < TypeSingle)
        return true;
    switch (ResistiveExtraOf(model)) {
    case ResistiveExtra::SingleSensor:
        return type == TypeSingle;
    case ResistiveExtra::CopperChain:
        return type == TypeCopper;
    case ResistiveExtra::ChainsOnly:
        break;
    }
    return false;
}

// A channel status's state, where the ROM-fault code is a ROM fault only on a model that
// reports one through its channels.
int ChannelStatusState(int model, int status)
{
    const int state = StatusToState(status);
    // For example, status 0xE0 has top bits 7, which gives StateRomFault. On a model whose
    // channels do not report ROM faults, it becomes 0 (no state).
    return state == StateRomFault && !ChannelRomFaultOf(model) ? 0 : state;
}

int16_t ClampNumber(int value)
{
    // Keeps the sum of a table byte and the device's base number within int16. For example, 200 +
    // 32700 gives 32767.
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// Register k of a function-3 answer: data starts at byte 3, high byte first.
uint8_t RegHi(const uint8_t* answer, int k)
{
    return answer[3 + 2 * k];
}
uint8_t RegLo(const uint8_t* answer, int k)
{
    return answer[4 + 2 * k];
}

} // namespace

int StatusToState(int b)
{
    // Zero reads as a lost suspension. Above 255 there is no state. Otherwise the top three bits
    // of the byte decide: 0x45 gives 2 (short), 0x20 or 0xA0 gives lost, 0xC0 gives sensor faulty,
    // and 0, 3 and 4 give no state.
    if (b == 0)
        return StateSuspensionLost;
    if (b > 255)
        return 0;
    switch ((b & 0xFF) >> 5) {
    case 1:
    case 5:
        return StateSuspensionLost;
    case 2:
        return StateSuspensionShort;
    case 6:
        return StateSensorFaulty;
    case 7:
        return StateRomFault;
    default:
        return 0;
    }
}

ZukProtocols::ZukProtocols(LinkContext& ctx, ZukExchange& exchange) : ctx_(ctx), ex_(exchange) {}

bool ZukProtocols::readRegisters(int deviceIndex, int address, int reg, int count, int operation)
{
    // Register and count are both sent high byte first. For example, register 0x842C is sent as
    // 0x84 and 0x2C.
    MakeReadRequest(ctx_.frames.modbusRequest.data(), static_cast<uint8_t>(address),
                    static_cast<uint8_t>(reg >> 8), static_cast<uint8_t>(reg & 0xFF),
                    static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count & 0xFF));
    return ex_.RequestDevice(deviceIndex, operation);
}

int ZukProtocols::suspensionCount(int number, int limit) const
{
    // The count of a suspension number comes from the levels table and is clamped to 0..limit, so
    // it never exceeds the caller's buffer bound.
    return std::clamp(ctx_.levels.countOf(number), 0, limit);
}

// Returns the model found, 1 for a state-only device at a high address, or 0 when nothing
// identified the device.
int ZukProtocols::IdentifyDevice(int i)
{
    const ZukDevice& d = ctx_.devices.devices[i];
    ex_.SetAnswerTimeout(ctx_.settings.waitTimeout);
    const int model = d.model;

    // State-only devices at the top of the address range.
    if (d.address >= kFirstStateOnlyAddress) {
        readHighAddressState(i);
        return 1;
    }

    // The old-frame controller has no Modbus state register: a good answer to its
    // table read is its state.
    if (FamilyOf(model) == ModelFamily::OldFrame) {
        readOldFrameState(i);
        return model;
    }

    // Nothing answered function 17 nor the state register: it may be an old-frame
    // controller, which understands neither.
    bool silentToModbus = false;
    const int found = identifyModbusDevice(i, silentToModbus);
    // The old-frame read is tried when the settings ask for the old protocol or when the device
    // did not answer the Modbus requests. A good answer identifies the device as kModelOldFrame.
    if (found == 0 && (ctx_.settings.oldProtocol || silentToModbus))
        return readOldFrameState(i, kModelOldFrame) ? kModelOldFrame : 0;
    return found;
}

void ZukProtocols::readHighAddressState(int i)
{
    ZukDevice& d = ctx_.devices.devices[i];
    // Any nonzero low byte of register 0x8000 is kept as the state, with StateInitialising added
    // to it.
    if (readRegisters(i, d.address, 0x8000, 1, OpState)) {
        const int low = RegLo(ctx_.frames.answerBuffer(7), 0);
        d.state = static_cast<int16_t>(low | (low != 0 ? StateInitialising : 0));
    }
}

bool ZukProtocols::readOldFrameState(int i, int modelOverride)
{
    ZukDevice& d = ctx_.devices.devices[i];
    MakeOldRequest(ctx_.frames.oldRequest.data(), kOldFrameStart, d.address, kOldCmdReadTable);
    // modelOverride is passed on to the exchange for this request. Only whether the table read
    // succeeded counts; a good answer clears the state to 0.
    if (!ex_.RequestDevice(i, OpState, modelOverride))
        return false;
    d.state = 0;
    return true;
}

int ZukProtocols::identifyModbusDevice(int i, bool& silentToModbus)
{
    ZukDevice& d = ctx_.devices.devices[i];
    int model = d.model;
    bool done = true;
    bool slaveIdOk = false;
    // DigitalN1 devices skip the report-ID request and go straight to the state register. For
    // other devices with a known (nonzero) model, done stays true whatever the answer, so register
    // 0x0049 is read only for DigitalN1 devices or when a device of unknown model did not identify
    // itself.
    if (FamilyOf(model) != ModelFamily::DigitalN1) {
        MakeReportIdRequest(ctx_.frames.modbusRequest.data(), d.address);
        slaveIdOk = ex_.RequestDevice(i, OpIdentify);
        // Only a missing answer, not a refused or malformed one, marks the device as silent.
        silentToModbus = !slaveIdOk && ex_.LastResult() == ResultNoAnswer;
        if (model == 0)
            done = slaveIdOk;
    } else {
        done = false;
    }

    if (done)
        return slaveIdOk ? readIdentifiedState(i, model) : model;
    if (!readRegisters(i, d.address, 0x0049, 1, OpState)) {
        // The device stays silent only if it also gave no answer to the state register. For
        // example, a model-0 device that answers neither request returns 0 with silentToModbus
        // true, and IdentifyDevice then tries the old frame.
        silentToModbus = silentToModbus && ex_.LastResult() == ResultNoAnswer;
        return model;
    }
    silentToModbus = false;
    const uint8_t* a = ctx_.frames.answerBuffer(7);
    // The register's high byte hints at the model and its low byte is the state.
    model = utils::ModelOfStateHint(RegHi(a, 0), model);
    d.state = RegLo(a, 0);
    return model;
}

int ZukProtocols::readIdentifiedState(int i, int model)
{
    ZukDevice& d = ctx_.devices.devices[i];
    const uint8_t* id = ctx_.frames.answerBuffer(39);
    // Byte 3 of the report-ID answer gives the model and byte 4 the run indicator: 0xFF clears
    // StateInitialising, and any other value sets it.
    model = utils::ModelOfSlaveId(id[3], model);
    const uint8_t runIndicator = id[4];
    const ModelFamily family = FamilyOf(model);
    // Thermocouple devices keep their state at 0x005C and the others at 0x0049. The state is
    // masked per model before the indicator is applied.
    const int stateRegister = family == ModelFamily::Thermocouple ? 0x005C : 0x0049;
    if (readRegisters(i, d.address, stateRegister, 1, OpState)) {
        int state = RegLo(ctx_.frames.answerBuffer(7), 0) & IdentifiedStateMaskOf(model);
        if (runIndicator == 0xFF)
            state &= ~StateInitialising;
        else
            state |= StateInitialising;
        d.state = static_cast<int16_t>(state);
    }
    return model;
}

void ZukProtocols::readOldTable(int i, int& count)
{
    ZukDevice& d = ctx_.devices.devices[i];
    FrameBuffers& f = ctx_.frames;
    MakeOldRequest(f.oldRequest.data(), kOldFrameStart, d.address, kOldCmdReadTable);
    if (!ex_.RequestDevice(i, OpTable14))
        return;
    // Byte 19 holds the number of entries, and the loop stops once count reaches it, so later
    // channels keep their old numbers. For example, with 2 entries, bytes 5, 0xFF and 7, and base
    // 100, the result is 105, -1 and 107, then the loop stops.
    const int entries = f.oldAnswer[19];
    for (int k = 0; k < 12 && count < entries; ++k) {
        const uint8_t b = f.oldAnswer[3 + k];
        d.channels[k].number = b != 0xFF ? ClampNumber(b + d.baseNumber) : int16_t(-1);
        if (d.channels[k].number != -1)
            ++count;
    }
}

void ZukProtocols::readModbusTable(int i, int channels, int operation, int& count)
{
    ZukDevice& d = ctx_.devices.devices[i];
    if (!readRegisters(i, d.address, 0x004A, channels, operation))
        return;
    const uint8_t* a = ctx_.frames.answer;
    // An answer whose data bytes are all zero leaves the table as it was and adds nothing to
    // count.
    if (std::all_of(a + 3, a + 3 + 2 * channels, [](uint8_t b) { return b == 0; }))
        return;
    for (int k = 0; k < channels; ++k) {
        ChannelEntry& ch = d.channels[k];
        // Each register holds one channel: the high byte is the number (0xFF means none) and the
        // low byte is the channel state.
        ch.state = RegLo(a, k);
        const uint8_t hi = RegHi(a, k);
        ch.number = hi != 0xFF ? ClampNumber(hi + d.baseNumber) : int16_t(-1);
        if (ch.number != -1)
            ++count;
    }
}

void ZukProtocols::takeMapChannels(int i, int channels, int16_t stateMask, int& count)
{
    ZukDevice& d = ctx_.devices.devices[i];
    // Numbers come from the edited map record, not from the device. Each channel's state is the
    // device state under stateMask, and count is taken from the record rather than counted.
    // Without a record nothing changes.
    const ZukMapRecord* rec = ctx_.map.record(d.address);
    if (!rec)
        return;
    for (int k = 0; k < channels; ++k) {
        d.channels[k].number = rec->numbers[k];
        d.channels[k].state = static_cast<int16_t>(d.state & stateMask);
    }
    count = rec->count;
}

void ZukProtocols::readColdJunction(int i)
{
    ZukDevice& d = ctx_.devices.devices[i];
    if (!readRegisters(i, d.address, 0x005A, 2, OpColdJunction))
        return;
    const uint8_t* a = ctx_.frames.answer;
    const auto r0 = static_cast<int16_t>((RegHi(a, 0) << 8) | RegLo(a, 0));
    const auto r1 = static_cast<int16_t>((RegHi(a, 1) << 8) | RegLo(a, 1));
    DeviceMeasurements& m = ctx_.measurements[i];
    // The first register is scaled by 1/16 and the second by 1/256, both truncated toward zero.
    // For example, 400 gives 25 and 6400 gives 25.
    m.coldJunction[0] = std::trunc(r0 / 16.0);
    m.coldJunction[1] = std::trunc(r1 / 256.0);
    for (int k = 0; k < 2; ++k)
        m.coldJunctionMv[k] = ThermocoupleTToMillivolts(TypeThermocouple, m.coldJunction[k]);
    // If the first junction reads below range, the reference fault is flagged and the second
    // junction's millivolts stand in for the first, which the channel conversion uses.
    if (PlausibilityOf(m.coldJunction[0]) == Plausibility::Short) {
        d.state = static_cast<int16_t>(d.state | StateReferenceFault);
        m.coldJunctionMv[0] = m.coldJunctionMv[1];
    }
}

int ZukProtocols::ReadDeviceMap(int i)
{
    ZukDevice& d = ctx_.devices.devices[i];
    ex_.SetAnswerTimeout(ctx_.settings.waitTimeout);
    // lastTableDevice records the device whose table was read last, even when the read fails. The
    // return value is the number of channels that have a suspension.
    lastTableDevice = i;
    int count = 0;
    const ModelFamily family = FamilyOf(d.model);
    const int channels = ChannelCountOf(family);
    switch (family) {
    case ModelFamily::OldFrame:
        readOldTable(i, count);
        break;
    case ModelFamily::DigitalA14:
        readModbusTable(i, channels, OpTable14, count);
        break;
    case ModelFamily::DigitalA24:
        readModbusTable(i, channels, OpTable24, count);
        break;
    case ModelFamily::DigitalN1:
    case ModelFamily::Resistive:
    case ModelFamily::SingleResistance:
        // The sensor faults of the device state are per sensor, not per channel.
        takeMapChannels(i, channels, ~(StateSensorShort | StateSensorOpen), count);
        break;
    case ModelFamily::Thermocouple:
        takeMapChannels(i, channels, int16_t(-1), count);
        readColdJunction(i);
        break;
    case ModelFamily::Unknown:
    case ModelFamily::DataCollection:
        break;
    }
    return count;
}

void ZukProtocols::applySensorStatusRules(ChannelEntry& ch, int n)
{
    CurrentReadings& r = ctx_.readings;
    // The channel state decides each sensor's status. A below-range reading on a channel with no
    // state makes the whole channel faulty. Plausible readings on a channel with no state leave
    // the status as it was.
    for (int j = 0; j < n; ++j) {
        const bool belowRange = PlausibilityOf(r.whole[j]) == Plausibility::Short;
        if (ch.state == StateSuspensionLost) {
            r.status[j] = SensorOpen;
        } else if (ch.state == StateSuspensionShort) {
            r.status[j] = SensorShort;
        } else if (ch.state == StateSensorFaulty && belowRange) {
            r.status[j] = SensorFaulty;
        } else if (belowRange && ch.state == 0) {
            ch.state = StateSensorFaulty;
            r.status[j] = SensorFaulty;
        }
    }
}

void ZukProtocols::applySuspensionRule(ChannelEntry& ch, int n, bool shorts, bool opens)
{
    const CurrentReadings& r = ctx_.readings;
    int k = 0;
    int m = 0;
    for (int j = 0; j < n; ++j) {
        k += r.status[j] == SensorShort;
        m += r.status[j] == SensorOpen;
    }
    int s = ch.state;
    // Flags are ORed into the existing state. For example, with n = 6, six shorts give
    // StateSuspensionShort, while two shorts give StateSensorShort.
    if (shorts && k > 0)
        s |= k == n ? StateSuspensionShort : StateSensorShort;
    if (opens && m > 0)
        s |= m == n ? StateSuspensionLost : StateSensorOpen;
    ch.state = static_cast<int16_t>(s);
}

void ZukProtocols::takeRegisterReadings(const uint8_t* answer, int n)
{
    for (int j = 0; j < n; ++j) {
        // The high byte is the signed whole degrees and the low byte is the fraction.
        ctx_.readings.whole[j] = static_cast<int8_t>(RegHi(answer, j));
        ctx_.readings.fraction[j] = RegLo(answer, j);
    }
}

bool ZukProtocols::readResistances(int i, int c)
{
    const ZukDevice& d = ctx_.devices.devices[i];
    // Each channel has 22 registers, starting at 0x8400 + (c - 1) * 22, so channel 3 starts at
    // 0x842C. The 11 four-byte values go to indices 1..11, and index 0 is left untouched.
    if (!readRegisters(i, d.address, 0x8400 + (c - 1) * 22, 22, OpResistances22))
        return false;
    Resistances& r = ctx_.measurements[i].resistances[c - 1];
    for (int k = 0; k < 11; ++k)
        r[k + 1] = Value24(ctx_.frames.answer + 3 + 4 * k);
    return true;
}

void ZukProtocols::markRangeStatuses(int n)
{
    CurrentReadings& r = ctx_.readings;
    for (int j = 0; j < n; ++j) {
        switch (PlausibilityOf(r.whole[j])) {
        case Plausibility::Short:
            r.status[j] = SensorShort;
            break;
        case Plausibility::Open:
            r.status[j] = SensorOpen;
            break;
        case Plausibility::Plausible:
            break;
        }
    }
}

void ZukProtocols::markNoConversion(int n)
{
    CurrentReadings& r = ctx_.readings;
    for (int j = 0; j < n; ++j) {
        // -128 with SensorNoData marks a sensor that was read but could not be converted.
        r.whole[j] = -128;
        r.fraction[j] = 0;
        r.status[j] = SensorNoData;
    }
}

int ZukProtocols::ReadSuspension(int i, int c)
{
    // The timeout adds the measurement wait to the answer wait. It is set before the channel
    // check, which returns 0 for a channel outside 1..kMaxChannels.
    ex_.SetAnswerTimeout(ctx_.settings.waitTimeout + ctx_.settings.measureWait);
    if (c < 1 || c > kMaxChannels)
        return 0;
    ZukDevice& d = ctx_.devices.devices[i];
    ChannelEntry& ch = d.channels[c - 1];
    const ZukMapRecord* mapRec = ctx_.map.record(d.address);
    // Without a map record, the type and gradation are both 0, and the sensor count comes from the
    // channel's suspension number.
    ChannelRead read{i,
                     c,
                     d,
                     ch,
                     ch.number,
                     mapRec,
                     mapRec ? mapRec->types[c - 1] : 0,
                     mapRec ? mapRec->grads[c - 1] : 0,
                     suspensionCount(ch.number, kMaxSensors)};
    switch (FamilyOf(d.model)) {
    case ModelFamily::OldFrame:
        return readOldFrameChannel(read);
    case ModelFamily::DigitalA14:
    case ModelFamily::DigitalA24:
        return readDigitalAChannel(read);
    case ModelFamily::DigitalN1:
        return readDigitalN1Channel(read);
    case ModelFamily::Resistive:
        return readResistiveChannel(read);
    case ModelFamily::SingleResistance:
        return readSingleResistanceChannel(read);
    case ModelFamily::Thermocouple:
        return readThermocoupleChannel(read);
    case ModelFamily::Unknown:
    case ModelFamily::DataCollection:
        break;
    }
    return read.n;
}

int ZukProtocols::failedRead(const ChannelRead& read, int n)
{
    // The last exchange result is shown for the device's address. The returned count lets the
    // caller go on, although the readings were not updated.
    ShowDeviceMessage(ctx_, ex_.LastResult(), read.device.address, 0);
    return n;
}

int ZukProtocols::readOldFrameChannel(ChannelRead& read)
{
    FrameBuffers& f = ctx_.frames;
    CurrentReadings& r = ctx_.readings;
    const int n = std::min(read.n, kOldFrameSensors);
    MakeOldRequest(f.oldRequest.data(), kOldFrameStart, read.device.address, kOldCmdReadChannel,
                   static_cast<uint8_t>(read.channel));
    if (!ex_.RequestDevice(read.deviceIndex, OpReadingsA))
        return failedRead(read, 0);
    // Byte 19 of the answer is the channel status, bytes 3.. are whole degrees with no fraction,
    // and at most 16 sensors are taken.
    read.entry.state = static_cast<int16_t>(ChannelStatusState(read.device.model, f.oldAnswer[19]));
    for (int j = 0; j < n; ++j) {
        r.whole[j] = static_cast<int8_t>(f.oldAnswer[3 + j]);
        r.fraction[j] = 0;
    }
    applySensorStatusRules(read.entry, n);
    return n;
}

int ZukProtocols::readDigitalAChannel(ChannelRead& read)
{
    const int n = read.n;
    // The register is the channel times 256 plus the level offset of the suspension number. For
    // example, channel 2 with offset 4 gives 0x0204.
    const int reg = (read.channel << 8) + ctx_.levels.offsetOf(read.number);
    if (!readRegisters(read.deviceIndex, read.device.address, reg, n, OpReadingsA))
        return failedRead(read, n);
    // The state read from the table is reinterpreted here, dropping a ROM-fault code on models
    // that do not report one.
    read.entry.state =
        static_cast<int16_t>(ChannelStatusState(read.device.model, read.entry.state));
    takeRegisterReadings(ctx_.frames.answer, n);
    applySensorStatusRules(read.entry, n);
    return n;
}

int ZukProtocols::readDigitalN1Channel(ChannelRead& read)
{
    CurrentReadings& r = ctx_.readings;
    const int n = std::min(read.n, kDigitalN1Sensors);
    // Each channel has 6 registers, starting at (c - 1) * 6. Below -20 counts as a short and above
    // 80 as an open circuit.
    if (!readRegisters(read.deviceIndex, read.device.address, (read.channel - 1) * 6, 6,
                       OpReadingsN1))
        return failedRead(read, n);
    takeRegisterReadings(ctx_.frames.answer, n);
    for (int j = 0; j < n; ++j) {
        if (r.whole[j] < -20)
            r.status[j] = SensorShort;
        else if (r.whole[j] > 80)
            r.status[j] = SensorOpen;
    }
    applySuspensionRule(read.entry, n, true, true);
    return n;
}

int ZukProtocols::readResistiveChannel(ChannelRead& read)
{
    CurrentReadings& r = ctx_.readings;
    const int c = read.channel;
    const int type = read.type;
    // A single-sensor channel is read as one sensor, whatever its suspension count.
    const int n = type == TypeSingle ? 1 : std::min(read.n, kResistiveSensors);
    if (c > 12 || !readResistances(read.deviceIndex, c))
        return failedRead(read, n);
    // A channel whose type the model does not convert gives no data: its cleared readings
    // would otherwise read as a short circuit of every sensor.
    if (!IsKnownMapType(type) || !IsKnownGradation(read.grad) ||
        !ResistiveModelConverts(read.device.model, type)) {
        markNoConversion(n);
        return n;
    }
    const Resistances& res = ctx_.measurements[read.deviceIndex].resistances[c - 1];
    WholeFraction out[kResistiveSensors];
    if (type == TypeCopper) {
        // The map stores Rc scaled by 1000, so 174.3 is passed as 0.1743. Without a map record, 0
        // is passed.
        const double rc = read.map ? read.map->rc[c - 1] * 0.001 : 0.0;
        if (!CalcCopperChain(type, read.grad, res, n, rc, out))
            read.entry.state = static_cast<int16_t>(read.entry.state | StateChainUnsolved);
    } else {
        // The chains and the single sensor, by the chains' formula.
        for (int j = 0; j < n; ++j)
            out[j] = {r.whole[j], r.fraction[j]};
        CalcResistiveChain(type, read.grad, res, ctx_.levels.offsetOf(read.number), n, out);
    }
    for (int j = 0; j < n; ++j) {
        r.whole[j] = out[j].whole;
        r.fraction[j] = out[j].fraction;
    }
    markRangeStatuses(n);
    // An unsolved copper chain keeps its StateChainUnsolved flag, and the suspension rule is
    // skipped for it.
    if (!(read.entry.state & StateChainUnsolved))
        applySuspensionRule(read.entry, n, true, true);
    return n;
}

int ZukProtocols::readSingleResistanceChannel(ChannelRead& read)
{
    FrameBuffers& f = ctx_.frames;
    CurrentReadings& r = ctx_.readings;
    const int n = 1;
    if (!readRegisters(read.deviceIndex, read.device.address, 0x8400 + (read.channel - 1) * 4, 4,
                       OpResistances4))
        return failedRead(read, n);
    if (!IsKnownGradation(read.grad)) {
        markNoConversion(n);
        return n;
    }
    const double a = Value24(f.answer + 3);
    const double b = Value24(f.answer + 7);
    // The channel's two 24-bit values a and b give t = (|2b - a| / R0 - 1) * slope. For example,
    // 2b - a = 110 with a nominal 100 gives 0.1 * 233.64, which is about 23.36 degrees.
    const double t = (std::fabs(2 * b - a) / NominalResistance(read.grad) - 1) * kCopperSlope;
    const WholeFraction wf = SplitWithRange(t);
    r.whole[0] = wf.whole;
    r.fraction[0] = wf.fraction;
    switch (PlausibilityOf(t)) {
    case Plausibility::Short:
        r.status[0] = SensorShort;
        read.entry.state = static_cast<int16_t>(read.entry.state | StateSuspensionShort);
        break;
    case Plausibility::Open:
        r.status[0] = SensorOpen;
        read.entry.state = static_cast<int16_t>(read.entry.state | StateSuspensionLost);
        break;
    case Plausibility::Plausible:
        break;
    }
    return n;
}

int ZukProtocols::readThermocoupleChannel(ChannelRead& read)
{
    CurrentReadings& r = ctx_.readings;
    const int c = read.channel;
    const int n = std::min(read.n, kThermocoupleInputs);
    // Only channels 1..5 are read. Each channel has 36 registers holding 18 four-byte millivolt
    // values, and all 18 are stored even when fewer sensors are converted.
    if (c > 5 || !readRegisters(read.deviceIndex, read.device.address, 0x8400 + (c - 1) * 36, 36,
                                OpMillivolts))
        return failedRead(read, n);
    DeviceMeasurements& meas = ctx_.measurements[read.deviceIndex];
    auto& mv = meas.millivolts[c - 1];
    for (int k = 0; k < kThermocoupleInputs; ++k)
        mv[k] = Value32(ctx_.frames.answer + 3 + 4 * k);
    if (!IsKnownMapType(read.type)) {
        markNoConversion(n);
        return n;
    }
    // With sensorAlign 1, the last n inputs are used. For example, n = 5 takes inputs 13..17. The
    // first cold-junction millivolts are added before conversion.
    const int first = ctx_.settings.sensorAlign == 1 ? kThermocoupleInputs - n : 0;
    for (int j = 0; j < n; ++j) {
        const WholeFraction wf = SplitWithRange(
            ThermocoupleTToCelsius(read.type, mv[first + j] + meas.coldJunctionMv[0]));
        r.whole[j] = wf.whole;
        r.fraction[j] = wf.fraction;
    }
    // Below the range reads -56 and above it 126: neither is a temperature.
    markRangeStatuses(n);
    // Only open circuits are rolled up into the channel state here, not shorts.
    applySuspensionRule(read.entry, n, false, true);
    return n;
}

// Returns the address echoed by the device, or the exchange result when the change fails. A
// DigitalN1 device is refused with 0.
int ZukProtocols::SetDeviceAddress(int i, int newAddress)
{
    ZukDevice& d = ctx_.devices.devices[i];
    FrameBuffers& f = ctx_.frames;
    ex_.SetAnswerTimeout(ctx_.settings.waitTimeout);
    const auto value = static_cast<uint8_t>(newAddress);
    const ModelFamily family = FamilyOf(d.model);

    if (family == ModelFamily::OldFrame) {
        MakeOldRequest(f.oldRequest.data(), kOldAddressFrameStart, kOldAddressFrameStart,
                       kOldCmdSetAddress, value);
        const QByteArray frame(reinterpret_cast<const char*>(f.oldRequest.data()),
                               kOldRequestLength);
        // The set-address frame is sent twice without waiting for an answer, with a wait of 100
        // between sends, and then a request reads the answer. ResultOtherAddress is accepted as
        // well as ResultOk, and byte 1 of the answer is returned.
        for (int k = 0; k < 2; ++k) {
            ex_.SendWithoutAnswer(frame);
            WaitProcessingEvents(100);
        }
        ex_.RequestDevice(i, OpWriteAddress);
        if (ex_.LastResult() != ResultOk && ex_.LastResult() != ResultOtherAddress)
            return ex_.LastResult();
        return f.oldAnswer[1];
    }
    if (family == ModelFamily::DigitalN1) {
        ctx_.view->ShowError(AddressRefusalText(utils::ModelName(d.model)));
        return 0;
    }
    if (family == ModelFamily::Unknown || family == ModelFamily::DataCollection)
        return ex_.LastResult();

    const auto complement = static_cast<uint8_t>(~value);
    // The new address and its complement are written with register bytes 0x80 and 0x7F to the
    // current address. DigitalA devices, and devices at address 0, get the same write again at the
    // new address. Only the last result is checked.
    MakeWriteRequest(f.modbusRequest.data(), d.address, 0x80, 0x7F, value, complement);
    ex_.RequestDevice(i, OpWriteAddress);
    if (IsDigitalA(family) || d.address == 0) {
        MakeWriteRequest(f.modbusRequest.data(), value, 0x80, 0x7F, value, complement);
        ex_.RequestDevice(i, OpWriteAddress);
    }
    if (ex_.LastResult() != ResultOk)
        return ex_.LastResult();
    // The echo holds the new address in its high value byte.
    return f.answerBuffer(8)[4];
}

} // namespace zuk
