#include "link/engine/ZukDataFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace zuk {
namespace {

void PutInt16(uint8_t* p, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

int16_t GetInt16(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void PutDouble(uint8_t* p, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double GetDouble(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(p[i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Offsets inside a record.
enum : int
{
    OffAddress = 0,
    OffModel = 1,
    OffChannel = 2,
    OffType = 3,
    OffNumber = 4,
    OffTime = 6,
    OffCount = 14,
    OffState = 15,
    OffStatus = 17,
    OffWhole = 37,
    OffFraction = 57,
};
static_assert(OffFraction + kMaxSensors == kRecordSize);

} // namespace

TSBDataRecord TSBDataRecord::Initial()
{
    TSBDataRecord r;
    r.status.fill(SensorNoData);
    r.whole.fill(-128);
    r.fraction.fill(0);
    return r;
}

void TSBDataRecord::toBytes(uint8_t* out) const
{
    out[OffAddress] = address;
    out[OffModel] = model;
    out[OffChannel] = channel;
    out[OffType] = type;
    PutInt16(out + OffNumber, number);
    PutDouble(out + OffTime, time);
    out[OffCount] = count;
    PutInt16(out + OffState, state);
    for (int j = 0; j < kMaxSensors; ++j) {
        out[OffStatus + j] = status[j];
        out[OffWhole + j] = static_cast<uint8_t>(whole[j]);
        out[OffFraction + j] = fraction[j];
    }
}

TSBDataRecord TSBDataRecord::FromBytes(const uint8_t* in)
{
    TSBDataRecord r;
    r.address = in[OffAddress];
    r.model = in[OffModel];
    r.channel = in[OffChannel];
    r.type = in[OffType];
    r.number = GetInt16(in + OffNumber);
    r.time = GetDouble(in + OffTime);
    r.count = in[OffCount];
    r.state = GetInt16(in + OffState);
    for (int j = 0; j < kMaxSensors; ++j) {
        r.status[j] = in[OffStatus + j];
        r.whole[j] = static_cast<int8_t>(in[OffWhole + j]);
        r.fraction[j] = in[OffFraction + j];
    }
    return r;
}

QByteArray InitialDataFileImage()
{
    QByteArray image(kDataFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(image.data());
    for (int a = 0; a < kHeaderWords; ++a)
        PutInt16(p + 2 * a, StateUnchanged);
    const TSBDataRecord initial = TSBDataRecord::Initial();
    for (int n = 0; n < kSlotCount; ++n)
        initial.toBytes(p + SlotOffset(n));
    return image;
}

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
    close();
    if (QFileInfo(path).size() != kDataFileSize && !CreateDataFile(path))
        return false;
    file_.setFileName(path);
    return file_.open(QIODevice::ReadWrite);
}

bool DataFileWriter::readRecord(int number, TSBDataRecord& record)
{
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
    return file_.write(reinterpret_cast<const char*>(bytes), kRecordSize) == kRecordSize &&
           file_.flush();
}

bool DataFileWriter::writeHeader(const HeaderImage& header)
{
    if (!file_.isOpen() || !file_.seek(0))
        return false;
    uint8_t bytes[kHeaderSize];
    for (int a = 0; a < kHeaderWords; ++a)
        PutInt16(bytes + 2 * a, header[a]);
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
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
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
        image.header[a] = GetInt16(p + 2 * a);
    for (int n = 0; n < kSlotCount; ++n)
        image.records[n] = TSBDataRecord::FromBytes(p + SlotOffset(n));
    return true;
}

} // namespace zuk
