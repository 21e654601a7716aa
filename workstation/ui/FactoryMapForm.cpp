#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/ReportForm.h"

#include "components/scada/DatabaseError.h"
#include "platform/DbfTable.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "utils/ApplicationTitle.h"
#include "utils/DbfIndex.h"
#include "utils/RunningInstance.h"
#include "utils/gui/Picture.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/Notice.h"
#include "utils/ui/SystemIcons.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/PlantTables.h"
#include "workstation/model/WorkSession.h"
#include "workstation/model/WorkstationSettingsFile.h"
#include "workstation/poll/BaseWriteErrorText.h"
#include "workstation/poll/LinkProgramStart.h"
#include "workstation/poll/PollCore.h"
#include "workstation/poll/PollSettings.h"
#include "workstation/sound/AlarmSoundPlayer.h"
#include "workstation/ui/FactoryMapControls.h"
#include "workstation/ui/FrameTabs.h"
#include "workstation/ui/IdentifyPanel.h"
#include "workstation/ui/LEDClock.h"
#include "workstation/ui/LEDStripPanel.h"
#include "workstation/ui/LiveTrendLook.h"
#include "workstation/ui/MapFrames.h"
#include "workstation/ui/MapLabel.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/MapStacking.h"
#include "workstation/ui/SettingsFiles.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/StartupLogo.h"
#include "workstation/ui/TSBMapForm.h"
#include "workstation/ui/ThermoLEDDisplay.h"
#include "workstation/ui/WarningPanel.h"
#include "workstation/ui/WindowHelpers.h"
#include "workstation/ui/WorkstationProgram.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace ws {

namespace {

constexpr int kLEDCount = 10;
constexpr int kRowSpacing = 6; // between the buttons, and between the strip and the map

// A button of the top row: closed until the first log-in opens it.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setEnabled(false);
    return button;
}

QString AppTitle()
{
    const QString title = utils::ApplicationTitle();
    return title.isEmpty() ? kWorkstationTitle : title;
}

// The warning panel has moved, changed size, come or gone, or changed its parent.
bool WarningPlaceChanged(QEvent::Type type)
{
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
           type == QEvent::Hide || type == QEvent::ParentChange;
}

} // namespace

QString StartEventText(const QString& title)
{
    return QStringLiteral("Запуск программы \"") + title + QStringLiteral("\".");
}

QString EndEventText(const QString& title)
{
    return QStringLiteral("Завершение программы \"") + title + QStringLiteral("\".");
}

QString FrameCaption(const QString& factoryTitle, const QString& tabCaption)
{
    QString caption = QStringLiteral("Общая план-схема - ") + factoryTitle;
    if (!tabCaption.isEmpty())
        caption += QStringLiteral(": ") + tabCaption;
    return caption;
}

QString NoSettingsFileText()
{
    return QStringLiteral("Не найден файл установок .\\Norvell.ini !\n"
                          "Произведите установку программы с инсталляционного CD.");
}

TFactoryMapForm::TFactoryMapForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FactoryMapForm"));
    setWindowTitle(kFactoryMapCaption);
    setMinimumSize(1024, 740);
    LinkProgram = LinkProgramPath();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2); // the strip and the legend need the height at 1024 x 740
    buildButtonRow(*outer);
    buildMapHeader(*outer);
    buildMapArea(*outer);
    buildTrend(*outer);
    buildSilageMenu();
}

void TFactoryMapForm::buildButtonRow(QVBoxLayout& outer)
{
    auto* top = new QHBoxLayout;
    top->setSpacing(kRowSpacing);
    top->addWidget(MakeLEDClock(this));
    top->addStretch(1);
    buttonRow_ = new QHBoxLayout;
    buttonRow_->setSpacing(kRowSpacing);
    top->addLayout(buttonRow_);
    newReliefBtn_ = MakeButton(this, QStringLiteral("NewReliefBtn"), QStringLiteral("Новая смена"));
    top->addWidget(newReliefBtn_);
    objectMapBtn_ =
        MakeButton(this, QStringLiteral("ObjectMapBtn"), QStringLiteral("Карта объекта"));
    top->addWidget(objectMapBtn_);
    // The ways to the reports open with the first log-in, as the polls that fill them.
    reportsBtn_ = MakeButton(this, QStringLiteral("ReportsBtn"), kReportFormCaption);
    top->addWidget(reportsBtn_);
    printReportBtn_ =
        MakeButton(this, QStringLiteral("PrintReportBtn"), QStringLiteral("Журнал температур"));
    top->addWidget(printReportBtn_);
    warningPanel_ = new TWarningPanel(this);
    warningPanel_->setObjectName(QStringLiteral("WarningPanel"));
    // Its place at the row's end is kept while it is hidden: the buttons and the map do
    // not move when a warning comes or goes.
    QSizePolicy keep = warningPanel_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    warningPanel_->setSizePolicy(keep);
    warningPanel_->hide();
    top->addWidget(warningPanel_);
    // The map title keeps clear of the panel: wherever the panel goes (back from a form
    // that borrowed it, placed by the layout only later), the title follows.
    warningPanel_->installEventFilter(this);
    outer.addLayout(top);
}

