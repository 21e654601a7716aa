#pragma once
// The workstation's main form: the plant map with its objects, the strip of ten
// read-outs, the poll timer, and the program's life from the reading of its settings to
// its orderly stop (closing the tables, the persisted states, the link program).

#include "platform/WindowPresence.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/WorkstationSettings.h"
#include "workstation/poll/EventLog.h"
#include "workstation/ui/BorrowedControls.h"

#include "components/scada/ui/AnalogTrend.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

class QScrollArea;
class QTabBar;
class QMenu;
class QAction;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace ws {

class AlarmSoundPlayer;
class MapFrames;
class MapSelection;
class PollCore;
class TFactoryMapControls;
class TFrameTabs;
class TIdentifyPanel;
class TReportForm;
class TThermoLEDDisplay;
class TTSBMapForm;
class TWarningPanel;
class WorkSession;

inline const QString kWorkstationTitle = QStringLiteral("Зерноскоп");
inline const QString kClosingTitleSuffix = QStringLiteral(" - завершение");
inline const QString kFactoryMapCaption =
    QStringLiteral("Общая план-схема - Предприятие: Элеватор");
inline const QString kCloseQuestion =
    QStringLiteral("Вы действительно хотите выйти из программы ?");

// "Запуск программы "Зерноскоп"." and "Завершение программы "Зерноскоп".".
QString StartEventText(const QString& title);
QString EndEventText(const QString& title);
// The form's caption while a screen is shown: "Общая план-схема - " + the plant's title,
// then ": " + the screen's tab caption when it has one.
QString FrameCaption(const QString& factoryTitle, const QString& tabCaption);
// The map title's left edge on the form and the height of the band it shares with the
// frame tabs over the map.
constexpr int kMapTitleLeft = 8;
constexpr int kMapTitleBandHeight = 28;
// The message for a missing settings file.
QString NoSettingsFileText();

class TFactoryMapForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFactoryMapForm(QWidget* owner = nullptr);
    ~TFactoryMapForm() override;

    // Reads the settings, opens the events log, loads the plant and prepares what the
    // polls need, then starts the link program when it is not running. False when there
    // is no settings file, or a plant table cannot be read (the message has been shown,
    // the end written to the events log; the program ends with FailedStartCode()). Other
    // file errors are thrown.
    bool FormCreate();
    int FailedStartCode() const { return failedStartCode_; }
    // The first activation: the Close command, the single sensors' read-outs and the
    // identification timer. Later calls do nothing.
    void FormActivate();
    // The dispatcher's close: false when the question was not answered yes (everything
    // runs on); else the orderly stop has been made.
    bool FormClose();
    // The end of the program: session end, the link program closed, the position saved.
    // Runs once.
    void FormDestroy();

    // Ends the program without the question (a date set back at log-in): the orderly
    // stop and the destruction's steps, then the event loop ends with `exitCode`.
    void Terminate(int exitCode);

    // The presence renamed with " - завершение" at the stop.
    void SetPresence(platform::WindowPresence* presence) { presence_ = presence; }
    // Removes the start-up picture when the form has been made.
    std::function<void()> RemoveLogo;
    // The link program's executable and whether it is started at all.
    QString LinkProgram;

    const WorkstationSettings& Settings() const { return settings_; }
    QString DataDirectory() const { return dataDir_; }
    // The shared data file the polls read (empty before FormCreate).
    QString DataFileName() const;
    QString FriendsFileName() const { return friendsFileName_; }
    EventLog* EventsLog() const { return eventsLog_.get(); }
    PlantModel* Model() const { return model_.get(); }
    PollCore* Core() const { return core_.get(); }
    WorkSession* Session() const { return session_.get(); }
    TIdentifyPanel* IdentifyPanel() const { return identifyPanel_; }
    QWidget* Map() const { return map_; }
    const std::vector<QPointer<TThermoLEDDisplay>>& LEDDisplays() const { return leds_; }
    scada::TAnalogTrend* Trend() const { return trend_; }
    QAction* ShowTrendItem() const { return showTrendItem_; }
    TFrameTabs* FrameTabs() const { return frameTabs_; }
    QLabel* MapTitle() const { return mapTitle_.data(); }
    const std::vector<QPointer<QLabel>>& LEDPanels() const { return ledPanels_; }
    // The object map and the ways to it: the button, the object menu's item and a double
    // click on an object.
    TTSBMapForm* TSBMapForm() const { return tsbMapForm_.get(); }
    QPushButton* ObjectMapBtn() const { return objectMapBtn_; }
    QAction* ObjectMapItem() const { return objectMapItem_; }
    // Shows the object map for the selected object (one or several suspensions of
    // sensors; a single sensor has none).
    void ShowObjectMap();
    // Shows "Работа с отчётами" for the selected object.
    void ShowReports();
    QPushButton* ReportsBtn() const { return reportsBtn_; }
    // "Журнал температур": the report form's print settings, shown on this form.
    QPushButton* PrintReportBtn() const { return printReportBtn_; }
    void PrintReportBtnClick();
    TReportForm* ReportForm() const { return reportForm_.get(); }
    bool Closing() const { return stopped_; }
    MapSelection* Selection() const { return selection_.get(); }
    // The dispatcher's actions on the map: buttons, object menu, panels, settings.
    TFactoryMapControls* Controls() const { return controls_; }
    QString SilagesPath() const;
    QString LavalierPath() const;

