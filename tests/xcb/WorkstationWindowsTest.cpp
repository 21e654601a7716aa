// The workstation's windows under a window manager (openbox), as a dispatcher meets them:
// the modal windows stand above the events log, which stays on top, and take a real
// click; a message stands above a notice; a dialog Qt opens on its own stays on the screen
// with its owner when the log is minimised; a dialog closed after the dispatcher went to
// another program and back leaves its owner active; the link program's password prompt
// opens above the log; the events log opens on its newest row; the map title is in its
// place after the report form.

#include "xcb/ModalDriver.h"
#include "xcb/OtherProgram.h"
#include "xcb/ScreenWindows.h"
#include "xcb/UserInput.h"
#include "xcb/WindowManager.h"
#include "xcb/WorkstationFixture.h"

#include "support/EventWait.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/ProgramProcesses.h"
#include "utils/UserMessage.h"
#include "utils/ui/Notice.h"
#include "utils/ui/SystemIcons.h"
#include "workstation/model/PlantModel.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/ui/EventsLogForm.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/Silage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

using namespace xcbtest;
using testing_support::WaitUntil;

namespace {

class WorkstationWindows : public WorkstationFixture
{
protected:
    void BeforeCreate() override { ASSERT_TRUE(manager_.Start()); }
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        if (!HasFatalFailure())
            LogIn(QStringLiteral("Петров"));
    }
    void TearDown() override
    {
        WorkstationFixture::TearDown();
        manager_.Stop();
    }

    ws::TEventsLogForm& OpenEventsLog() { return xcbtest::OpenEventsLog(*form_); }

    // "Работа с отчётами" on the first object of the map, shown; null when it did not come.
    ws::TReportForm* OpenReportForm()
    {
        ws::TSilage* silage = FirstShownObject(*form_);
        if (!silage) {
            ADD_FAILURE() << "no object with a suspension on the map";
            return nullptr;
        }
        QTest::mouseClick(silage, Qt::LeftButton, Qt::NoModifier, silage->rect().center());
        ws::TReportForm* reports = form_->ReportForm();
        Click(*form_->ReportsBtn());
        if (!WaitUntil([reports] {
                return reports->isVisible() && reports->windowHandle()->isExposed();
            })) {
            ADD_FAILURE() << "the report form did not come up";
            return nullptr;
        }
        return reports;
    }

    WindowManager manager_;
};

// A real click on the dialog's button, which is to close it.
void ClickToClose(QWidget& dialog, const QAbstractButton& button)
{
    EXPECT_TRUE(ClickOnScreen(Centre(button)));
    QPointer<QWidget> shown(&dialog);
    if (!WaitUntil([&shown] { return !shown || !shown->isVisible(); })) {
        ADD_FAILURE() << "the click did not reach " << dialog.windowTitle().toStdString();
        // The run goes on to the next dialog instead of waiting for this one.
        if (auto* modal = qobject_cast<QDialog*>(shown.data()))
            modal->reject();
    }
}

// What a user at the screen finds with a dialog while `cover` (a window that stays on top)
// is shown: the dialog stacked above it and its button taking a real click there. The
// button lies under the cover when the dialog is not above it, so the click proves it.
DialogAction ClickAboveWindow(const QWidget& cover, const QString& caption)
{
    return [&cover, caption](QWidget& dialog) {
        QAbstractButton* button = FindButton(dialog, caption);
        ASSERT_NE(button, nullptr) << caption.toStdString();
        EXPECT_TRUE(cover.frameGeometry().contains(Centre(*button)))
            << "the button is not under the window that stays on top";
        EXPECT_TRUE(WaitUntil([&] { return StackedAbove(NativeId(dialog), NativeId(cover)); }))
            << dialog.windowTitle().toStdString() << " under " << cover.windowTitle().toStdString();
        ClickToClose(dialog, *button);
    };
}

// The dialog's own state says it stays above others, as the windows it must not lie under.
void ExpectStaysAbove(QWidget& dialog)
{
    EXPECT_TRUE(StaysAbove(NativeId(dialog))) << dialog.windowTitle().toStdString();
}