void TFactoryMapForm::buildMapHeader(QVBoxLayout& outer)
{
    // The band over the map: the map title at its left, the frame tabs at its right over
    // the picture's right edge; both are placed by the frames' rules, not by the layout.
    mapTitleBevel_ = new QWidget(this);
    mapTitleBevel_->setObjectName(QStringLiteral("MapTitleBevel"));
    mapTitleBevel_->setFixedHeight(kMapTitleBandHeight);
    outer.addWidget(mapTitleBevel_);
    // Wherever the layout puts the band (a lent clock gone from the button row or back),
    // the tabs and the title follow it.
    mapTitleBevel_->installEventFilter(this);
    frameTabs_ = new TFrameTabs(this);
    frameTabs_->addTab(QStringLiteral("Силкорпус №1"));
    mapTitle_ = new QLabel(this);
    mapTitle_->setObjectName(QStringLiteral("MapTitle"));
    QFont titleFont = mapTitle_->font();
    titleFont.setBold(true);
    mapTitle_->setFont(titleFont);
}

void TFactoryMapForm::buildMapArea(QVBoxLayout& outer)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(kRowSpacing);
    outer.addLayout(layout, 1);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("LEDStrip"));
    strip->setFixedWidth(kLEDStripWidth);
    // The read-out strip with its scroll buttons, the colour legend under it.
    strip->setFixedHeight(kLEDCount * kLEDStripPanelStep + 34);
    auto* stripColumn = new QVBoxLayout;
    stripColumn->setSpacing(0); // the strip ends in a margin under its scroll buttons
    stripColumn->addWidget(strip);
    layout->addLayout(stripColumn);
    stripColumn_ = stripColumn;
    mapScroll_ = new QScrollArea(this);
    mapScroll_->setObjectName(QStringLiteral("MapScroll"));
    map_ = new QWidget;
    map_->setObjectName(QStringLiteral("Map"));
    map_->setAutoFillBackground(true);
    map_->resize(1, 1); // the frame's picture sizes it
    mapScroll_->setWidget(map_);
    layout->addWidget(mapScroll_, 1);
    buildLEDStrip(strip);
}

void TFactoryMapForm::buildTrend(QVBoxLayout& outer)
{
    // The trend of the selected object's maximum, under the map.
    trendTitle_ = new QLabel(this);
    trendTitle_->setObjectName(QStringLiteral("TrendTitle"));
    outer.addWidget(trendTitle_);
    trend_ = new scada::TAnalogTrend(this);
    trend_->setObjectName(QStringLiteral("Trend"));
    trend_->setMinimumHeight(160);
    ApplyMainTrendLook(*trend_);
    outer.addWidget(trend_);
    // Hidden until the dispatcher asks for it from an object's menu.
    trendTitle_->hide();
    trend_->hide();
}

void TFactoryMapForm::buildSilageMenu()
{
    silageMenu_ = new QMenu(this);
    silageMenu_->setObjectName(QStringLiteral("SilageMenu"));
    showLEDItem_ = silageMenu_->addAction(QStringLiteral("Показать температуру"));
    showLEDItem_->setObjectName(QStringLiteral("ShowLEDItem"));
    showLEDItem_->setCheckable(true);
    showTrendItem_ = silageMenu_->addAction(QStringLiteral("Показать график"));
    showTrendItem_->setObjectName(QStringLiteral("ShowTrendItem"));
    showTrendItem_->setCheckable(true);
    objectMapItem_ = silageMenu_->addAction(QStringLiteral("Карта объекта"));
    objectMapItem_->setObjectName(QStringLiteral("ObjectMapItem"));
    objectMapItem_->setEnabled(false);
}