    // The dispatcher on duty acknowledges the alarm signals.
    void AcknowledgeAlarms();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TFactoryMapControls;

    // The form's parts from top to bottom, made in this order (the focus follows it).
    void buildButtonRow(QVBoxLayout& outer);
    void buildMapHeader(QVBoxLayout& outer);
    void buildMapArea(QVBoxLayout& outer);
    void buildLEDStrip(QWidget* parent);
    void buildTrend(QVBoxLayout& outer);
    void buildSilageMenu();
    // FormCreate's steps. False when there is no usable settings file (told).
    bool readSettings();
    // False when the disk refuses the events log or a report base (told, the end written
    // to the log when it is open).
    bool openEventsLog();
    void makePollCore();
    bool startPollCore();
    // Ends a start that cannot go on: the end event where the log is open, the logo
    // gone, then `text` shown.
    void refuseStart(const QString& text);
    void attachSession();
    // A tab chosen: its screen, the strip and selection on it, the caption.
    void FrameTabsChange(int frame);
    // The first log-in: the buttons to the other forms, the first screen with its
    // selection and caption, then the polls.
    void FirstLogIn();
    // The frame tabs and the map title over the map, after any change of the layout.
    void LayoutMapHeader();
    void PlaceMapTitle();
    // False when a plant table cannot be read: told, and the end written to the log.
    bool loadPlant();
    void readPlantTables();
    void loadPictograms();
    void startLinkProgram();
    void loadMap();
    void stop();
    void writeEvent(char tag, const QString& text);
    void attachObjectMap();
    void attachReportForm();
    // The close box of another main screen (object map, report form): the program's close.
    void closeFromScreen(bool fromWindowSystem);

    WorkstationSettings settings_;
    QString dataDir_;
    QString friendsFileName_;
    std::unique_ptr<EventLog> eventsLog_;
    std::unique_ptr<PlantModel> model_;
    std::unique_ptr<AlarmSoundPlayer> sound_;
    std::unique_ptr<PollCore> core_;
    std::unique_ptr<WorkSession> session_;
    std::unique_ptr<MapFrames> frames_;
    std::unique_ptr<MapSelection> selection_;
    TIdentifyPanel* identifyPanel_ = nullptr;
    TWarningPanel* warningPanel_ = nullptr;
    TFrameTabs* frameTabs_ = nullptr;
    QWidget* mapTitleBevel_ = nullptr;
    QPushButton* newReliefBtn_ = nullptr;
    std::vector<QPointer<QLabel>> ledPanels_;
    QScrollArea* mapScroll_ = nullptr;
    QWidget* map_ = nullptr;
    std::vector<QPointer<TThermoLEDDisplay>> leds_;
    QPointer<scada::TAnalogTrend> trend_;
    QPointer<QLabel> trendTitle_;
    QPointer<QLabel> mapTitle_;
    QPointer<QMenu> silageMenu_;
    QPointer<QAction> showLEDItem_;
    QPointer<QAction> showTrendItem_;
    QPointer<platform::WindowPresence> presence_;
    std::unique_ptr<TTSBMapForm> tsbMapForm_;
    QPushButton* objectMapBtn_ = nullptr;
    QPushButton* reportsBtn_ = nullptr;
    QPushButton* printReportBtn_ = nullptr;
    TBorrowedControls borrowed_; // the report form's print settings while shown here
    std::unique_ptr<TReportForm> reportForm_;
    QPointer<QAction> objectMapItem_;
    QHBoxLayout* buttonRow_ = nullptr;
    QBoxLayout* stripColumn_ = nullptr;
    TFactoryMapControls* controls_ = nullptr; // a child of the form, deleted first
    bool created_ = false;
    int failedStartCode_ = 0;
    bool closePending_ = false;
    bool closeAfterPoll_ = false; // a close that came during a poll, done when it ends
    int terminateAfterPoll_ = -1; // likewise an end without the question, with its code
    bool firstActivation_ = true;
    bool stopped_ = false;
    bool destroyed_ = false;
};

} // namespace ws
