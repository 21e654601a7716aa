#pragma once
// The device-map file ZUK-Map.dat: 247 records of 242 bytes, the record of bus address a
// at (a - 1) * 242, little-endian: flag, count, 36 suspension numbers (int16), 36 types,
// 36 gradations, 12 Rc values (float64). The older form has records of 146 bytes without
// Rc; loading it sets every Rc to 174.3.

#include "link/engine/ZukMap.h"

#include <QByteArray>
#include <QString>

namespace zuk {

constexpr int kMapRecordSize = 242;
constexpr int kOldMapRecordSize = 146;
constexpr int kMapFileSize = kMapRecords * kMapRecordSize;       // 59 774
constexpr int kOldMapFileSize = kMapRecords * kOldMapRecordSize; // 36 062
constexpr double kDefaultRc = 174.3;
inline const char* const kMapFileName = "ZUK-Map.dat";

// The whole image as the file holds it.
QByteArray MapImageToBytes(const ZukMapImage& image);
// Overlays the bytes on the image from offset 0: a shorter text changes only the fields
// it covers completely, bytes beyond the file's size are ignored.
void MapImageFromBytes(ZukMapImage& image, const QByteArray& bytes);

enum class MapLoadResult
{
    Loaded,
    Missing, // no file: the image is left as it was
    Failed   // the file exists but cannot be read: the image is left as it was
};

// Reads the file (opened read-only) into the image; the older 36 062-byte form is
// upgraded with Rc 174.3 on every channel.
MapLoadResult LoadZUKMap(ZukMapImage& image, const QString& path);

struct MapSaveResult
{
    bool ok = false;      // written, or nothing to do (missing file, not to be created)
    bool written = false; // the file now holds the image
    QString error;        // why the write failed
};

// Writes the whole image through a temporary file and a rename. A missing file is
// created only when createWhenMissing is set; otherwise nothing is written.
MapSaveResult SaveZUKMap(const ZukMapImage& image, const QString& path, bool createWhenMissing);

} // namespace zuk