TFactoryMapForm::~TFactoryMapForm()
{
    FormDestroy();
    borrowed_.ReturnAll(); // before this form's children go
    delete controls_;
    controls_ = nullptr;
    // The form's windows go first, while the plant model and the buses they refer to
    // still exist: the map's objects clear their slots in the model and leave the buses'
    // histories, and the read-outs leave their bus. Otherwise the members would go
    // before the windows, which QWidget deletes last.
    if (core_) {
        core_->Alarms.Changed = nullptr;
        core_->PollEnded = nullptr;
        core_->ReportRowWritten = nullptr;
    }
    selection_.reset();
    frames_.reset();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TFactoryMapForm::buildLEDStrip(QWidget* parent)
{
    for (int i = 0; i < kLEDCount; ++i) {
        const LEDStripPanel panel = MakeLEDStripPanel(parent, i);
        ledPanels_.push_back(panel.Panel);
        leds_.push_back(panel.Display);
    }
}

bool TFactoryMapForm::FormCreate()
{
    setCursor(Qt::WaitCursor);
    if (!readSettings()) {
        failedStartCode_ = kExitNoSettings;
        return false;
    }
    if (!openEventsLog()) {
        failedStartCode_ = kExitNoReportBase;
        return false;
    }
    loadPictograms();
    if (!loadPlant()) {
        failedStartCode_ = kExitNoPlant;
        return false;
    }
    makePollCore();
    loadMap();
    friendsFileName_ = QDir(dataDir_).filePath(QStringLiteral("Friends.dat"));
    LoadColorLegend(kColorLegendFileName);
    if (!startPollCore()) {
        failedStartCode_ = kExitNoReportBase;
        return false;
    }
    attachObjectMap();
    attachReportForm();
    attachSession();

    // The form is made: the start-up picture goes.
    if (RemoveLogo)
        RemoveLogo();
    InvalidateScreen();

    controls_ = new TFactoryMapControls(*this);

    core_->Link.StartUp();
    LoadFormPosition(*this, 0, 0, 1024, 740);
    unsetCursor();
    created_ = true;
    if (closePending_)
        QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

bool TFactoryMapForm::readSettings()
{
    CopyIniFromWindowsDir();
    if (!QFile::exists(kSettingsFileName)) {
        utils::MsgDlgCaption(AppTitle(), NoSettingsFileText(), utils::mtError, utils::mbOK);
        return false;
    }
    const platform::IniFile ini(kSettingsFileName);
    // A file that cannot be read, or is not a settings file at all, stops the start as a
    // missing one does: starting on defaults would hide that.
    for (const QString& problem : {ini.UnreadableText(), ini.OversizeText()}) {
        if (!problem.isEmpty()) {
            utils::MsgDlgCaption(AppTitle(), problem, utils::mtError, utils::mbOK);
            return false;
        }
    }
    settings_ = ReadWorkstationSettings(ini);
    dataDir_ = QDir::current().filePath(QStringLiteral("CommonDB"));
    const platform::Registry registry;
    // A store that would hold the start (a named pipe in its file's place) or that may not
    // be read is not used: the dispatcher is told, and its values are the defaults.
    if (const QString refused = registry.RefusedText(); !refused.isEmpty())
        utils::MsgDlgCaption(AppTitle(), refused, utils::mtWarning, utils::mbOK);
    ReadWorkstationRegistry(settings_, registry);
    return true;
}

bool TFactoryMapForm::openEventsLog()
{
    eventsLog_ = std::make_unique<EventLog>(settings_.EventsCapacity);
    // A log file the disk refuses stops no monitoring: the dispatcher is told once, after
    // the poll or the action under way, while the events wait in memory.
    eventsLog_->WritesFailed = [this](const QString& text) {
        QTimer::singleShot(0, this, [text] {
            utils::MsgDlgCaption(AppTitle(), text, utils::mtWarning, utils::mbOK);
        });
    };
    EventLogOpening how = EventLogOpening::Opened;
    try {
        how = eventsLog_->Open(dataDir_);
    } catch (const scada::EFileWriteError& e) {
        refuseStart(BaseWriteErrorText(e)); // no log to write the end to
        return false;
    }
    writeEvent(EventTag::kSystem, StartEventText(AppTitle()));
    // A damaged log was set aside and made anew: told as when it is found so while running.
    if (how == EventLogOpening::Replaced)
        eventsLog_->WriteEvent(EventTag::kSystem, RebuiltBaseMessage(eventsLog_->FileName()),
                               kNoEventValue, eventsLog_->SetAsideReason());
    return true;
}

void TFactoryMapForm::refuseStart(const QString& text)
{
    // The program ends in order, its end in the log when there is one, with a message that
    // says which file and what is wrong with it.
    if (eventsLog_ && eventsLog_->IsOpen()) {
        writeEvent(EventTag::kSystem, EndEventText(AppTitle()));
        eventsLog_->Close();
    }
    if (RemoveLogo)
        RemoveLogo();
    unsetCursor();
    utils::MsgDlgCaption(AppTitle(), text, utils::mtError, utils::mbOK);
}

void TFactoryMapForm::makePollCore()
{
    sound_ = std::make_unique<AlarmSoundPlayer>();
    core_ = std::make_unique<PollCore>(*model_, eventsLog_.get(), BusSettingsOf(settings_),
                                       sound_.get());
    ApplyAlarmSettings(*core_, settings_);
    core_->Alarms.Changed = [this] { warningPanel_->ShowView(core_->Alarms.View()); };
    connect(warningPanel_, &TWarningPanel::AcknowledgeRequested, this,
            &TFactoryMapForm::AcknowledgeAlarms);
    if (LinkProgram.isEmpty())
        return;
    core_->Link.Running = [] { return platform::WindowExists(kLinkProgramTitle); };
    // The link program's menu may have changed its period since our start: the settings
    // file tells the one it polls with now.
    core_->Link.RequPeriod = [this] {
        return platform::IniFile(kSettingsFileName)
            .ReadInteger(QStringLiteral("General"), QStringLiteral("RequPeriod"),
                         settings_.RequPeriod);
    };
    // At start-up the start waits here, as the form's creation goes on only after it; a
    // restart asked for by a poll runs after that poll.
    core_->Link.Start = [this] {
        if (created_)
            QTimer::singleShot(0, this, &TFactoryMapForm::startLinkProgram);
        else
            startLinkProgram();
    };
}

bool TFactoryMapForm::startPollCore()
{
    // Buses, report bases, persisted alarm states (files of the current directory). Each
    // base made or checked stands under a notice meanwhile.
    // A base being created adds how much of it is written to its notice's line.
    struct ShownNotice
    {
        utils::NoticeWindow* window = nullptr;
        QString text;
    };
    const auto notice = std::make_shared<ShownNotice>();
    core_->Reports.Notice = [notice](const QString& text) {
        utils::HideNotice(std::exchange(notice->window, nullptr));
        notice->text = text;
        if (!text.isEmpty())
            notice->window = utils::ShowNotice(AppTitle(), text, utils::IDI_ASTERISK);
    };
    core_->Reports.Progress = [notice](int percent) {
        if (notice->window)
            notice->window->SetText(notice->text + QStringLiteral(" %1 %").arg(percent));
    };
    try {
        core_->Start(dataDir_, QDir::currentPath());
    } catch (const scada::EFileWriteError& e) {
        // A base the disk refuses (a full disk): nothing could be recorded.
        refuseStart(BaseWriteErrorText(e));
        return false;
    }
    for (const QPointer<TThermoLEDDisplay>& led : leds_)
        led->SetDataBus(&core_->Buses.DataBus2);
    trend_->SetDataBus(&core_->Buses.DataBus2);
    selection_->FillLEDStrip(0);
    return true;
}

void TFactoryMapForm::attachSession()
{
    session_ = std::make_unique<WorkSession>(kSessionFileName);
    session_->WriteEvent = [this](QChar tag, const QString& message, const QString& comment,
                                  double value) {
        if (eventsLog_ && eventsLog_->IsOpen())
            eventsLog_->WriteEvent(char(tag.unicode()), message, value, comment);
    };
    session_->FirstLogIn = [this] { FirstLogIn(); };
    // A date set back: the orderly stop, then exit code 1, once the log-in has returned.
    connect(
        session_.get(), &WorkSession::DateSetBack, this, [this] { Terminate(1); },
        Qt::QueuedConnection);
    core_->Session = &session_->Current();
    core_->UpdateSession = [this] {
        return session_->UpdateSession(1) == WorkSession::DateCheck::Ok;
    };
    // Raising an alarm lets pending messages run, so a close can arrive inside a poll: the
    // stop would close the tables under the running poll. It waits for the poll's end.
    core_->PollEnded = [this] {
        if (terminateAfterPoll_ >= 0)
            Terminate(std::exchange(terminateAfterPoll_, -1));
        else if (std::exchange(closeAfterPoll_, false))
            close();
    };
    identifyPanel_ = new TIdentifyPanel(*session_, this);
    identifyPanel_->setObjectName(QStringLiteral("IdentifyPanel"));
    identifyPanel_->hide();
    identifyPanel_->SetNewReliefBtn(newReliefBtn_);
    connect(identifyPanel_, &TIdentifyPanel::CloseRequested, this, &QWidget::close);
    connect(newReliefBtn_, &QPushButton::clicked, identifyPanel_,
            &TIdentifyPanel::NewReliefBtnClick);
}

QString TFactoryMapForm::DataFileName() const
{
    return core_ ? core_->DataFileName : QString();
}

QString TFactoryMapForm::SilagesPath() const
{
    const QString found =
        platform::FindFileCaseInsensitive(dataDir_, QStringLiteral("SILAGES.DBF"));
    return found.isEmpty() ? QDir(dataDir_).filePath(QStringLiteral("SILAGES.DBF")) : found;
}

QString TFactoryMapForm::LavalierPath() const
{
    const QString found =
        platform::FindFileCaseInsensitive(dataDir_, QStringLiteral("LAVALIER.DBF"));
    return found.isEmpty() ? QDir(dataDir_).filePath(QStringLiteral("LAVALIER.DBF")) : found;
}

void TFactoryMapForm::AcknowledgeAlarms()
{
    if (core_)
        core_->Alarms.AcknowledgeAlarms(session_ ? session_->Current().Dispatcher : QString());
}

bool TFactoryMapForm::loadPlant()
{
    try {
        readPlantTables();
        return true;
    } catch (const platform::DbfError& e) {
        // Nothing to watch without the plant.
        refuseStart(PlantTableErrorText(e));
        return false;
    }
}

void TFactoryMapForm::readPlantTables()
{
    model_ = std::make_unique<PlantModel>(settings_);
    const QString silages =
        platform::FindFileCaseInsensitive(dataDir_, QStringLiteral("SILAGES.DBF"));
    const QString lavalier =
        platform::FindFileCaseInsensitive(dataDir_, QStringLiteral("LAVALIER.DBF"));
    const QString silagesPath =
        silages.isEmpty() ? QDir(dataDir_).filePath(QStringLiteral("SILAGES.DBF")) : silages;
    utils::CheckProductionIndex(silagesPath);
    QWidget* map = map_;
    LoadSilages(*model_, silagesPath, {}, [map](PlantModel& model, const TSilageDeclare& d) {
        return static_cast<PlantObject*>(new TSilage(map, model, d));
    });
    LoadTSBs(*model_, lavalier.isEmpty() ? QDir(dataDir_).filePath(QStringLiteral("LAVALIER.DBF"))
                                         : lavalier);
    StackMapObjects(*model_);
}

void TFactoryMapForm::loadMap()
{
    frames_ = std::make_unique<MapFrames>(*map_);
    frames_->SetModel(model_.get());
    // Labels and frame captions; the frame pictures have fixed names in the data folder.
    frames_->SetLabels(
        LoadMapLabels(QDir(dataDir_).filePath(QStringLiteral("MapLabel.dat")), *map_, *frameTabs_));
    frameTabs_->UpdateTips();
    frames_->CurrentFrame = 0;
    frames_->FrameFile = FrameFileOf(dataDir_, 0);
    frames_->ShowFrame();
    LayoutMapHeader();
    connect(frameTabs_, &QTabBar::currentChanged, this, &TFactoryMapForm::FrameTabsChange);

    selection_ = std::make_unique<MapSelection>(*model_);
    for (int i = 0; i < int(leds_.size()); ++i)
        selection_->Strip.push_back({ledPanels_[i], leds_[i]});
    selection_->Trend = trend_;
    selection_->TrendTitle = trendTitle_;
    selection_->MapTitle = mapTitle_;
    selection_->ShowLEDItem = showLEDItem_;
    selection_->ShowTrendItem = showTrendItem_;
    connect(showTrendItem_, &QAction::triggered, this, [this](bool shown) {
        trendTitle_->setVisible(shown);
        trend_->setVisible(shown);
        selection_->BindTrend(shown ? selection_->SelectedSilage() : nullptr);
    });
    connect(showLEDItem_, &QAction::triggered, this, [this](bool shown) {
        if (auto* silage = dynamic_cast<TSilage*>(selection_->SelectedSilage()))
            silage->SetShowLED(shown);
    });
    selection_->CurrentFrame = [this] { return frames_->CurrentFrame; };
    selection_->SwitchFrame = [this](int frame) { frameTabs_->setCurrentIndex(frame); };
    selection_->PlaceMapTitle = [this] { PlaceMapTitle(); };
    for (PlantObject* object : model_->SilageSlots) {
        if (auto* silage = dynamic_cast<TSilage*>(object)) {
            silage->OnMouseDown = [this](TSilage* sender, Qt::MouseButton button,
                                         Qt::KeyboardModifiers, int, int) {
                // Either button selects: the right one opens the object's menu for it.
                if (button == Qt::LeftButton || button == Qt::RightButton)
                    selection_->SelectSilage(sender);
            };
            silage->PopupMenu = silageMenu_;
        }
    }
}

void TFactoryMapForm::FrameTabsChange(int frame)
{
    frames_->CurrentFrame = frame;
    frames_->FrameFile = FrameFileOf(dataDir_, frame);
    frames_->ShowFrame();
    selection_->FrameShown(frame);
    setWindowTitle(FrameCaption(settings_.FactoryTitle, frameTabs_->tabText(frame)));
    LayoutMapHeader();
}

void TFactoryMapForm::FirstLogIn()
{
    reportsBtn_->setEnabled(true);
    printReportBtn_->setEnabled(true);
    if (controls_)
        controls_->EnableAfterLogIn();
    FrameTabsChange(frameTabs_->currentIndex());
    core_->StartPolling();
}

void TFactoryMapForm::LayoutMapHeader()
{
    if (!frames_)
        return;
    // The tabs stand on the band's bottom edge, right-aligned with the picture.
    const int tabsHeight = frameTabs_->sizeHint().height();
    frameTabs_->move(frameTabs_->x(), mapTitleBevel_->geometry().bottom() + 1 - tabsHeight);
    frames_->LayoutFrameTabs(*frameTabs_);
    frameTabs_->raise();
    PlaceMapTitle();
}

void TFactoryMapForm::PlaceMapTitle()
{
    if (!frames_ || !mapTitle_)
        return;
    const int top =
        mapTitleBevel_->y() + (mapTitleBevel_->height() - mapTitle_->sizeHint().height()) / 2;
    mapTitle_->move(kMapTitleLeft, mapTitle_->y());
    frames_->PlaceMapTitle(*mapTitle_, warningPanel_, *this, top);
}

void TFactoryMapForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout has placed the band and the map box: the tabs and the title follow.
    QTimer::singleShot(0, this, &TFactoryMapForm::LayoutMapHeader);
}

bool TFactoryMapForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mapTitleBevel_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        LayoutMapHeader();
    if (watched == warningPanel_ && WarningPlaceChanged(event->type()))
        PlaceMapTitle();
    return QWidget::eventFilter(watched, event);
}

