/*
 * Holds the whole file as one QByteArray of header plus 1024 records, pre-filled with start-up
 * contents; each setter pokes little-endian fields at fixed offsets of record n, which starts at
 * 512 + 77n (record 12 at 1436), and Write dumps the image.
 */
#include "workstation/support/LayoutDataFile.h"

#include <QFile>
#include <cstring>

namespace wstest {

LayoutDataFile::LayoutDataFile() : bytes_(HeaderSize + RecordSize * Slots, '\0')
{
    for (int d = 0; d < 256; ++d)
        SetHeaderWord(d, -3);
    for (int n = 0; n < Slots; ++n) {
        char* r = record(n);
        // Offsets: 4 number, 6 time, 14 count, 15 state, 17 statuses, 37 whole degrees, 57
        // fractions, ending at 77.
        put16(r + 4, -1);
        put16(r + 15, -3);
        std::memset(r + 17, 0xFD, 20);
        // 0x80 is -128 as a signed whole degree; fractions stay zero.
        std::memset(r + 37, 0x80, 20);
    }
}

void LayoutDataFile::put16(char* at, int16_t value)
{
    // Low byte first, as the layout is little-endian.
    at[0] = char(uint16_t(value) & 0xFF);
    at[1] = char(uint16_t(value) >> 8);
}

void LayoutDataFile::SetHeaderWord(int address, int16_t word)
{
    put16(bytes_.data() + 2 * address, word);
}

void LayoutDataFile::SetSuspension(int number, int address, int count, double time)
{
    char* r = record(number);
    r[0] = char(address);
    r[1] = char(1); // model
    r[2] = char(1); // channel
    r[3] = char(6); // type
    put16(r + 4, int16_t(number));
    SetTime(number, time);
    r[14] = char(count);
    put16(r + 15, 0);
    for (int j = 0; j < 20; ++j) {
        // Sensors past count get 0xFE, and only sensors within count have their degrees zeroed.
        r[17 + j] = char(j < count ? 0 : 0xFE);
        if (j < count) {
            r[37 + j] = 0;
            r[57 + j] = 0;
        }
    }
}

void LayoutDataFile::SetSensor(int number, int j, int8_t whole, uint8_t fraction, uint8_t status)
{
    char* r = record(number);
    r[17 + j] = char(status);
    r[37 + j] = char(whole);
    r[57 + j] = char(fraction);
}

void LayoutDataFile::SetState(int number, int16_t state)
{
    put16(record(number) + 15, state);
}

void LayoutDataFile::SetTime(int number, double time)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &time, sizeof bits);
    char* at = record(number) + 6;
    // The raw IEEE bits are written low byte first, so the file is little-endian whatever the
    // host.
    for (int i = 0; i < 8; ++i)
        at[i] = char(bits >> (8 * i) & 0xFF);
}

bool LayoutDataFile::Write(const QString& path) const
{
    QFile file(path);
    // WriteOnly truncates; false when the open fails or fewer bytes are written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes_) == bytes_.size();
}

} // namespace wstest
