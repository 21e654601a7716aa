/*
 * Exercises the message dialog form: button captions, results and widths, how the message is split
 * and laid out, captions and icons by kind, painting, and the non-interactive and modal paths.
 * Most tests build a TMsgDlgForm through MakeForm without showing it and read its geometry. Others
 * call MsgDlg with a ScopedModalHook that acts on the dialog where the modal loop would run, or
 * use ShowAndAct, which runs a real modal loop. ScopedDialogMode and CapturedSink switch a run to
 * non-interactive and collect the line written in place of the dialog.
 */
#include "utils/ui/MsgDlg.h"
#include "utils/DialogTestSupport.h"
#include "utils/PrintQString.h"
#include "utils/ui/SystemIcons.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "utils/ApplicationTitle.h"
#include "utils/ui/DialogFont.h"

using namespace utils;

namespace {

// Builds a form the way MsgDlgCaption does, without showing it.
std::unique_ptr<TMsgDlgForm> MakeForm(const QString& caption, const QString& message, int kind,
                                      TMsgDlgButtons buttons)
{
    auto form = std::make_unique<TMsgDlgForm>();
    form->SetCaption(caption);
    form->SetMessageText(message);
    form->SetDialogType(kind);
    form->CreateButtons(buttons);
    return form;
}

// Pixel size of the dialog font. In the expected heights below, each text line takes this size
// plus 2 pixels.
int FontHeight()
{
    return QFontInfo(DialogFormFont()).pixelSize();
}

} // namespace

// One row of the per-button table: the single bit passed to MsgDlg, the caption expected on its
// button, the modal result a click leaves, and the expected button width.
struct ButtonCase
{
    const char* name;
    TMsgDlgButtons bit;
    const char* caption;
    int result; // mrNone: stays open
    int width;
};

class MsgDlgButtonTest : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P(MsgDlgButtonTest, CaptionResultAndWidth)
{
    const ButtonCase c = GetParam();
    // The hook stands in for the modal loop: it checks the lone button, clicks it and returns the
    // result the click left on the dialog, which MsgDlg then returns.
    ScopedModalHook hook([&](QDialog& dialog) {
        auto& form = dynamic_cast<TMsgDlgForm&>(dialog);
        EXPECT_EQ(form.Buttons().size(), 1u);
        TBitBtn* button = form.ButtonOf(c.bit);
        EXPECT_NE(button, nullptr);
        // Returning -1 avoids dereferencing a missing button; since -1 matches no case's result,
        // the outer check fails as well.
        if (!button)
            return -1;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        // Buttons are never narrower than 75 pixels; longer captions get 95 or 110.
        EXPECT_EQ(button->width(), std::max(75, c.width));
        button->click();
        return dialog.result();
    });
    EXPECT_EQ(MsgDlg(QStringLiteral("Сообщение"), mtConfirmation, c.bit), c.result);
}