void TFactoryMapForm::changeEvent(QEvent* event)
{
    // Minimising or restoring the main form minimises or restores the whole program.
    FollowProgramWindowState(*this, *event);
    QWidget::changeEvent(event);
}

void TFactoryMapForm::attachObjectMap()
{
    tsbMapForm_ = std::make_unique<TTSBMapForm>();
    const QString lavalier =
        platform::FindFileCaseInsensitive(dataDir_, QStringLiteral("LAVALIER.DBF"));
    tsbMapForm_->SetPlant(
        model_.get(), &core_->Buses,
        lavalier.isEmpty() ? QDir(dataDir_).filePath(QStringLiteral("LAVALIER.DBF")) : lavalier);
    tsbMapForm_->FormCreate();
    tsbMapForm_->ShowFactoryMap = [this] {
        show();
        raise();
        activateWindow();
    };
    tsbMapForm_->CloseRequested = [this](bool fromWindowSystem) {
        closeFromScreen(fromWindowSystem);
    };
    // The clock, the legend and the warning panel go with the dispatcher to the object map,
    // and so do the report form's object list and print settings panel.
    tsbMapForm_->Lender = [this] {
        // One borrower at a time: the report form and this form give back what they hold
        // first.
        borrowed_.ReturnAll();
        if (reportForm_)
            reportForm_->ReturnControls();
        TTSBMapForm::LentControls lent;
        lent.Clock = findChild<QWidget*>(QStringLiteral("LEDTimeDisplay"));
        lent.Legend = findChild<QWidget*>(QStringLiteral("LegendPanel"));
        lent.Warning = warningPanel_;
        if (reportForm_) {
            lent.ObjectsList = reportForm_->SilagesList();
            lent.PrintPanel = reportForm_->PrintSettingPanel();
        }
        lent.Window = this;
        return lent;
    };
    tsbMapForm_->ShowReports = [this] { ShowReports(); };
    tsbMapForm_->SelectObject = [this] {
        if (reportForm_)
            reportForm_->SelectObjectBtnClick();
    };
    tsbMapForm_->PrintReport = [this] {
        if (reportForm_)
            reportForm_->PrintReportBtnClick();
    };
    tsbMapForm_->ViewEventsLog = [this] {
        if (controls_)
            controls_->WarningImageClick();
    };
    tsbMapForm_->UpdateButtons();

    selection_->ObjectMapBtn = objectMapBtn_;
    selection_->ObjectMapItem = objectMapItem_;
    selection_->FollowSelection = [this](PlantObject* object) { tsbMapForm_->SetSilage(object); };
    connect(objectMapBtn_, &QPushButton::clicked, this, &TFactoryMapForm::ShowObjectMap);
    connect(objectMapItem_, &QAction::triggered, this, &TFactoryMapForm::ShowObjectMap);
    for (PlantObject* object : model_->SilageSlots) {
        if (auto* silage = dynamic_cast<TSilage*>(object)) {
            silage->OnDblClick = [this](TSilage* sender) {
                selection_->SelectSilage(sender);
                ShowObjectMap();
            };
        }
    }
    // The map follows every evaluation of its object.
    core_->ObjectEvaluated = [this](PlantObject& object) {
        if (tsbMapForm_ && tsbMapForm_->Silage() == &object) {
            tsbMapForm_->UpdateSilageLEDs();
            if (tsbMapForm_->isVisible())
                tsbMapForm_->RedrawMap();
        }
    };
}

