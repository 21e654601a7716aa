#include "workstation/poll/SharedDataFile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace ws {

namespace {

int16_t int16At(const uint8_t* p)
{
    return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

} // namespace

int16_t SensorWord(int8_t whole, uint8_t fraction)
{
    const int word = whole * 256 + fraction;
    return int16_t(word == -32768 ? word + 1 : word);
}

SharedDataFileReader::SharedDataFileReader() : bytes_(kDataFileSize), previous_(kDataFileSize) {}

bool SharedDataFileReader::Read(const QString& path)
{
    headerWords_ = 0;
    recordCount_ = 0;
    changed_ = false;
    QFile file(path);
    // A named pipe in the file's place must not block the poll: it is no data file.
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly))
        return false;
    bytes_.swap(previous_);
    // Anything past the layout's size is not ours to read; a short read is as far as
    // the file reaches now (the writer may be recreating it).
    qint64 got = 0;
    while (got < kDataFileSize) {
        const qint64 n =
            file.read(reinterpret_cast<char*>(bytes_.data()) + got, kDataFileSize - got);
        if (n <= 0)
            break;
        got += n;
    }
    changed_ = got != size_ || std::memcmp(bytes_.data(), previous_.data(), size_t(got)) != 0;
    size_ = got;
    headerWords_ = int(std::min<qint64>(got, kDataFileHeaderSize) / 2);
    recordCount_ =
        got > kDataFileHeaderSize ? int((got - kDataFileHeaderSize) / kDataRecordSize) : 0;
    return true;
}

int16_t SharedDataFileReader::HeaderWord(int address) const
{
    return int16At(bytes_.data() + 2 * address);
}

TTSBDataRecord SharedDataFileReader::Record(int i) const
{
    return TTSBDataRecord::FromBytes(bytes_.data() + utils::DataSlotOffset(i));
}

} // namespace ws
