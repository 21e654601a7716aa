/*
 * Holds the report-base file's format rules: the fixed value size of each type, the header's byte
 * layout, the checks that a header, its descriptors and the file size fit together, and the
 * conversion between date-time values and the file's 32-bit stamps. It also creates a new file:
 * the header, the descriptor image and MaxRecordCount zeroed record slots, written through
 * QSaveFile, so the name is replaced only when commit succeeds. IsSoundRBFile ends with
 * IsSoundRBRing, which a caller can also use alone when the descriptors are not at hand.
 */
#include "components/scada/RBFormat.h"

#include "platform/LittleEndian.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/RBDialogs.h"
#include "components/scada/RBFieldDefs.h"
#include "platform/DateTime.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace scada {

uint16_t LengthOnType(int type)
{
    switch (type) {
    case rfBoolean:
    case rfByte:
    case rfShortInt:
        return 1;
    case rfWord:
    case rfSmallInt:
        return 2;
    case rfInteger:
        return 4;
    case rfDouble:
        return 8;
    case rfString:
        // A text field's length is chosen per field; this is only its upper bound, and
        // IsSoundRBFile does not compare text lengths against it.
        return 65535;
    default:
        return 0;
    }
}

bool IsKnownFieldType(int type)
{
    // Every value from rfBoolean through rfString counts as a type.
    return type >= rfBoolean && type <= rfString;
}

QByteArray TRBHeader::encode() const
{
    // The buffer starts zeroed, so the bytes not written below, 32 to 43 and any past 47, are
    // written as zeros.
    QByteArray bytes(kRBHeaderSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    platform::WriteLE<uint16_t>(p + 0, Signature);
    p[2] = Version;
    p[3] = Reserved;
    platform::WriteLE<uint32_t>(p + 4, CreateTime);
    platform::WriteLE<uint32_t>(p + 8, LastUpdate);
    platform::WriteLE<uint32_t>(p + 12, FieldCount);
    platform::WriteLE<uint32_t>(p + 16, RecordSize);
    platform::WriteLE<uint32_t>(p + 20, MaxRecordCount);
    platform::WriteLE<uint32_t>(p + 24, RecordCount);
    platform::WriteLE<uint32_t>(p + 28, Period);
    platform::WriteLE<uint32_t>(p + 44, NewestOffset);
    return bytes;
}

// p must hold kRBHeaderSize bytes; the offsets are the same ones encode writes.
TRBHeader TRBHeader::decode(const uint8_t* p)
{
    TRBHeader h;
    h.Signature = platform::ReadLE<uint16_t>(p + 0);
    h.Version = p[2];
    h.Reserved = p[3];
    h.CreateTime = platform::ReadLE<uint32_t>(p + 4);
    h.LastUpdate = platform::ReadLE<uint32_t>(p + 8);
    h.FieldCount = platform::ReadLE<uint32_t>(p + 12);
    h.RecordSize = platform::ReadLE<uint32_t>(p + 16);
    h.MaxRecordCount = platform::ReadLE<uint32_t>(p + 20);
    h.RecordCount = platform::ReadLE<uint32_t>(p + 24);
    h.Period = platform::ReadLE<uint32_t>(p + 28);
    h.NewestOffset = platform::ReadLE<uint32_t>(p + 44);
    return h;
}

bool IsSoundRBFile(const TRBHeader& h, const QByteArray& descriptors, int64_t fileSize)
{
    if (h.Signature != kRBSignature || fileSize < kRBHeaderSize)
        return false;
    // Everything in 64 bits: a garbled count must not wrap into a plausible size.
    const int64_t dataStart = h.dataStart();
    // The descriptor image must be exactly FieldCount descriptors long.
    if (dataStart > fileSize || descriptors.size() != int64_t(kRBFieldDefSize) * h.FieldCount)
        return false;
    if (h.RecordSize > kRBMaxRecordSize)
        return false;
    int64_t offset = kRBRecordPrefix;
    const auto* d = reinterpret_cast<const uint8_t*>(descriptors.constData());
    for (uint32_t i = 0; i < h.FieldCount; ++i, d += kRBFieldDefSize) {
        const int type = d[15];
        const uint16_t length = platform::ReadLE<uint16_t>(d + 16);
        // Each field must start where the previous one ended, from kRBRecordPrefix, and must not
        // be empty: lengths 4 and 8 need offsets P and P + 4.
        if (!IsKnownFieldType(type) || platform::ReadLE<uint32_t>(d) != offset || length == 0)
            return false;
        if (type != rfString && length != LengthOnType(type))
            return false;
        offset += length;
        // Checked per field, so a garbled list is rejected as soon as the running sum passes the
        // limit.
        if (offset > kRBMaxRecordSize)
            return false;
    }
    // The header's record size must equal the laid-out sum.
    return h.RecordSize == offset && IsSoundRBRing(h, fileSize);
}

bool IsSoundRBRing(const TRBHeader& h, int64_t fileSize)
{
    // A zero record size is rejected here before it serves as a divisor below.
    if (h.Signature != kRBSignature || h.RecordSize == 0 || h.RecordSize > kRBMaxRecordSize)
        return false;
    const int64_t dataStart = h.dataStart();
    if (h.dataEnd() > fileSize || h.RecordCount > h.MaxRecordCount)
        return false;
    if (h.RecordCount > 0) {
        const int64_t newest = h.NewestOffset;
        // The newest record must start on a slot boundary inside the data: with RecordSize 100,
        // dataStart + 200 passes and dataStart + 150 fails.
        if (newest < dataStart || newest >= h.dataEnd() || (newest - dataStart) % h.RecordSize)
            return false;
    }
    return true;
}

int TimeZoneBias(const QTimeZone& zone, const QDateTime& at)
{
    // Standard time only: the bias ignores daylight saving as the system's stamps do.
    return -zone.standardTimeOffset(at);
}

uint32_t RBTimeStamp(double dateTime, int bias)
{
    // Days past 25569 become seconds, then the bias is added: 25570.5 with bias 0 gives 129600.
    const double seconds = (dateTime - 25569.0) * 86400.0 + bias;
    const double rounded = seconds < 0 ? -std::floor(-seconds + 0.5) : std::floor(seconds + 0.5);
    // NaN and values far outside 64 bits give 0 instead of an undefined conversion.
    if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e18)
        return 0;
    // Going through 64 bits keeps the low 32 bits, so -1 second becomes 0xFFFFFFFF.
    return uint32_t(uint64_t(int64_t(rounded)));
}