// Puts a window's middle on a point of the screen.
void CentreOn(QWidget& window, QPoint point)
{
    QRect frame = window.frameGeometry();
    frame.moveCenter(point);
    window.move(frame.topLeft());
    EXPECT_TRUE(WaitUntil([&] { return window.frameGeometry().center() == point; }));
}

// With the events log open (it stays on top) over the middle of the screen, where the
// messages open: the password prompt of "Панель установок", the wrong password's message
// and the main window's close question each open above the log and take a real click.
TEST_F(WorkstationWindows, EveryModalWindowOpensAboveTheEventsLogAndTakesAClick)
{
    ws::TEventsLogForm& log = OpenEventsLog();
    ASSERT_TRUE(StaysAbove(NativeId(log)));
    CentreOn(log, form_->screen()->geometry().center());

    ModalDriver settings;
    settings.Expect(QStringLiteral("Вызов панели установок"),
                    {ExpectStaysAbove, ClickAboveWindow(log, QStringLiteral("Отменить"))});
    settings.Expect(ws::kWorkstationTitle,
                    {ExpectStaysAbove, ClickAboveWindow(log, QStringLiteral("ОК"))});
    settings.Run([this] { Click(*form_->findChild<QPushButton*>(QStringLiteral("SettingsBtn"))); },
                 kDialogRunMs);
    EXPECT_TRUE(settings.Done()) << settings.Report().toStdString();
    EXPECT_FALSE(form_->findChild<QWidget*>(QStringLiteral("SettingsPanel"))->isVisible());

    ModalDriver close;
    close.Expect(ws::kWorkstationTitle,
                 {ExpectStaysAbove, ClickAboveWindow(log, QStringLiteral("Нет"))});
    close.Run([this] { RequestWindowClose(*form_); }, kDialogRunMs);
    EXPECT_TRUE(close.Done()) << close.Report().toStdString();
    EXPECT_TRUE(log.isVisible());
    ExpectAlive();
}

// A modal window the program's own routines do not show (a question a file dialog asks on
// its own) stands above the events log as well.
TEST_F(WorkstationWindows, AModalWindowShownByAnyOtherPathOpensAboveTheEventsLog)
{
    ws::TEventsLogForm& log = OpenEventsLog();
    // Over the middle of the main form, where the question opens.
    CentreOn(log, form_->frameGeometry().center());
    ModalDriver question;
    question.Expect(QStringLiteral("Сохранить как"), {ClickAboveWindow(log, QStringLiteral("No"))});
    question.Run(
        [this] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Сохранить как"),
                            QStringLiteral("Файл уже есть. Заменить?"),
                            QMessageBox::Yes | QMessageBox::No, form_.get());
            box.button(QMessageBox::No)->setText(QStringLiteral("No"));
            box.exec();
        },
        kDialogRunMs);
    EXPECT_TRUE(question.Done()) << question.Report().toStdString();
    ExpectAlive();
}

// A start-up error while the notice "Запуск программы связи с ЗУК" stands (it stays on
// top): the message opens above the notice and takes a click where the notice is.
TEST_F(WorkstationWindows, AMessageOpensAboveANotice)
{
    utils::NoticeWindow* notice = utils::ShowNotice(
        ws::kWorkstationTitle, QStringLiteral("Запуск программы связи с ЗУК"), utils::IDI_ASTERISK);
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(WaitUntil([notice] { return notice->windowHandle()->isExposed(); }));
    ASSERT_TRUE(StaysAbove(NativeId(*notice)));

    ModalDriver message;
    message.Expect(ws::kWorkstationTitle,
                   {[notice](QWidget& dialog) {
                        // The notice over the message's button, wherever the two stand.
                        CentreOn(*notice, Centre(*FindButton(dialog, QStringLiteral("ОК"))));
                    },
                    ExpectStaysAbove, ClickAboveWindow(*notice, QStringLiteral("ОК"))});
    message.Run(
        [] {
            utils::MsgDlgCaption(ws::kWorkstationTitle,
                                 QStringLiteral("Файл Cultures.dat слишком велик."), utils::mtError,
                                 utils::mbOK);
        },
        kDialogRunMs);
    EXPECT_TRUE(message.Done()) << message.Report().toStdString();
    utils::HideNotice(notice);
}

