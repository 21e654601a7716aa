#include "xcb/ModalDriver.h"

#include "support/EventWait.h"
#include "xcb/UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QWindow>
#include <gtest/gtest.h>

namespace xcbtest {

namespace {

const char* const kDrivenProperty = "xcbtestDriven";
constexpr int kPollMs = 20;

// Ready for a user: on the screen and holding the keyboard. A dialog's focus widget is
// chosen when its window becomes active, which the X server tells some time after the
// window is exposed; keys sent before that reach the dialog, not its field, and are lost.
bool ReadyForInput(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() &&
           w->isActiveWindow();
}

} // namespace

DialogAction Press(const QString& caption)
{
    return [caption](QWidget& dialog) {
        QAbstractButton* button = FindButton(dialog, caption);
        if (!button) {
            ADD_FAILURE() << "no button \"" << caption.toStdString() << "\" in \""
                          << dialog.windowTitle().toStdString() << "\"";
            return;
        }
        Click(*button);
    };
}

DialogAction Key(Qt::Key key)
{
    return [key](QWidget& dialog) { PressKey(dialog, key); };
}

DialogAction Type(const QString& text)
{
    return [text](QWidget& dialog) { TypeText(dialog, text); };
}

DialogAction Retype(const QString& text)
{
    return [text](QWidget& dialog) {
        PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
        TypeText(dialog, text);
    };
}

DialogAction CloseWindow()
{
    return [](QWidget& dialog) {
        RequestWindowClose(dialog);
        // The close arrives through the X server; wait until it has been handled.
        QPointer<QWidget> guard(&dialog);
        testing_support::WaitUntil([guard] { return !guard || !guard->isVisible(); });
    };
}

std::vector<CloseWay> CloseWays(const QString& button)
{
    return {{"button", Press(button)}, {"Esc", Key(Qt::Key_Escape)}, {"window", CloseWindow()}};
}

ModalDriver::ModalDriver()
{
    timer_.setInterval(kPollMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
}

ModalDriver::~ModalDriver()
{
    timer_.stop();
}

ModalDriver& ModalDriver::Expect(const QString& title, std::vector<DialogAction> actions,
                                 bool staysOpen)
{
    steps_.push_back({title, std::move(actions), staysOpen});
    return *this;
}

void ModalDriver::Poll()
{
    if (next_ >= steps_.size() || acting_ > 0)
        return;
    QWidget* dialog = QApplication::activeModalWidget();
    if (!ReadyForInput(dialog))
        return;
    if (dialog->property(kDrivenProperty).toBool() && dialog != keptOpen_)
        return; // closing, or its exec() has not returned yet
    const Step& step = steps_[next_++];
    titles_ << dialog->windowTitle();
    if (!dialog->windowTitle().contains(step.title)) {
        problems_ << QStringLiteral("expected a dialog titled \"%1\", met \"%2\"")
                         .arg(step.title, dialog->windowTitle());
        next_ = steps_.size();
        CloseStray(QString());
        return;
    }
    dialog->setProperty(kDrivenProperty, true);
    // A dialog left open stays available to later steps until one acts on it again (a
    // dialog it opened may come in between).
    if (dialog == keptOpen_)
        keptOpen_.clear();
    // The actions run from a timer of their own: one of them may open a nested dialog and
    // block in its exec(), and this poll timer must go on meanwhile.
    ++acting_;
    QPointer<QWidget> guard(dialog);
    QTimer::singleShot(0, &timer_, [this, guard, step] { Act(guard, step); });
}

void ModalDriver::Act(QPointer<QWidget> dialog, const Step& step)
{
    for (const DialogAction& action : step.actions) {
        if (!dialog) {
            problems_ << QStringLiteral("\"%1\" was gone before all its actions").arg(step.title);
            break;
        }
        action(*dialog);
    }
    if (step.staysOpen) {
        if (!dialog || !dialog->isVisible())
            problems_
                << QStringLiteral("\"%1\" closed, though it was to stay open").arg(step.title);
        keptOpen_ = dialog;
    } else {
        toClose_.emplace_back(dialog, step.title);
    }
    --acting_;
}

void ModalDriver::Run(const std::function<void()>& open, int timeoutMs)
{
    // A dialog that never closes must not hang the test: after the time-out whatever is
    // still modal is closed, and the run fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog,
                     [this] { CloseStray(QStringLiteral("time-out")); });
    watchdog.start(timeoutMs);
    timer_.start();
    open();
    testing_support::WaitUntil([this] { return next_ >= steps_.size() && acting_ == 0; },
                               timeoutMs);
    // The last dialogs close once their exec() returns.
    testing_support::WaitUntil([this] {
        for (const auto& [dialog, title] : toClose_)
            if (dialog && dialog->isVisible())
                return false;
        return true;
    });
    timer_.stop();
    watchdog.stop();
    if (next_ < steps_.size())
        problems_ << QStringLiteral("the dialog \"%1\" never opened").arg(steps_[next_].title);
    for (const auto& [dialog, title] : toClose_)
        if (dialog && dialog->isVisible())
            problems_ << QStringLiteral("\"%1\" stayed open").arg(title);
    CloseStray(QString());
}

void ModalDriver::CloseStray(const QString& why)
{
    for (int guard = 0; guard < 10; ++guard) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (!why.isEmpty())
            problems_ << QStringLiteral("%1: closed \"%2\"").arg(why, w->windowTitle());
        else
            problems_ << QStringLiteral("left open: \"%1\"").arg(w->windowTitle());
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->hide();
    }
}

bool ModalDriver::Done() const
{
    return next_ >= steps_.size() && problems_.isEmpty();
}

QString ModalDriver::Report() const
{
    return QStringLiteral("dialogs met: [") + titles_.join(QStringLiteral(", ")) +
           QStringLiteral("]; problems: [") + problems_.join(QStringLiteral("; ")) +
           QStringLiteral("]");
}

} // namespace xcbtest