double RBStampToDateTime(uint32_t stamp, int bias)
{
    // The bias comes off in 32-bit arithmetic, undoing RBTimeStamp's wrap; the seconds are never
    // negative, so no stamp maps below day 25569.
    const uint32_t seconds = stamp - uint32_t(bias);
    return double(seconds) / 86400.0 + 25569.0;
}

uint32_t RBTimeStamp(double dateTime)
{
    return RBTimeStamp(dateTime, TimeZoneBias());
}

double RBStampToDateTime(uint32_t stamp)
{
    return RBStampToDateTime(stamp, TimeZoneBias());
}

int RecentTimeZoneBias()
{
    // The bias is kept for a minute; the first call finds askedAt at -1 and always looks it up.
    // Two threads may both refresh, which only repeats the lookup.
    static std::atomic<int64_t> askedAt{-1};
    static std::atomic<int> bias{0};
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const int64_t asked = askedAt.load();
    // Timed on the steady clock, so a change of wall time neither shortens nor stretches the
    // minute.
    if (asked < 0 || now - asked >= 60000) {
        bias.store(TimeZoneBias());
        askedAt.store(now);
    }
    return bias.load();
}

uint32_t RBTimeStampNow()
{
    return RBTimeStamp(platform::Now(), RecentTimeZoneBias());
}

QString RBCompleteFileName(const QString& fileName)
{
    // Only a name without a suffix gains ".rbf": "data" becomes "data.rbf", while "data.old" and
    // an empty name stay as given.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QStringLiteral(".rbf");
}

void CheckRBLayout(const QString& fileName, int fieldCount, int64_t recordSize, int64_t slots)
{
    if (recordSize > kRBMaxRecordSize)
        throw EDatabaseError(QStringLiteral("Запись базы отчёта \"") + fileName +
                             QStringLiteral("\" длиннее ") + QString::number(kRBMaxRecordSize) +
                             QStringLiteral(" байт"));
    // The whole file counts here: header, descriptors and every slot.
    if (kRBHeaderSize + int64_t(kRBFieldDefSize) * fieldCount + slots * recordSize > kRBMaxFileSize)
        throw EDatabaseError(QStringLiteral("Файл базы отчёта \"") + fileName +
                             QStringLiteral("\" на ") + QString::number(slots) +
                             QStringLiteral(" записей превысил бы 4 ГБ"));
}

namespace {

// Right after the call that failed, while errno still holds its cause.
[[noreturn]] void WriteFailed(const QString& fileName)
{
    throw EFileWriteError(QStringLiteral("Ошибка при записи в файл базы отчёта!"), fileName, errno);
}

void WriteAll(QFileDevice& file, const QString& fileName, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        WriteFailed(fileName);
}

} // namespace

bool CreateRBFile(const QString& fileName, const TRBFieldDefs& fieldDefs, int maxRecordCount,
                  int period, const TRBCreateProgress& progress)
{
    const QString name = RBCompleteFileName(fileName);
    const int64_t recordSize = fieldDefs.RecordSize();
    // A zero or negative count makes a file without slots.
    const int64_t slots = maxRecordCount > 0 ? maxRecordCount : 0;
    const int64_t total = slots * recordSize;
    CheckRBLayout(name, fieldDefs.Count(), recordSize, slots);
    // The question comes only when the file exists; a refusal returns false with nothing written.
    if (QFileInfo::exists(name) &&
        !RBConfirm(QStringLiteral("Файл \"") + name +
                   QStringLiteral("\" уже существует !\nЗаменить его ?")))
        return false;

    TRBHeader header;
    header.Signature = kRBSignature;
    header.Version = 1;
    header.CreateTime = RBTimeStampNow();
    header.FieldCount = uint32_t(fieldDefs.Count());
    header.RecordSize = uint32_t(recordSize);
    header.MaxRecordCount = uint32_t(slots);
    header.Period = uint32_t(period);

    // Until commit the bytes go to a file beside the name; leaving this scope without
    // commit removes it.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        WriteFailed(name);
    WriteAll(file, name, header.encode());
    WriteAll(file, name, fieldDefs.Image());
    // Zero slots in blocks, so a large ring is not built in memory at once.
    const QByteArray zeros(int(std::min<int64_t>(total, 1 << 20)), '\0');
    for (int64_t left = total; left > 0; left -= zeros.size()) {
        // Progress gets the bytes written before each block, then total of total once committed.
        if (progress)
            progress(total - left, total);
        WriteAll(file, name, left >= zeros.size() ? zeros : zeros.left(int(left)));
    }
    // The header is written again after the slots so LastUpdate stamps the end of creation.
    header.LastUpdate = RBTimeStampNow();
    // The seek stays inside the save file; the target name is untouched until commit.
    if (!file.seek(0))
        WriteFailed(name);
    WriteAll(file, name, header.encode());
    if (!file.commit())
        WriteFailed(name);
    if (progress)
        progress(total, total);
    return true;
}

} // namespace scada
