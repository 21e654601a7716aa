#pragma once
// zuk_data.dat composed byte by byte from its documented layout, independently of the
// link program's writer: a 512-byte header of 256 little-endian state words by bus
// address, then 1024 records of 77 bytes (address, model, channel, type, int16 number,
// float64 time, count, int16 state, 20 statuses, 20 signed whole degrees, 20 fractions
// in 1/256), in the initial contents a freshly started link program writes.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace wstest {

class LayoutDataFile
{
public:
    static constexpr int HeaderSize = 512;
    static constexpr int RecordSize = 77;
    static constexpr int Slots = 1024;

    // Every header word -3, every record number -1, state -3, statuses 0xFD, whole -128.
    LayoutDataFile();

    void SetHeaderWord(int address, int16_t word);
    // Suspension `number`'s record: a healthy reading of `count` sensors on controller
    // `address` (state 0, statuses 0, the rest "no such sensor"), each sensor 0 °C.
    void SetSuspension(int number, int address, int count, double time = 1.0);
    // Sensor j of suspension `number`: whole degrees, fraction and status.
    void SetSensor(int number, int j, int8_t whole, uint8_t fraction, uint8_t status = 0);
    void SetState(int number, int16_t state);
    // The time the record was last written (what changes at every cycle of the writer).
    void SetTime(int number, double time);

    const QByteArray& Bytes() const { return bytes_; }
    // Writes the whole file, replacing what `path` held.
    bool Write(const QString& path) const;

private:
    char* record(int number) { return bytes_.data() + HeaderSize + RecordSize * number; }
    void put16(char* at, int16_t value);

    QByteArray bytes_;
};

} // namespace wstest
