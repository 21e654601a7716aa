#pragma once
// The link program's main form "Интерфейс с ЗУК": the device row, the poll controls, the
// tuning panel, the level read-outs, the address panel, the notification-area icon and
// the settings menu. It runs the poll cycle and is the engine's view. The decisions it
// takes live in plain functions (LinkSettingsFile.h, LinkFormRules.h, DeviceRow.h).
//
// Its definition is split by job: ZUKInterfaceForm.cpp (start-up, closing, the engine's
// messages, keys and mouse), ZUKInterfaceFormBuilders.cpp (the controls),
// ZUKInterfaceFormMenu.cpp (the settings menu and the administrator mode),
// ZUKInterfaceFormTuning.cpp (the tuning panel and the address row),
// ZUKInterfaceFormPainting.cpp (the paint pacing and the device row) and
// ZUKInterfaceFormTray.cpp (the icons and the notification area).

#include "link/engine/LinkContext.h"
#include "link/engine/LinkSettingsFile.h"
#include "link/engine/LinkView.h"
#include "link/engine/PollCycle.h"
#include "link/logs/ZukLocalLog.h"
#include "link/logs/ZukRemoteLog.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/ui/LinkFormRules.h"

#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSystemTrayIcon;

namespace display {
class TLEDDisplay;
class TLEDTimeDisplay;
class TSpinEdit;
} // namespace display

namespace zuk {

class PaintPacer;
class TSynopticForm;

// While the poll runs, the form paints at most once in this many milliseconds.
constexpr int kPollPaintIntervalMs = 200;

class TZUKInterfaceForm : public QWidget, public LinkView
{
    Q_OBJECT
public:
    // baseFolder: the program's working folder, where Norvell.ini, CommonDB, the map and
    // the pictures are.
    explicit TZUKInterfaceForm(const QString& baseFolder, QWidget* parent = nullptr);
    ~TZUKInterfaceForm() override;

    void SetSynopticForm(TSynopticForm* form) { synoptic_ = form; }
    // How often the form paints at most while the poll runs (kPollPaintIntervalMs).
    void SetPollPaintInterval(int ms);

    // Reads the settings, prepares the data folder and file, the device table, the map
    // and the simulator.
    void FormCreate();
    // First activation only: shows the synoptic view (standalone) or hides the form,
    // then runs one cycle.
    void FormActivate();
    // A close request (close box, the synoptic view, WM_CLOSE from the workstation).
    void FormClose();
    // Ends the program (stop timers, save nothing more, leave the event loop).
    void EndProgram();

    // A cycle now, or after the running one ends (the synoptic view's buttons).
    void RequestPoll();
    // Writes the device map in memory to its file; a missing file is made only when asked.
    void SaveMap(bool createWhenMissing = false);

    // Menu and control handlers.
    void RestoreItemClick();
    void IconItemClick();
    void AdminItemClick();
    void SetPortItemClick(int port);
    void ReadTimeoutItemClick();
    void WaitTimeoutItemClick();
    void RequestCountItemClick();
    void RequPeriodItemClick();
    void FilterCountItemClick();
    void SensorAlignItemClick(int tag);
    void miTCPLogHostClick();
    void miTCPLogPortClick();
    void cbLocalLogClick();
    void cbRemoteLogClick();
    void CheckBox1Click(); // "Наладка"
    void CheckBox2Click(); // "Имитатор"
    void AutoscanBtnClick();
    void SetAddrBtnClick();
    void ToZUKMapFormBtnClick();
    void FormKeyDown(int key);

    LinkContext& context() { return ctx_; }
    PollCycle& poll() { return poll_; }
    const LinkStartupSettings& settings() const { return settings_; }
    QString baseFolder() const { return baseFolder_; }
    QString settingsPath() const;
    QString dataFolder() const;
    QString dataFilePath() const;
    QString mapFilePath() const;
    bool standalone() const { return standalone_; }
    bool adminMode() const { return admin_; }
    QString portName() const { return ZUK.CommPort(); }
    int readTimeout() const { return int(ZUK.ReadTimeout()); }
    TComm32e& port() { return ZUK; }
    // Why the line cannot be used (the port did not open), shown as the device row's hint;
    // empty while the port is open or the simulator answers.
    QString portProblem() const { return transport_.Problem(); }

    // LinkView.
    void ShowMessage(const QString& text) override;
    void ShowRequestFrame(const QByteArray& frame) override;
    void ShowRespondFrame(const QByteArray& frame) override;
    void ShowDeviceAddress(int address, int deviceIndex) override;
    void SetIcon(LinkIcon icon) override;
    void PaintDevices() override;
    void ShowCounters(const ErrorCounters& counters) override;
    void ExchangeDone(const ExchangeRecord& record) override;
    void LineEvent(double time, const QString& text) override;
    void ShowLevels(int firstLevel, const std::array<double, 5>& values,
                    const std::array<bool, 5>& lit) override;
    void ShowLevelsSource(int address, int channel, int number) override;
    void ShowWarning(const QString& text) override;
    void ShowError(const QString& text) override;
    bool TuningMode() const override;
    void CycleStarted() override;
    void CycleFinished() override;
    void SynopticChannelRead(int deviceIndex, int channel) override;
    void SynopticRefresh() override;
    void EnableMapTypeViews() override;
    void CloseNow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The icons of the window and the tray (ZUKInterfaceFormTray.cpp).
    void LoadIcons();
    void BuildTray();
    void BuildControls();
    // The read-outs, their caption and the device address as the engine last told them.
    void ShowLevelsNow(const std::array<double, 5>& values, const std::array<bool, 5>& lit);
    void ShowLevelsSourceNow(int address, int channel, int number);
    void ShowDeviceAddressNow(int address, int deviceIndex);
    // Hands the values kept back while the poll runs to their widgets.
    void ShowHeldValues();
    // The clock, the devices' caption, the tuning panels (frames sent and received, error
    // counters) and the status text.
    void BuildExchangePanels();
    // The five level read-outs, their caption and the spin that moves them along the
    // suspension.
    void BuildLevelReadouts();
    // The check boxes, the mode buttons, the step, start and stop buttons and the button
    // of the suspension map.
    void BuildModeControls();
    // The address row and the progress bar.
    void BuildAddressRow();
    // Names, sizes, enabled and visible states the controls start with.
    void SettleControls();
    void BuildMenu();
    void SetSettingsItemsEnabled(bool enabled);
    void SetSimulator(bool on);
    // The environment's ZUK_SIMULATOR=0 and ZUK_EXCHANGE_LOGS=1.
    void ApplyUnattendedStart();
    // Where the row of device boxes is drawn.
    QRect DeviceRowArea() const;
    // What device i's box shows: address, model, state.
    std::tuple<int, int, int> ShownDevice(int i) const;
    // The address controls follow one rule: step mode, administrator, no cycle running.
    void UpdateAddressControls();
    void ApplyPortSetting(int port);
    // The number dialogs of the settings menu, run through the table in LinkSettingsFile.h.
    void MenuNumberItemClick(MenuNumber id);
    // Opens the port (simulator off) and reports why it cannot be opened.
    void OpenPort();
    QRect label3Rect() const;