// A notice that comes while a message is open (the link program restarted by a poll)
// stays under the message.
TEST_F(WorkstationWindows, ANoticeShownDuringAMessageStaysUnderIt)
{
    utils::NoticeWindow* notice = nullptr;
    ModalDriver message;
    message.Expect(ws::kWorkstationTitle,
                   {[&notice](QWidget& dialog) {
                        notice = utils::ShowNotice(ws::kWorkstationTitle,
                                                   QStringLiteral("Запуск программы связи с ЗУК"),
                                                   utils::IDI_ASTERISK);
                        ASSERT_NE(notice, nullptr);
                        ASSERT_TRUE(
                            WaitUntil([notice] { return notice->windowHandle()->isExposed(); }));
                        CentreOn(*notice, Centre(*FindButton(dialog, QStringLiteral("ОК"))));
                    },
                    [&notice](QWidget& dialog) {
                        if (notice)
                            ClickAboveWindow(*notice, QStringLiteral("ОК"))(dialog);
                    }});
    message.Run(
        [] {
            utils::MsgDlgCaption(ws::kWorkstationTitle, QStringLiteral("Нет связи с ЗУК."),
                                 utils::mtError, utils::mbOK);
        },
        kDialogRunMs);
    EXPECT_TRUE(message.Done()) << message.Report().toStdString();
    utils::HideNotice(notice);
}

// The button of a dialog's button box (Qt's own dialogs caption it in the user's language).
QAbstractButton* BoxButton(const QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        QAbstractButton* button = box->button(which);
        if (button && button->isVisible())
            return button;
    }
    return nullptr;
}

// The tool button of the window's action captioned one of `texts`; null when none.
QWidget* ToolButton(const QWidget& window, const QStringList& texts)
{
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!texts.contains(action->text().remove(u'&')))
            continue;
        for (QToolBar* bar : window.findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(action); button && button->isVisible())
                return button;
    }
    return nullptr;
}

// Runs an action once the step that holds it has ended: it opens a dialog of its own
// inside the dialog's handling (the file dialog's message), which the driver then meets.
DialogAction Later(DialogAction action)
{
    return [action](QWidget& dialog) {
        QPointer<QWidget> shown(&dialog);
        QTimer::singleShot(0, &dialog, [action, shown] {
            if (shown)
                action(*shown);
        });
    };
}

// The dispatcher minimises the events log from its title bar while the dialog is open:
// the dialog, above the log until then, stays on the screen and takes a real click on
// its button `which`.
DialogAction MinimiseTheLogThenClick(QWidget& log, QDialogButtonBox::StandardButton which)
{
    return [&log, which](QWidget& dialog) {
        const std::string title = dialog.windowTitle().toStdString();
        EXPECT_TRUE(WaitUntil([&] { return StackedAbove(NativeId(dialog), NativeId(log)); }))
            << title << " under the events log";
        ASSERT_TRUE(Iconify(NativeId(log)));
        ASSERT_TRUE(WaitUntil([&log] { return !Viewable(NativeId(log)); }))
            << "the events log was not minimised";
        // Whatever the window manager does with the log's windows has been done by now.
        QTest::qWait(300);
        EXPECT_TRUE(Viewable(NativeId(dialog))) << title << " hidden with the events log";
        QAbstractButton* button = BoxButton(dialog, which);
        ASSERT_NE(button, nullptr) << title;
        ClickToClose(dialog, *button);
    };
}

void RestoreTheLog(QWidget& log)
{
    log.showNormal();
    EXPECT_TRUE(WaitUntil([&log] { return Viewable(NativeId(log)) && !log.isMinimized(); }));
}

