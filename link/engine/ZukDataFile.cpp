/*
 * Builds, writes and reads the data file that the link program shares with the workstation. The
 * file holds a header of little-endian 16-bit words followed by fixed-size record slots.
 * InitialDataFileImage supplies the contents of a fresh file, and CreateDataFile writes it through
 * QSaveFile. DataFileWriter keeps the file open and rewrites single records or the header in place
 * at their offsets. ReadDataFile loads the header and all slots in one pass.
 */
#include "link/engine/ZukDataFile.h"

#include "platform/LittleEndian.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace zuk {

QByteArray InitialDataFileImage()
{
    // The image is zero-filled first, so any bytes outside the header words and the record slots
    // stay zero.
    QByteArray image(kDataFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(image.data());
    for (int a = 0; a < kHeaderWords; ++a)
        platform::WriteLE<int16_t>(p + 2 * a, StateUnchanged);
    const TSBDataRecord initial = TSBDataRecord::Initial();
    for (int n = 0; n < kSlotCount; ++n)
        initial.toBytes(p + SlotOffset(n));
    return image;
}

// A failed open, a short write or a failed commit all return false, and QSaveFile then leaves the
// existing file as it was.
bool CreateDataFile(const QString& path, QString* error)
{
    QSaveFile file(path);
    // The workstation may hold the old file open; replacing it by rename keeps its
    // reader on a whole file either way.
    if (!file.open(QIODevice::WriteOnly) || file.write(InitialDataFileImage()) != kDataFileSize ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool DataFileWriter::open(const QString& path)
{
    // Closing first lets open() be called again on another path without leaving the earlier file
    // held.
    close();
    // The reason CreateDataFile gives is dropped here, and the caller only sees false.
    if (QFileInfo(path).size() != kDataFileSize && !CreateDataFile(path))
        return false;
    file_.setFileName(path);
    // One record is read and written at a time: a read buffer would fetch kilobytes
    // around each one.
    return platform::OpenRegularFile(file_, QIODevice::ReadWrite | QIODevice::Unbuffered);
}

bool DataFileWriter::readRecord(int number, TSBDataRecord& record)
{
    // A closed file, an unknown slot number or a failed seek fails before any byte is read.
    if (!HasSlot(number) || !file_.isOpen() || !file_.seek(SlotOffset(number)))
        return false;
    uint8_t bytes[kRecordSize];
    if (file_.read(reinterpret_cast<char*>(bytes), kRecordSize) != kRecordSize)
        return false;
    record = TSBDataRecord::FromBytes(bytes);
    return true;
}

bool DataFileWriter::writeRecord(int number, const TSBDataRecord& record)
{
    if (!HasSlot(number) || !file_.isOpen() || !file_.seek(SlotOffset(number)))
        return false;
    uint8_t bytes[kRecordSize];
    record.toBytes(bytes);
    // The write counts only if every byte was written and the flush succeeded.
    return file_.write(reinterpret_cast<const char*>(bytes), kRecordSize) == kRecordSize &&
           file_.flush();
}

// The header always starts at offset 0, so it never overlaps a slot.
bool DataFileWriter::writeHeader(const HeaderImage& header)
{
    if (!file_.isOpen() || !file_.seek(0))
        return false;
    uint8_t bytes[kHeaderSize];
    for (int a = 0; a < kHeaderWords; ++a)
        platform::WriteLE<int16_t>(bytes + 2 * a, header[a]);
    return file_.write(reinterpret_cast<const char*>(bytes), kHeaderSize) == kHeaderSize &&
           file_.flush();
}

void DataFileWriter::close()
{
    if (file_.isOpen())
        file_.close();
}

bool ReadDataFile(const QString& path, DataFileImage& image, QString* error)
{
    QFile file(path);
    if (QString why; !platform::OpenRegularFile(file, QIODevice::ReadOnly, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    // One byte more than the expected size is requested so that a longer file shows up as a wrong
    // size instead of being cut silently.
    const QByteArray bytes = file.read(kDataFileSize + 1);
    if (bytes.size() != kDataFileSize) {
        if (error)
            *error = QStringLiteral("%1: %2 bytes instead of %3")
                         .arg(path)
                         .arg(bytes.size())
                         .arg(kDataFileSize);
        return false;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (int a = 0; a < kHeaderWords; ++a)
        image.header[a] = platform::ReadLE<int16_t>(p + 2 * a);
    for (int n = 0; n < kSlotCount; ++n)
        image.records[n] = TSBDataRecord::FromBytes(p + SlotOffset(n));
    return true;
}

} // namespace zuk
