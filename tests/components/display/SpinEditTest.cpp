// The spin edit driven through key, focus and mouse events as a user would drive it.
#include "components/display/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

using display::TSpinEdit;

namespace {

// A fresh TSpinEdit for each test, with its beep, error reporter and step signals routed into
// counters, so a test checks numbers and strings instead of sounds or dialogs.
class SpinEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The separator is pinned to a point so results do not follow the system locale; cases
        // that need a comma set it themselves.
        edit.SetDecimalSeparator(QLatin1Char('.'));
        // A refused key or a blocked step shows up as this counter rising by one.
        edit.SetBeep([this] { ++beeps; });
        // Caption and text are joined with a bar, so one string comparison checks both, as the
        // bad-text cases do.
        edit.SetErrorReporter([this](const QString& caption, const QString& text) {
            errors.push_back(caption + QLatin1Char('|') + text);
        });
        QObject::connect(&edit, &TSpinEdit::OnIncrement, [this] { ++increments; });
        QObject::connect(&edit, &TSpinEdit::OnDecrement, [this] { ++decrements; });
    }

    // The press and the release go to the edit through sendEvent, which delivers synchronously, so
    // text and value can be checked straight after the call with no event loop. The text argument
    // is what the edit receives as the typed character; arrows and other keys without one pass
    // none.
    void Key(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(&edit, &release);
    }
    // A digit gets its own key code, Qt::Key_0 plus its value (for '7', Qt::Key_7). Any other
    // character, whether a sign, a separator or a letter, goes as Qt::Key_unknown carrying the
    // character, so the edit has to judge it by its text alone.
    void Type(const QString& text)
    {
        for (const QChar c : text)
            Key(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
    }
    // The "\r" text is character 13, which the value rules let through even with the editor
    // disabled.
    void Enter() { Key(Qt::Key_Return, QStringLiteral("\r")); }
    // Selecting and deleting through the line edit's own calls skips the key handling. The text is
    // emptied without confirming anything, and the accepted value stays in force, which the Escape
    // and refused-text checks rely on.
    void Clear()
    {
        edit.selectAll();
        edit.del();
    }

    TSpinEdit edit;
    int beeps = 0;
    int increments = 0;
    int decrements = 0;
    QStringList errors;
};

} // namespace

// A new edit shows "0" with step 1 and typing allowed. Its arrow button is 15 pixels wide and 5
// shorter than the edit.
TEST_F(SpinEditTest, StartsAtZeroWithDefaultBounds)
{
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    EXPECT_EQ(edit.AcceptedValue(), 0.0);
    EXPECT_EQ(edit.Increment(), 1.0);
    EXPECT_TRUE(edit.EditorEnabled());
    EXPECT_EQ(edit.Button()->size(), QSize(15, edit.height() - 5));
}

// Equal bounds switch clamping off, so 1000000 stands with 0..0. With 1..247, 300 drops to 247 and
// -5 rises to 1. "007" comes back as "7" and "2.50" as "2.5", because the confirmed text is
// rewritten from the number.
TEST_F(SpinEditTest, EnterConfirmsTypedTextThroughTheBounds)
{
    struct Case
    {
        double min, max;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, 0, "1000000", "1000000"}, {1, 247, "300", "247"}, {1, 247, "007", "7"},
        {1, 247, "-5", "1"},          {0, 0, "2.50", "2.5"},
    };
    for (const Case& c : cases) {
        edit.SetMinValue(c.min);
        edit.SetMaxValue(c.max);
        Clear();
        Type(QString::fromLatin1(c.typed));
        Enter();
        EXPECT_EQ(edit.text(), QString(c.shown)) << c.typed;
        EXPECT_EQ(edit.AcceptedValue(), QString(c.shown).toDouble()) << c.typed;
        // Confirming leaves the cursor at the start with nothing selected.
        EXPECT_EQ(edit.cursorPosition(), 0);
        EXPECT_FALSE(edit.hasSelectedText());
    }
    // An out-of-range number is clamped, not reported, so none of these cases is an error.
    EXPECT_TRUE(errors.isEmpty());
}

