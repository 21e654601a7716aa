// DeviceStates.dat and TSBStates.dat: the latched equipment states and the marks of what
// the dispatcher has not acknowledged, little-endian, field by field.

#include "workstation/poll/EquipmentStates.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace ws {

namespace {

uint16_t GetU16(const QByteArray& data, qsizetype at)
{
    return uint16_t(uint8_t(data[at]) | uint16_t(uint8_t(data[at + 1])) << 8);
}

void PutU16(QByteArray& data, uint16_t v)
{
    data.append(char(v & 0xFF));
    data.append(char(v >> 8));
}

bool IsLatchableStatus(uint8_t s)
{
    return s == SensorStatusOk || s == SensorStatusShort || s == SensorStatusOpen ||
           s == SensorStatusFaulty;
}

// A controller word as the checks latch it: a link loss or fault bits only.
bool IsLatchableDeviceWord(uint16_t w)
{
    return w == DeviceLinkLost || (w & ~DeviceFaultMask) == 0;
}

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<QByteArray> ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool WriteWhole(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString DamagedFileMessage(const QString& name)
{
    return QStringLiteral("Повреждён файл ") + name +
           QStringLiteral(", состояния оборудования не восстановлены");
}

} // namespace

void EquipmentStates::ReadDeviceStates(const QString& dir)
{
    const std::optional<QByteArray> data = ReadWhole(QDir(dir).filePath(DeviceStatesFileName));
    if (!data)
        return;
    bool valid = data->size() == DeviceStatesFileSize;
    for (qsizetype d = 0; valid && d < DeviceAddressCount; ++d) {
        valid = IsLatchableDeviceWord(GetU16(*data, 2 * d)) &&
                IsLatchableDeviceWord(GetU16(*data, 512 + 2 * d)) &&
                uint8_t((*data)[1024 + d]) <= 1 && uint8_t((*data)[1280 + d]) <= 1;
    }
    if (!valid) {
        Event('S', DamagedFileMessage(DeviceStatesFileName), QString());
        return;
    }
    for (qsizetype d = 0; d < DeviceAddressCount; ++d) {
        DeviceLatched[size_t(d)] = GetU16(*data, 2 * d);
        DeviceUnacked[size_t(d)] = GetU16(*data, 512 + 2 * d);
    }
    // The file's raised flags tell what the last run had counted; in this run nothing is
    // counted yet. RestoreDeviceAlarms (or the checks) set them as they count again.
    LinkAlarmRaised.fill(0);
    DeviceAlarmRaised.fill(0);
}

bool EquipmentStates::WriteDeviceStates(const QString& dir) const
{
    QByteArray data;
    data.reserve(DeviceStatesFileSize);
    for (uint16_t w : DeviceLatched)
        PutU16(data, w);
    for (uint16_t w : DeviceUnacked)
        PutU16(data, w);
    for (uint8_t f : LinkAlarmRaised)
        data.append(char(f));
    for (uint8_t f : DeviceAlarmRaised)
        data.append(char(f));
    return WriteWhole(QDir(dir).filePath(DeviceStatesFileName), data);
}

void EquipmentStates::ReadTSBStates(const QString& dir)
{
    const std::optional<QByteArray> data = ReadWhole(QDir(dir).filePath(TSBStatesFileName));
    if (!data)
        return;
    const qsizetype records = data->size() / TSBStatesRecordSize;
    bool valid = data->size() % TSBStatesRecordSize == 0;
    for (qsizetype i = 0; valid && i < records; ++i) {
        const qsizetype at = i * TSBStatesRecordSize;
        valid = (GetU16(*data, at + 2) & ~TSBStateMask) == 0 &&
                (GetU16(*data, at + 4) & ~TSBStateMask) == 0;
        for (qsizetype j = 0; valid && j < 2 * MaxSensorsPerTSB; ++j)
            valid = IsLatchableStatus(uint8_t((*data)[at + 6 + j]));
    }
    if (!valid) {
        Event('S', DamagedFileMessage(TSBStatesFileName), QString());
        return;
    }
    for (qsizetype i = 0; i < records; ++i) {
        const qsizetype at = i * TSBStatesRecordSize;
        const int number = int16_t(GetU16(*data, at));
        if (number < 0 || number >= TSBSlotCount)
            continue;
        TTSBRecord* r = model_.TSBSlots[size_t(number)];
        if (!r || !model_.HoldsRecord(r))
            continue; // a suspension the plant no longer has
        r->State = GetU16(*data, at + 2);
        r->UnackedState = GetU16(*data, at + 4);
        const int count = std::min<int>(r->Count, MaxSensorsPerTSB);
        for (int j = 0; j < MaxSensorsPerTSB; ++j) {
            // Sensors beyond the present count are never checked: nothing stays latched.
            const bool present = j < count;
            r->Status[size_t(j)] = present ? uint8_t((*data)[at + 6 + j]) : 0;
            r->UnackedStatus[size_t(j)] = present ? uint8_t((*data)[at + 26 + j]) : 0;
        }
        // A sensor's latched status is released through its suspension's state bit, so
        // the bit must be set wherever a sensor holds the status.
        const std::pair<uint16_t, uint8_t> conditions[] = {{SensorOpenBit, SensorStatusOpen},
                                                           {SensorFaultyBit, SensorStatusFaulty},
                                                           {SensorShortBit, SensorStatusShort}};
        for (const auto& [bit, status] : conditions)
            for (int j = 0; j < count; ++j)
                if (r->Status[size_t(j)] == status)
                    r->State |= bit;
    }
}

bool EquipmentStates::WriteTSBStates(const QString& dir) const
{
    QByteArray data;
    for (int n = 0; n < TSBSlotCount; ++n) {
        const TTSBRecord* r = model_.TSBSlots[size_t(n)];
        if (!r || !model_.HoldsRecord(r))
            continue;
        PutU16(data, uint16_t(int16_t(n)));
        PutU16(data, r->State);
        PutU16(data, r->UnackedState);
        for (uint8_t s : r->Status)
            data.append(char(s));
        for (uint8_t s : r->UnackedStatus)
            data.append(char(s));
    }
    return WriteWhole(QDir(dir).filePath(TSBStatesFileName), data);
}

} // namespace ws
