/*
 * Encodes, decodes, reads and writes the 20-byte session record, and decides when a stored record
 * must be rewritten. Reading goes through DecodeSessionRecord, which rejects any wrong size or
 * out-of-range value. Writing goes through QSaveFile, so only a complete record replaces the old
 * file. SessionFileOutdated lets the caller skip writes while only the time has moved a little
 * within the same day.
 */
#include "workstation/model/SessionFile.h"

#include "platform/LittleEndian.h"

#include "platform/DateTime.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace ws {

namespace {

// A date-time is accepted when it is finite and DecodeDate converts it without throwing
// ConvertError.
bool IsValidDateTime(double value)
{
    if (!std::isfinite(value))
        return false;
    try {
        int y, m, d;
        platform::DecodeDate(value, y, m, d);
        return true;
    } catch (const platform::ConvertError&) {
        return false;
    }
}

} // namespace

QByteArray EncodeSessionRecord(const TSessionRecord& record)
{
    QByteArray bytes(kSessionRecordSize, '\0');
    char* p = bytes.data();
    platform::WriteLE<int32_t>(p + 0, record.Shift);
    platform::WriteLE<int32_t>(p + 4, record.Crew);
    uint64_t bits;
    // The double's bits are copied through memcpy into an integer and stored little-endian, so the
    // value is written and read back bit for bit on any host byte order.
    std::memcpy(&bits, &record.LastWork, sizeof bits);
    qToLittleEndian<quint64>(bits, p + 8);
    platform::WriteLE<int32_t>(p + 16, record.Running);
    return bytes;
}

std::optional<TSessionRecord> DecodeSessionRecord(const QByteArray& bytes)
{
    if (bytes.size() != kSessionRecordSize)
        return std::nullopt;
    const char* p = bytes.constData();
    TSessionRecord record;
    record.Shift = platform::ReadLE<int32_t>(p + 0);
    record.Crew = platform::ReadLE<int32_t>(p + 4);
    const uint64_t bits = qFromLittleEndian<quint64>(p + 8);
    std::memcpy(&record.LastWork, &bits, sizeof bits);
    record.Running = platform::ReadLE<int32_t>(p + 16);
    // Values outside the allowed ranges mean the bytes are not a sound record.
    if (record.Shift < 0 || record.Shift > 4 || record.Crew < 0 || record.Crew > 99)
        return std::nullopt;
    if (record.Running != 0 && record.Running != 1)
        return std::nullopt;
    if (!IsValidDateTime(record.LastWork))
        return std::nullopt;
    return record;
}

std::optional<TSessionRecord> ReadSessionFile(const QString& path, bool* damaged)
{
    QFile file(path);
    std::optional<TSessionRecord> record;
    // One byte more than a record, so that a longer file is seen as not a record.
    if (platform::OpenRegularFile(file, QIODevice::ReadOnly))
        record = DecodeSessionRecord(file.read(kSessionRecordSize + 1));
    // A missing file is not damaged. Only a file that exists but gave no record sets the flag.
    if (damaged)
        *damaged = !record && file.exists();
    return record;
}

bool SessionFileOutdated(const TSessionRecord& stored, const TSessionRecord& current)
{
    // Any change of day forces a rewrite, even a single minute across midnight. Within one day, a
    // record 5 minutes old is kept, and one 11 minutes old exceeds the ten-minute window and is
    // rewritten.
    return stored.Shift != current.Shift || stored.Crew != current.Crew ||
           stored.Running != current.Running ||
           std::floor(stored.LastWork) != std::floor(current.LastWork) ||
           std::abs(stored.LastWork - current.LastWork) > kSessionTimeRefresh;
}

bool WriteSessionFile(const QString& path, const TSessionRecord& record)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(EncodeSessionRecord(record)) != kSessionRecordSize) {
        // After a short write, cancelWriting stops commit from replacing the existing file.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace ws
