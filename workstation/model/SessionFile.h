#pragma once
// Session.dat: the shift and crew of the last log-in, the date-time of the last work
// and a running flag, in one 20-byte little-endian record:
//   0 int32 shift, 4 int32 crew, 8 f64 date-time (day count), 16 int32 running flag.
// A file that is not exactly one sound record counts as no file at all.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace ws {

inline const QString kSessionFileName = QStringLiteral("Session.dat");
constexpr int kSessionRecordSize = 20;

struct TSessionRecord
{
    int32_t Shift = 0;
    int32_t Crew = 0;
    double LastWork = 0.0; // platform day count
    int32_t Running = 0;   // 1 while the program runs, 0 after a normal end
    bool operator==(const TSessionRecord&) const = default;
};

QByteArray EncodeSessionRecord(const TSessionRecord& record);
// The record of exactly 20 bytes whose values make sense: shift 0..4, crew 0..99, a
// date-time within years 1..9999, running flag 0 or 1. Anything else gives nothing.
std::optional<TSessionRecord> DecodeSessionRecord(const QByteArray& bytes);

// The file's record; nothing when the file is missing, unreadable, short or garbled.
// With `damaged`, it tells whether a file was there but gave no record.
std::optional<TSessionRecord> ReadSessionFile(const QString& path, bool* damaged = nullptr);
// Whether the file's record must be replaced by `current`: its shift, crew, running flag
// or day differs, or its date-time is more than kSessionTimeRefresh from the current one.
// The date check looks at whole days only, so rewriting (and syncing) the file at every
// poll would cost the disk for nothing.
constexpr double kSessionTimeRefresh = 10.0 / (24 * 60); // ten minutes, in days
bool SessionFileOutdated(const TSessionRecord& stored, const TSessionRecord& current);
// Replaces the file through a temporary file and a rename, so a failed write never
// leaves a broken file behind. Returns whether the new file is in place.
bool WriteSessionFile(const QString& path, const TSessionRecord& record);

} // namespace ws