// From 246 the first Up reaches 247 and the second is clamped back to 247. OnIncrement still fires
// for both, so the count is 2 while the value moved once.
TEST_F(SpinEditTest, UpAtTheUpperBoundStaysAndStillFiresIncrement)
{
    edit.SetMinValue(1);
    edit.SetMaxValue(247);
    edit.SetValue(246);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(edit.AcceptedValue(), 247);
    EXPECT_EQ(edit.text(), QStringLiteral("247"));
    EXPECT_EQ(increments, 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(edit.AcceptedValue(), 246);
    EXPECT_EQ(decrements, 1);
}

// Both characters are taken as the separator, while typing and when read. On Enter the text is
// rewritten with the configured one: "1.5" typed with ',' set comes back as "1,5", and "12,5" with
// '.' set comes back as "12.5".
TEST_F(SpinEditTest, TheCommaAndThePointAreBothTheDecimalSeparator)
{
    struct Case
    {
        char separator;
        const char* typed;
        double value;
        const char* shown;
    } cases[] = {
        {',', "1.5", 1.5, "1,5"}, {',', "12,5", 12.5, "12,5"},    {'.', "12,5", 12.5, "12.5"},
        {'.', "1.5", 1.5, "1.5"}, {',', "-0.25", -0.25, "-0,25"},
    };
    for (const Case& c : cases) {
        edit.SetDecimalSeparator(QLatin1Char(c.separator));
        Clear();
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.typed)) << "nothing refused";
        Enter();
        EXPECT_DOUBLE_EQ(edit.AcceptedValue(), c.value) << c.typed;
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Neither the other separator nor the minus sign beeps or is reported.
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(errors.isEmpty());
}

// A step reads the typed, unconfirmed text rather than the accepted value. The 5 plus a typed 9
// makes "59", and Up gives 59 + 1 = 60, which becomes the accepted value.
TEST_F(SpinEditTest, AStepAddsToWhatWasTyped)
{
    edit.SetValue(5);
    // Moves the cursor to the end without selecting, so the typed 9 is appended to "5" instead of
    // replacing it.
    edit.end(false);
    Type(QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("59"));
    Key(Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("60"));
    EXPECT_EQ(edit.AcceptedValue(), 60);
    EXPECT_EQ(increments, 1);

    edit.SetDecimalSeparator(QLatin1Char(','));
    edit.SetIncrement(0.1);
    Clear();
    Type(QStringLiteral("1,26"));
    // The button's handler is called directly with the button as sender; 1,26 + 0,1 gives 1,36.
    edit.Button()->OnUpClick(edit.Button()); // the arrow button, not the key
    EXPECT_EQ(edit.text(), QStringLiteral("1,36"));
    // In binary floating point 1.26 + 0.1 is not exactly 1.36, hence the tolerance.
    EXPECT_NEAR(edit.AcceptedValue(), 1.36, 1e-12);
    Clear();
    // Typed with a point while the comma is set, it is still read as 1.26. Down gives 1.16, shown
    // with a comma.
    Type(QStringLiteral("1.26"));
    Key(Qt::Key_Down);
    EXPECT_EQ(edit.text(), QStringLiteral("1,16"));
    EXPECT_TRUE(errors.isEmpty());
}

// The typed "17" is never confirmed, so Escape puts back the text of the accepted 42.
TEST_F(SpinEditTest, EscapeRestoresTheAcceptedValue)
{
    edit.SetValue(42);
    Clear();
    Type(QStringLiteral("17"));
    Key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(edit.text(), QStringLiteral("42"));
    EXPECT_EQ(edit.AcceptedValue(), 42);
}

// Bounds are 3..10 with 7 in force. Empty text, a letter from another alphabet (let through while
// typing, caught when read) and "1-2" each bring exactly one report, and the text goes back to
// "7".
TEST_F(SpinEditTest, BadTextIsReportedAndRefused)
{
    edit.SetMinValue(3);
    edit.SetMaxValue(10);
    edit.SetValue(7);
    struct Case
    {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "Ошибка ввода|\"\" не является числом !"},
        {"1ж", "Ошибка ввода|\"1ж\" не является числом !"}, // letters of another alphabet pass
        {"1-2", "Ошибка ввода|\"1-2\" не является числом !"},
    };
    for (const Case& c : cases) {
        errors.clear();
        Clear();
        Type(QString::fromUtf8(c.typed));
        Enter();
        ASSERT_EQ(errors.size(), 1) << c.typed;
        EXPECT_EQ(errors.front(), QString::fromUtf8(c.message));
        // Never read as another number: the value in force stays.
        EXPECT_EQ(edit.text(), QStringLiteral("7"));
        EXPECT_EQ(edit.AcceptedValue(), 7);
    }
    // Asked for the confirmed value (as a panel's OK does), bad text gives none.
    errors.clear();
    Clear();
    Type(QStringLiteral("1ж"));
    // For bad text ConfirmedValue returns an empty optional, reports once and restores the text,
    // as Enter does.
    EXPECT_FALSE(edit.ConfirmedValue());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    Clear();
    // With '.' set, "8,5" still reads as 8.5, which lies inside 3..10, so it is returned without a
    // report.
    Type(QStringLiteral("8,5"));
    EXPECT_EQ(edit.ConfirmedValue(), 8.5);
}