// Qt's own modal windows that the program does not show itself: the print dialog the
// preview's "Печать" opens, and the message of the file dialog for a name that is not
// there ("Файл не найден"). The events log minimised from its title bar while one is open
// leaves it on the screen, and it and then its owner take real clicks.
TEST_F(WorkstationWindows, QtsOwnDialogsStayOnTheScreenWhenTheEventsLogIsMinimised)
{
    ws::TEventsLogForm& log = OpenEventsLog();
    ws::TReportForm* shown = OpenReportForm();
    ASSERT_NE(shown, nullptr);
    ws::TReportForm& reports = *shown;
    ASSERT_TRUE(log.isVisible());
    const auto button = [&reports](const char* name) {
        return reports.findChild<QPushButton*>(QString::fromLatin1(name));
    };

    {
        SCOPED_TRACE("the preview's print dialog");
        Click(*button("PrintReportBtn"));
        ASSERT_TRUE(reports.PrintSettingPanel()->isVisible());
        reports.SelectBuildBox()->setCurrentIndex(1);
        // The events log stays on top of the program's other windows: the preview is raised
        // above it as it comes up, and a click before that, on a busy machine, lands on the log.
        const auto clickTool = [&log](const QStringList& texts) {
            return [texts, &log](QWidget& preview) {
                QWidget* tool = ToolButton(preview, texts);
                ASSERT_NE(tool, nullptr) << texts.join(u'/').toStdString();
                EXPECT_TRUE(WaitUntil([&] {
                    return !Viewable(NativeId(log)) ||
                           StackedAbove(NativeId(preview), NativeId(log));
                })) << "the preview under the events log";
                EXPECT_TRUE(ClickOnScreen(Centre(*tool)));
            };
        };
        double zoom = 0;
        ModalDriver preview;
        preview.Expect(QStringLiteral("Просмотр отчёта"),
                       {clickTool({QStringLiteral("Печать"), QStringLiteral("Print")})}, true);
        // The print dialog, or the file dialog where the printer is a PDF file.
        preview.Expect(QString(), {MinimiseTheLogThenClick(log, QDialogButtonBox::Cancel)});
        preview.Expect(QStringLiteral("Просмотр отчёта"),
                       {[&zoom](QWidget& shown) {
                            zoom = shown.findChild<QPrintPreviewWidget*>()->zoomFactor();
                        },
                        clickTool({QStringLiteral("Увеличить"), QStringLiteral("Zoom in")}),
                        [&zoom](QWidget& shown) {
                            auto* page = shown.findChild<QPrintPreviewWidget*>();
                            EXPECT_TRUE(WaitUntil([&] { return page->zoomFactor() > zoom; }))
                                << "the preview refuses clicks";
                        },
                        Key(Qt::Key_Escape)});
        preview.Run([&] { Click(*button("PreviewBtn")); }, kDialogRunMs);
        EXPECT_TRUE(preview.Done()) << preview.Report().toStdString();
        RestoreTheLog(log);
    }
    {
        SCOPED_TRACE("the file dialog's message");
        ModalDriver open;
        open.Expect(QStringLiteral("Открыть копию"),
                    {Type(QStringLiteral("Tmax_нет_такой.rbf")), Later(Key(Qt::Key_Return))}, true);
        // The message has the file dialog's title.
        open.Expect(
            QStringLiteral("Открыть копию"),
            {[](QWidget& message) { EXPECT_NE(qobject_cast<QMessageBox*>(&message), nullptr); },
             MinimiseTheLogThenClick(log, QDialogButtonBox::Ok)});
        open.Expect(QStringLiteral("Открыть копию"), {[](QWidget& dialog) {
                        QAbstractButton* cancel = BoxButton(dialog, QDialogButtonBox::Cancel);
                        ASSERT_NE(cancel, nullptr);
                        ClickToClose(dialog, *cancel);
                    }});
        open.Run([&] { Click(*button("OpenReportBtn")); }, kDialogRunMs);
        EXPECT_TRUE(open.Done()) << open.Report().toStdString();
        RestoreTheLog(log);
    }
    ExpectAlive();
}

// With the events log open and another program's window over `owner`, the dialog `open`
// brings up goes to the other program and back, then `answer` closes it: `owner` is the
// active window again, above the other program, and stays so.
void ExpectOwnerActiveAfterDialog(QWidget& owner, const std::function<void()>& open,
                                  const QString& title, DialogAction answer)
{
    ExpectOwnerActiveAfterDialogs(owner, open, [&](ModalDriver& driver, const DialogAction& visit) {
        driver.Expect(title, {ExpectStaysAbove, visit, std::move(answer)});
    });
}

