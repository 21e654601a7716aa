#include "link/ui/ZUKInterfaceForm.h"

#include "components/display/LEDDisplay.h"
#include "components/display/LEDTimeDisplay.h"
#include "components/display/SpinEdit.h"
#include "link/engine/Frames.h"
#include "link/engine/SuspensionTable.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukMapFile.h"
#include "link/ui/DeviceRow.h"
#include "link/ui/InputNumber.h"
#include "link/ui/LinkPictures.h"
#include "link/ui/PaintPacer.h"
#include "link/ui/SynopticForm.h"
#include "link/ui/ZUKMapForm.h"
#include "platform/IniFile.h"
#include "platform/WindowPresence.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PasswordInput.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>

namespace zuk {

namespace {

// The port, the poll timer and the engine's settings, as the settings menu's table sees them.
class FormRunningSettings : public RunningLinkSettings
{
public:
    FormRunningSettings(TComm32e& port, PollCycle& poll, LinkSettings& engine)
        : port_(port), poll_(poll), engine_(engine)
    {}
    int ReadTimeout() const override { return int(port_.ReadTimeout()); }
    void SetReadTimeout(int ms) override { port_.SetReadTimeout(uint32_t(ms)); }
    int PollPeriod() const override { return poll_.PollPeriod(); }
    void SetPollPeriod(int ms) override { poll_.SetPollPeriod(ms); }
    LinkSettings& Engine() override { return engine_; }

private:
    TComm32e& port_;
    PollCycle& poll_;
    LinkSettings& engine_;
};

int IconSlot(LinkIcon icon)
{
    return static_cast<int>(icon);
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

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

    icons_[IconSlot(LinkIcon::Application)] = LoadLinkIcon(LinkIcon::Application, baseFolder_);
    icons_[IconSlot(LinkIcon::Connection)] = LoadLinkIcon(LinkIcon::Connection, baseFolder_);
    icons_[IconSlot(LinkIcon::Alarm)] = LoadLinkIcon(LinkIcon::Alarm, baseFolder_);
    setWindowIcon(icons_[IconSlot(LinkIcon::Application)]);

    // Before the controls: setting them up already shows values through it.
    paintPacer_ = new PaintPacer(this, kPollPaintIntervalMs);
    paintPacer_->SetBeforePaint([this] { ShowHeldValues(); });
    BuildControls();
    BuildMenu();
    Tray = new QSystemTrayIcon(icons_[IconSlot(LinkIcon::Application)], this);
    Tray->setToolTip(kLinkTitle);
    Tray->setContextMenu(PopupMenu1);
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r != QSystemTrayIcon::Context && RestoreItem->isEnabled())
            RestoreItemClick();
    });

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

void TZUKInterfaceForm::BuildControls()
{
    BuildExchangePanels();
    BuildLevelReadouts();
    BuildModeControls();
    BuildAddressRow();
    SettleControls();
}