void TFactoryMapForm::closeFromScreen(bool fromWindowSystem)
{
    // Without a Close command the window system's close is refused here as well.
    if (!(settings_.CloseDisabled && fromWindowSystem))
        close();
}

void TFactoryMapForm::attachReportForm()
{
    ReportFormContext context;
    context.Model = model_.get();
    context.Settings = &settings_;
    context.ObjectTable = &core_->Reports.ReportTable1;
    context.LevelTable = &core_->Reports.ReportTable2;
    context.DetalTable = &core_->Reports.DetalReportTable;
    context.ReportBuilding = &core_->ReportBuilding;
    context.DataDirectory = dataDir_;
    context.FriendsFileName = friendsFileName_;
    context.SettingsPath = kSettingsFileName;
    context.WriteReportRows = [this] {
        core_->Buses.DataBus2.Refresh(true);
        core_->Buses.DataBus3.Refresh(true);
    };
    reportForm_ = std::make_unique<TReportForm>(context);
    reportForm_->ShowFactoryMap = [this] {
        show();
        raise();
        activateWindow();
    };
    reportForm_->ShowObjectMap = [this] { ShowObjectMap(); };
    reportForm_->CloseRequested = [this](bool fromWindowSystem) {
        closeFromScreen(fromWindowSystem);
    };
    // New report rows show in the report form's trends while it is open.
    core_->ReportRowWritten = [this](scada::TDataSet* table) {
        reportForm_->ReportRowWritten(table);
    };
    // The clock and the warning panel go with the dispatcher to the report form too; the
    // object map gives back what it holds first (its object list and print panel as well).
    reportForm_->Lender = [this] {
        borrowed_.ReturnAll();
        if (tsbMapForm_)
            tsbMapForm_->ReturnControls();
        TReportForm::LentControls lent;
        lent.Clock = findChild<QWidget*>(QStringLiteral("LEDTimeDisplay"));
        lent.Warning = warningPanel_;
        lent.Window = this;
        return lent;
    };
    reportForm_->SelectSilage = [this](PlantObject* object) {
        if (object)
            selection_->SelectSilage(object);
    };
    // The report form follows the plant map's selection beside the object map.
    auto follow = selection_->FollowSelection;
    selection_->FollowSelection = [this, follow](PlantObject* object) {
        if (follow)
            follow(object);
        reportForm_->SetReportObject(object);
    };
    connect(reportsBtn_, &QPushButton::clicked, this, &TFactoryMapForm::ShowReports);
    connect(printReportBtn_, &QPushButton::clicked, this, &TFactoryMapForm::PrintReportBtnClick);
}

