/*
 * Compares the controller state words and the suspension and sensor states of each poll with what
 * is latched here. Each transition writes its event first and then raises or releases an equipment
 * alarm on the shared AlarmIndicator. The raised flags and the latched bits record which
 * conditions are counted, so that each release matches one earlier raise. The Restore functions
 * count the persisted states again after loading, KeepControllers drops controllers outside the
 * plant, and ClearUnackedMarks follows an acknowledgement.
 */
#include "workstation/poll/EquipmentStates.h"

#include "workstation/model/EventTexts.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/AlarmIndicator.h"
#include "workstation/poll/EventLog.h"

#include <algorithm>

namespace ws {

namespace {

// A latched controller fault bit with the texts for its start and end; the controller address is
// appended to either.
struct FaultText
{
    uint16_t bit;
    const char* appeared;
    const char* ended;
};

// In the order the bits are checked.
const FaultText kFaultTexts[] = {
    {0x0001, "Неисправно ПЗУ на устройстве №",
     "Восстановлена работоспособность ПЗУ на устройстве №"},
    {0x0002, "Повреждение данных в ПЗУ на устройстве №",
     "Восстановлена работоспособность ПЗУ на устройстве №"},
    {0x0010, "Занижено напряжение питания на устройстве №",
     "Нормализовано напряжение питания на устройстве №"},
    {0x0020, "Завышено напряжение питания на устройстве №",
     "Нормализовано напряжение питания на устройстве №"},
    {0x0800, "Неисправность цифрового датчика Тос на устройстве №",
     "Восстановлена работоспособность датчика Тос на устройстве №"},
};

// Ties a suspension state bit to the exact sensor status that the bit stands for, with the texts
// for a sensor entering and leaving it.
struct SensorCondition
{
    uint16_t bit;
    uint8_t status;
    const char* appeared;
    const char* ended;
};

// In the order they are checked.
const SensorCondition kSensorConditions[] = {
    {kSensorOpenBit, kSensorStatusOpen, "Обрыв", "Устранён обрыв"},
    {kSensorFaultyBit, kSensorStatusFaulty, "Неисправность", "Устранена неисправность"},
    {kSensorShortBit, kSensorStatusShort, "Короткое замыкание", "Устранёно короткое замыкание"},
};

// The lookup is by exact value, so Ok, None and any status outside the table give nullptr.
const SensorCondition* ConditionOfStatus(uint8_t status)
{
    for (const SensorCondition& c : kSensorConditions)
        if (c.status == status)
            return &c;
    return nullptr;
}

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Sensor j's status from the data file; a sensor the file does not give is no sensor.
uint8_t StatusOf(const uint8_t* statuses, int statusCount, int j)
{
    // With no status array, or j past its count, the sensor reads as kSensorStatusNone, and the
    // checks skip it.
    return statuses && j < statusCount ? statuses[j] : kSensorStatusNone;
}

// The event text of a suspension condition's start (appeared) or end.
QString SuspensionText(uint16_t bit, bool appeared, const ObjectPlace& place)
{
    // Anything other than the contact and short bits gets the generic fault texts; the callers
    // reach this only for the chain bit.
    if (bit == kTSBContactBit)
        return TSBContactText(appeared, place);
    if (bit == kTSBShortBit)
        return TSBEventText(appeared ? QStringLiteral("Короткое замыкание")
                                     : QStringLiteral("Устранено короткое замыкание"),
                            place);
    return TSBEventText(appeared ? QStringLiteral("Неисправность")
                                 : QStringLiteral("Устранена неисправность"),
                        place);
}

} // namespace

// Both references are kept, so the model and the indicator must outlive this object.
EquipmentStates::EquipmentStates(PlantModel& model, AlarmIndicator& alarms)
    : model_(model), alarms_(alarms)
{}

void EquipmentStates::Event(char tag, const QString& message, const QString& comment)
{
    if (Log)
        Log->WriteEvent(tag, message, kNoEventValue, comment);
}

// ---- Controllers ---------------------------------------------------------------------

void EquipmentStates::CheckDeviceStates(const std::array<int16_t, kDeviceAddressCount>& words)
{
    for (int d = 0; d < kDeviceAddressCount; ++d) {
        const int16_t w = words[size_t(d)];
        // A negative word is a link problem. Only the first one after a working link goes to
        // LoseLink. Later ones only follow changes of InterfaceAlarm: switching it on raises the
        // link condition, with a signal only while the loss is still unacknowledged, and switching
        // it off releases the condition.
        if (w < 0) {
            if (DeviceLatched[size_t(d)] != kDeviceLinkLost) {
                LoseLink(d, w);
            } else if (Settings.InterfaceAlarm && !LinkAlarmRaised[size_t(d)]) {
                alarms_.RaiseAlarm(EquipmentAlarm, true,
                                   DeviceUnacked[size_t(d)] == kDeviceLinkLost);
                LinkAlarmRaised[size_t(d)] = 1;
            } else if (!Settings.InterfaceAlarm && LinkAlarmRaised[size_t(d)]) {
                alarms_.ReleaseAlarm();
                LinkAlarmRaised[size_t(d)] = 0;
            }
            // While the link is lost, the word's fault bits are not checked, and the latched word
            // stays kDeviceLinkLost.
            continue;
        }
        if (DeviceLatched[size_t(d)] == kDeviceLinkLost) {
            // Clearing the latched word makes CheckFaults below, in the same call, report every
            // fault still present as a new one and raise it again.
            DeviceLatched[size_t(d)] = 0;
            Event('I', QStringLiteral("Восстановлена связь с устройством №") + QString::number(d),
                  QString());
            if (LinkAlarmRaised[size_t(d)]) {
                alarms_.ReleaseAlarm();
                LinkAlarmRaised[size_t(d)] = 0;
            }
        }
        CheckFaults(d, uint16_t(w));
    }
}

void EquipmentStates::LoseLink(int d, int16_t w)
{
    // Nobody saw the latched faults end: they are forgotten without an event, and their
    // condition is counted down once. Faults that persist are raised anew, as new ones,
    // when the link returns.
    if (DeviceAlarmRaised[size_t(d)]) {
        // The fault condition is released before the latched word is overwritten, because the
        // fault bits that justified it are lost with that word.
        alarms_.ReleaseAlarm();
        DeviceAlarmRaised[size_t(d)] = 0;
    }
    DeviceLatched[size_t(d)] = kDeviceLinkLost;
    // Any unacknowledged fault bits are replaced by the link-loss mark; an acknowledgement resets
    // it to 0.
    DeviceUnacked[size_t(d)] = kDeviceLinkLost;
    // The event goes first: the signal lets pending messages run, and a dialog opened
    // then would hold back an event written after it.
    if (w == -1)
        Event('A', QStringLiteral("Нет связи с устройством №") + QString::number(d), QString());
    else if (w == -2)
        Event('A', QStringLiteral("Ошибка связи с устройством №") + QString::number(d), QString());
    if (Settings.InterfaceAlarm) {
        // Each loss signals, but the link condition is counted only when it is not counted
        // already.
        const bool raise = !LinkAlarmRaised[size_t(d)];
        LinkAlarmRaised[size_t(d)] = 1;
        alarms_.RaiseAlarm(EquipmentAlarm, raise, true);
    }
}

void EquipmentStates::CheckFaults(int d, uint16_t w)
{
    uint16_t& latched = DeviceLatched[size_t(d)];
    uint16_t& unacked = DeviceUnacked[size_t(d)];
    uint8_t& raised = DeviceAlarmRaised[size_t(d)];
    const QString address = QString::number(d);
    for (const FaultText& f : kFaultTexts) {
        const bool now = w & f.bit;
        const bool before = latched & f.bit;
        if (!now && before) {
            // An ended fault writes its event but releases nothing here; the controller's single
            // condition is released below only when no latched fault remains.
            latched &= uint16_t(~f.bit);
            Event('I', Text(f.ended) + address, QString());
        } else if (now && !before) {
            latched |= f.bit;
            unacked |= f.bit;
            Event('A', Text(f.appeared) + address, QString()); // before the signal, as above
            if (Settings.DeviceAlarm) {
                // One condition per controller, whatever number of its faults: a further
                // fault only signals.
                const bool raise = !raised;
                raised = 1;
                alarms_.RaiseAlarm(EquipmentAlarm, raise, true);
            }
        } else if (now && before && Settings.DeviceAlarm && !raised) {
            unacked |= f.bit;
            alarms_.RaiseAlarm(EquipmentAlarm, true, true);
            raised = 1;
        }
    }
    // The condition ends with the controller's last fault (or when its alarms are off).
    if (raised && (!(latched & kDeviceFaultMask) || !Settings.DeviceAlarm)) {
        alarms_.ReleaseAlarm();
        raised = 0;
    }
}

// The conditions are counted first with no signal: one for each lost link and one for each faulty
// controller. The signals are then added with no condition, one per unacknowledged fault bit. For
// example, two unacknowledged fault bits add 2 to Counter but only 1 condition.
void EquipmentStates::RestoreDeviceAlarms()
{
    for (size_t d = 0; d < size_t(kDeviceAddressCount); ++d) {
        const uint16_t latched = DeviceLatched[d];
        const uint16_t unacked = DeviceUnacked[d];
        // A controller whose link is lost counts only its link condition, never a fault condition.
        if (latched == kDeviceLinkLost) {
            if (Settings.InterfaceAlarm && !LinkAlarmRaised[d]) {
                alarms_.RaiseAlarm(EquipmentAlarm, true, false);
                LinkAlarmRaised[d] = 1;
            }
        } else if (Settings.DeviceAlarm && (latched & kDeviceFaultMask) && !DeviceAlarmRaised[d]) {
            alarms_.RaiseAlarm(EquipmentAlarm, true, false);
            DeviceAlarmRaised[d] = 1;
        }
        if (unacked == kDeviceLinkLost) {
            if (Settings.InterfaceAlarm)
                alarms_.RaiseAlarm(EquipmentAlarm, false, true);
        } else if (Settings.DeviceAlarm) {
            for (uint16_t bit : kDeviceFaultBits)
                if (unacked & bit)
                    alarms_.RaiseAlarm(EquipmentAlarm, false, true);
        }
    }
}

void EquipmentStates::KeepControllers(const std::bitset<kDeviceAddressCount>& controllers)
{
    for (size_t d = 0; d < size_t(kDeviceAddressCount); ++d) {
        if (controllers.test(d))
            continue;
        // Each flag that is set is released once, and both are cleared, so a later Restore or
        // check can count them again.
        for (uint8_t* raised : {&LinkAlarmRaised[d], &DeviceAlarmRaised[d]}) {
            if (*raised)
                alarms_.ReleaseAlarm();
            *raised = 0;
        }
        DeviceLatched[d] = 0;
        DeviceUnacked[d] = 0;
    }
}

// ---- Suspensions and sensors ---------------------------------------------------------

namespace {

ObjectPlace PlaceOf(const PlantModel& model, const TTSBRecord& r)
{
    const PlantObject* o = model.ObjectAt(int(r.Slot));
    // A slot with no object gives an empty place, and the event texts are built with it.
    if (!o)
        return {};
    return {o->GetKind(), o->Group(), o->Number(), o->LabelText()};
}

QString SuspensionComment(int number)
{
    return QStringLiteral("Термоподвеска вн.№") + QString::number(number);
}

QString SensorComment(const ObjectPlace& place, int number)
{
    return place.kind == 1 ? QStringLiteral("Датчик №") + QString::number(number)
                           : SuspensionComment(number);
}

} // namespace

bool EquipmentStates::CheckTSBStates(int number, int16_t state, const uint8_t* statuses,
                                     int statusCount)
{
    // An out-of-range number, or a record the model does not hold, gives false, and nothing
    // latched changes.
    if (number < 0 || number >= kTSBSlotCount)
        return false;
    TTSBRecord* record = model_.TSBSlots[size_t(number)];
    if (!record || !model_.HoldsRecord(record))
        return false;
    TTSBRecord& r = *record;
    // A negative state, or a controller whose link is lost, gives unusable readings, so the
    // latched bits are kept as they are.
    if (state < 0 || DeviceLatched[r.Address] == kDeviceLinkLost)
        return false;
    const uint16_t st = uint16_t(state);
    // The texts are built only for a condition that changes: most polls change none.
    for (uint16_t bit : {kTSBContactBit, kTSBShortBit, kTSBChainBit}) {
        const bool appeared = (st & bit) && !(r.State & bit);
        // Only a bit that changes, set now and not latched or the reverse, builds texts or touches
        // the alarm.
        if (!appeared && !((r.State & bit) && !(st & bit)))
            continue;
        const ObjectPlace place = PlaceOf(model_, r);
        const QString comment =
            bit == kTSBChainBit ? SuspensionComment(number) : SensorComment(place, number);
        if (appeared) {
            r.State |= bit;
            r.UnackedState |= bit;
            Event('A', SuspensionText(bit, true, place), comment);
            // Each suspension bit is a condition of its own, unlike a controller, whose faults
            // share one condition.
            alarms_.RaiseAlarm(EquipmentAlarm, true, true);
        } else {
            r.State &= uint16_t(~bit);
            Event('I', SuspensionText(bit, false, place), comment);
            alarms_.ReleaseAlarm();
        }
    }
    // The sensor conditions follow the suspension bits, in the table's order of open, faulty and
    // short.
    for (const SensorCondition& c : kSensorConditions)
        CheckSensorCondition(r, c.bit, c.status, st, statuses, statusCount);
    return true;
}

void EquipmentStates::CheckSensorCondition(TTSBRecord& r, uint16_t bit, uint8_t status,
                                           uint16_t state, const uint8_t* statuses, int statusCount)
{
    // The count is bounded by kMaxSensorsPerTSB, so a larger Count never indexes past the Status
    // arrays.
    const int count = std::min<int>(r.Count, kMaxSensorsPerTSB);
    if (state & bit) {
        r.State |= bit;
        r.UnackedState |= bit;
        for (int j = 0; j < count; ++j) {
            const uint8_t now = StatusOf(statuses, statusCount, j);
            uint8_t& latched = r.Status[size_t(j)];
            if (now == kSensorStatusNone)
                continue; // no such sensor now: its latched condition stays as it is
            // A sensor that moves between conditions ends the old one first. For example, with
            // Short latched and Open now, the Open pass ends Short and then latches and raises
            // Open. The later Short pass finds neither Short now nor Short latched, so it does
            // nothing.
            if (now == status && latched != status) {
                // A sensor holds one condition at a time: the one it leaves ends first.
                if (latched != kSensorStatusOk)
                    EndSensorCondition(r, j);
                latched = status;
                r.UnackedStatus[size_t(j)] = status;
                const ObjectPlace place = PlaceOf(model_, r);
                Event('A', SensorEventText(Text(ConditionOfStatus(status)->appeared), place, j),
                      SensorComment(place, r.Number));
                alarms_.RaiseAlarm(EquipmentAlarm, true, true);
            } else if (now != status && latched == status) {
                EndSensorCondition(r, j);
            }
        }
    } else if (r.State & bit) {
        // Once the bit clears, every sensor holding this status ends, except one now absent, which
        // keeps its status and the bit.
        bool kept = false;
        for (int j = 0; j < count; ++j) {
            if (r.Status[size_t(j)] != status)
                continue;
            if (StatusOf(statuses, statusCount, j) == kSensorStatusNone)
                kept = true; // no such sensor now: the condition neither ends nor changes
            else
                EndSensorCondition(r, j);
        }
        // The bit stays while a sensor holds the status, so that it can end later.
        if (!kept)
            r.State &= uint16_t(~bit);
    }
}

void EquipmentStates::EndSensorCondition(TTSBRecord& r, int j)
{
    // The condition is looked up before the status is reset, because the reset would lose it.
    const SensorCondition* c = ConditionOfStatus(r.Status[size_t(j)]);
    r.Status[size_t(j)] = kSensorStatusOk;
    if (!c)
        return; // nothing was raised for an unknown status
    const ObjectPlace place = PlaceOf(model_, r);
    Event('I', SensorEventText(Text(c->ended), place, j), SensorComment(place, r.Number));
    alarms_.ReleaseAlarm();
}

// Counts the persisted suspension states the way the checks count them: one condition per latched
// suspension bit and one per sensor holding a status. A latched state raises, and an
// unacknowledged mark signals.
void EquipmentStates::RestoreTSBAlarms()
{
    for (TTSBRecord* record : model_.TSBSlots) {
        if (!record || !model_.HoldsRecord(record))
            continue;
        const TTSBRecord& r = *record;
        for (uint16_t bit : {kTSBContactBit, kTSBShortBit, kTSBChainBit}) {
            const bool raise = r.State & bit;
            const bool signal = r.UnackedState & bit;
            if (raise || signal)
                alarms_.RaiseAlarm(EquipmentAlarm, raise, signal);
        }
        const int count = std::min<int>(r.Count, kMaxSensorsPerTSB);
        for (const SensorCondition& c : kSensorConditions) {
            // Sensor statuses are visited only under a bit set in State or UnackedState;
            // ReadTSBStates sets the bit wherever a sensor holds its status.
            if (!((r.State | r.UnackedState) & c.bit))
                continue;
            for (int j = 0; j < count; ++j) {
                const bool raise = r.Status[size_t(j)] == c.status;
                const bool signal = r.UnackedStatus[size_t(j)] == c.status;
                if (raise || signal)
                    alarms_.RaiseAlarm(EquipmentAlarm, raise, signal);
            }
        }
    }
}

// Only the marks are zeroed: the latched states and the counted conditions stay, and only the
// sensor marks up to the bounded count are cleared.
void EquipmentStates::ClearUnackedMarks()
{
    DeviceUnacked.fill(0);
    for (TTSBRecord* record : model_.TSBSlots) {
        if (!record || !model_.HoldsRecord(record))
            continue;
        record->UnackedState = 0;
        const int count = std::min<int>(record->Count, kMaxSensorsPerTSB);
        std::fill_n(record->UnackedStatus.begin(), count, uint8_t(0));
    }
}

} // namespace ws