void TZUKInterfaceForm::BuildExchangePanels()
{
    LEDTimeDisplay1 = new display::TLEDTimeDisplay(this);
    LEDTimeDisplay1->setObjectName(QStringLiteral("LEDTimeDisplay1"));
    LEDTimeDisplay1->setGeometry(620, 3, 107, 26);
    // Digits sized to the read-out: six cells and two colons in 107 x 26, thin segments.
    LEDTimeDisplay1->SetDigitHeight(18);
    LEDTimeDisplay1->SetDigitWidth(11);
    LEDTimeDisplay1->SetDigitLineWidth(2);
    LEDTimeDisplay1->SetShowCurrentTime(true);

    Label3 = MakeLabel(QStringLiteral("Подключены устройства:"), this, 8, 9);

    MsgPanel = new QLabel(this);
    MsgPanel->setGeometry(8, 104, 460, 22);
    MsgPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1 = MakeLabel(QStringLiteral("Отправлено:"), this, 8, 135);
    RequestText = new QLineEdit(this);
    RequestText->setGeometry(90, 132, 378, 20);
    RequestText->setReadOnly(true);
    Label2 = MakeLabel(QStringLiteral("Получено:"), this, 8, 159);
    RespondText = new QLineEdit(this);
    RespondText->setGeometry(90, 156, 378, 20);
    RespondText->setReadOnly(true);

    StatisticLabel = MakeLabel(QStringLiteral(" Количество ошибок "), this, 8, 181);
    StatisticPanel = new QFrame(this);
    StatisticPanel->setGeometry(8, 197, 460, 24);
    StatisticPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const std::array<QString, 4> hints{QStringLiteral("CRC: "), QStringLiteral("№№ устройств: "),
                                       QStringLiteral("Команд: "), QStringLiteral("Длины прима: ")};
    for (int k = 0; k < 4; ++k) {
        StatisticLabels[k] = new QLabel(hints[k] + QStringLiteral("0"), StatisticPanel);
        StatisticLabels[k]->setToolTip(hints[k]);
        StatisticLabels[k]->setGeometry(4 + k * 114, 3, 110, 18);
    }

    // Above the check boxes at the right, clear of the device row however many rows it
    // takes (and of the spot where a right click opens the menu).
    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setGeometry(480, 34, 247, 64);
    StatusText->setWordWrap(true);
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TZUKInterfaceForm::BuildLevelReadouts()
{
    // Which suspension the five level read-outs show.
    LevelsTitle = new QLabel(this);
    LevelsTitle->setObjectName(QStringLiteral("LevelsTitle"));
    LevelsTitle->setGeometry(8, 228, 460, 18);
    ShowLevelsSource(0, 0, -1);
    for (int k = 0; k < 5; ++k) {
        LevelLabels[k] =
            MakeLabel(QStringLiteral("Уровень ") + QString::number(k + 1), this, 8 + k * 80, 251);
        auto* led = new display::TLEDDisplay(this);
        led->setGeometry(8 + k * 80, 267, 74, 32);
        led->SetNumDigits(4);
        led->SetFractionDigits(1);
        led->SetLeadingZeros(false);
        led->SetDigitHeight(20);
        led->SetDigitWidth(12);
        led->SetDigitLineWidth(2);
        led->SetActive(false);
        led->setObjectName(QStringLiteral("LEDDisplay") + QString::number(k + 1));
        LEDDisplays[k] = led;
    }
    LEDUpDown = new QSpinBox(this);
    LEDUpDown->setGeometry(410, 267, 58, 32);
    LEDUpDown->setRange(0, 15);
    LEDUpDown->setWrapping(true);
    connect(LEDUpDown, &QSpinBox::valueChanged, this, [this](int position) {
        for (int k = 0; k < 5; ++k)
            LevelLabels[k]->setText(QStringLiteral("Уровень ") + QString::number(position + k + 1));
        poll_.LEDUpDownClick(position);
    });
}

void TZUKInterfaceForm::BuildModeControls()
{
    CheckBox1 = new QCheckBox(QStringLiteral("Наладка"), this);
    CheckBox1->move(480, 128);
    // Every change of the box's state (a click, or leaving the administrator mode) takes
    // the same path.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    CheckBox2 = new QCheckBox(QStringLiteral("Имитатор"), this);
    CheckBox2->move(600, 128);
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
    cbLocalLog = new QCheckBox(QStringLiteral("Журнал"), this);
    cbLocalLog->move(480, 150);
    connect(cbLocalLog, &QCheckBox::clicked, this, [this] { cbLocalLogClick(); });
    cbRemoteLog = new QCheckBox(QStringLiteral("TCP журнал"), this);
    cbRemoteLog->move(600, 150);
    connect(cbRemoteLog, &QCheckBox::clicked, this, [this] { cbRemoteLogClick(); });

    AutoscanBtn = new QRadioButton(QStringLiteral("Автомат"), this);
    AutoscanBtn->move(480, 173);
    AutoscanBtn->setChecked(true);
    StepByStepBtn = new QRadioButton(QStringLiteral("По шагам"), this);
    StepByStepBtn->move(600, 173);
    // The two buttons are exclusive: every change of mode, by a click or by the program,
    // toggles "Автомат".
    connect(AutoscanBtn, &QRadioButton::toggled, this, [this] { AutoscanBtnClick(); });

    PrevStepBtn = new QPushButton(QStringLiteral("<< Назад"), this);
    PrevStepBtn->setGeometry(480, 197, 115, 23);
    connect(PrevStepBtn, &QPushButton::clicked, this, [this] { poll_.StepBtnClick(-1); });
    NextStepBtn = new QPushButton(QStringLiteral("Вперёд >>"), this);
    NextStepBtn->setGeometry(600, 197, 115, 23);
    connect(NextStepBtn, &QPushButton::clicked, this, [this] { poll_.StepBtnClick(+1); });

    StartBtn = new QPushButton(QStringLiteral("Пуск"), this);
    StartBtn->setGeometry(480, 223, 115, 25);
    connect(StartBtn, &QPushButton::clicked, this, [this] {
        StopBtn->setEnabled(true);
        poll_.StartBtnClick();
    });
    StopBtn = new QPushButton(QStringLiteral("Останов"), this);
    StopBtn->setGeometry(600, 223, 115, 25);
    connect(StopBtn, &QPushButton::clicked, this, [this] {
        if (poll_.polling())
            return;
        StopBtn->setEnabled(false);
        poll_.StopBtnClick();
    });

    ToZUKMapFormBtn = new QPushButton(QStringLiteral("Подвески ЗУК-H1"), this);
    ToZUKMapFormBtn->setGeometry(480, 251, 235, 25);
    ToZUKMapFormBtn->setEnabled(false);
    connect(ToZUKMapFormBtn, &QPushButton::clicked, this, [this] { ToZUKMapFormBtnClick(); });
}

void TZUKInterfaceForm::BuildAddressRow()
{
    // The address row: each control starts where the one before it ends.
    CurAddrLabel = MakeLabel(QStringLiteral("Текущий"), this, 480, 284);
    CurAddrLabel->setObjectName(QStringLiteral("CurAddrLabel"));
    DeviceAddr = new QLineEdit(this);
    DeviceAddr->setObjectName(QStringLiteral("DeviceAddr"));
    DeviceAddr->setGeometry(CurAddrLabel->geometry().right() + 5, 281, 36, 22);
    DeviceAddr->setReadOnly(true);
    SetDeviceAddr = new display::TSpinEdit(this);
    SetDeviceAddr->setObjectName(QStringLiteral("SetDeviceAddr"));
    SetDeviceAddr->setGeometry(DeviceAddr->geometry().right() + 5, 280, 60, 22);
    SetDeviceAddr->SetMinValue(1);
    SetDeviceAddr->SetMaxValue(kMaxAddress);
    SetDeviceAddr->SetValue(1);
    SetAddrBtn = new QPushButton(QStringLiteral("Установить"), this);
    SetAddrBtn->setObjectName(QStringLiteral("SetAddrBtn"));
    const int buttonLeft = SetDeviceAddr->geometry().right() + 5;
    SetAddrBtn->setGeometry(buttonLeft, 280, 727 - buttonLeft, SetDeviceAddr->height());
    connect(SetAddrBtn, &QPushButton::clicked, this, [this] { SetAddrBtnClick(); });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(8, 306, 719, 14);
    ProgressBar1->setTextVisible(false);
    // Never the endless busy animation: an empty range still has one step.
    ProgressBar1->setRange(0, 1);
}

void TZUKInterfaceForm::SettleControls()
{
    // Named as in the form's design, so that tests and scripts can find them.
    const std::pair<QWidget*, const char*> names[] = {{Label3, "Label3"},
                                                      {MsgPanel, "MsgPanel"},
                                                      {StatisticPanel, "StatisticPanel"},
                                                      {CheckBox1, "CheckBox1"},
                                                      {CheckBox2, "CheckBox2"},
                                                      {cbLocalLog, "cbLocalLog"},
                                                      {cbRemoteLog, "cbRemoteLog"},
                                                      {AutoscanBtn, "AutoscanBtn"},
                                                      {StepByStepBtn, "StepByStepBtn"},
                                                      {PrevStepBtn, "PrevStepBtn"},
                                                      {NextStepBtn, "NextStepBtn"},
                                                      {StartBtn, "StartBtn"},
                                                      {StopBtn, "StopBtn"},
                                                      {ToZUKMapFormBtn, "ToZUKMapFormBtn"},
                                                      {SetDeviceAddr, "SetDeviceAddr"},
                                                      {SetAddrBtn, "SetAddrBtn"},
                                                      {DeviceAddr, "DeviceAddr"},
                                                      {ProgressBar1, "ProgressBar1"},
                                                      {LEDUpDown, "LEDUpDown"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));

    // Check boxes and radio buttons as large as their box and text, not larger: their
    // clickable areas must not reach into their neighbours'.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, cbLocalLog, cbRemoteLog,
                                                      AutoscanBtn, StepByStepBtn})
        w->adjustSize();

    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, cbLocalLog, cbRemoteLog,
                                                      AutoscanBtn, StepByStepBtn, PrevStepBtn,
                                                      NextStepBtn, SetDeviceAddr, SetAddrBtn})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{MsgPanel, RequestText, RespondText, Label1,
                                                      Label2, StatisticPanel, StatisticLabel})
        w->setVisible(false);
}

