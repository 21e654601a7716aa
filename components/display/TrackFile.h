#pragma once
// Track files (".trk"): no header, points of 8 bytes, x then y as 32-bit signed
// little-endian integers, in pixels of the parent's client area.

#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

namespace display {

// The points of a file; a trailing part shorter than a point is left out. No value when
// the file cannot be read (*error says why).
std::optional<QList<QPoint>> ReadTrackFile(const QString& path, QString* error = nullptr);

// Writes the points through a temporary file and a rename, so that a failed write leaves
// an existing track as it was. False with *error on failure.
bool WriteTrackFile(const QString& path, const QList<QPoint>& points, QString* error = nullptr);

QByteArray EncodeTrack(const QList<QPoint>& points);
QList<QPoint> DecodeTrack(const QByteArray& bytes);

} // namespace display
