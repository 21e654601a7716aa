/*
 * Converts between the in-memory device-map image and the file's byte layout, and loads and saves
 * that file. PutRecord and GetRecord move one record's fields to and from its bytes at fixed
 * offsets, and MapImageToBytes and MapImageFromBytes apply them to addresses 1..kMapRecords, each
 * at slot (a - 1). Loading reads at most kMapFileSize bytes. A file of exactly the older size is
 * widened record by record with kDefaultRc before decoding; any other size is overlaid on the
 * current image. Saving goes through QSaveFile, so the file is replaced only when the commit
 * succeeds.
 */
#include "link/engine/ZukMapFile.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace zuk {

namespace {

constexpr int kNumbersAt = 2;
constexpr int kTypesAt = kNumbersAt + 2 * kMapChannels; // 74
constexpr int kGradsAt = kTypesAt + kMapChannels;       // 110
// Rc starts at byte 146, which equals kOldMapRecordSize, so an old record is exactly a new record
// cut off before its Rc values.
constexpr int kRcAt = kGradsAt + kMapChannels;          // 146

void PutRecord(const ZukMapRecord& r, uint8_t* p)
{
    p[0] = r.flag;
    p[1] = r.count;
    for (int k = 0; k < kMapChannels; ++k) {
        qToLittleEndian<int16_t>(r.numbers[k], p + kNumbersAt + 2 * k);
        p[kTypesAt + k] = r.types[k];
        p[kGradsAt + k] = r.grads[k];
    }
    for (int k = 0; k < kMapRcChannels; ++k)
        qToLittleEndian<double>(r.rc[k], p + kRcAt + 8 * k);
}

void GetRecord(ZukMapRecord& r, const uint8_t* p)
{
    r.flag = p[0];
    r.count = p[1];
    for (int k = 0; k < kMapChannels; ++k) {
        r.numbers[k] = qFromLittleEndian<int16_t>(p + kNumbersAt + 2 * k);
        r.types[k] = p[kTypesAt + k];
        r.grads[k] = p[kGradsAt + k];
    }
    for (int k = 0; k < kMapRcChannels; ++k)
        r.rc[k] = qFromLittleEndian<double>(p + kRcAt + 8 * k);
}

} // namespace

QByteArray MapImageToBytes(const ZukMapImage& image)
{
    QByteArray bytes(kMapFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (int a = 1; a <= kMapRecords; ++a)
        PutRecord(*image.record(a), p + (a - 1) * kMapRecordSize);
    return bytes;
}

void MapImageFromBytes(ZukMapImage& image, const QByteArray& bytes)
{
    // Starting from the image's own bytes means that bytes the input does not reach decode back to
    // the values the image already holds.
    QByteArray all = MapImageToBytes(image);
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), all.size()), all.data());
    const auto* p = reinterpret_cast<const uint8_t*>(all.constData());
    for (int a = 1; a <= kMapRecords; ++a)
        GetRecord(*image.record(a), p + (a - 1) * kMapRecordSize);
}

MapLoadResult LoadZUKMap(ZukMapImage& image, const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return MapLoadResult::Missing;
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly))
        return MapLoadResult::Failed;
    // Reading is capped at kMapFileSize, so any bytes past one full image are never read.
    const QByteArray bytes = file.read(kMapFileSize);
    if (file.error() != QFileDevice::NoError)
        return MapLoadResult::Failed;
    if (bytes.size() != kOldMapFileSize) {
        MapImageFromBytes(image, bytes);
        return MapLoadResult::Loaded;
    }
    // The older form: the same records without Rc.
    QByteArray upgraded = MapImageToBytes(image);
    for (int a = 0; a < kMapRecords; ++a) {
        std::copy_n(bytes.constData() + a * kOldMapRecordSize, kOldMapRecordSize,
                    upgraded.data() + a * kMapRecordSize);
        for (int k = 0; k < kMapRcChannels; ++k)
            qToLittleEndian<double>(kDefaultRc,
                                    upgraded.data() + a * kMapRecordSize + kRcAt + 8 * k);
    }
    MapImageFromBytes(image, upgraded);
    return MapLoadResult::Loaded;
}

MapSaveResult SaveZUKMap(const ZukMapImage& image, const QString& path, bool createWhenMissing)
{
    MapSaveResult result;
    // A missing file that may not be created counts as success, with written left false.
    if (!QFileInfo::exists(path) && !createWhenMissing) {
        result.ok = true;
        return result;
    }
    QSaveFile file(path);
    const QByteArray bytes = MapImageToBytes(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The error text is taken before cancelWriting, so it describes the failed open, the short
        // write or the failed commit.
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    result.ok = true;
    result.written = true;
    return result;
}

} // namespace zuk
