/*
 * Reads and writes single parameter values in a buffer the application owns. Every access first
 * asks rawAt or byteAt for its bytes, which check the pointer, the width and Offset against the
 * stored size and give null otherwise, so a bad offset skips the access. GetValue decodes the raw
 * bytes by DataType, scales and range-checks them; SetValue inverts the scaling, rounds, saturates
 * and stores the low bits of the result. A write to an input is refused with an error message.
 */
#include "BusParameters.h"

#include "ScadaMessage.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace scada {

namespace {

bool insideBuffer(qsizetype size, int offset, int width)
{
    // The sum is taken in qsizetype, so a large Offset cannot overflow int. For example, size 10,
    // offset 8, width 4 gives 12 > 10, which is outside the buffer.
    return offset >= 0 && qsizetype(offset) + width <= size;
}

int widthOf(qint8 dataType)
{
    // An unknown data type has width 0, which rawAt treats as no data.
    switch (dataType) {
    case dtDouble:
        return 8;
    case dtInt32:
    case dtUInt32:
        return 4;
    case dtInt16:
    case dtUInt16:
        return 2;
    case dtInt8:
    case dtUInt8:
        return 1;
    default:
        return 0;
    }
}

template <typename T> T readAs(const unsigned char* p)
{
    // memcpy is used because Offset need not be aligned for T, and reading through a cast pointer
    // could fault or break aliasing rules.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T> void writeAs(unsigned char* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

double rawNumber(const unsigned char* p, qint8 dataType)
{
    switch (dataType) {
    case dtDouble:
        return readAs<double>(p);
    case dtInt32:
        return readAs<qint32>(p);
    case dtUInt32:
        return readAs<quint32>(p);
    case dtInt16:
        return readAs<qint16>(p);
    case dtUInt16:
        return readAs<quint16>(p);
    case dtInt8:
        return readAs<qint8>(p);
    case dtUInt8:
        return readAs<quint8>(p);
    default:
        return 0.0;
    }
}

// Halves away from zero, saturating at [INT32_MIN, high]; NaN gives 0.
qint64 roundSaturated(long double x, qint64 high)
{
    // NaN is caught first because converting it to an integer is undefined.
    if (std::isnan(x))
        return 0;
    const long double r = std::round(x);
    // The low bound is INT32_MIN for every type, and the high bound comes from the caller. For
    // example, 3e9 with dtInt32 saturates at INT32_MAX, while with dtUInt32 it is stored as
    // 3000000000.
    if (r <= INT32_MIN)
        return INT32_MIN;
    if (r >= high)
        return high;
    return qint64(r);
}

void reportInputWrite(const QString& name)
{
    ShowScadaMessage(TScadaMessageKind::Error, ProgramFileName(), InputWriteMessage(name));
}

} // namespace

QString InputWriteMessage(const QString& name)
{
    return QStringLiteral("Выходное значение не может быть назначено входному параметру \n\"") +
           name + QLatin1Char('"');
}

void TAnalogParameter::SetBuffer(void* buffer, qsizetype size)
{
    buffer_ = static_cast<unsigned char*>(buffer);
    bufferSize_ = buffer_ ? qMax<qsizetype>(size, 0) : 0;
}

const unsigned char* TAnalogParameter::rawAt(int width) const
{
    if (!buffer_ || width == 0 || !insideBuffer(bufferSize_, Offset, width))
        return nullptr;
    return buffer_ + Offset;
}

double TAnalogParameter::GetValue()
{
    const int width = widthOf(DataType);
    double raw = 0.0;
    // Without a buffer or with an unknown type, raw stays 0, so the value is Shift and is still
    // range-checked. This is not the out-of-buffer case.
    if (buffer_ && width > 0) {
        const unsigned char* p = rawAt(width);
        if (!p) {
            OutOfRange = true;
            return HoldLastValue ? LastValue : Shift;
        }
        raw = rawNumber(p, DataType);
    }
    const double value = raw * Scale + Shift;
    // With equal limits neither OutOfRange nor LastValue is touched.
    if (LowLimit == HighLimit)
        return value;
    const double low = qMin(LowLimit, HighLimit);
    const double high = qMax(LowLimit, HighLimit);
    // The negated form also counts a NaN value as out of range.
    if (UseLimits && !(value >= low && value <= high)) {
        OutOfRange = true;
        return HoldLastValue ? LastValue : value;
    }
    OutOfRange = false;
    LastValue = value;
    return value;
}

void TAnalogParameter::SetValue(double v)
{
    if (Assignment == paInput) {
        reportInputWrite(Name);
        return;
    }
    if (Scale == 0.0 || DataType == dtDouble)
        return;
    const int width = widthOf(DataType);
    unsigned char* p = const_cast<unsigned char*>(rawAt(width));
    if (!p)
        return;
    // Narrower types take the low bits in the switch below. For example, dtUInt8 with raw 300
    // stores 44, and raw -1 stores 255.
    const qint64 high = DataType == dtUInt32 ? qint64(UINT32_MAX) : qint64(INT32_MAX);
    const qint64 raw = roundSaturated((static_cast<long double>(v) - Shift) / Scale, high);
    switch (width) {
    case 4:
        writeAs<quint32>(p, quint32(raw));
        break;
    case 2:
        writeAs<quint16>(p, quint16(raw));
        break;
    case 1:
        writeAs<quint8>(p, quint8(raw));
        break;
    }
}

quint32 TAnalogParameter::GetAppValue() const
{
    // Signed raw values come back zero-extended: a dtInt16 of -1 reads as 65535.
    if (DataType == dtDouble)
        return 0;
    const int width = widthOf(DataType);
    const unsigned char* p = rawAt(width);
    if (!p)
        return 0;
    switch (width) {
    case 4:
        return readAs<quint32>(p);
    case 2:
        return readAs<quint16>(p);
    case 1:
        return readAs<quint8>(p);
    }
    return 0;
}

void TDiscreteParameter::SetBuffer(void* buffer, qsizetype size)
{
    buffer_ = static_cast<unsigned char*>(buffer);
    bufferSize_ = buffer_ ? qMax<qsizetype>(size, 0) : 0;
}

unsigned char* TDiscreteParameter::byteAt() const
{
    // The BitNo check keeps the later shift within the byte.
    if (!buffer_ || BitNo < 0 || BitNo > 7 || !insideBuffer(bufferSize_, Offset, 1))
        return nullptr;
    return buffer_ + Offset;
}

bool TDiscreteParameter::GetValue() const
{
    const unsigned char* p = byteAt();
    return p && (*p >> BitNo) & 1;
}

void TDiscreteParameter::SetValue(bool b)
{
    if (Assignment == paInput) {
        reportInputWrite(Name);
        return;
    }
    unsigned char* p = byteAt();
    if (!p)
        return;
    const unsigned char mask = static_cast<unsigned char>(1u << BitNo);
    *p = b ? (*p | mask) : (*p & ~mask);
}

} // namespace scada