void TZUKInterfaceForm::BuildMenu()
{
    PopupMenu1 = new QMenu(this);
    RestoreItem =
        PopupMenu1->addAction(QStringLiteral("Развернуть"), this, [this] { RestoreItemClick(); });
    RestoreItem->setEnabled(false);
    IconItem = PopupMenu1->addAction(QStringLiteral("Свернуть"), this, [this] { IconItemClick(); });
    AdminItem = PopupMenu1->addAction(QStringLiteral("Режим администратора"), this,
                                      [this] { AdminItemClick(); });
    PopupMenu1->addSeparator();
    SetPortItem = PopupMenu1->addMenu(QStringLiteral("Порт связи с ЗУК"));
    portGroup_ = new QActionGroup(this);
    portGroup_->setExclusive(true);
    for (int k = 0; k < 9; ++k) {
        const int port = k + 1;
        SetCOMItems[k] = SetPortItem->addAction(QStringLiteral("COM") + QString::number(port));
        SetCOMItems[k]->setCheckable(true);
        portGroup_->addAction(SetCOMItems[k]);
        connect(SetCOMItems[k], &QAction::triggered, this,
                [this, port] { SetPortItemClick(port); });
    }
    ReadTimeoutItem = PopupMenu1->addAction(QStringLiteral("Интервал \"тишины\""), this,
                                            [this] { ReadTimeoutItemClick(); });
    WaitTimeoutItem = PopupMenu1->addAction(QStringLiteral("Таймаут ожидания ответа"), this,
                                            [this] { WaitTimeoutItemClick(); });
    RequestCountItem = PopupMenu1->addAction(QStringLiteral("Количество повторов посылки"), this,
                                             [this] { RequestCountItemClick(); });
    RequPeriodItem = PopupMenu1->addAction(QStringLiteral("Интервал опроса ЗУК"), this,
                                           [this] { RequPeriodItemClick(); });
    FilterCountItem = PopupMenu1->addAction(QStringLiteral("Фильтрация состояния"), this,
                                            [this] { FilterCountItemClick(); });
    PopupMenu1->addSeparator();
    auto* alignGroup = new QActionGroup(this);
    saFirstItem = PopupMenu1->addAction(QStringLiteral("ТС-Л - Выровнять по первому"), this,
                                        [this] { SensorAlignItemClick(0); });
    saLastItem = PopupMenu1->addAction(QStringLiteral("ТС-Л - Выровнять по последнему"), this,
                                       [this] { SensorAlignItemClick(1); });
    for (QAction* a : {saFirstItem, saLastItem}) {
        a->setCheckable(true);
        alignGroup->addAction(a);
    }
    PopupMenu1->addSeparator();
    miTCPLogHost = PopupMenu1->addAction(QStringLiteral("TCP журнал: Host"), this,
                                         [this] { miTCPLogHostClick(); });
    miTCPLogPort = PopupMenu1->addAction(QStringLiteral("TCP журнал: Port"), this,
                                         [this] { miTCPLogPortClick(); });
    SetSettingsItemsEnabled(false);
}

