#pragma once
// Drives the modal dialogs of the programs on a real X server. A test lists what a user
// does with each dialog that is to open (click a button, press Esc, close the window),
// then does what opens the first one: clicks the real button or menu item, whose handler
// runs the dialog's own exec(). The driver acts from a timer inside that modal loop,
// once the dialog is on the screen, and records what it met.
//
//   xcbtest::ModalDriver driver;
//   driver.Expect(u"Администратор", {xcbtest::Type(u"demo"), xcbtest::Press(u"ОК")});
//   driver.Run([&] { xcbtest::ChooseMenuItem(*menu, u"Режим администратора"); });
//   EXPECT_TRUE(driver.Done()) << driver.Report();

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <Qt>

#include <functional>
#include <vector>

class QWidget;

namespace xcbtest {

// One thing a user does with a shown dialog.
using DialogAction = std::function<void(QWidget& dialog)>;

// Clicks the dialog's button with this caption (ampersands left out).
DialogAction Press(const QString& caption);
// A key on the dialog's focus widget: Esc, Enter.
DialogAction Key(Qt::Key key);
// Types into the dialog's focus widget.
DialogAction Type(const QString& text);
// Replaces the focus widget's text (select all, then type).
DialogAction Retype(const QString& text);
// The window's close from outside (WM_DELETE_WINDOW through the X server).
DialogAction CloseWindow();

// The usual ways to close a dialog, named for test tables: its button, Esc, the window.
struct CloseWay
{
    const char* name;
    DialogAction action;
};
std::vector<CloseWay> CloseWays(const QString& button);

class ModalDriver
{
public:
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // The next modal dialog to open: its title contains `title` (any title when empty);
    // the actions run on it in order once it is shown. Unless `staysOpen`, it must have
    // closed after them.
    ModalDriver& Expect(const QString& title, std::vector<DialogAction> actions,
                        bool staysOpen = false);
    // Runs `open`, which is to bring up the first expected dialog (it blocks in the dialog's
    // exec() while the driver works), and then lets events run until every expected dialog
    // has been handled or `timeoutMs` has passed. A dialog left open at the end is
    // closed (and counted as a failure), so that a test never hangs on it.
    void Run(const std::function<void()>& open, int timeoutMs = 60000);

    // Every expected dialog came, in order, and closed as expected.
    bool Done() const;
    // What happened, for the failure message.
    QString Report() const;
    // The titles of the dialogs met, in order.
    const QStringList& Titles() const { return titles_; }

private:
    struct Step
    {
        QString title;
        std::vector<DialogAction> actions;
        bool staysOpen = false;
    };

    void Poll();
    void Act(QPointer<QWidget> dialog, const Step& step);
    void CloseStray(const QString& why);

    std::vector<Step> steps_;
    size_t next_ = 0;
    int acting_ = 0;
    // The dialog a step left open on purpose: a later step may act on it again.
    QPointer<QWidget> keptOpen_;
    // The dialogs that are to have closed by the end of the run.
    std::vector<std::pair<QPointer<QWidget>, QString>> toClose_;
    QStringList titles_;
    QStringList problems_;
    QTimer timer_;
};

} // namespace xcbtest