// The last argument names each instance after ButtonCase::name, so a failing case reports the
// button it concerns.
INSTANTIATE_TEST_SUITE_P(
    EveryButton, MsgDlgButtonTest,
    ::testing::Values(ButtonCase{"Yes", mbYes, "Да", 6, 75}, ButtonCase{"No", mbNo, "Нет", 7, 75},
                      ButtonCase{"OK", mbOK, "ОК", 1, 75},
                      ButtonCase{"Cancel", mbCancel, "Отменить", 2, 95},
                      ButtonCase{"Abort", mbAbort, "Отказ", 3, 75},
                      ButtonCase{"Retry", mbRetry, "Повторить", 4, 95},
                      ButtonCase{"Ignore", mbIgnore, "Игнорировать", 5, 110},
                      ButtonCase{"All", mbAll, "Для всех", 8, 95},
                      ButtonCase{"NoToAll", mbNoToAll, "Нет для всех", 9, 110},
                      ButtonCase{"YesToAll", mbYesToAll, "Да для всех", 10, 110},
                      ButtonCase{"Help", mbHelp, "Помощь", mrNone, 75}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST(MsgDlgButtons, OkIsWrittenInCyrillic)
{
    // Compared against the explicit code points U+041E U+041A, so a Latin "OK" that looks the same
    // would fail; the test expects table entry 2 to be the OK row.
    EXPECT_EQ(QString::fromUtf8(MsgDlgButtonTable()[2].caption),
              QString(QChar(0x041E)) + QChar(0x041A));
}

TEST(MsgDlgButtons, HelpShowsTheFormsHelpContextAndStaysOpen)
{
    int shown = -1;
    // The handler receives the form's help context. It is reset to empty before the checks, so no
    // later test calls a lambda that holds a reference to this test's local.
    SetMsgDlgHelpHandler([&](int context) { shown = context; });
    auto form = MakeForm(QString(), QStringLiteral("Текст"), mtInformation, mbOK | mbHelp);
    form->SetHelpContext(42);
    form->ButtonOf(mbHelp)->click();
    SetMsgDlgHelpHandler({});
    EXPECT_EQ(shown, 42);
    // Help does not close the form, so its result stays mrNone.
    EXPECT_EQ(form->result(), mrNone);
}

TEST(MsgDlgButtons, RowSharesTheWidestWidthAndIsCentred)
{
    struct Case
    {
        TMsgDlgButtons buttons;
        int width;
    };
    // Each case gives a button set and the width every button in its row should share. The widest
    // caption decides: Yes|NoToAll gives 110 for both buttons.
    for (const Case c : {Case{mbYesNoCancel, 95}, Case{mbOK, 75}, Case{mbOKCancel, 95},
                         Case{mbYes | mbNoToAll, 110}}) {
        auto form = MakeForm(QString(), QStringLiteral("Вопрос"), mtConfirmation, c.buttons);
        const int count = int(form->Buttons().size());
        // Buttons sit 6 pixels apart, so three 95-pixel buttons span (95 + 6) * 3 - 6 = 297 pixels
        // from the first left edge to the last right edge.
        const int row = (c.width + 6) * count - 6;
        const QRect first = form->Buttons().front()->geometry();
        const QRect last = form->Buttons().back()->geometry();
        for (const TBitBtn* button : form->Buttons())
            EXPECT_EQ(button->width(), c.width) << c.buttons;
        EXPECT_EQ(last.right() - first.left() + 1, row);
        // The left and right margins, measured inside the form width, may differ by at most one
        // pixel of rounding.
        EXPECT_LE(std::abs(first.left() - (form->width() - 1 - last.right())), 1) << c.buttons;
    }
}

struct SplitCase
{
    const char* message;
    QStringList lines;
};

TEST(MsgDlgLayout, SplitsTheMessageIntoAtMostTenLines)
{
    // Lines end at \n or \r\n, and a lone \r stays inside its line. A trailing break adds no empty
    // line, an empty message still gives one empty line, and only the first ten lines are kept.
    const SplitCase cases[] = {
        {"один\r\nдва\nтри", {"один", "два", "три"}},
        {"a\rb\nc", {"a\rb", "c"}},
        {"конец\n", {"конец"}},
        {"", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const SplitCase& c : cases) {
        auto form = MakeForm(QString(), QString::fromUtf8(c.message), mtWarning, mbOK);
        EXPECT_EQ(form->Layout().Lines(), c.lines) << c.message;
    }
}

TEST(MsgDlgLayout, EmptyMessageGivesTheBaseHeight)
{
    auto form = MakeForm(QString(), QString(), mtWarning, mbOK);
    // Height and button top with no text. Both grow only past three lines, as the next test
    // checks.
    EXPECT_EQ(form->height(), 84);
    EXPECT_EQ(form->Buttons().front()->y(), 50);
}

TEST(MsgDlgLayout, EachLineBeyondTheThirdAddsALineHeight)
{
    auto three = MakeForm(QString(), QStringLiteral("1\n2\n3"), mtWarning, mbOK);
    auto four = MakeForm(QString(), QStringLiteral("1\n2\n3\n4"), mtWarning, mbOK);
    auto twelve = MakeForm(QString(), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"),
                           mtWarning, mbOK);
    // One line step is the font's pixel size plus 2. Twelve lines are cut to ten, so they add
    // seven steps over the three-line height.
    const int step = FontHeight() + 2;
    EXPECT_EQ(three->height(), 84);
    EXPECT_EQ(four->height(), 84 + step);
    EXPECT_EQ(four->Buttons().front()->y(), 50 + step);
    EXPECT_EQ(twelve->height(), 84 + 7 * step);
}

TEST(MsgDlgLayout, TextBlockIsCentredOnTheIconsMiddle)
{
    for (const QString& message : {QStringLiteral("1"), QStringLiteral("1\n2\n3")}) {
        auto form = MakeForm(QString(), message, mtInformation, mbOK);
        const MsgDlgLayout& layout = form->Layout();
        const int top = layout.LinePos(0).y();
        const int bottom = layout.LinePos(layout.LineCount() - 1).y() + FontHeight() + 2;
        // For both one and three lines, the middle of the line block must lie within a pixel of
        // 24, written as 8 + 16. The first line starts at x = 32 + 8 + 6 = 46.
        EXPECT_LE(std::abs((top + bottom) / 2 - (8 + 16)), 1) << message.toStdString();
        EXPECT_EQ(layout.LinePos(0).x(), 32 + 8 + 6);
    }
}

TEST(MsgDlgLayout, LongCaptionWidensTheDialog)
{
    auto plain = MakeForm(QStringLiteral("Кратко"), QStringLiteral("Да?"), mtConfirmation, mbOK);
    auto wide = MakeForm(QStringLiteral("Очень длинный заголовок окна сообщения программы"),
                         QStringLiteral("Да?"), mtConfirmation, mbOK);
    // A long caption makes the form wider than a short one, and the single button stays centred
    // within one pixel.
    EXPECT_GT(wide->width(), plain->width());
    const QRect button = wide->Buttons().front()->geometry();
    EXPECT_LE(std::abs(button.left() - (wide->width() - 1 - button.right())), 1);
}

TEST(MsgDlgLayout, FormIsCentredOnTheScreen)
{
    auto form = MakeForm(QString(), QStringLiteral("Текст"), mtError, mbOK);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The frame's centre may be up to 8 pixels off horizontally and up to 24 vertically from the
    // primary screen's centre.
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - screen.center().x()), 8);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - screen.center().y()), 24);
}