void TZUKInterfaceForm::SetSettingsItemsEnabled(bool enabled)
{
    for (QAction* a :
         {SetPortItem->menuAction(), ReadTimeoutItem, WaitTimeoutItem, RequestCountItem,
          RequPeriodItem, FilterCountItem, saFirstItem, saLastItem, miTCPLogHost, miTCPLogPort})
        a->setEnabled(enabled);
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

bool TZUKInterfaceForm::hiddenToTray() const
{
    return RestoreItem->isEnabled();
}

void TZUKInterfaceForm::RestoreItemClick()
{
    RestoreItem->setEnabled(false);
    IconItem->setEnabled(true);
    Tray->hide();
    showNormal();
    raise();
    activateWindow();
}

void TZUKInterfaceForm::IconItemClick()
{
    RestoreItem->setEnabled(true);
    IconItem->setEnabled(false);
    // Without a notification area the form is only minimised, so it can always be reached.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        Tray->show();
    } else {
        showMinimized();
    }
}

// ---- Administrator mode and settings --------------------------------------------------

void TZUKInterfaceForm::AdminItemClick()
{
    if (admin_) {
        admin_ = false;
        AdminItem->setText(QStringLiteral("Режим администратора"));
        UpdateAddressControls();
        CheckBox1->setChecked(false); // hides the tuning panels, back to automatic mode
        CheckBox1->setEnabled(false);
        if (CheckBox2->isChecked()) {
            CheckBox2->setChecked(false); // switches the simulator off
            StatusText->setText(
                QStringLiteral("Имитатор выключен при выходе из режима администратора: опрос "
                               "идёт по линии связи."));
        }
        CheckBox2->setEnabled(false);
        cbLocalLog->setEnabled(false);
        cbRemoteLog->setEnabled(false);
        ToZUKMapFormBtn->setEnabled(false);
        SetSettingsItemsEnabled(false);
        return;
    }
    const QByteArray scrambled =
        utils::InputPassword(kLinkTitle + QStringLiteral(" : Администратор"),
                             QStringLiteral("Введите пароль"), QLatin1Char('*'));
    const AdminLogin login = CheckAdminLogin(settingsPath(), scrambled);
    if (!login.message.isEmpty())
        utils::MsgDlgCaption(kLinkTitle, login.message, utils::mtWarning, utils::mbOK);
    if (!login.granted)
        return;
    admin_ = true;
    AdminItem->setText(QStringLiteral("Режим пользователя"));
    CheckBox1->setEnabled(true);
    cbLocalLog->setEnabled(true);
    cbRemoteLog->setEnabled(true);
    ToZUKMapFormBtn->setEnabled(poll_.PollTimerActive());
    SetSettingsItemsEnabled(true);
}

