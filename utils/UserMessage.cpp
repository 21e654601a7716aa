/*
 * Implements the message entry points around a replaceable presenter. When one is installed it
 * shows each message; otherwise MsgDlgCaption writes a single line to standard error and returns
 * the default answer. The button table maps each bit of a button set to its caption and modal
 * result, and the default answer is the first set bit other than help.
 */
#include "utils/UserMessage.h"

#include "utils/ApplicationTitle.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>

namespace utils {

namespace {

struct ButtonText
{
    const char* caption;
    int modalResult;
};

// The table is indexed by bit number, so its order must match the mb constants: entry n is the
// button of 1 << n.
constexpr std::array<ButtonText, kMsgDlgButtonCount> kButtons{{
    {"Да", mrYes},
    {"Нет", mrNo},
    {"ОК", mrOk},
    {"Отменить", mrCancel},
    {"Отказ", mrAbort},
    {"Повторить", mrRetry},
    {"Игнорировать", mrIgnore},
    {"Для всех", mrAll},
    {"Нет для всех", mrNoToAll},
    {"Да для всех", mrYesToAll},
    {"Помощь", mrNone},
}};
constexpr int kHelpBit = 10;

MessagePresenter& Presenter()
{
    // A function-local static is built on first use, whatever order the other static objects start
    // in.
    static MessagePresenter presenter;
    return presenter;
}

// The lowest set bit wins: for mbYesNoCancel it is bit 0, Yes. A set holding only mbHelp, or no
// bits, gives -1.
int FirstAnsweringBit(TMsgDlgButtons buttons)
{
    for (int bit = 0; bit < kMsgDlgButtonCount; ++bit)
        if ((buttons & (1u << bit)) && bit != kHelpBit)
            return bit;
    return -1;
}

} // namespace

const char* MsgDlgButtonCaption(int bit)
{
    return bit >= 0 && bit < kMsgDlgButtonCount ? kButtons[size_t(bit)].caption : "";
}

int MsgDlgButtonResult(int bit)
{
    return bit >= 0 && bit < kMsgDlgButtonCount ? kButtons[size_t(bit)].modalResult : mrNone;
}

QString MsgDlgKindCaption(int kind)
{
    switch (kind) {
    case mtWarning:
        return QStringLiteral("Внимание !!!");
    case mtError:
        return QStringLiteral("Ошибка !!!");
    case mtInformation:
        return QStringLiteral("Информация");
    case mtConfirmation:
        return QStringLiteral("Подтвердите");
    default:
        return {};
    }
}

int MsgDlgDefaultResult(TMsgDlgButtons buttons)
{
    const int bit = FirstAnsweringBit(buttons);
    return bit < 0 ? mrCancel : MsgDlgButtonResult(bit);
}

QString MsgDlgNonInteractiveText(const QString& caption, const QString& message,
                                 TMsgDlgButtons buttons)
{
    const int bit = FirstAnsweringBit(buttons);
    const QString answer =
        bit < 0 ? QStringLiteral("(окно закрыто)") : QString::fromUtf8(MsgDlgButtonCaption(bit));
    QString text = message;
    // Folding CRLF first gives one " | " per Windows line break, instead of leaving a carriage
    // return before it.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    return caption + QLatin1String(": ") + text + QLatin1String(" => ") + answer;
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter)
{
    // The replaced presenter is moved out and returned, so a caller can reinstall it later.
    MessagePresenter old = std::move(Presenter());
    Presenter() = std::move(presenter);
    return old;
}

int MsgDlgCaption(const QString& caption, const QString& message, int kind, TMsgDlgButtons buttons,
                  int helpContext)
{
    // An empty std::function tests false, so after an empty presenter is installed, messages go to
    // standard error.
    if (const MessagePresenter& presenter = Presenter())
        return presenter(caption, message, kind, buttons, helpContext);
    // No window to show it in: the message goes to standard error.
    QString shown = caption;
    if (shown.isEmpty())
        shown = kind == mtCustom ? ApplicationTitle() : MsgDlgKindCaption(kind);
    // The text is converted to the local 8-bit encoding for the console.
    std::fprintf(stderr, "%s\n",
                 MsgDlgNonInteractiveText(shown, message, buttons).toLocal8Bit().constData());
    return MsgDlgDefaultResult(buttons);
}

int MsgDlg(const QString& message, int kind, TMsgDlgButtons buttons, int helpContext)
{
    return MsgDlgCaption(QString(), message, kind, buttons, helpContext);
}

} // namespace utils