TEST(MsgDlgKinds, CaptionAndIconByKind)
{
    struct Case
    {
        int kind;
        QString caption;
        bool icon;
    };
    // mtCustom takes its caption from the application title. A title is set here and cleared after
    // the loop so later tests start without one.
    utils::SetApplicationTitle(QStringLiteral("Программа"));
    // Kind 5 is past the known kinds and gets neither a caption nor an icon; mtCustom gets the
    // title but no icon.
    const Case cases[] = {
        {mtWarning, QStringLiteral("Внимание !!!"), true},
        {mtError, QStringLiteral("Ошибка !!!"), true},
        {mtInformation, QStringLiteral("Информация"), true},
        {mtConfirmation, QStringLiteral("Подтвердите"), true},
        {mtCustom, QStringLiteral("Программа"), false},
        {5, QString(), false},
    };
    for (const Case& c : cases) {
        auto form = MakeForm(QString(), QStringLiteral("Текст"), c.kind, mbOK);
        EXPECT_EQ(form->Caption(), c.caption) << c.kind;
        EXPECT_EQ(!form->Icon().isNull(), c.icon) << c.kind;
    }
    utils::SetApplicationTitle(QString());
    // A caption passed in is kept even for a kind that has a caption of its own.
    auto own = MakeForm(QStringLiteral("Свой"), QStringLiteral("Текст"), mtError, mbOK);
    EXPECT_EQ(own->Caption(), QStringLiteral("Свой"));
}

TEST(MsgDlgPaint, DrawsTheLinesWhereTheLayoutPutsThem)
{
    // mtCustom draws no icon, so ink in the text columns comes only from the message.
    auto form = MakeForm(QString(), QStringLiteral("ЖЖЖЖЖЖ"), mtCustom, mbOK);
    QImage image(form->size(), QImage::Format_RGB32);
    form->render(&image);
    // Pixel (2, 2) is taken as the background. inkIn counts pixels that differ from it in rows
    // [top, bottom) across the layout's text width.
    const QRgb background = image.pixel(2, 2);
    const QPoint line = form->Layout().LinePos(0);
    auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = std::max(0, top); y < bottom; ++y)
            for (int x = line.x(); x < line.x() + form->Layout().TextWidth(); ++x)
                ink += image.pixel(x, y) != background;
        return ink;
    };
    EXPECT_GT(inkIn(line.y(), line.y() + FontHeight() + 2), 20);
    // Nothing is drawn in the text columns above the first line, so the text lands at LinePos and
    // not higher.
    EXPECT_EQ(inkIn(0, line.y() - 1), 0);
}

TEST(MsgDlgMode, HeadlessPlatformIsNonInteractiveUnlessOverridden)
{
    EXPECT_TRUE(IsNonInteractive()); // the tests run on the offscreen platform
    {
        // Each ScopedDialogMode overrides the mode only until it goes out of scope.
        ScopedDialogMode mode(MessageDialogMode::Interactive);
        EXPECT_FALSE(IsNonInteractive());
    }
    ScopedDialogMode mode(MessageDialogMode::NonInteractive);
    EXPECT_TRUE(IsNonInteractive());
}