void TZUKInterfaceForm::ApplyPortSetting(int port)
{
    // The port is opened afresh even when the same one is chosen again: that is how a
    // user brings back a line that went away.
    const QString name = QStringLiteral("COM") + QString::number(port >= 1 && port <= 9 ? port : 1);
    const bool reopen = transport_.InUse() || (!ctx_.simulator.enabled && activated_);
    transport_.Close();
    ZUK.SetCommPort(name);
    if (reopen)
        OpenPort();
}

void TZUKInterfaceForm::OpenPort()
{
    if (ZUK.IsOpen())
        return;
    // The exchanges then end with a port error: the user learns why once, the device row
    // says it for as long as it lasts, and each cycle tries the port again.
    const QString problem = transport_.Open();
    if (!problem.isEmpty())
        ShowError(problem);
}

void TZUKInterfaceForm::SetPortItemClick(int port)
{
    SetCOMItems[port - 1]->setChecked(true);
    StorePortNumber(settingsPath(), port);
    ApplyPortSetting(port);
}

void TZUKInterfaceForm::ReadTimeoutItemClick()
{
    MenuNumberItemClick(MenuNumber::ReadTimeout);
}

void TZUKInterfaceForm::WaitTimeoutItemClick()
{
    MenuNumberItemClick(MenuNumber::WaitTimeout);
}

void TZUKInterfaceForm::RequestCountItemClick()
{
    MenuNumberItemClick(MenuNumber::RequestCount);
}

void TZUKInterfaceForm::RequPeriodItemClick()
{
    MenuNumberItemClick(MenuNumber::RequPeriod);
}

void TZUKInterfaceForm::FilterCountItemClick()
{
    MenuNumberItemClick(MenuNumber::FilterCount);
}

void TZUKInterfaceForm::MenuNumberItemClick(MenuNumber id)
{
    FormRunningSettings running(ZUK, poll_, ctx_.settings);
    ChangeMenuNumber(MenuNumberSettingOf(id), running, settingsPath(),
                     [](const QString& prompt, int shown, SettingRange range) {
                         return InputNumber(kLinkTitle, prompt, shown, 1, range.max, range.min);
                     });
}