// "Панель установок": the password prompt answered after a visit to another program leaves
// the main form active, with the settings panel open above the other program.
TEST_F(WorkstationWindows, ThePasswordPromptGivesTheFocusBackToTheMainForm)
{
    OpenEventsLog();
    ExpectOwnerActiveAfterDialog(
        *form_, [this] { Click(*form_->findChild<QPushButton*>(QStringLiteral("SettingsBtn"))); },
        QStringLiteral("Вызов панели установок"),
        KeysAtScreen(QStringLiteral("demo"), {QStringLiteral("Return")}));
    EXPECT_TRUE(form_->findChild<QWidget*>(QStringLiteral("SettingsPanel"))->isVisible());
    ExpectAlive();
}

// "Панель установок" refused: the message "Указанный пароль не является паролем
// администратора." after a wrong password or a cancelled prompt, closed after a visit to
// another program, leaves the main form active, whether the events log is open or not. The
// prompt has gone as the message shows, and no window of the program is active then.
TEST_F(WorkstationWindows, TheRefusedPasswordsMessageGivesTheFocusBackToTheMainForm)
{
    struct Case
    {
        const char* name;
        bool log;
        DialogAction answer; // to the password prompt
        DialogAction close;  // of the message
    };
    const Case cases[] = {
        {"a wrong password, its message's button", false,
         KeysAtScreen(QStringLiteral("wrong"), {QStringLiteral("Return")}),
         Press(QStringLiteral("ОК"))},
        {"the prompt cancelled, its message's close box", false,
         KeysAtScreen(QString(), {QStringLiteral("Escape")}), CloseWindow()},
        {"a wrong password, Enter, with the events log", true,
         KeysAtScreen(QStringLiteral("wrong"), {QStringLiteral("Return")}),
         KeysAtScreen(QString(), {QStringLiteral("Return")})},
        {"the prompt cancelled, its message's button, with the events log", true,
         KeysAtScreen(QString(), {QStringLiteral("Escape")}), Press(QStringLiteral("ОК"))},
    };
    QPushButton* settings = form_->findChild<QPushButton*>(QStringLiteral("SettingsBtn"));
    ASSERT_NE(settings, nullptr);
    bool logShown = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.log && !logShown) {
            OpenEventsLog();
            logShown = true;
        }
        ExpectOwnerActiveAfterDialogs(
            *form_, [settings] { Click(*settings); },
            [&c](ModalDriver& driver, const DialogAction& visit) {
                driver.Expect(QStringLiteral("Вызов панели установок"), {c.answer});
                driver.Expect(ws::kWorkstationTitle, {visit, c.close});
            });
        EXPECT_FALSE(form_->findChild<QWidget*>(QStringLiteral("SettingsPanel"))->isVisible());
    }
    ExpectAlive();
}

// The report form's "Открыть" file dialog closed with Esc after a visit to another program
// leaves "Работа с отчётами" active.
TEST_F(WorkstationWindows, TheFileDialogGivesTheFocusBackToTheReportForm)
{
    OpenEventsLog();
    ws::TReportForm* shown = OpenReportForm();
    ASSERT_NE(shown, nullptr);
    ws::TReportForm& reports = *shown;
    ExpectOwnerActiveAfterDialog(
        reports,
        [&reports] { Click(*reports.findChild<QPushButton*>(QStringLiteral("OpenReportBtn"))); },
        QStringLiteral("Открыть копию"), KeysAtScreen(QString(), {QStringLiteral("Escape")}));
    ExpectAlive();
}

// Counts the mouse presses that reach a window of this process.
class PressCounter : public QObject
{
public:
    explicit PressCounter(const QWidget& window) : window_(window)
    {
        qApp->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_)
            ++count;
        return false;
    }

private:
    const QWidget& window_;
};

