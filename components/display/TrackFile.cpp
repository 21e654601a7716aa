/*
 * Converts point lists to and from 8-byte little-endian records, and reads or writes them as whole
 * files. Reading opens only a regular file. Writing goes through QSaveFile, so the old file stays
 * until commit.
 */
#include "components/display/TrackFile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace display {

QByteArray EncodeTrack(const QList<QPoint>& points)
{
    // Zero-filled to the final size, so each point is stored in place through out.
    QByteArray bytes(points.size() * 8, '\0');
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    for (const QPoint& p : points) {
        qToLittleEndian<qint32>(p.x(), out);
        qToLittleEndian<qint32>(p.y(), out + 4);
        out += 8;
    }
    return bytes;
}

QList<QPoint> DecodeTrack(const QByteArray& bytes)
{
    QList<QPoint> points;
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    // The test i + 8 <= size stops before a partial trailing record, so 20 bytes give two points.
    for (qsizetype i = 0; i + 8 <= bytes.size(); i += 8)
        points.append(
            QPoint(qFromLittleEndian<qint32>(in + i), qFromLittleEndian<qint32>(in + i + 4)));
    return points;
}

std::optional<QList<QPoint>> ReadTrackFile(const QString& path, QString* error)
{
    QFile file(path);
    if (QString why; !platform::OpenRegularFile(file, QIODevice::ReadOnly, &why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return DecodeTrack(file.readAll());
}

bool WriteTrackFile(const QString& path, const QList<QPoint>& points, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = EncodeTrack(points);
    // A short write counts as failure; commit replaces the target only after every step has
    // succeeded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace display