void TZUKInterfaceForm::SensorAlignItemClick(int tag)
{
    (tag == 0 ? saFirstItem : saLastItem)->setChecked(true);
    ctx_.settings.sensorAlign = tag;
    StoreSensorAlign(settingsPath(), tag);
}

// ---- Controls -------------------------------------------------------------------------

void TZUKInterfaceForm::CheckBox1Click()
{
    // The panels and buttons follow the box's state, so they agree with it however it
    // changed.
    const bool tuning = CheckBox1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{StatisticPanel, StatisticLabel, MsgPanel,
                                                      RequestText, RespondText, Label1, Label2})
        w->setVisible(tuning);
    if (tuning) {
        RequestText->setText(FrameToHex(requestFrame_));
        RespondText->setText(FrameToHex(respondFrame_));
    }
    AutoscanBtn->setEnabled(tuning);
    StepByStepBtn->setEnabled(tuning && poll_.PollTimerActive());
    // Back in automatic mode (its handler runs when the mode changes).
    AutoscanBtn->setChecked(true);
}

void TZUKInterfaceForm::AutoscanBtnClick()
{
    const bool automatic = AutoscanBtn->isChecked();
    UpdateAddressControls();
    if (ctx_.devices.count == 0)
        return;
    PrevStepBtn->setEnabled(!automatic);
    NextStepBtn->setEnabled(!automatic);
    poll_.AutoscanBtnClick(automatic);
}

void TZUKInterfaceForm::UpdateAddressControls()
{
    // A bus address is written only by the administrator in step mode, and never while a
    // cycle's exchange waits for its answer.
    const bool enabled = admin_ && !AutoscanBtn->isChecked() && !poll_.polling();
    SetAddrBtn->setEnabled(enabled);
    SetDeviceAddr->setEnabled(enabled);
}

void TZUKInterfaceForm::CheckBox2Click()
{
    SetSimulator(CheckBox2->isChecked());
}

void TZUKInterfaceForm::SetSimulator(bool on)
{
    poll_.SetSimulator(on);
    // The line is used only without the simulator.
    if (on) {
        transport_.Close();
    } else {
        OpenPort();
    }
}

void TZUKInterfaceForm::miTCPLogHostClick()
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(kLinkTitle);
    dialog.setLabelText(QStringLiteral("Укажите адрес (имя) сервера"));
    dialog.setTextValue(remoteLog_.Host());
    const QString text = kLinkTitle + QStringLiteral(": Укажите адрес (имя) сервера [") +
                         remoteLog_.Host() + QStringLiteral("]");
    if (utils::RunModalDialog(dialog, utils::mrCancel, text) != utils::mrOk)
        return;
    remoteLog_.TCPLogHostChosen(dialog.textValue());
}

void TZUKInterfaceForm::miTCPLogPortClick()
{
    remoteLog_.TCPLogPortChosen(InputNumber(kLinkTitle, QStringLiteral("Укажите порт сервера"),
                                            remoteLog_.Port(), 1, kTcpPortRange.max,
                                            kTcpPortRange.min));
}

void TZUKInterfaceForm::cbLocalLogClick()
{
    localLog_.cbLocalLogClick(cbLocalLog->isChecked());
}

void TZUKInterfaceForm::cbRemoteLogClick()
{
    remoteLog_.cbRemoteLogClick(cbRemoteLog->isChecked());
    cbRemoteLog->setChecked(remoteLog_.IsActive());
}

void TZUKInterfaceForm::SetAddrBtnClick()
{
    const int newAddress = static_cast<int>(SetDeviceAddr->Value());
    const QString question =
        QStringLiteral("Вы действительно хотите изменить \nадрес устройства ") +
        DeviceAddr->text() + QStringLiteral(" на ") + QString::number(newAddress) +
        QStringLiteral(" ?");
    if (utils::MsgDlg(question, utils::mtConfirmation, utils::mbYes | utils::mbNo) != utils::mrYes)
        return;
    const int i = deviceAddrTag_;
    // The question waited for the user: a cycle may have started meanwhile.
    if (i < 0 || i >= ctx_.devices.count || poll_.polling())
        return;
    const int r = poll_.protocols().SetDeviceAddress(i, newAddress);
    if (r != newAddress) {
        utils::MsgDlg(QStringLiteral("Новый адрес не установлен !"), utils::mtError, utils::mbOK);
        return;
    }
    const int oldAddress = ctx_.devices.devices[i].address;
    ChangeDeviceAddress(ctx_.devices, i, newAddress);
    // The controller answers only at its new address from now on: the next start must
    // poll that one, and the old address no longer reports a device.
    if (!StoreDeviceAddress(settingsPath(), i, newAddress))
        ShowError(QStringLiteral("Новый адрес устройства не записан в ") +
                  QLatin1String(kSettingsFileName) +
                  QStringLiteral(": после перезапуска будет опрошен прежний адрес ") +
                  QString::number(oldAddress) + QStringLiteral("."));
    poll_.ForgetHeaderAddress(oldAddress);
    PaintDevices();
    utils::MsgDlg(QStringLiteral("Установлен новый адрес устройства"), utils::mtInformation,
                  utils::mbOK);
    poll_.Timer1OnTick();
}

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

