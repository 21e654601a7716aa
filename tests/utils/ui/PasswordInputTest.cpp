/*
 * Tests the password input pieces: ScrambleText's reversible byte transform, and the MulDiv and
 * GetAveCharSize helpers that turn dialog units into pixels. It also checks the TPasswordForm
 * layout and echo, and InputPassword, which shows the form and returns the scrambled code page
 * 1251 bytes of the typed text only on confirmation. Modal runs go through ScopedModalHook, and
 * the non-interactive run through ScopedDialogMode with a CapturedSink.
 */
#include "utils/ui/PasswordInput.h"
#include "platform/Cp1251.h"
#include "utils/DialogTestSupport.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogFont.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

using namespace utils;

namespace {

// Builds a byte array from ints. char(v) keeps only the low 8 bits, so each value up to 0xFF is
// written as one byte.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

} // namespace

TEST(ScrambleText, InvertsEvenBytesAndSwapsHalvesOfOddBytes)
{
    struct Case
    {
        QByteArray source;
        QByteArray scrambled;
    };
    // Bytes at even positions are inverted and bytes at odd positions have their halves swapped.
    // For example, 0x41, 0x41 becomes 0xBE (0x41 ^ 0xFF), then 0x14.
    const Case cases[] = {
        {QByteArray(), QByteArray()},
        {Bytes({0x41}), Bytes({0xBE})},
        {Bytes({0x41, 0x41}), Bytes({0xBE, 0x14})},
        {Bytes({0x30, 0x0F}), Bytes({0xCF, 0xF0})},
        {Bytes({0xFF, 0x31, 0x32}), Bytes({0x00, 0x13, 0xCD})}, // 0xFF inverted: a zero inside
        {Bytes({0x31, 0xA0, 0xF5}), Bytes({0xCE, 0x0A, 0x0A})}, // line feeds in the output
        {Bytes({0xCF, 0xE0}), Bytes({0x30, 0x0E})},             // "Па" in code page 1251
    };
    for (const Case& c : cases) {
        const QByteArray scrambled = ScrambleText(c.source);
        EXPECT_EQ(scrambled.toHex(), c.scrambled.toHex()) << c.source.toHex().constData();
        // Applying ScrambleText twice must return the source.
        EXPECT_EQ(ScrambleText(scrambled).toHex(), c.source.toHex())
            << "twice gives the source back: " << c.source.toHex().constData();
    }
}

TEST(ScrambleText, ResultIsNullTerminatedAfterItsLength)
{
    const QByteArray scrambled = ScrambleText(Bytes({0xFF, 0xFF}));
    ASSERT_EQ(scrambled.size(), 2);
    // Reads the byte one past size(), which must be zero.
    EXPECT_EQ(scrambled.constData()[2], '\0');
}

TEST(MulDiv, RoundsToNearestHalvesAwayFromZero)
{
    struct Case
    {
        int a, b, c, result;
    };
    // Worked cases: 5 * 3 / 2 = 7.5 rounds to 8, and -7.5 rounds to -8. 91 / 8 = 11.375 rounds to
    // 11, and a zero divisor gives -1. 100000 * 100000 exceeds 32 bits, so the product must be
    // held wider before the division.
    for (const Case c : {Case{180, 6, 4, 270}, Case{5, 3, 2, 8}, Case{-5, 3, 2, -8},
                         Case{5, -3, 2, -8}, Case{7, 13, 8, 11}, Case{1, 1, 3, 0}, Case{2, 1, 3, 1},
                         Case{1, 1, 0, -1}, Case{100000, 100000, 100000, 100000}})
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
}

TEST(GetAveCharSize, ScalesWithTheFont)
{
    QFont small = DialogFormFont();
    QFont large = small;
    // Doubling the pixel size should about double the average width, within 2 pixels.
    large.setPixelSize(small.pixelSize() * 2);
    const QSize s = GetAveCharSize(small);
    const QSize l = GetAveCharSize(large);
    EXPECT_GT(s.width(), 0);
    EXPECT_EQ(s.height(), QFontMetrics(small).height());
    EXPECT_NEAR(l.width(), 2 * s.width(), 2);
}

