/*
 * Converts between a field's stored bytes and bool, integer, float and text values, choosing by
 * the slot's type. Numbers are stored little-endian whatever the host, doubles as their bit
 * pattern; texts are Cp1251, zero-padded to the field length. Getters widen the stored value and
 * convert it. Setters parse texts or format numbers first, and RBSetFloat and RBSetString hand the
 * integer types to RBSetInteger, so the range checks for those types sit in one place.
 */
#include "components/scada/RBFieldValue.h"

#include "platform/LittleEndian.h"

#include "components/scada/DatabaseError.h"
#include "platform/Cp1251.h"
#include "utils/Numeric.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scada {
namespace {

// Widens an integer-typed field to 64 bits, sign-extending only rfShortInt, rfSmallInt and
// rfInteger: a byte 0xFF reads 255 as rfByte and -1 as rfShortInt. Any other type gives 0.
int64_t Signed(const RBFieldSlot& f)
{
    const uint8_t* p = f.data;
    switch (f.type) {
    case rfBoolean:
    case rfByte:
        return p[0];
    case rfShortInt:
        return int8_t(p[0]);
    case rfWord:
        return platform::ReadLE<uint16_t>(p);
    case rfSmallInt:
        return int16_t(platform::ReadLE<uint16_t>(p));
    case rfInteger:
        return int32_t(platform::ReadLE<uint32_t>(p));
    default:
        return 0;
    }
}

double Double(const RBFieldSlot& f)
{
    // The bytes are assembled little-endian by hand, so the value read does not depend on host
    // byte order.
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(f.data[i]) << (8 * i);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void PutDouble(const RBFieldSlot& f, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        f.data[i] = uint8_t(bits >> (8 * i));
}

QString Text(const RBFieldSlot& f)
{
    const char* p = reinterpret_cast<const char*>(f.data);
    // The text ends at the first zero or at the field length, so a text that fills its field needs
    // no terminator.
    return platform::FromCp1251(p, int(strnlen(p, size_t(f.length))));
}

void PutText(const RBFieldSlot& f, const QByteArray& bytes)
{
    // The whole field is zeroed first, so a shorter value leaves no tail of the old one; a longer
    // one is cut at the field length.
    std::memset(f.data, 0, size_t(f.length));
    std::memcpy(f.data, bytes.constData(), size_t(std::min<qsizetype>(f.length, bytes.size())));
}

// A number's text in a text field; one longer than the field fills it with '*'.
void PutNumberText(const RBFieldSlot& f, const QString& text)
{
    // Number texts are plain ASCII, so Latin-1 gives one byte each: 123456 into a 4-byte text
    // field stores "****".
    const QByteArray bytes = text.toLatin1();
    if (bytes.size() > f.length)
        PutText(f, QByteArray(f.length, '*'));
    else
        PutText(f, bytes);
}

bool ParseInteger(const QString& text, int64_t& value)
{
    bool ok = false;
    // Parsed as 64 bits, then range-checked, so "3000000000" fails instead of wrapping; spaces
    // around the digits are allowed.
    value = text.trimmed().toLongLong(&ok, 10);
    return ok && value >= INT32_MIN && value <= INT32_MAX;
}

bool ParseFloat(const QString& text, double& value)
{
    QString t = text.trimmed();
    // A comma is taken as the decimal point: "1,5" parses as 1.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

[[noreturn]] void NotInteger(const RBFieldSlot& f, const QString& text)
{
    throw EDatabaseError(QStringLiteral("Значение \"") + text + QStringLiteral("\" в поле ") +
                         f.Name() + QStringLiteral("\n не представляет целое число"));
}

[[noreturn]] void NotNumber(const RBFieldSlot& f, const QString& text)
{
    throw EDatabaseError(QStringLiteral("Значение \"") + text + QStringLiteral("\" в поле ") +
                         f.Name() + QStringLiteral("\n не представляет число"));
}

void CheckOverflow(const RBFieldSlot& f, int64_t value, int64_t limit)
{
    // One limit bounds the magnitude on both sides, so rfByte takes -255..255 and the value's low
    // bits are stored: -1 becomes 0xFF.
    if ((value < 0 ? -value : value) > limit)
        throw EDatabaseError(QStringLiteral("Значение ") + QString::number(value) +
                             QStringLiteral(" переполняет поле \"") + f.Name() +
                             QStringLiteral("\""));
}

int64_t RoundWide(double d)
{
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int64_t(d < 0 ? -std::floor(-d + 0.5) : std::floor(d + 0.5));
}

} // namespace

QString RBFloatText(double value)
{
    // The 'g' format switches to an exponent for very large or small values; that text is then
    // reshaped.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    // "1e+20" -> "1E20", "1.5e-07" -> "1.5E-7".
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
}

bool RBGetBool(const RBFieldSlot& f)
{
    switch (f.type) {
    case rfDouble:
        return Double(f) != 0.0;
    case rfString:
        // A text field is true whenever its first byte is nonzero, so any non-empty text reads
        // true.
        return f.data[0] != 0;
    default:
        return Signed(f) != 0;
    }
}

int RBGetInteger(const RBFieldSlot& f)
{
    switch (f.type) {
    case rfDouble:
        return utils::RoundToInt(Double(f));
    case rfString: {
        const QString text = Text(f);
        int64_t v;
        if (!ParseInteger(text, v))
            NotInteger(f, text);
        // The text must be a whole integer within 32 bits; anything else raises EDatabaseError
        // naming the field.
        return int(v);
    }
    default:
        return int(Signed(f));
    }
}

double RBGetFloat(const RBFieldSlot& f)
{
    switch (f.type) {
    case rfDouble:
        return Double(f);
    case rfString: {
        const QString text = Text(f);
        double v;
        if (!ParseFloat(text, v))
            NotNumber(f, text);
        return v;
    }
    default:
        return double(Signed(f));
    }
}

QString RBGetString(const RBFieldSlot& f)
{
    switch (f.type) {
    case rfBoolean:
        // Any nonzero byte reads "1".
        return f.data[0] ? QStringLiteral("1") : QStringLiteral("0");
    case rfDouble:
        return RBFloatText(Double(f));
    case rfString:
        return Text(f);
    default:
        return QString::number(Signed(f));
    }
}

void RBSetBool(const RBFieldSlot& f, bool value)
{
    switch (f.type) {
    case rfDouble:
        PutDouble(f, value ? 1.0 : 0.0);
        break;
    case rfString:
        // False stores an all-zero text, which RBGetBool reads back as false.
        PutText(f, value ? QByteArray("1") : QByteArray());
        break;
    case rfWord:
    case rfSmallInt:
        platform::WriteLE<uint16_t>(f.data, value ? 1 : 0);
        break;
    case rfInteger:
        platform::WriteLE<uint32_t>(f.data, value ? 1 : 0);
        break;
    default:
        // rfBoolean, rfByte and rfShortInt hold one byte.
        f.data[0] = value ? 1 : 0;
        break;
    }
}

void RBSetInteger(const RBFieldSlot& f, int64_t value)
{
    switch (f.type) {
    case rfBoolean:
        // Any nonzero integer stores 1.
        f.data[0] = value != 0;
        break;
    case rfByte:
        CheckOverflow(f, value, 255);
        f.data[0] = uint8_t(value);
        break;
    case rfShortInt:
        CheckOverflow(f, value, 127);
        f.data[0] = uint8_t(value);
        break;
    case rfWord:
        CheckOverflow(f, value, 65535);
        platform::WriteLE<uint16_t>(f.data, uint16_t(value));
        break;
    case rfSmallInt:
        CheckOverflow(f, value, 32767);
        platform::WriteLE<uint16_t>(f.data, uint16_t(value));
        break;
    case rfInteger:
        // The negative side holds one more value than the positive one.
        CheckOverflow(f, value, value < 0 ? -int64_t(INT32_MIN) : int64_t(INT32_MAX));
        // The cast keeps the two's-complement bits: -1 is stored as FF FF FF FF.
        platform::WriteLE<uint32_t>(f.data, uint32_t(value));
        break;
    case rfDouble:
        PutDouble(f, double(value));
        break;
    case rfString:
        // Example: 12345 into a 3-byte text field stores "***".
        PutNumberText(f, QString::number(value));
        break;
    }
}

void RBSetFloat(const RBFieldSlot& f, double value)
{
    switch (f.type) {
    case rfBoolean:
        f.data[0] = value != 0.0;
        break;
    case rfDouble:
        PutDouble(f, value);
        break;
    case rfString:
        PutNumberText(f, RBFloatText(value));
        break;
    default:
        // The 4e9 bound keeps the value inside 64 bits before rounding; RBSetInteger then applies
        // the field's own limit, so 300.4 rounds to 300 and overflows an rfByte.
        if (!std::isfinite(value) || std::fabs(value) > 4.0e9)
            throw EDatabaseError(QStringLiteral("Значение ") + RBFloatText(value) +
                                 QStringLiteral(" переполняет поле \"") + f.Name() +
                                 QStringLiteral("\""));
        RBSetInteger(f, RoundWide(value));
        break;
    }
}

void RBSetString(const RBFieldSlot& f, const QString& value)
{
    // An empty text stores the field's false: 0 for integers, 0.0 for rfDouble, an all-zero text.
    if (value.isEmpty()) {
        RBSetBool(f, false);
        return;
    }
    switch (f.type) {
    case rfBoolean:
        // Only exactly "0" is false; "false" or " 0" store 1.
        f.data[0] = value != QStringLiteral("0");
        break;
    case rfDouble: {
        double d;
        if (!ParseFloat(value, d))
            NotNumber(f, value);
        PutDouble(f, d);
        break;
    }
    case rfString:
        // A text longer than the field is cut at its length.
        PutText(f, platform::ToCp1251(value));
        break;
    default: {
        int64_t v;
        if (!ParseInteger(value, v))
            NotInteger(f, value);
        RBSetInteger(f, v);
        break;
    }
    }
}

} // namespace scada