bool TZUKInterfaceForm::event(QEvent* event)
{
    const QString portProblem = transport_.Problem();
    if (event->type() == QEvent::ToolTip && !portProblem.isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (DeviceRowRect(ctx_.devices.count, label3Rect()).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), portProblem, this);
            return true;
        }
    }
    return QWidget::event(event);
}

void TZUKInterfaceForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        PopupMenu1->popup(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

QRect TZUKInterfaceForm::label3Rect() const
{
    return Label3->geometry();
}

void TZUKInterfaceForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A read-out's paint reaches the form's background behind it: the row stays as it is.
    if (!event->rect().intersects(DeviceRowArea()))
        return;
    QPainter painter(this);
    PaintDeviceRow(painter, ctx_.devices, label3Rect(), event->rect());
}

QRect TZUKInterfaceForm::DeviceRowArea() const
{
    // The boxes, with room for the texts that may reach past them.
    return DeviceRowRect(ctx_.devices.count, label3Rect()).adjusted(-8, -4, 8, 4);
}

std::tuple<int, int, int> TZUKInterfaceForm::ShownDevice(int i) const
{
    const ZukDevice& d = ctx_.devices.devices[i];
    return {d.address, d.model, d.state};
}

// ---- The engine's view ----------------------------------------------------------------

void TZUKInterfaceForm::ShowMessage(const QString& text)
{
    MsgPanel->setText(text);
}

void TZUKInterfaceForm::ShowRequestFrame(const QByteArray& frame)
{
    // The frames are shown only in tuning mode; writing out and laying out a hidden text
    // for every exchange would cost more than the exchange.
    requestFrame_ = frame;
    if (!RequestText->isHidden())
        RequestText->setText(FrameToHex(frame));
}

void TZUKInterfaceForm::ShowRespondFrame(const QByteArray& frame)
{
    respondFrame_ = frame;
    if (!RespondText->isHidden())
        RespondText->setText(FrameToHex(frame));
}

void TZUKInterfaceForm::ShowDeviceAddress(int address, int deviceIndex)
{
    deviceAddrTag_ = deviceIndex;
    if (paintPacer_->paced()) {
        held_.deviceAddress = {address, deviceIndex};
        paintPacer_->RequestPaint();
        return;
    }
    ShowDeviceAddressNow(address, deviceIndex);
}

void TZUKInterfaceForm::ShowDeviceAddressNow(int address, int deviceIndex)
{
    // Every exchange may come here; a line edit lays its text out again even when it is
    // the same, so only a new address is set.
    const QString text = QString::number(address);
    if (DeviceAddr->text() != text)
        DeviceAddr->setText(text);
    // A progress bar paints at once when its value moves; with its updates held back for
    // the change, its paint joins the form's next one.
    const int progress = std::min(deviceIndex + 1, ProgressBar1->maximum());
    if (ProgressBar1->value() != progress) {
        ProgressBar1->setUpdatesEnabled(false);
        ProgressBar1->setValue(progress);
        ProgressBar1->setUpdatesEnabled(true);
    }
}

void TZUKInterfaceForm::SetIcon(LinkIcon icon)
{
    const QIcon& i = icons_[IconSlot(icon)];
    setWindowIcon(i);
    Tray->setIcon(i);
}

