/*
 * Tests the conversion between QString and Windows-1251 bytes. It checks the Russian alphabet's
 * codes and round trips, and that signs and ASCII survive. Each character without a code becomes a
 * single "?". It also checks the pointer-and-length overload, and that all 256 byte values convert
 * both ways in agreement with Qt's decoder and the C library's iconv. The last two checks are
 * skipped where those converters lack the encoding.
 */
#include "platform/Cp1251.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include <iconv.h>

using platform::FromCp1251;
using platform::ToCp1251;

namespace {

const QString kUpper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
const QString kLower = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");

// Returns 256 bytes whose index equals their value, so a decoded string can be checked position by
// position.
QByteArray AllBytes()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    return all;
}

// One byte decoded by the C library's iconv; empty when it has no character for the byte.
QString IconvDecode(iconv_t cd, char byte)
{
    char in[1] = {byte};
    // Four UTF-16 units is more than one input byte can produce.
    char16_t out[4] = {};
    char* src = in;
    size_t srcLeft = 1;
    char* dst = reinterpret_cast<char*>(out);
    size_t dstLeft = sizeof out;
    // Calling iconv with null arguments resets its shift state, so each byte is converted without
    // leftovers from the one before.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
        return QString();
    // dstLeft shrinks by the bytes written, so the difference divided by two gives the number of
    // UTF-16 units produced.
    const auto units = (sizeof out - dstLeft) / sizeof(char16_t);
    return QString::fromUtf16(out, qsizetype(units));
}

} // namespace

TEST(Cp1251, RussianAlphabetHasItsCodesAndRoundTrips)
{
    const QByteArray upper = ToCp1251(kUpper);
    const QByteArray lower = ToCp1251(kLower);
    // 33 letters including Ё, one byte each.
    ASSERT_EQ(upper.size(), 33);
    ASSERT_EQ(lower.size(), 33);
    EXPECT_EQ(uint8_t(upper[0]), 0xC0);  // А
    EXPECT_EQ(uint8_t(upper[6]), 0xA8);  // Ё
    EXPECT_EQ(uint8_t(upper[32]), 0xDF); // Я
    EXPECT_EQ(uint8_t(lower[0]), 0xE0);  // а
    EXPECT_EQ(uint8_t(lower[6]), 0xB8);  // ё
    EXPECT_EQ(uint8_t(lower[32]), 0xFF); // я
    EXPECT_EQ(FromCp1251(upper), kUpper);
    EXPECT_EQ(FromCp1251(lower), kLower);
}

TEST(Cp1251, SignsAndAsciiRoundTrip)
{
    const QString text = QStringLiteral("ЗУК №12: t=-5,5°C «склад» — ok");
    const QByteArray bytes = ToCp1251(text);
    EXPECT_EQ(bytes.indexOf(char(0xB9)), 4); // №
    EXPECT_EQ(FromCp1251(bytes), text);
}

TEST(Cp1251, CharactersWithoutCodeBecomeOneQuestionMarkEach)
{
    // CJK, Greek, and an emoji outside the basic plane (a surrogate pair).
    const QString text = QStringLiteral("a中bΩc") + QString::fromUtf8("\xF0\x9F\x98\x80") + "d";
    // The emoji takes two UTF-16 units but yields one "?", so a surrogate pair is handled as one
    // character.
    EXPECT_EQ(ToCp1251(text), QByteArray("a?b?c?d"));
}

TEST(Cp1251, EveryByteRoundTrips)
{
    const QByteArray all = AllBytes();
    const QString text = FromCp1251(all);
    // Every byte decodes to exactly one character. 0x98 maps to U+0098, so no byte is lost and all
    // 256 round-trip.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1251(text), all);
    EXPECT_EQ(text.at(0x98), QChar(0x0098));
}

TEST(Cp1251, PointerAndLengthOverloadStopsAtLength)
{
    const char data[] = "\xCF\xF0\xE8\xE2\xE5\xF2tail"; // "Привет" then more
    EXPECT_EQ(FromCp1251(data, 6), QStringLiteral("Привет"));
    // A zero length or a null pointer gives an empty string. An embedded NUL in a QByteArray is
    // kept, not treated as an end.
    EXPECT_EQ(FromCp1251(data, 0), QString());
    EXPECT_EQ(FromCp1251(nullptr, 5), QString());
    EXPECT_EQ(FromCp1251(QByteArray("a\0b", 3)), QString::fromUtf16(u"a\0b", 3));
}

TEST(Cp1251, AgreesWithQtDecoderOverAllBytes)
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        GTEST_SKIP() << "this Qt build has no windows-1251 decoder";
    const QString theirs = decoder.decode(AllBytes());
    EXPECT_EQ(FromCp1251(AllBytes()), theirs);
}

TEST(Cp1251, AgreesWithIconvOverAllBytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    if (cd == iconv_t(-1))
        GTEST_SKIP() << "the C library's iconv has no CP1251";
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const QString theirs = IconvDecode(cd, char(b));
        if (theirs.isEmpty())
            continue; // iconv leaves 0x98 undefined
        ++compared;
        EXPECT_EQ(FromCp1251(QByteArray(1, char(b))), theirs) << "byte " << b;
        EXPECT_EQ(ToCp1251(theirs), QByteArray(1, char(b))) << "byte " << b;
    }
    iconv_close(cd);
    // At least 255 of the 256 bytes must be compared, so iconv may leave only 0x98 undefined.
    EXPECT_GE(compared, 255);
}