// With typing off, each printable character and Backspace is refused with one beep, and paste, cut
// and Delete leave "5" as it is. The arrows still step, and turning typing back on lets paste
// through.
TEST_F(SpinEditTest, EditorDisabledRefusesTypingPasteAndCutButArrowsWork)
{
    edit.SetValue(5);
    edit.SetEditorEnabled(false);
    edit.end(false);
    for (const QString& typed : {QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("ж"),
                                 QStringLiteral("Ё"), QStringLiteral("\b")}) {
        const int before = beeps;
        // Backspace goes with its own key code and "\b"; the rest go as unknown keys carrying only
        // their text.
        Key(typed == QStringLiteral("\b") ? Qt::Key_Backspace : Qt::Key_unknown, typed);
        EXPECT_EQ(beeps, before + 1) << typed.toStdString();
    }
    EXPECT_EQ(edit.text(), QStringLiteral("5"));

    // The clipboard holds "77" so that a paste which got through would show in the text.
    QApplication::clipboard()->setText(QStringLiteral("77"));
    edit.selectAll();
    Key(Qt::Key_V, {}, Qt::ControlModifier);
    edit.selectAll();
    Key(Qt::Key_X, {}, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("5"));

    // Stepping works with typing off: 5 + 1 = 6. The step itself makes 6 the accepted value, so
    // neither Enter nor Escape changes the text afterwards.
    Key(Qt::Key_Up);
    EXPECT_EQ(edit.AcceptedValue(), 6);
    Enter();
    EXPECT_EQ(edit.text(), QStringLiteral("6"));
    Key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(edit.text(), QStringLiteral("6"));

    edit.SetEditorEnabled(true);
    edit.selectAll();
    Key(Qt::Key_V, {}, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("77"));
}

// Read-only blocks stepping entirely. The Up key, the Down key and a direct UpClick with the edit
// as sender each beep once, three in all, and neither step signal fires.
TEST_F(SpinEditTest, ReadOnlyArrowsBeepWithoutChangingTheValue)
{
    edit.SetValue(10);
    edit.SetReadOnly(true);
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    edit.UpClick(&edit);
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(edit.AcceptedValue(), 10);
    EXPECT_EQ(increments + decrements, 0);
}

// OnChange is emitted only when the shown text changes. Setting 0 over the initial "0" emits
// nothing, and the second SetValue(2) repeats the text already shown.
TEST_F(SpinEditTest, ChangeNotificationOnlyWhenTheTextDiffers)
{
    int changes = 0;
    QObject::connect(&edit, &TSpinEdit::OnChange, [&] { ++changes; });
    edit.SetValue(0);
    EXPECT_EQ(changes, 0);
    edit.SetValue(2);
    edit.SetValue(2);
    EXPECT_EQ(changes, 1);
}

// Focus lost to a popup keeps the unconfirmed "500". Focus lost by Tab confirms it, clamping 500
// to the upper bound 100.
TEST_F(SpinEditTest, LeavingForAnotherControlConfirmsButAPopupDoesNot)
{
    edit.SetMinValue(0);
    edit.SetMaxValue(100);
    Clear();
    Type(QStringLiteral("500"));
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(&edit, &popup);
    EXPECT_EQ(edit.text(), QStringLiteral("500"));
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &tab);
    EXPECT_EQ(edit.text(), QStringLiteral("100"));
    EXPECT_EQ(edit.AcceptedValue(), 100);
}

// A height below the least one is raised to GetMinHeight. With the 3-D frame, the button sits 3
// pixels from the right at y 2 and is 5 shorter than the edit: x = 80 - 15 - 3 = 62, height 40 - 5
// = 35. Without the frame, the button fills the full height against the right edge at x = 80 - 15
// = 65.
TEST_F(SpinEditTest, KeepsItsMinimumHeightAndTheButtonAtTheRight)
{
    edit.show();
    edit.resize(80, 3);
    EXPECT_EQ(edit.height(), edit.GetMinHeight());
    edit.resize(80, 40);
    EXPECT_EQ(edit.Button()->geometry(), QRect(80 - 15 - 3, 2, 15, 35));
    edit.SetCtl3D(false);
    EXPECT_EQ(edit.Button()->geometry(), QRect(65, 0, 15, 40));
    // The expected least heights are written out as sums, 22 and 28.
    EXPECT_EQ(display::SpinEditMinHeight(16, 13, 1), 13 + 3 + 4 + 2);
    EXPECT_EQ(display::SpinEditMinHeight(10, 20, 1), 20 + 2 + 4 + 2);
}

