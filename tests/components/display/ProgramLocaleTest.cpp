// The programs show and read numbers with the decimal comma whatever the system locale.
#include "utils/ProgramLocale.h"
#include "components/display/NumericFont.h"
#include "components/display/SpinEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Each instance runs under one system locale and then switches to the program locale. Both tests
// expect a decimal comma whatever the starting locale is.
class ProgramLocaleTest : public ::testing::TestWithParam<QLocale>
{
protected:
    void SetUp() override
    {
        // The system locale the program starts under (LANG=C, en_US, de_DE, ...).
        QLocale::setDefault(GetParam());
        utils::UseProgramLocale();
    }
    // saved_ is built by QLocale's default constructor, so it holds the default locale as it was
    // before SetUp changed it.
    void TearDown() override { QLocale::setDefault(saved_); }

    QLocale saved_;
};

// Sends one key press for each character, then a Return key release.
void TypeInto(QWidget& w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&w, &press);
    }
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&w, &enter);
}

TEST_P(ProgramLocaleTest, SpinEditReadsAndShowsTheComma)
{
    display::TSpinEdit edit;
    int beeps = 0;
    // Counts beeps so the test can check that no typed text was rejected.
    edit.SetBeep([&beeps] { ++beeps; });
    // Clears the text so the typed characters replace it instead of being added to it.
    edit.selectAll();
    edit.del();
    TypeInto(edit, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(edit.AcceptedValue(), 12.5);
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    // The point typed for the comma is read as it is meant.
    edit.selectAll();
    edit.del();
    // A typed point is accepted as the decimal separator, but the shown text uses the comma.
    TypeInto(edit, QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(edit.AcceptedValue(), 1.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1,5"));
    EXPECT_EQ(beeps, 0);
}

TEST_P(ProgramLocaleTest, AxisLabelsPrintTheComma)
{
    display::TNumericFont font;
    font.SetFloatFormat(display::efFixed);
    font.SetDigits(1);
    // With one digit, -2.5 is printed with a comma under every locale in the list.
    EXPECT_EQ(font.String(-2.5), QStringLiteral("-2,5"));
}

INSTANTIATE_TEST_SUITE_P(SystemLocales, ProgramLocaleTest,
                         ::testing::Values(QLocale::c(),
                                           QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::German, QLocale::Germany)),
                         [](const ::testing::TestParamInfo<QLocale>& info) {
                             // The locale name becomes the suffix of each test instance's name.
                             return info.param.name().toStdString(); // "C", "en_US", "de_DE"
                         });

} // namespace
