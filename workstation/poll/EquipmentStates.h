#pragma once
// Equipment state checks: the controller state words and the suspension and sensor states
// published by the link program, compared with what the workstation has latched. Every
// change writes an equipment event ('A' a fault appears, 'I' it ends) and raises or
// releases an equipment alarm. The latched states and the unacknowledged marks survive a
// restart in DeviceStates.dat and TSBStates.dat.

#include "utils/ZukDataFileLayout.h"
#include "workstation/model/PlantModel.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace ws {

class EventLog;

class AlarmIndicator;

constexpr int kDeviceAddressCount = 256;
constexpr uint16_t kDeviceLinkLost = 0xFFFF;
// The controller fault bits that are latched, in the order they are checked (the state
// word's bits are those of the shared data file, utils/ZukDataFileLayout.h).
constexpr std::array<uint16_t, 5> kDeviceFaultBits{utils::StateRomFault, utils::StateRomDataDamaged,
                                                   utils::StateSupplyLow, utils::StateSupplyHigh,
                                                   utils::StateReferenceFault};
constexpr uint16_t kDeviceFaultMask = 0x0833;
// Suspension state bits that are latched.
constexpr uint16_t kTSBContactBit = utils::StateSuspensionLost;
constexpr uint16_t kTSBShortBit = utils::StateSuspensionShort;
constexpr uint16_t kTSBChainBit = utils::StateChainUnsolved;
constexpr uint16_t kSensorOpenBit = utils::StateSensorOpen;
constexpr uint16_t kSensorFaultyBit = utils::StateSensorFaulty;
constexpr uint16_t kSensorShortBit = utils::StateSensorShort;
constexpr uint16_t kTSBStateMask = 0x074C;
// Sensor statuses, compared by exact value.
constexpr uint8_t kSensorStatusOk = utils::SensorGood;
constexpr uint8_t kSensorStatusShort = utils::SensorShort;
constexpr uint8_t kSensorStatusOpen = utils::SensorOpen;
constexpr uint8_t kSensorStatusFaulty = utils::SensorFaulty;
constexpr uint8_t kSensorStatusUnchanged = utils::SensorNoData;
constexpr uint8_t kSensorStatusNone = utils::SensorAbsent;

constexpr int kDeviceStatesFileSize = 1536;
constexpr int kTSBStatesRecordSize = 46;
inline const QString kDeviceStatesFileName = QStringLiteral("DeviceStates.dat");
inline const QString kTSBStatesFileName = QStringLiteral("TSBStates.dat");

struct EquipmentAlarmSettings
{
    bool InterfaceAlarm = true; // [Alarms] alarms for link losses
    bool DeviceAlarm = true;    // [Alarms] alarms for controller faults
};

class EquipmentStates
{
public:
    EquipmentStates(PlantModel& model, AlarmIndicator& alarms);

    EquipmentAlarmSettings Settings;
    // Where the equipment events go (not owned; nullptr writes none).
    EventLog* Log = nullptr;

    std::array<uint16_t, kDeviceAddressCount> DeviceLatched{};
    std::array<uint16_t, kDeviceAddressCount> DeviceUnacked{};
    std::array<uint8_t, kDeviceAddressCount> LinkAlarmRaised{};
    std::array<uint8_t, kDeviceAddressCount> DeviceAlarmRaised{};

    // The 256 controller state words of the data file's header, "unchanged" already
    // replaced by the latched word.
    void CheckDeviceStates(const std::array<int16_t, kDeviceAddressCount>& words);
    // The suspension with this number (its record exists) with its state word and the
    // statuses of its sensors from the data file ("unchanged" already replaced). True when
    // the record's readings may be used.
    bool CheckTSBStates(int number, int16_t state, const uint8_t* statuses, int statusCount);

    // Raise the persisted alarms again (once, at the first log-in).
    void RestoreDeviceAlarms();
    void RestoreTSBAlarms();

    // Clears every unacknowledged mark (at the dispatcher's acknowledgement).
    void ClearUnackedMarks();

    // Forgets what is latched for every controller outside `controllers` (those the plant's
    // suspensions name), releasing the conditions counted for them, without events: the
    // states read from DeviceStates.dat are kept only for the plant's own controllers.
    void KeepControllers(const std::bitset<kDeviceAddressCount>& controllers);

    // The files in dir (the current directory in the program). A missing file loads
    // nothing. A file is read as far as it goes (the words present, the whole records),
    // suspension values bounded to what the checks latch. A controller file holding any
    // value the workstation never writes is garbled and loads nothing. A garbled file and
    // one that cannot be read at all are set aside under another name with a warning
    // event naming it; where it cannot be moved it is kept, and the close does not write
    // over it.
    // Writing goes through a temporary file and a rename; false on a write error.
    void ReadDeviceStates(const QString& dir);
    bool WriteDeviceStates(const QString& dir) const;
    void ReadTSBStates(const QString& dir);
    bool WriteTSBStates(const QString& dir) const;

private:
    void Event(char tag, const QString& message, const QString& comment);
    void LoseLink(int address, int16_t word);
    void CheckFaults(int address, uint16_t word);
    void CheckSensorCondition(TTSBRecord& r, uint16_t bit, uint8_t status, uint16_t state,
                              const uint8_t* statuses, int statusCount);
    void EndSensorCondition(TTSBRecord& r, int sensor);

    std::optional<QByteArray> ReadStatesFile(const QString& path, qint64 maxSize);
    // Moves a file that is not taken out of the way, telling why in a warning event.
    void SetAside(const QString& path, const QString& why);

    PlantModel& model_;
    AlarmIndicator& alarms_;
    // Names of unreadable files that could not be set aside: never written over.
    QSet<QString> keep_;
};

} // namespace ws
