#pragma once
// The report-base file (.rbf): a 48-byte header, one 32-byte descriptor per field and
// a fixed ring of record slots. Every structure is read and written field by field,
// little-endian, never by casting memory.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <functional>

namespace scada {

class TRBFieldDefs;

enum TRBFieldType : uint8_t
{
    rfBoolean = 1,
    rfByte = 2,
    rfShortInt = 3,
    rfWord = 4,
    rfSmallInt = 5,
    rfInteger = 6,
    rfDouble = 7,
    rfString = 8
};

constexpr int kRBHeaderSize = 48;
constexpr int kRBFieldDefSize = 32;
// Time stamp (4 bytes), flags (1) and a zero byte before the field values.
constexpr int kRBRecordPrefix = 6;
constexpr int kRBFieldNameMax = 10;
constexpr uint16_t kRBSignature = 0x4252; // "RB"
constexpr uint8_t kRBCompleteFlag = 0x01;
// The largest record a report base may have. The largest plant's level report needs
// under 200 KB; a header asking for more is garbled, and a record buffer of that size
// would be made at every opening.
constexpr int64_t kRBMaxRecordSize = 1 << 20;
// Slot offsets are 32-bit: a file's ring must end within 4 GiB.
constexpr int64_t kRBMaxFileSize = int64_t(UINT32_MAX);

// Value length of a type; 65535 for rfString (its length is given per field), 0 for an
// unknown code.
uint16_t LengthOnType(int type);
bool IsKnownFieldType(int type);

struct TRBHeader
{
    uint16_t Signature = 0;
    uint8_t Version = 0;
    uint8_t Reserved = 0;
    uint32_t CreateTime = 0;
    uint32_t LastUpdate = 0;
    uint32_t FieldCount = 0;
    uint32_t RecordSize = 0;
    uint32_t MaxRecordCount = 0;
    uint32_t RecordCount = 0;
    uint32_t Period = 0;
    uint32_t NewestOffset = 0;

    QByteArray encode() const;
    // bytes must hold at least kRBHeaderSize bytes.
    static TRBHeader decode(const uint8_t* bytes);

    int64_t dataStart() const { return kRBHeaderSize + int64_t(kRBFieldDefSize) * FieldCount; }
    int64_t dataEnd() const { return dataStart() + int64_t(MaxRecordCount) * RecordSize; }
};

// Whether a header and its descriptors describe a sound file of fileSize bytes: the
// signature, descriptors that fit the file with known types and lengths lying end to
// end from the record prefix, the record size (at most kRBMaxRecordSize), the ring inside
// the file, a record count
// within the capacity and, when there are records, the newest record on the slot grid.
// descriptors holds the FieldCount descriptors (may be empty when they do not fit).
bool IsSoundRBFile(const TRBHeader& header, const QByteArray& descriptors, int64_t fileSize);
// The checks of IsSoundRBFile that do not read the descriptors: the signature, the record
// size (1 .. kRBMaxRecordSize), the ring inside the file, the count within the capacity
// and the newest record on the slot grid. For a header read again over descriptors
// already found sound for its field count and record size.
bool IsSoundRBRing(const TRBHeader& header, int64_t fileSize);

// Time stamps: seconds counted from the local wall-clock time plus the standard-time
// bias (seconds west of UTC, no daylight saving), rounded half away from zero in 64 bits
// and kept modulo 2^32, so stamps stay right beyond 2038 (until 2106).
int TimeZoneBias(const QTimeZone& zone = QTimeZone::systemTimeZone(),
                 const QDateTime& at = QDateTime::currentDateTimeUtc());
uint32_t RBTimeStamp(double dateTime, int bias);
double RBStampToDateTime(uint32_t stamp, int bias);
uint32_t RBTimeStamp(double dateTime);
double RBStampToDateTime(uint32_t stamp);
// The system's bias as TimeZoneBias() gives it, asked again at most once a minute: finding
// the system's zone looks at three files, and every appended record and every read by time
// needs the bias.
int RecentTimeZoneBias();
// The stamp of the default clock's present moment, with the recent bias.
uint32_t RBTimeStampNow();

// The name with ".rbf" appended when it has no extension.
QString RBCompleteFileName(const QString& fileName);

// Raises EDatabaseError when a file of that layout cannot be made: a record larger than
// kRBMaxRecordSize, or a ring that would end beyond kRBMaxFileSize.
void CheckRBLayout(const QString& fileName, int fieldCount, int64_t recordSize, int64_t slots);

// Creates an empty report-base file with the given fields and capacity; asks before
// replacing an existing file (false: declined, nothing changed). Always local. The file
// is written beside its name and renamed into place only when complete, so a failure
// (a full disk) leaves no half-written file and the old one as it was; it raises
// EFileWriteError (DatabaseError.h), naming the file and the system's cause. A record larger
// than kRBMaxRecordSize or a ring beyond kRBMaxFileSize raises EDatabaseError.
// `progress` hears the bytes of the ring written so far and their total as the writing
// goes on (a large ring takes seconds), the last time with both equal.
using TRBCreateProgress = std::function<void(int64_t written, int64_t total)>;
bool CreateRBFile(const QString& fileName, const TRBFieldDefs& fieldDefs, int maxRecordCount,
                  int period, const TRBCreateProgress& progress = {});

} // namespace scada