    QString baseFolder_;
    LinkContext ctx_;
    PollCycle poll_;
    LinkStartupSettings settings_;
    DeferredPoll deferredPoll_;
    TSynopticForm* synoptic_ = nullptr;
    PaintPacer* paintPacer_ = nullptr;
    // What the engine told while the poll runs, shown right before the form's next paint.
    struct HeldValues
    {
        std::optional<std::pair<std::array<double, 5>, std::array<bool, 5>>> levels;
        std::optional<std::tuple<int, int, int>> levelsSource; // address, channel, number
        std::optional<std::pair<int, int>> deviceAddress;      // address, device index
    };
    HeldValues held_;

    bool standalone_ = true;
    bool admin_ = false;
    bool activated_ = false;
    bool ending_ = false;
    bool typeViewsEnabled_ = false;
    std::vector<std::tuple<int, int, int>> shownDevices_; // what the boxes were last asked to show
    QByteArray requestFrame_;                             // the last frames, shown in tuning mode
    QByteArray respondFrame_;
    std::array<int, 4> shownCounters_{0, 0, 0, 0}; // the error counts the captions show
    std::array<QIcon, 3> icons_;

    // The serial port and the exchange logs.
    TComm32e ZUK;
    CommTransport transport_{ZUK};
    ZukLocalLog localLog_;
    ZukRemoteLog remoteLog_;

    // Controls. The numbered names are the form's design names, kept so that tests and
    // scripts find the controls by them.
    display::TLEDTimeDisplay* LEDTimeDisplay1 = nullptr; // the clock, top right
    QLabel* Label3 = nullptr; // "Подключены устройства:", over the device row
    QLabel* MsgPanel = nullptr;
    QLineEdit* RequestText = nullptr;
    QLineEdit* RespondText = nullptr;
    QLabel* Label1 = nullptr; // "Отправлено:", before the request frame (tuning mode)
    QLabel* Label2 = nullptr; // "Получено:", before the answer frame (tuning mode)
    QFrame* StatisticPanel = nullptr;
    std::array<QLabel*, 4> StatisticLabels{};
    QLabel* StatisticLabel = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Наладка": tuning mode, its panels and step mode
    QCheckBox* CheckBox2 = nullptr; // "Имитатор": the simulator answers instead of the line
    QCheckBox* cbLocalLog = nullptr;
    QCheckBox* cbRemoteLog = nullptr;
    QRadioButton* AutoscanBtn = nullptr;
    QRadioButton* StepByStepBtn = nullptr;
    QPushButton* PrevStepBtn = nullptr;
    QPushButton* NextStepBtn = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* ToZUKMapFormBtn = nullptr;
    display::TSpinEdit* SetDeviceAddr = nullptr;
    QPushButton* SetAddrBtn = nullptr;
    QLineEdit* DeviceAddr = nullptr;
    int deviceAddrTag_ = 0;
    QLabel* CurAddrLabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr; // the cycle's progress through the devices
    QSpinBox* LEDUpDown = nullptr;
    std::array<display::TLEDDisplay*, 5> LEDDisplays{}; // LEDDisplay1..5, the level read-outs
    std::array<QLabel*, 5> LevelLabels{};
    QLabel* LevelsTitle = nullptr;
    // What the program did by itself that the user should know (the simulator switched
    // off on leaving the administrator mode).
    QLabel* StatusText = nullptr;
    QSystemTrayIcon* Tray = nullptr;

    // The settings menu: a right click on the form, and the notification-area icon's menu.
    QMenu* PopupMenu1 = nullptr;
    QAction* RestoreItem = nullptr;
    QAction* IconItem = nullptr;
    QAction* AdminItem = nullptr;
    QMenu* SetPortItem = nullptr;
    std::array<QAction*, 9> SetCOMItems{};
    QActionGroup* portGroup_ = nullptr;
    QAction* ReadTimeoutItem = nullptr;
    QAction* WaitTimeoutItem = nullptr;
    QAction* RequestCountItem = nullptr;
    QAction* RequPeriodItem = nullptr;
    QAction* FilterCountItem = nullptr;
    QAction* saFirstItem = nullptr;
    QAction* saLastItem = nullptr;
    QAction* miTCPLogHost = nullptr;
    QAction* miTCPLogPort = nullptr;
};

} // namespace zuk
