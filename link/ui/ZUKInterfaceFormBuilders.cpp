// The link program's main form, its controls: where each stands, its caption and design
// name, what it is connected to and how it starts (enabled, shown). The menu is built in
// ZUKInterfaceFormMenu.cpp, the notification-area icon in ZUKInterfaceFormTray.cpp.

#include "components/display/LEDDisplay.h"
#include "components/display/LEDTimeDisplay.h"
#include "components/display/ReadoutLook.h"
#include "components/display/SpinEdit.h"
#include "link/ui/ZUKInterfaceForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <initializer_list>

namespace zuk {

namespace {

// Gives each caption the size of its text, so later code can place a control from the label's
// right edge, as the address row does with "Текущий".
QLabel* MakeLabel(const QString& text, QWidget* parent, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

// The order matters. The exchange panels and read-outs come first, and SettleControls comes last
// because it names, disables and hides widgets that the four builders create. Any pointer it lists
// must be set by then.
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
    LEDTimeDisplay1->SetLEDContrast(display::kReadoutLEDContrast);
    LEDTimeDisplay1->SetShowCurrentTime(true);

    Label3 = MakeLabel(QStringLiteral("Подключены устройства:"), this, 8, 9);

    // The message line, the frame fields, their captions and the error counters all start hidden;
    // SettleControls hides them.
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
    // Each counter label starts as its hint followed by "0", and the hint alone is its tooltip.
    // The four labels sit at x = 4, 118, 232 and 346, each 110 wide, so the last ends at 456
    // inside the 460-wide panel.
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
    // Spans x 480 to 727 and y 34 to 98, above "Наладка" at y 128.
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
    // Fills the title through the same LinkView call the engine uses, so it must come after
    // LevelsTitle exists.
    ShowLevelsSource(0, 0, -1);
    // The read-outs stand 80 apart at x = 8, 88, 168, 248 and 328, each 74 wide. The last ends at
    // 402, which leaves x 410 free for the spin.
    for (int k = 0; k < 5; ++k) {
        LevelLabels[k] =
            MakeLabel(QStringLiteral("Уровень ") + QString::number(k + 1), this, 8 + k * 80, 251);
        auto* led = new display::TLEDDisplay(this);
        led->setGeometry(8 + k * 80, 267, 74, 32);
        // Four digit cells, one of them after the point, with no leading zeros.
        led->SetNumDigits(4);
        led->SetFractionDigits(1);
        led->SetLeadingZeros(false);
        led->SetDigitHeight(20);
        led->SetDigitWidth(12);
        led->SetDigitLineWidth(2);
        led->SetLEDContrast(display::kReadoutLEDContrast);
        // Inactive until the engine reports levels.
        led->SetActive(false);
        led->setObjectName(QStringLiteral("LEDDisplay") + QString::number(k + 1));
        LEDDisplays[k] = led;
    }
    LEDUpDown = new QSpinBox(this);
    LEDUpDown->setGeometry(410, 267, 58, 32);
    // Positions 0 to 15, wrapping past either end. Position 15 labels the read-outs "Уровень 16"
    // to "Уровень 20".
    LEDUpDown->setRange(0, 15);
    LEDUpDown->setWrapping(true);
    // The captions are renumbered before the engine is told, so with position 2 they read "Уровень
    // 3" to "Уровень 7".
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
    // The log boxes react only to clicks, so a setChecked from the program does not run their
    // handlers, unlike the two boxes above.
    connect(cbLocalLog, &QCheckBox::clicked, this, [this] { cbLocalLogClick(); });
    cbRemoteLog = new QCheckBox(QStringLiteral("TCP журнал"), this);
    cbRemoteLog->move(600, 150);
    connect(cbRemoteLog, &QCheckBox::clicked, this, [this] { cbRemoteLogClick(); });

    AutoscanBtn = new QRadioButton(QStringLiteral("Автомат"), this);
    AutoscanBtn->move(480, 173);
    // Checked before the connect below, so the starting state does not call AutoscanBtnClick.
    AutoscanBtn->setChecked(true);
    StepByStepBtn = new QRadioButton(QStringLiteral("По шагам"), this);
    StepByStepBtn->move(600, 173);
    // The two buttons are exclusive: every change of mode, by a click or by the program,
    // toggles "Автомат".
    connect(AutoscanBtn, &QRadioButton::toggled, this, [this] { AutoscanBtnClick(); });

    PrevStepBtn = new QPushButton(QStringLiteral("<< Назад"), this);
    PrevStepBtn->setGeometry(480, 197, 115, 23);
    // One device back (-1) or forward (+1) in step mode.
    connect(PrevStepBtn, &QPushButton::clicked, this, [this] { poll_.StepBtnClick(-1); });
    NextStepBtn = new QPushButton(QStringLiteral("Вперёд >>"), this);
    NextStepBtn->setGeometry(600, 197, 115, 23);
    connect(NextStepBtn, &QPushButton::clicked, this, [this] { poll_.StepBtnClick(+1); });

    StartBtn = new QPushButton(QStringLiteral("Пуск"), this);
    StartBtn->setGeometry(480, 223, 115, 25);
    // Stop is enabled first, so it can be pressed once the cycle has started.
    connect(StartBtn, &QPushButton::clicked, this, [this] {
        StopBtn->setEnabled(true);
        poll_.StartBtnClick();
    });
    StopBtn = new QPushButton(QStringLiteral("Останов"), this);
    StopBtn->setGeometry(600, 223, 115, 25);
    // A press while a cycle is running is dropped, and the button stays enabled.
    connect(StopBtn, &QPushButton::clicked, this, [this] {
        if (poll_.polling())
            return;
        StopBtn->setEnabled(false);
        poll_.StopBtnClick();
    });

    ToZUKMapFormBtn = new QPushButton(QStringLiteral("Подвески ЗУК-H1"), this);
    ToZUKMapFormBtn->setGeometry(480, 251, 235, 25);
    // Enabled only by AdminItemClick, and then only while the poll timer runs.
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
    // Placed five pixels past the label's right edge, which relies on MakeLabel's adjustSize
    // having set the label's width.
    DeviceAddr->setGeometry(CurAddrLabel->geometry().right() + 5, 281, 36, 22);
    DeviceAddr->setReadOnly(true);
    SetDeviceAddr = new display::TSpinEdit(this);
    SetDeviceAddr->setObjectName(QStringLiteral("SetDeviceAddr"));
    SetDeviceAddr->setGeometry(DeviceAddr->geometry().right() + 5, 280, 60, 22);
    SetDeviceAddr->SetMinValue(1);
    // Addresses run from 1 to kMaxAddress, starting at 1.
    SetDeviceAddr->SetMaxValue(kMaxAddress);
    SetDeviceAddr->SetValue(1);
    SetAddrBtn = new QPushButton(QStringLiteral("Установить"), this);
    SetAddrBtn->setObjectName(QStringLiteral("SetAddrBtn"));
    const int buttonLeft = SetDeviceAddr->geometry().right() + 5;
    // The button stretches to x = 727, so its width is whatever the row leaves: 727 minus its left
    // edge.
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

    // These start disabled, while Start and Stop start enabled. AdminItemClick enables CheckBox1
    // and the log boxes; the address controls follow UpdateAddressControls.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, cbLocalLog, cbRemoteLog,
                                                      AutoscanBtn, StepByStepBtn, PrevStepBtn,
                                                      NextStepBtn, SetDeviceAddr, SetAddrBtn})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{MsgPanel, RequestText, RespondText, Label1,
                                                      Label2, StatisticPanel, StatisticLabel})
        w->setVisible(false);
}

} // namespace zuk
