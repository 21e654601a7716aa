// DeviceStates.dat and TSBStates.dat: the latched equipment states and the marks of what
// the dispatcher has not acknowledged, little-endian, field by field.
//
// A file is taken as far as it goes (the words present, the whole records), and every
// value is bounded to what the checks can latch, so a short or partly garbled file loses
// no link loss it still holds. Only a file that cannot be read at all is set aside under
// another name, never overwritten, with a warning event naming it.

#include "platform/LittleEndian.h"
#include "platform/RegularFile.h"
#include "workstation/poll/EquipmentStates.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace ws {

namespace {

// A controller word as the checks latch it: a link loss, or fault bits only.
uint16_t BoundedDeviceWord(uint16_t w)
{
    return w == kDeviceLinkLost ? w : uint16_t(w & kDeviceFaultMask);
}

// A sensor status as the checks latch it; anything else is no condition.
uint8_t BoundedStatus(uint8_t s)
{
    return s == kSensorStatusShort || s == kSensorStatusOpen || s == kSensorStatusFaulty
               ? s
               : kSensorStatusOk;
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

// A free name beside `path` for a file set aside: "DeviceStates.~dat", then
// "DeviceStates.~dat1", "DeviceStates.~dat2", ...
QString SetAsideName(const QString& path)
{
    const QFileInfo info(path);
    const QString base =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".~") + info.suffix());
    QString name = base;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QString::number(n);
    return name;
}

} // namespace

std::optional<QByteArray> EquipmentStates::ReadStatesFile(const QString& path, qint64 maxSize)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt; // nothing saved: everything starts clean
    QFile file(path);
    if (info.isFile() && platform::OpenRegularFile(file, QIODevice::ReadOnly)) {
        const QByteArray data = file.read(maxSize);
        if (file.error() == QFileDevice::NoError)
            return data;
    }
    // Unreadable: kept under another name, so that the close does not replace it.
    const QString name = info.fileName();
    const QString aside = SetAsideName(path);
    const QString lost = QStringLiteral("Состояния оборудования не восстановлены");
    if (QDir().rename(path, aside)) {
        Event('S',
              QStringLiteral("Файл %1 не читается, сохранён как %2")
                  .arg(name, QFileInfo(aside).fileName()),
              lost);
    } else {
        keep_.insert(name);
        Event('S', QStringLiteral("Файл %1 не читается и оставлен без изменений").arg(name), lost);
    }
    return std::nullopt;
}

void EquipmentStates::ReadDeviceStates(const QString& dir)
{
    const std::optional<QByteArray> data =
        ReadStatesFile(QDir(dir).filePath(kDeviceStatesFileName), kDeviceStatesFileSize);
    if (!data)
        return;
    // The words present; a shorter file leaves the rest zero.
    const qsizetype size = data->size();
    for (qsizetype d = 0; d < kDeviceAddressCount; ++d) {
        if (2 * d + 2 <= size)
            DeviceLatched[size_t(d)] =
                BoundedDeviceWord(platform::ReadLE<uint16_t>(data->constData() + 2 * d));
        if (512 + 2 * d + 2 <= size)
            DeviceUnacked[size_t(d)] =
                BoundedDeviceWord(platform::ReadLE<uint16_t>(data->constData() + 512 + 2 * d));
    }
    // The file's raised flags tell what the last run had counted; in this run nothing is
    // counted yet. RestoreDeviceAlarms (or the checks) set them as they count again.
    LinkAlarmRaised.fill(0);
    DeviceAlarmRaised.fill(0);
}

bool EquipmentStates::WriteDeviceStates(const QString& dir) const
{
    if (keep_.contains(kDeviceStatesFileName))
        return false;
    QByteArray data;
    data.reserve(kDeviceStatesFileSize);
    for (uint16_t w : DeviceLatched)
        platform::AppendLE<uint16_t>(data, w);
    for (uint16_t w : DeviceUnacked)
        platform::AppendLE<uint16_t>(data, w);
    for (uint8_t f : LinkAlarmRaised)
        data.append(char(f));
    for (uint8_t f : DeviceAlarmRaised)
        data.append(char(f));
    return WriteWhole(QDir(dir).filePath(kDeviceStatesFileName), data);
}

void EquipmentStates::ReadTSBStates(const QString& dir)
{
    const QString path = QDir(dir).filePath(kTSBStatesFileName);
    const std::optional<QByteArray> data =
        ReadStatesFile(path, qint64(kTSBSlotCount) * kTSBStatesRecordSize * 4);
    if (!data)
        return;
    // The whole records; a partial last one is dropped.
    const qsizetype records = data->size() / kTSBStatesRecordSize;
    for (qsizetype i = 0; i < records; ++i) {
        const qsizetype at = i * kTSBStatesRecordSize;
        const int number = int16_t(platform::ReadLE<uint16_t>(data->constData() + at));
        if (number < 0 || number >= kTSBSlotCount)
            continue;
        TTSBRecord* r = model_.TSBSlots[size_t(number)];
        if (!r || !model_.HoldsRecord(r))
            continue; // a suspension the plant no longer has
        r->State = platform::ReadLE<uint16_t>(data->constData() + at + 2) & kTSBStateMask;
        r->UnackedState = platform::ReadLE<uint16_t>(data->constData() + at + 4) & kTSBStateMask;
        const int count = std::min<int>(r->Count, kMaxSensorsPerTSB);
        for (int j = 0; j < kMaxSensorsPerTSB; ++j) {
            // Sensors beyond the present count are never checked: nothing stays latched.
            const bool present = j < count;
            r->Status[size_t(j)] = present ? BoundedStatus(uint8_t((*data)[at + 6 + j])) : 0;
            r->UnackedStatus[size_t(j)] =
                present ? BoundedStatus(uint8_t((*data)[at + 26 + j])) : 0;
        }
        // A sensor's latched status is released through its suspension's state bit, so
        // the bit must be set wherever a sensor holds the status.
        const std::pair<uint16_t, uint8_t> conditions[] = {{kSensorOpenBit, kSensorStatusOpen},
                                                           {kSensorFaultyBit, kSensorStatusFaulty},
                                                           {kSensorShortBit, kSensorStatusShort}};
        for (const auto& [bit, status] : conditions)
            for (int j = 0; j < count; ++j)
                if (r->Status[size_t(j)] == status)
                    r->State |= bit;
    }
}

bool EquipmentStates::WriteTSBStates(const QString& dir) const
{
    if (keep_.contains(kTSBStatesFileName))
        return false;
    QByteArray data;
    for (int n = 0; n < kTSBSlotCount; ++n) {
        const TTSBRecord* r = model_.TSBSlots[size_t(n)];
        if (!r || !model_.HoldsRecord(r))
            continue;
        platform::AppendLE<uint16_t>(data, uint16_t(int16_t(n)));
        platform::AppendLE<uint16_t>(data, r->State);
        platform::AppendLE<uint16_t>(data, r->UnackedState);
        for (uint8_t s : r->Status)
            data.append(char(s));
        for (uint8_t s : r->UnackedStatus)
            data.append(char(s));
    }
    return WriteWhole(QDir(dir).filePath(kTSBStatesFileName), data);
}

} // namespace ws