void TFactoryMapForm::PrintReportBtnClick()
{
    if (!reportForm_)
        return;
    if (tsbMapForm_)
        tsbMapForm_->ReturnControls();
    borrowed_.Borrow(reportForm_->PrintSettingPanel(), this, QPoint());
    reportForm_->PrintReportBtnClick();
}

void TFactoryMapForm::ShowReports()
{
    if (!reportForm_)
        return;
    PlantObject* object = selection_ ? selection_->SelectedSilage() : nullptr;
    reportForm_->ShowReports(object);
    // The lower trend opens on the level chosen on the object map (the lowest when none).
    if (tsbMapForm_ && object && reportForm_->ReportSilage() == object)
        reportForm_->SelectLevel(std::max(0, tsbMapForm_->SelLevel()));
}

void TFactoryMapForm::ShowObjectMap()
{
    // As the button: an object with suspensions of sensors (not a single sensor).
    PlantObject* object = selection_ ? selection_->SelectedSilage() : nullptr;
    if (!tsbMapForm_ || !object || (object->GetKind() != 2 && object->GetKind() != 3))
        return;
    if (tsbMapForm_->Silage() != object)
        tsbMapForm_->SetSilage(object);
    tsbMapForm_->ShowMap(3);
}

void TFactoryMapForm::loadPictograms()
{
    const QStringList folder{QStringLiteral("Images"), QStringLiteral("Пиктограммы")};
    const QString rise =
        FindPictureFile(QDir::currentPath(), folder, QStringLiteral("CriticalIncr.bmp"));
    const QString fall =
        FindPictureFile(QDir::currentPath(), folder, QStringLiteral("CriticalDecr.bmp"));
    TSilage::SetPictograms(rise.isEmpty() ? QImage() : utils::LoadPicture(rise),
                           fall.isEmpty() ? QImage() : utils::LoadPicture(fall));
}