// The link program started beside the workstation, a process that cannot see the events
// log: its administrator password prompt opens above the log, which stays on top of every
// window, and takes a real click and the keys there.
TEST_F(WorkstationWindows, TheLinkProgramsPasswordPromptOpensAboveTheEventsLog)
{
    ws::TEventsLogForm& log = OpenEventsLog();
    // The log in the screen's bottom right corner, the link program's form in the top left:
    // the right click that opens its menu reaches it.
    const QRect screen = form_->screen()->geometry();
    CentreOn(log, screen.bottomRight() -
                      QPoint(log.frameGeometry().width() / 2, log.frameGeometry().height() / 2));

    // A runtime folder of its own: the link program does not find this workstation and
    // runs as it does when a user starts it.
    const QString runtime = plant_.TempPath(QStringLiteral("link-runtime"));
    ASSERT_TRUE(testsupport::MakePrivateRuntimeFolder(runtime));
    QProcessEnvironment env =
        testing_support::ProgramEnvironment(runtime, testing_support::ProgramScreen::OnScreen);
    env.insert("ZUK_LOGO_MS", "0");
    testing_support::KeepUserFoldersIn(env, plant_.TempPath(QString()));
    testing_support::ProgramProcesses programs;
    QProcess* zuk = programs.Start(QStringLiteral(ZUKDEMO_PATH), plant_.Folder(), env);
    ScreenWindow link =
        WaitForWindow(QStringLiteral("Интерфейс с ЗУК"), testing_support::kProgramWaitMs);
    ASSERT_NE(link.id, 0u) << zuk->readAllStandardError().toStdString();
    ASSERT_TRUE(Xdotool({QStringLiteral("windowmove"), QString::number(link.id),
                         QStringLiteral("0"), QStringLiteral("0")}));
    ASSERT_TRUE(WaitUntil([&link] {
        const std::vector<ScreenWindow> shown = FindWindows(link.title);
        if (shown.empty() || shown.front().geometry.topLeft().x() > 20)
            return false;
        link = shown.front();
        return true;
    }));
    const QPoint menuSpot(700, 100);
    ASSERT_FALSE(log.frameGeometry().contains(link.geometry.topLeft() + menuSpot));
    ASSERT_TRUE(Activate(link.id));

    // "Режим администратора", the menu's first item. The window manager keeps popups of
    // its own on the screen: the menu is the one more.
    const int popups = MappedPopups();
    ASSERT_TRUE(ClickAt(link, menuSpot, 3));
    ASSERT_TRUE(WaitUntil([popups] { return MappedPopups() > popups; }));
    ASSERT_TRUE(SendKeys({QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(WaitUntil([popups] { return MappedPopups() == popups; }));
    const QString passwordTitle = QStringLiteral("Интерфейс с ЗУК : Администратор");
    const ScreenWindow prompt = WaitForWindow(passwordTitle);
    ASSERT_NE(prompt.id, 0u);

    // The log over the prompt's middle: the prompt stays above it.
    CentreOn(log, prompt.geometry.center());
    EXPECT_TRUE(StaysAbove(prompt.id));
    EXPECT_TRUE(WaitUntil([&] { return StackedAbove(prompt.id, NativeId(log)); }))
        << "the password prompt under the events log";
    const PressCounter onLog(log);
    ASSERT_TRUE(ClickOnScreen(prompt.geometry.center()));
    ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
                         QStringLiteral("demo")}));
    ASSERT_TRUE(SendKeys({QStringLiteral("Return")}));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(passwordTitle).empty(); }))
        << "the password prompt took no keys";
    EXPECT_EQ(onLog.count, 0) << "the click meant for the prompt reached the events log";
    ExpectAlive();
}

// The newest row of the log is the current one and lies inside the grid's view.
void ExpectOnNewestRow(const ws::TEventsLogForm& log)
{
    QTableView* grid = log.Grid();
    const int rows = log.Model()->rowCount();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(grid->currentIndex().row(), rows - 1);
    const QRect newest = grid->visualRect(log.Model()->index(rows - 1, 0));
    EXPECT_TRUE(grid->viewport()->rect().contains(newest))
        << "newest row at " << newest.y() << ", view " << grid->viewport()->height();
}