TEST(PasswordForm, LaidOutInDialogUnits)
{
    TPasswordForm form(QStringLiteral("Администратор"), QStringLiteral("Пароль:"),
                       QLatin1Char('*'));
    const QSize unit = GetAveCharSize(form.font());
    // Horizontal dialog units are a quarter of the average character width and vertical ones an
    // eighth of its height, both rounded by MulDiv.
    const auto h = [&](int v) { return MulDiv(v, unit.width(), 4); };
    const auto v = [&](int value) { return MulDiv(value, unit.height(), 8); };
    EXPECT_EQ(form.size(), QSize(h(180), v(63)));
    EXPECT_EQ(form.Label()->pos(), QPoint(h(8), v(8)));
    EXPECT_EQ(form.Edit()->geometry().topLeft(), QPoint(h(8), v(19)));
    EXPECT_EQ(form.Edit()->width(), h(164));
    EXPECT_EQ(form.OkButton()->geometry(), QRect(h(38), v(41), h(50), v(14)));
    EXPECT_EQ(form.CancelButton()->geometry(), QRect(h(92), v(41), h(50), v(14)));
    EXPECT_EQ(form.OkButton()->text(), QStringLiteral("ОК"));
    EXPECT_EQ(form.CancelButton()->text(), QStringLiteral("Отменить"));
    EXPECT_TRUE(form.OkButton()->isDefault());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Администратор"));
    EXPECT_EQ(form.Label()->text(), QStringLiteral("Пароль:"));
}

TEST(PasswordForm, ShowsTheCallersPasswordCharacter)
{
    TPasswordForm form(QString(), QString(), QLatin1Char('#'));
    EXPECT_EQ(form.Edit()->echoMode(), QLineEdit::Password);
    // The password character is checked through the style hint that the edit's style reports.
    EXPECT_EQ(form.Edit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                              form.Edit()),
              int('#'));
}

struct InputCase
{
    const char* name;
    std::function<void(TPasswordForm&)> act;
    bool confirmed;
};

TEST(InputPassword, ReturnsScrambledBytesOnlyWhenConfirmed)
{
    const QString typed = QStringLiteral("Пароль1");
    const InputCase cases[] = {
        {"ОК", [](TPasswordForm& f) { f.OkButton()->click(); }, true},
        {"Отменить", [](TPasswordForm& f) { f.CancelButton()->click(); }, false},
        {"close box", [](TPasswordForm& f) { f.reject(); }, false},
        {"Esc",
         [](TPasswordForm& f) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&f, &key);
         },
         false},
    };
    for (const InputCase& c : cases) {
        // The hook types the password, performs the case's action and returns the form's result,
        // as if the modal loop had ended.
        ScopedModalHook hook([&](QDialog& dialog) {
            auto& form = dynamic_cast<TPasswordForm&>(dialog);
            form.Edit()->setText(typed);
            c.act(form);
            return form.result();
        });
        const QByteArray result = InputPassword(QStringLiteral("Вход"), QStringLiteral("Пароль:"));
        // Only OK yields bytes: the typed text converted to code page 1251 and then scrambled.
        // Cancel, reject and Escape give an empty array.
        EXPECT_EQ(result.toHex(),
                  c.confirmed ? ScrambleText(platform::ToCp1251(typed)).toHex() : QByteArray())
            << c.name;
    }
}

TEST(InputPassword, NonInteractiveRunCancels)
{
    ScopedDialogMode mode(MessageDialogMode::NonInteractive);
    CapturedSink sink;
    // Without a user the prompt counts as cancelled: the result is empty and one sink line starts
    // with "caption: prompt".
    EXPECT_TRUE(InputPassword(QStringLiteral("Вход"), QStringLiteral("Пароль:")).isEmpty());
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_TRUE(sink.texts[0].startsWith(QStringLiteral("Вход: Пароль:")));
}