TEST(MsgDlgMode, NonInteractiveAnswersTheDefaultAndWritesTheMessage)
{
    struct Case
    {
        TMsgDlgButtons buttons;
        int result;
        const char* answer;
    };
    // Otherwise the first button of the set answers, and Help never answers. Help|Cancel gives
    // Cancel, while Help alone or an empty set gives mrCancel with the closed-window text.
    const Case cases[] = {
        {mbYes | mbNo, mrYes, "Да"},
        {mbOKCancel, mrOk, "ОК"},
        {mbNo | mbCancel, mrNo, "Нет"},
        {mbAbortRetryIgnore, mrAbort, "Отказ"},
        {mbHelp | mbCancel, mrCancel, "Отменить"},
        {mbHelp, mrCancel, "(окно закрыто)"},
        {0, mrCancel, "(окно закрыто)"},
    };
    ScopedDialogMode mode(MessageDialogMode::NonInteractive);
    for (const Case& c : cases) {
        CapturedSink sink;
        EXPECT_EQ(MsgDlg(QStringLiteral("Нет связи\r\nс контроллером"), mtError, c.buttons),
                  c.result);
        ASSERT_EQ(sink.texts.size(), 1);
        // The written line has the form "caption: message => answer", with the \r\n in the message
        // shown as " | ".
        EXPECT_EQ(sink.texts[0], QStringLiteral("Ошибка !!!: Нет связи | с контроллером => ") +
                                     QString::fromUtf8(c.answer));
    }
}

// A question may open on another button than the first: Enter answers with that one
// (the focused button of the dialog); a bit the set lacks leaves the first. A run without a
// user still answers with the first.
TEST(MsgDlgButtons, AChosenDefaultButtonIsTheOneEnterPresses)
{
    for (const TMsgDlgButtons chosen : {mbNo, mbYes, mbCancel}) {
        TMsgDlgForm form;
        form.CreateButtons(mbYes | mbNo);
        form.SetDefaultButton(chosen);
        // A bit outside the set, mbCancel here, leaves focus on Yes, the first button.
        EXPECT_EQ(form.focusWidget(), form.ButtonOf(chosen == mbCancel ? mbYes : chosen));
        // DefaultResult stays mrYes whichever button has focus, and a non-interactive run answers
        // with it, as checked below.
        EXPECT_EQ(form.DefaultResult(), mrYes);
    }
    ScopedDialogMode mode(MessageDialogMode::NonInteractive);
    CapturedSink sink;
    EXPECT_EQ(ShowMsgDlgFormDefault(QStringLiteral("Зерноскоп"), QStringLiteral("Выйти ?"),
                                    mtConfirmation, mbYes | mbNo, mbNo),
              mrYes);
}

TEST(MsgDlgMode, DefaultSinkIsStandardError)
{
    ScopedDialogMode mode(MessageDialogMode::NonInteractive);
    testing::internal::CaptureStderr();
    const int result =
        MsgDlgCaption(QStringLiteral("Заголовок"), QStringLiteral("Текст"), mtInformation, mbOK);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, mrOk);
    // Standard error receives the same line format, ended by a newline.
    EXPECT_EQ(QString::fromStdString(err), QStringLiteral("Заголовок: Текст => ОК\n"));
}

// Shows a real modal dialog and acts on it once the modal loop runs.
int ShowAndAct(TMsgDlgButtons buttons, const std::function<void(TMsgDlgForm&)>& act)
{
    // Interactive mode is forced so that MsgDlg opens a real modal loop even on the offscreen
    // platform.
    ScopedDialogMode mode(MessageDialogMode::Interactive);
    // A zero-delay timer fires only once the modal loop processes events, so act finds the dialog
    // as the active modal widget. The timer must be queued before MsgDlg blocks.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TMsgDlgForm*>(QApplication::activeModalWidget());
        if (form)
            act(*form);
    });
    // If act does not close the dialog, the guard ends it after five seconds with -100, so the
    // test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->done(-100);
    });
    guard.start(5000);
    return MsgDlg(QStringLiteral("Сохранить?"), mtConfirmation, buttons);
}

TEST(MsgDlgModal, KeysAndCloseBoxGiveTheirResults)
{
    auto escape = [](TMsgDlgForm& form) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &key);
    };
    // Escape gives Cancel when the set has it, otherwise No, otherwise NoToAll. The close box also
    // gives Cancel.
    EXPECT_EQ(ShowAndAct(mbYesNoCancel, escape), mrCancel);
    EXPECT_EQ(ShowAndAct(mbYes | mbNo, escape), mrNo);
    EXPECT_EQ(ShowAndAct(mbYes | mbNoToAll, escape), mrNoToAll);
    EXPECT_EQ(ShowAndAct(mbYesNoCancel, [](TMsgDlgForm& form) { form.close(); }), mrCancel);
    EXPECT_EQ(ShowAndAct(mbYesToAll | mbNoToAll,
                         [](TMsgDlgForm& form) { form.ButtonOf(mbYesToAll)->click(); }),
              mrYesToAll);
}