// Arrow buttons stay inside the edit, at its right edge, however and whenever the edit
// is sized: before it is first shown, below its least height, by a layout that widens it
// later.
TEST(SpinEditArrows, StayInsideTheEditAtItsRightEdge)
{
    // Each case lists sizes applied one after another and says whether the parent is shown before
    // them. The parent is shown afterwards in every case and pending events are processed, so a
    // layout that runs late has had its turn before the arrows are checked.
    struct Case
    {
        const char* name;
        QList<QSize> sizes; // given one after the other
        bool shownFirst;
    };
    const Case cases[] = {
        {"too low before shown", {{60, 18}}, false},
        {"too low, then widened by a layout", {{60, 18}, {120, 18}}, false},
        {"too low while shown", {{60, 18}}, true},
        {"tall enough before shown", {{90, 40}}, false},
        {"narrowed after shown", {{140, 30}, {70, 30}}, true},
    };
    for (const Case& c : cases) {
        QWidget parent;
        // The edit is owned by the stack parent and destroyed with it at the end of each
        // iteration.
        auto* edit = new TSpinEdit(&parent);
        if (c.shownFirst)
            parent.show();
        for (const QSize& size : c.sizes)
            edit->resize(size);
        parent.show();
        QCoreApplication::processEvents();
        const QRect arrows = edit->Button()->geometry();
        EXPECT_TRUE(edit->rect().contains(arrows)) << c.name;
        EXPECT_GE(edit->height(), edit->GetMinHeight()) << c.name;
        // Right-aligned inside the 3-D frame; nothing left empty beside the arrows.
        EXPECT_LE(edit->width() - (arrows.x() + arrows.width()), 5) << c.name;
        // Even the 18-pixel-high cases, which are below the least height, must leave arrows taller
        // than 8 pixels.
        EXPECT_GT(arrows.height(), 8) << c.name;
        EXPECT_TRUE(edit->Button()->isVisible()) << c.name;
        // The text keeps clear of the arrows.
        EXPECT_GE(edit->textMargins().right(), arrows.width()) << c.name;
    }
}

// Decimals limits the typed fraction. With 0 a whole number is wanted, though "23,0" passes as 23.
// With 2, "0,125" is refused but "0,15" and "1.31" are taken. With -1 there is no limit. The value
// column of refused rows is unused.
TEST_F(SpinEditTest, AValueWithMoreDecimalsThanTheFieldTakesIsRefusedAsBadTextIs)
{
    // A field stored in a column of whole numbers, or of two decimals: a longer fraction is
    // never rounded or cut, so what is shown is what is stored.
    struct Case
    {
        int decimals;
        const char* typed;
        const char* message; // nothing: taken as typed
        double value;
    } cases[] = {
        {0, "23,7", "\"23,7\" не является целым числом !", 0},
        {0, "-2.5", "\"-2.5\" не является целым числом !", 0},
        {0, "23", nullptr, 23},
        {0, "23,0", nullptr, 23},
        {2, "0,125", "\"0,125\": допускается не более 2 знаков после запятой !", 0},
        {2, "0,15", nullptr, 0.15},
        {2, "1.31", nullptr, 1.31},
        {1, "1,25", "\"1,25\": допускается не более 1 знака после запятой !", 0},
        {-1, "0,125", nullptr, 0.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit.SetDecimals(c.decimals);
        // Putting 7 in force before each case lets refused rows check that the text is restored to
        // it.
        edit.SetValue(7);
        errors.clear();
        Clear();
        Type(QString::fromUtf8(c.typed));
        const std::optional<double> confirmed = edit.ConfirmedValue();
        if (c.message) {
            EXPECT_FALSE(confirmed);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors.front(),
                      QStringLiteral("Ошибка ввода|") + QString::fromUtf8(c.message));
            EXPECT_EQ(edit.text(), QStringLiteral("7"));
            EXPECT_EQ(edit.AcceptedValue(), 7);
        } else {
            EXPECT_TRUE(errors.isEmpty());
            ASSERT_TRUE(confirmed);
            EXPECT_DOUBLE_EQ(*confirmed, c.value);
        }
    }
    // Enter and a step confirm through the same rule.
    edit.SetDecimals(0);
    edit.SetValue(7);
    errors.clear();
    Clear();
    Type(QStringLiteral("8.5"));
    Enter();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    Clear();
    Type(QStringLiteral("8.5"));
    // Up on refused text reports it, which is the second report. It then steps from the accepted 7
    // and gives 8, unlike the 59 + 1 taken from readable text.
    Key(Qt::Key_Up);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(edit.text(), QStringLiteral("8"));
}