void TZUKInterfaceForm::PaintDevices()
{
    // Every exchange comes here: only the boxes whose device has changed are painted again.
    const int count = ctx_.devices.count;
    if (int(shownDevices_.size()) != count) {
        shownDevices_.assign(size_t(count), {});
        update(DeviceRowArea());
    }
    for (int i = 0; i < count; ++i) {
        if (shownDevices_[size_t(i)] == ShownDevice(i))
            continue;
        shownDevices_[size_t(i)] = ShownDevice(i);
        update(DeviceBoxArea(i, count, label3Rect()));
    }
}

void TZUKInterfaceForm::ShowCounters(const ErrorCounters& c)
{
    // Every exchange comes here: the captions are made again only when a count changes.
    const std::array<int, 4> values{c.crc, c.address, c.command, c.length};
    for (int k = 0; k < 4; ++k) {
        if (shownCounters_[size_t(k)] == values[size_t(k)])
            continue;
        shownCounters_[size_t(k)] = values[size_t(k)];
        StatisticLabels[k]->setText(StatisticLabels[k]->toolTip() + QString::number(values[k]));
    }
}

void TZUKInterfaceForm::ExchangeDone(const ExchangeRecord& record)
{
    localLog_.Write(record);
    remoteLog_.Send(record);
}

void TZUKInterfaceForm::LineEvent(double time, const QString& text)
{
    localLog_.WriteEvent(time, text);
}

void TZUKInterfaceForm::ShowLevels(int, const std::array<double, 5>& values,
                                   const std::array<bool, 5>& lit)
{
    if (paintPacer_->paced()) {
        held_.levels = {values, lit};
        paintPacer_->RequestPaint();
        return;
    }
    ShowLevelsNow(values, lit);
}

void TZUKInterfaceForm::ShowLevelsNow(const std::array<double, 5>& values,
                                      const std::array<bool, 5>& lit)
{
    for (int k = 0; k < 5; ++k) {
        LEDDisplays[k]->SetActive(lit[k]);
        LEDDisplays[k]->SetValue(lit[k] ? values[k] : 0.0);
    }
}

void TZUKInterfaceForm::ShowLevelsSource(int address, int channel, int number)
{
    if (paintPacer_->paced()) {
        held_.levelsSource = {address, channel, number};
        paintPacer_->RequestPaint();
        return;
    }
    ShowLevelsSourceNow(address, channel, number);
}

void TZUKInterfaceForm::ShowLevelsSourceNow(int address, int channel, int number)
{
    LevelsTitle->setText(LevelsSourceText(address, channel, number));
}

void TZUKInterfaceForm::ShowHeldValues()
{
    HeldValues held;
    std::swap(held, held_);
    if (held.levels)
        ShowLevelsNow(held.levels->first, held.levels->second);
    if (held.levelsSource)
        std::apply([this](int a, int c, int n) { ShowLevelsSourceNow(a, c, n); },
                   *held.levelsSource);
    if (held.deviceAddress)
        ShowDeviceAddressNow(held.deviceAddress->first, held.deviceAddress->second);
}

void TZUKInterfaceForm::ShowWarning(const QString& text)
{
    utils::MsgDlgCaption(kLinkTitle, text, utils::mtWarning, utils::mbOK);
}

void TZUKInterfaceForm::ShowError(const QString& text)
{
    utils::MsgDlgCaption(kLinkTitle, text, utils::mtError, utils::mbOK);
}

bool TZUKInterfaceForm::TuningMode() const
{
    return CheckBox1->isChecked();
}

void TZUKInterfaceForm::SetPollPaintInterval(int ms)
{
    paintPacer_->SetInterval(ms);
}

void TZUKInterfaceForm::CycleStarted()
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{StartBtn, StopBtn, ToZUKMapFormBtn, StepByStepBtn})
        w->setEnabled(false);
    UpdateAddressControls();
    paintPacer_->SetPaced(true);
}

void TZUKInterfaceForm::CycleFinished()
{
    // The cycle's last values are painted at the next turn of the event loop.
    paintPacer_->SetPaced(false);
    StartBtn->setEnabled(true);
    StopBtn->setEnabled(true);
    ToZUKMapFormBtn->setEnabled(admin_ && QFile::exists(mapFilePath()));
    StepByStepBtn->setEnabled(CheckBox1->isChecked());
    UpdateAddressControls();
    if (deferredPoll_.takePending())
        QTimer::singleShot(0, this, [this] { RequestPoll(); });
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
