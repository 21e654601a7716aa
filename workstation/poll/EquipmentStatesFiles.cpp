// DeviceStates.dat and TSBStates.dat: the latched equipment states and the marks of what
// the dispatcher has not acknowledged, little-endian, field by field.
//
// A file is taken as far as it goes (the words present, the whole records). Suspension
// values are bounded to what the checks can latch. A controller file holding a value the
// workstation never writes is garbled (random bytes would latch faults and link losses
// for controllers the plant does not have): it is taken not at all. Such a file, and one
// that cannot be read at all, is set aside under another name, never overwritten, with a
// warning event naming it.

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

// DeviceStates.dat: the latched words, the unacknowledged words, then the two flag arrays.
constexpr qsizetype kUnackedOffset = 2 * kDeviceAddressCount;
constexpr qsizetype kFlagsOffset = 2 * kUnackedOffset;

// Whether a controller word is one the checks latch: a link loss, or fault bits only.
bool LatchableDeviceWord(uint16_t w)
{
    return w == kDeviceLinkLost || (w & ~kDeviceFaultMask) == 0;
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

// Whether every value a controller file holds is one the workstation writes: latched and
// unacknowledged words the checks latch, raised flags 0 or 1. A shorter file is checked as
// far as it goes; bytes beyond the layout are not read.
bool DeviceStatesLookWhole(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const qsizetype size = std::min<qsizetype>(data.size(), kDeviceStatesFileSize);
    // The latched and unacknowledged words, then the raised flags, as far as they go.
    for (qsizetype at = 0; at + 2 <= std::min(size, kFlagsOffset); at += 2)
        if (!LatchableDeviceWord(platform::ReadLE<uint16_t>(bytes + at)))
            return false;
    for (qsizetype at = kFlagsOffset; at < size; ++at)
        if (bytes[at] > 1)
            return false;
    return true;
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
    SetAside(path, QStringLiteral("не читается"));
    return std::nullopt;
}

void EquipmentStates::SetAside(const QString& path, const QString& why)
{
    // Kept under another name, so that the close does not replace it.
    const QString name = QFileInfo(path).fileName();
    const QString aside = SetAsideName(path);
    const QString lost = QStringLiteral("Состояния оборудования не восстановлены");
    if (QDir().rename(path, aside)) {
        Event('S',
              QStringLiteral("Файл %1 %2, сохранён как %3")
                  .arg(name, why, QFileInfo(aside).fileName()),
              lost);
    } else {
        keep_.insert(name);
        Event('S', QStringLiteral("Файл %1 %2 и оставлен без изменений").arg(name, why), lost);
    }
}

void EquipmentStates::ReadDeviceStates(const QString& dir)
{
    const std::optional<QByteArray> data =
        ReadStatesFile(QDir(dir).filePath(kDeviceStatesFileName), kDeviceStatesFileSize);
    if (!data)
        return;
    if (!DeviceStatesLookWhole(*data)) {
        SetAside(QDir(dir).filePath(kDeviceStatesFileName), QStringLiteral("повреждён"));
        return;
    }
    // The words present; a shorter file leaves the rest zero.
    const qsizetype size = data->size();
    for (qsizetype d = 0; d < kDeviceAddressCount; ++d) {
        if (2 * d + 2 <= size)
            DeviceLatched[size_t(d)] = platform::ReadLE<uint16_t>(data->constData() + 2 * d);
        if (kUnackedOffset + 2 * d + 2 <= size)
            DeviceUnacked[size_t(d)] =
                platform::ReadLE<uint16_t>(data->constData() + kUnackedOffset + 2 * d);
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
