#include "link/ui/ZUKInterfaceForm.h"

#include "link/engine/SuspensionTable.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukMapFile.h"
#include "link/ui/PaintPacer.h"
#include "link/ui/SynopticForm.h"
#include "link/ui/ZUKMapForm.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zuk {

TZUKInterfaceForm::TZUKInterfaceForm(const QString& baseFolder, QWidget* parent)
    : QWidget(parent), baseFolder_(baseFolder), poll_(ctx_),
      localLog_(baseFolder, [this] { return ctx_.now(); })
{
    setWindowTitle(kLinkTitle);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(735, 326);
    setToolTip(kLinkTitle);

    ctx_.view = this;
    poll_.setDataFilePath(dataFilePath());
    poll_.exchange().SetTransport(&transport_);
    connect(&transport_, &CommTransport::ProblemChanged, this, [this] { update(); });
    ZUK.SetReadTimeout(kDefaultReadTimeout);
    poll_.SetPollPeriod(kDefaultRequPeriod);

    LoadIcons();

    // Before the controls: setting them up already shows values through it.
    paintPacer_ = new PaintPacer(this, kPollPaintIntervalMs);
    paintPacer_->SetBeforePaint([this] { ShowHeldValues(); });
    BuildControls();
    BuildMenu();
    BuildTray();

    qApp->installEventFilter(this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TZUKInterfaceForm::~TZUKInterfaceForm()
{
    qApp->removeEventFilter(this);
}

QString TZUKInterfaceForm::settingsPath() const
{
    return QDir(baseFolder_).filePath(QString::fromLatin1(kSettingsFileName));
}

QString TZUKInterfaceForm::dataFolder() const
{
    return QDir(baseFolder_).filePath(QString::fromLatin1(kDataFolderName));
}

QString TZUKInterfaceForm::dataFilePath() const
{
    return QDir(dataFolder()).filePath(QString::fromLatin1(kDataFileName));
}

QString TZUKInterfaceForm::mapFilePath() const
{
    return QDir(baseFolder_).filePath(QString::fromLatin1(kMapFileName));
}

// ---- Start-up -------------------------------------------------------------------------

void TZUKInterfaceForm::FormCreate()
{
    standalone_ = !platform::WindowExists(kWorkstationTitle);
    if (standalone_) {
        RestoreItem->setVisible(false);
        IconItem->setVisible(false);
    }

    // A file too large to be a settings file, or one that cannot be read, reads as empty:
    // the program says so and runs on the defaults (no controllers), as without a
    // settings file.
    const platform::IniFile ini(settingsPath());
    for (const QString& problem : {ini.UnreadableText(), ini.OversizeText()}) {
        if (!problem.isEmpty()) {
            ShowError(problem);
            break;
        }
    }
    settings_ = LoadLinkSettings(settingsPath());
    if (settings_.com != 0)
        SetCOMItems[settings_.com - 1]->setChecked(true);
    ZUK.SetPortDevicePattern(PortDevicePattern(platform::IniFile(settingsPath())));
    ApplyPortSetting(settings_.com);
    ZUK.SetReadTimeout(uint32_t(settings_.readTimeout));
    poll_.SetPollPeriod(settings_.startupPollPeriod());
    ctx_.settings = settings_.engine;
    ProgressBar1->setRange(0, std::max(1, settings_.deviceCount));
    (settings_.engine.sensorAlign == 0 ? saFirstItem : saLastItem)->setChecked(true);

    QDir().mkpath(dataFolder());
    // Without the suspension table every suspension has no sensors to read: the user is
    // told once, and so is the exchange log when it is on.
    if (QString reason; !LoadSuspensionLevels(dataFolder(), ctx_.levels, &reason)) {
        const QString problem = SuspensionTableProblemText(reason);
        localLog_.Notice(problem);
        ShowWarning(problem);
    }
    // The registry's store is not used when a file of it would hold the start or may not
    // be read: told once.
    if (const QString refused = platform::Registry().RefusedText(); !refused.isEmpty())
        ShowWarning(refused);
    remoteLog_.ReadStored();

    ApplyDeviceList(ctx_.devices, settings_.devices);
    QString error;
    if (!CreateDataFile(dataFilePath(), &error))
        ShowError(error);
    for (const ConfiguredDevice& d : settings_.devices)
        if (!d.invalidText.isEmpty())
            utils::MsgDlgCaption(kLinkTitle, InvalidAddressText(d.invalidText), utils::mtError,
                                 utils::mbOK);

    LoadZUKMap(ctx_.map, mapFilePath());
    // The simulator is on from the start: what the cycles learn begins with it.
    ctx_.simulator.enabled = true;
    CheckBox2->setChecked(true);
    ApplyUnattendedStart();
}

void TZUKInterfaceForm::ApplyUnattendedStart()
{
    // A run nobody attends (a benchmark, a scripted check) may start on the line and with
    // both exchange logs on, as an administrator would set them.
    if (qEnvironmentVariable("ZUK_SIMULATOR") == QLatin1String("0"))
        CheckBox2->setChecked(false);
    if (qEnvironmentVariableIntValue("ZUK_EXCHANGE_LOGS") != 0) {
        cbLocalLog->setChecked(true);
        cbLocalLogClick();
        cbRemoteLog->setChecked(true);
        cbRemoteLogClick();
    }
}

void TZUKInterfaceForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TZUKInterfaceForm::FormActivate()
{
    if (standalone_) {
        if (synoptic_)
            synoptic_->show();
    } else {
        RestoreItem->setEnabled(true);
        IconItem->setEnabled(false);
        IconItemClick();
    }
    poll_.Timer1OnTick();
}

// ---- Closing --------------------------------------------------------------------------

void TZUKInterfaceForm::closeEvent(QCloseEvent* event)
{
    if (ending_) {
        event->accept();
        return;
    }
    event->ignore();
    FormClose();
}

void TZUKInterfaceForm::FormClose()
{
    if (ending_)
        return;
    switch (DecideClose(standalone_, platform::WindowExists(kWorkstationTitle), poll_.polling())) {
    case CloseDecision::HideToTray:
        IconItemClick();
        break;
    case CloseDecision::EndAfterCycle:
        poll_.RequestStop();
        break;
    case CloseDecision::EndNow:
        poll_.RequestStop();
        EndProgram();
        break;
    }
}

void TZUKInterfaceForm::CloseNow()
{
    // The cycle has ended after a stop request.
    QTimer::singleShot(0, this, [this] { EndProgram(); });
}

void TZUKInterfaceForm::EndProgram()
{
    if (ending_)
        return;
    ending_ = true;
    poll_.StopPollTimer();
    ZUK.StopComm();
    localLog_.Close();
    remoteLog_.Deactivate();
    if (Tray)
        Tray->hide();
    if (synoptic_)
        synoptic_->hide();
    hide();
    QCoreApplication::exit(0);
}

// ---- Administrator mode and settings --------------------------------------------------

// ---- The suspension map, the keys and the mouse ---------------------------------------

void TZUKInterfaceForm::ToZUKMapFormBtnClick()
{
    TZUKMapForm form(ctx_.map, mapFilePath(), dataFolder(), typeViewsEnabled_, this);
    StopBtn->click();
    utils::RunModalDialog(form, utils::mrCancel, form.windowTitle());
    StartBtn->click();
}

void TZUKInterfaceForm::SaveMap(bool createWhenMissing)
{
    const MapSaveResult r = SaveZUKMap(ctx_.map, mapFilePath(), createWhenMissing);
    if (!r.ok)
        ShowError(r.error);
}

void TZUKInterfaceForm::RequestPoll()
{
    if (deferredPoll_.request(poll_.polling()))
        poll_.Timer1OnTick();
}

void TZUKInterfaceForm::FormKeyDown(int key)
{
    if (key == Qt::Key_CapsLock)
        ctx_.simulator.shortCircuit = !ctx_.simulator.shortCircuit;
    setWindowTitle(MainFormCaption(ctx_.simulator.shortCircuit));
}

bool TZUKInterfaceForm::eventFilter(QObject* watched, QEvent* event)
{
    // The form sees the keys of all its controls first; a key that travels up from a
    // control to its parents is taken once.
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && !key->isAutoRepeat() &&
            (widget == QApplication::focusWidget() || widget == this))
            FormKeyDown(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

void TZUKInterfaceForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        PopupMenu1->popup(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

// ---- The engine's view ----------------------------------------------------------------

void TZUKInterfaceForm::ExchangeDone(const ExchangeRecord& record)
{
    localLog_.Write(record);
    remoteLog_.Send(record);
}

void TZUKInterfaceForm::LineEvent(double time, const QString& text)
{
    localLog_.WriteEvent(time, text);
}

void TZUKInterfaceForm::ShowWarning(const QString& text)
{
    utils::MsgDlgCaption(kLinkTitle, text, utils::mtWarning, utils::mbOK);
}

void TZUKInterfaceForm::ShowError(const QString& text)
{
    utils::MsgDlgCaption(kLinkTitle, text, utils::mtError, utils::mbOK);
}

void TZUKInterfaceForm::SynopticChannelRead(int deviceIndex, int channel)
{
    if (synoptic_ && synoptic_->isVisible())
        synoptic_->ChannelRead(deviceIndex, channel);
}

void TZUKInterfaceForm::SynopticRefresh()
{
    if (synoptic_)
        synoptic_->RefreshReadings();
}

void TZUKInterfaceForm::EnableMapTypeViews()
{
    typeViewsEnabled_ = true;
}

} // namespace zuk
