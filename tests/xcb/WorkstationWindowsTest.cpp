// The workstation's windows under a window manager (openbox), as a dispatcher meets them:
// the modal windows stand above the events log, which stays on top, and take a real
// click; a message stands above a notice; the events log opens on its newest row; the map
// title is in its place after the report form.

#include "xcb/ModalDriver.h"
#include "xcb/UserInput.h"
#include "xcb/WindowManager.h"
#include "xcb/WorkstationFixture.h"

#include "support/EventWait.h"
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
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace xcbtest;
using testing_support::WaitUntil;

namespace {

// A dialog that does not come up where a click reaches it fails the run after this: longer
// than the patient waits for the window manager inside it.
constexpr int kDialogRunMs = 3 * testing_support::kPatientWaitMs;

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

    WindowManager manager_;
};

// The X window of a top-level widget as it is now: the platform makes a new one when a
// window's stacking hint changes before it is shown, which the widget's own id misses.
unsigned long NativeId(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->winId() : 0;
}

QPoint Centre(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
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
        EXPECT_TRUE(ClickOnScreen(Centre(*button)));
        QPointer<QWidget> shown(&dialog);
        if (!WaitUntil([&shown] { return !shown || !shown->isVisible(); })) {
            ADD_FAILURE() << "the click did not reach " << dialog.windowTitle().toStdString();
            // The run goes on to the next dialog instead of waiting for this one.
            if (auto* modal = qobject_cast<QDialog*>(shown.data()))
                modal->reject();
        }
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