// After the log has been maximised, restored and closed, and after it was closed while
// showing old rows, it opens again on its newest row, with new events and without.
TEST_F(WorkstationWindows, TheEventsLogOpensOnItsNewestRowEveryTime)
{
    // More events than the window shows at once.
    for (int i = 0; i < 120; ++i)
        form_->EventsLog()->WriteEvent('O', QStringLiteral("Событие %1").arg(i));
    ws::TEventsLogForm& log = OpenEventsLog();
    ExpectOnNewestRow(log);

    for (const bool newEvents : {false, true}) {
        SCOPED_TRACE(newEvents ? "with new events" : "without new events");
        log.showMaximized();
        ASSERT_TRUE(WaitUntil([&log] { return log.isMaximized(); }));
        ASSERT_TRUE(WaitUntil([&log] { return log.width() > 1200; }));
        log.showNormal();
        ASSERT_TRUE(WaitUntil([&log] { return !log.isMaximized() && log.width() < 1200; }));
        QTest::qWait(200);
        RequestWindowClose(log);
        ASSERT_TRUE(WaitUntil([&log] { return !log.isVisible(); }));
        if (newEvents)
            form_->EventsLog()->WriteEvent('O', QStringLiteral("Новое событие"));
        OpenEventsLog();
        QTest::qWait(200);
        ExpectOnNewestRow(log);
    }

    // The dispatcher went back to old rows and closed it.
    log.Grid()->setCurrentIndex(log.Model()->index(0, 0));
    log.Grid()->verticalScrollBar()->setValue(0);
    RequestWindowClose(log);
    ASSERT_TRUE(WaitUntil([&log] { return !log.isVisible(); }));
    OpenEventsLog();
    QTest::qWait(200);
    ExpectOnNewestRow(log);
    ExpectAlive();
}

// The map title as placed on the plant map: its parent and where it is on the screen.
struct TitlePlace
{
    QWidget* parent = nullptr;
    QRect global;
    bool operator==(const TitlePlace&) const = default;
};

TitlePlace PlaceOf(const QWidget& title)
{
    return {title.parentWidget(), QRect(title.mapToGlobal(QPoint(0, 0)), title.size())};
}

// "Работа с отчётами", then back with "Общая план-схема", three times: "Выбран: …" is where
// it was before, never moved into the map.
TEST_F(WorkstationWindows, TheMapTitleIsInItsPlaceAfterEveryReturnFromTheReportForm)
{
    ws::TSilage* silage = FirstShownObject(*form_);
    ASSERT_NE(silage, nullptr);
    QTest::mouseClick(silage, Qt::LeftButton, Qt::NoModifier, silage->rect().center());
    auto* title = form_->findChild<QLabel*>(QStringLiteral("MapTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->text().startsWith(QStringLiteral("Выбран: ")));
    // A temperature alarm: the warning panel with its counter stands at the end of the
    // button row, and goes to the report form with the dispatcher.
    form_->Core()->Alarms.RaiseAlarm(0, true, true);
    auto* warning = form_->findChild<QWidget*>(QStringLiteral("WarningPanel"));
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(WaitUntil([warning] { return warning->isVisible(); }));
    QTest::qWait(300);
    const TitlePlace before = PlaceOf(*title);
    ASSERT_EQ(before.parent, form_.get());

    ws::TReportForm& reports = *form_->ReportForm();
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(testing::Message() << "return " << pass);
        Click(*form_->ReportsBtn());
        ASSERT_TRUE(WaitUntil(
            [&reports] { return reports.isVisible() && reports.windowHandle()->isExposed(); }));
        QTest::qWait(300);
        Click(*reports.findChild<QPushButton*>(QStringLiteral("FactoryMapBtn")));
        ASSERT_TRUE(WaitUntil([&] {
            return !reports.isVisible() && form_->isVisible() && form_->windowHandle()->isExposed();
        }));
        // Whatever the program does after the return has happened by then.
        QTest::qWait(500);
        EXPECT_TRUE(warning->isVisible());
        const TitlePlace after = PlaceOf(*title);
        EXPECT_TRUE(after == before)
            << "title at " << after.global.x() << "," << after.global.y() << " in "
            << after.parent->objectName().toStdString() << ", was at " << before.global.x() << ","
            << before.global.y() << " in " << before.parent->objectName().toStdString();
        EXPECT_TRUE(title->isVisible());
    }
    ExpectAlive();
}

} // namespace