void TFactoryMapForm::startLinkProgram()
{
    if (LinkProgram.isEmpty() || stopped_ || platform::WindowExists(kLinkProgramTitle))
        return;
    // Asked for by a poll: the start with its wait comes after that poll, never inside it
    // (the poll's alarm lets queued work run).
    if (core_ && core_->Polling()) {
        QTimer::singleShot(100, this, &TFactoryMapForm::startLinkProgram);
        return;
    }
    utils::NoticeWindow* notice = utils::ShowNotice(
        AppTitle(), QStringLiteral("Запуск программы связи с ЗУК"), utils::IDI_ASTERISK);
    StartLinkProgram(LinkProgram, QDir::currentPath());
    WaitWithEvents(2000);
    utils::HideNotice(notice);
}

void TFactoryMapForm::FormActivate()
{
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    if (settings_.CloseDisabled)
        EnableCloseButton(*this, false);
    for (PlantObject* object : model_ ? model_->SilageSlots : decltype(model_->SilageSlots){}) {
        if (auto* silage = dynamic_cast<TSilage*>(object); silage && object->GetKind() == 1)
            silage->SetShowLED(true);
    }
    if (identifyPanel_) {
        identifyPanel_->adjustSize();
        identifyPanel_->move((width() - identifyPanel_->width()) / 2,
                             (height() - identifyPanel_->height()) / 2);
        identifyPanel_->show();
        identifyPanel_->raise();
    }
    if (session_)
        session_->StartIdentifyTimer();
}

void TFactoryMapForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &TFactoryMapForm::LayoutMapHeader);
    if (firstActivation_ && created_)
        QTimer::singleShot(0, this, &TFactoryMapForm::FormActivate);
}

bool TFactoryMapForm::FormClose()
{
    if (stopped_)
        return true;
    // Enter alone never ends the program: the question opens on "Нет".
    if (core_ && core_->DataBusTimer().isActive() &&
        utils::ShowMsgDlgFormDefault(AppTitle(), kCloseQuestion, utils::mtConfirmation,
                                     utils::mbYes | utils::mbNo, utils::mbNo) != utils::mrYes)
        return false;
    stop();
    return true;
}

void TFactoryMapForm::stop()
{
    if (stopped_)
        return;
    stopped_ = true;
    setCursor(Qt::WaitCursor);
    if (session_)
        session_->StopIdentifyTimer();
    // A last row through DataBus2 and DataBus3; the persisted alarm states.
    if (core_)
        core_->Stop(QDir::currentPath());
    if (eventsLog_ && eventsLog_->IsOpen())
        writeEvent(EventTag::kSystem, EndEventText(AppTitle()));
    const QString closingTitle = AppTitle() + kClosingTitleSuffix;
    utils::SetApplicationTitle(closingTitle);
    if (presence_)
        presence_->setTitle(closingTitle);
    if (eventsLog_)
        eventsLog_->Close();
    if (core_) {
        core_->Reports.ReportTable1.Close();
        core_->Reports.ReportTable2.Close();
        core_->Reports.DetalReportTable.Close();
    }
    unsetCursor();
}

void TFactoryMapForm::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (!created_)
        return;
    stop();
    // The session ended normally.
    if (session_)
        session_->UpdateSession(0);
    utils::CloseRunningInstance(kLinkProgramTitle);
    if (sound_) {
        sound_->StopBeeper();
        sound_->StopWave();
    }
    SaveFormPosition(*this);
    if (tsbMapForm_)
        tsbMapForm_->FormDestroy();
}

void TFactoryMapForm::closeEvent(QCloseEvent* event)
{
    // While closing is forbidden no way ends the program: neither the window system's
    // close (Alt+F4, the taskbar) nor Esc on the identification panel nor another screen's
    // close box. Only the administrator lifts it, in the settings panel.
    if (settings_.CloseDisabled && !stopped_) {
        event->ignore();
        return;
    }
    // A close asked for while the form is being made is done once the program runs.
    if (!created_ && !stopped_) {
        event->ignore();
        closePending_ = true;
        return;
    }
    if (!stopped_ && core_ && core_->Polling()) {
        event->ignore();
        closeAfterPoll_ = true;
        return;
    }
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

void TFactoryMapForm::Terminate(int exitCode)
{
    if (!stopped_ && core_ && core_->Polling()) {
        terminateAfterPoll_ = exitCode;
        return;
    }
    stop();
    FormDestroy();
    QCoreApplication::exit(exitCode);
}

void TFactoryMapForm::writeEvent(char tag, const QString& text)
{
    eventsLog_->WriteEvent(tag, text);
}

} // namespace ws
