/*
 * Builds the workstation's main map window: a fixed strip of ten LED panels at the left and a
 * scrolling plant map. The constructor only builds widgets. FormCreate reads the settings, opens
 * the events log, loads the plant, cultures and colour legend, starts the link program and
 * restores the position, and only then sets created_. The first show after creation schedules
 * FormActivate once. Closing goes through FormClose, which asks for confirmation while the data
 * bus timer runs; stop writes the end event, marks the title as closing and closes the log. Flags
 * let stop and FormDestroy be reached from closeEvent, Terminate and the destructor without
 * running twice.
 */
#include "workstation/FactoryMapForm.h"

#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "utils/DbfIndex.h"
#include "utils/MsgDlg.h"
#include "utils/Notice.h"
#include "utils/RunningInstance.h"
#include "utils/SystemIcons.h"
#include "workstation/ColorLegend.h"
#include "workstation/LinkProgramStart.h"
#include "workstation/PlantTables.h"
#include "workstation/SettingsFiles.h"
#include "workstation/Silage.h"
#include "workstation/ThermoLEDDisplay.h"
#include "workstation/WindowHelpers.h"
#include "workstation/WorkstationSettingsFile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace ws {

namespace {

constexpr int LEDCount = 10;
// Panels are 32 pixels high, so a 34-pixel step leaves 2 pixels between them. The tenth panel
// starts at y = 2 + 9 × 34 = 308.
constexpr int LEDPanelStep = 34; // pixels from one strip panel to the next

QString AppTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    // Falls back to the fixed title when no display name has been set.
    return title.isEmpty() ? WorkstationTitle : title;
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

QString NoSettingsFileText()
{
    return QStringLiteral("Не найден файл установок .\\Norvell.ini !\n"
                          "Произведите установку программы с инсталляционного CD.");
}

TFactoryMapForm::TFactoryMapForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FactoryMapForm"));
    setWindowTitle(FactoryMapCaption);
    setMinimumSize(1024, 740);
    LinkProgram = LinkProgramPath();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("LEDStrip"));
    strip->setFixedWidth(120);
    layout->addWidget(strip);
    mapScroll_ = new QScrollArea(this);
    mapScroll_->setObjectName(QStringLiteral("MapScroll"));
    // Created without a parent; setWidget reparents it to the scroll area, which then owns it.
    map_ = new QWidget;
    map_->setObjectName(QStringLiteral("Map"));
    map_->setAutoFillBackground(true);
    // A first size only; loadPlant resizes the map to fit the silages.
    map_->resize(1600, 1200);
    mapScroll_->setWidget(map_);
    layout->addWidget(mapScroll_, 1);
    buildLEDStrip(strip);

    dataBusTimer_.setObjectName(QStringLiteral("DataBusTimer"));
    // Uses the default period until FormCreate applies the period from the settings; the timer is
    // not started here.
    dataBusTimer_.setInterval(DefaultRequPeriod);
}

TFactoryMapForm::~TFactoryMapForm()
{
    FormDestroy();
}

void TFactoryMapForm::buildLEDStrip(QWidget* parent)
{
    for (int i = 0; i < LEDCount; ++i) {
        auto* panel = new QLabel(parent);
        panel->setObjectName(QStringLiteral("Panel") + QString::number(i + 1));
        panel->setGeometry(2, 2 + i * LEDPanelStep, 116, 32);
        panel->setFrameShape(QFrame::Panel);
        auto* led = new TThermoLEDDisplay(panel);
        led->setObjectName(QStringLiteral("LEDDisplay") + QString::number(i + 1));
        led->setGeometry(50, 2, 64, 28);
        // leds_[i] belongs to Panel(i + 1) and LEDDisplay(i + 1).
        leds_.push_back(led);
    }
}

bool TFactoryMapForm::FormCreate()
{
    setCursor(Qt::WaitCursor);
    // The copy runs before the existence check, so it may supply the settings file.
    CopyIniFromWindowsDir();
    if (!QFile::exists(SettingsFileName)) {
        utils::MsgDlgCaption(AppTitle(), NoSettingsFileText(), utils::mtError, utils::mbOK);
        // created_ stays false, so FormDestroy later skips stop and the rest of its shutdown.
        return false;
    }
    settings_ = ReadWorkstationSettings(platform::IniFile(SettingsFileName));
    dataBusTimer_.setInterval(settings_.RequPeriod);

    dataDir_ = QDir::current().filePath(QStringLiteral("CommonDB"));
    dataFileName_ = QDir(dataDir_).filePath(QStringLiteral("zuk_data.dat"));
    ReadWorkstationRegistry(settings_, platform::Registry());

    // The log must exist and be open before writeEvent, which uses eventsLog_ without a null
    // check.
    eventsLog_ = std::make_unique<EventLog>(settings_.EventsCapacity);
    eventsLog_->Open(dataDir_);
    writeEvent(EventTag::System, StartEventText(AppTitle()));

    // loadPlant needs settings_ and dataDir_, both set above.
    loadPlant();
    loadCultures();
    friendsFileName_ = QDir(dataDir_).filePath(QStringLiteral("Friends.dat"));
    LoadColorLegend(ColorLegendFileName);

    // The form is made: the start-up picture goes.
    if (RemoveLogo)
        RemoveLogo();
    InvalidateScreen();

    startLinkProgram();
    LoadFormPosition(*this, 0, 0, 1024, 740);
    unsetCursor();
    // Set last: showEvent schedules FormActivate, and FormDestroy shuts down, only for a completed
    // form.
    created_ = true;
    return true;
}

void TFactoryMapForm::loadPlant()
{
    // Each call replaces the model and the objects it held.
    model_ = std::make_unique<PlantModel>(settings_);
    const QString silages =
        platform::FindFileCaseInsensitive(dataDir_, QStringLiteral("SILAGES.DBF"));
    const QString lavalier =
        platform::FindFileCaseInsensitive(dataDir_, QStringLiteral("LAVALIER.DBF"));
    const QString silagesPath =
        silages.isEmpty() ? QDir(dataDir_).filePath(QStringLiteral("SILAGES.DBF")) : silages;
    utils::CheckProductionIndex(silagesPath);
    QWidget* map = map_;
    // Every silage becomes a TSilage widget parented to the map; the pointer is captured by value
    // for the factory.
    LoadSilages(*model_, silagesPath, {}, [map](PlantModel& model, const TSilageDeclare& d) {
        return static_cast<PlantObject*>(new TSilage(map, model, d));
    });
    LoadTSBs(*model_, lavalier.isEmpty() ? QDir(dataDir_).filePath(QStringLiteral("LAVALIER.DBF"))
                                         : lavalier);
    // The first frame with what shows on every frame.
    QRect extent;
    for (PlantObject* object : model_->SilageSlots) {
        auto* silage = dynamic_cast<TSilage*>(object);
        if (!silage)
            continue;
        silage->setVisible(object->Frame == 0 || object->Frame == -1);
        // The union covers all silages, hidden ones included, so the map fits every frame. An
        // empty QRect united with a rectangle gives that rectangle.
        extent |= silage->geometry();
    }
    // Example: an extent ending at right 1240 and bottom 500 gives a map of 1260 × 700.
    map_->resize(std::max(extent.right() + 20, 1000), std::max(extent.bottom() + 20, 700));
}

void TFactoryMapForm::loadCultures()
{
    QFile file(QStringLiteral("Cultures.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Cultures.dat is read from the current directory and decoded from code page 1251. A missing
    // file leaves the previous list.
    QStringDecoder decode("windows-1251");
    const QString text = decode(file.readAll());
    cultures_.clear();
    // Splitting on LF and removing CR handles CRLF lines. Empty lines are dropped.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty())
            cultures_ << line;
    }
}

void TFactoryMapForm::startLinkProgram()
{
    // Nothing happens when no link program is configured or a window with its title already
    // exists.
    if (LinkProgram.isEmpty() || platform::WindowExists(LinkProgramTitle))
        return;
    utils::NoticeWindow* notice = utils::ShowNotice(
        AppTitle(), QStringLiteral("Запуск программы связи с ЗУК"), utils::IDI_ASTERISK);
    StartLinkProgram(LinkProgram, QDir::currentPath());
    WaitWithEvents(2000);
    // HideNotice accepts the nullptr returned in a run without widgets.
    utils::HideNotice(notice);
}

void TFactoryMapForm::FormActivate()
{
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    if (settings_.CloseDisabled)
        EnableCloseButton(*this, false);
    // With no model, the loop runs over an empty container. Only silages whose kind is 1 get their
    // LED shown.
    for (PlantObject* object : model_ ? model_->SilageSlots : decltype(model_->SilageSlots){}) {
        if (auto* silage = dynamic_cast<TSilage*>(object); silage && object->GetKind() == 1)
            silage->SetShowLED(true);
    }
}

void TFactoryMapForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The zero-delay timer runs FormActivate after this show event returns. firstActivation_ makes
    // it happen once.
    if (firstActivation_ && created_)
        QTimer::singleShot(0, this, &TFactoryMapForm::FormActivate);
}

bool TFactoryMapForm::FormClose()
{
    // A form already stopped closes without the question.
    if (stopped_)
        return true;
    // The question is asked only while the data bus timer runs; any answer but Yes keeps the
    // window.
    if (dataBusTimer_.isActive() &&
        utils::MsgDlgCaption(AppTitle(), CloseQuestion, utils::mtConfirmation,
                             utils::mbYes | utils::mbNo, 0) != utils::mrYes)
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
    if (eventsLog_ && eventsLog_->IsOpen())
        writeEvent(EventTag::System, EndEventText(AppTitle()));
    // The closing title goes to both the display name and the presence; presence_ may be null.
    const QString closingTitle = AppTitle() + ClosingTitleSuffix;
    QGuiApplication::setApplicationDisplayName(closingTitle);
    if (presence_)
        presence_->setTitle(closingTitle);
    dataBusTimer_.stop();
    // The log is closed after the end event was written above.
    if (eventsLog_)
        eventsLog_->Close();
    unsetCursor();
}

void TFactoryMapForm::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    // destroyed_ is set even for a form that was never created, so a later call does nothing
    // either.
    if (!created_)
        return;
    stop();
    utils::CloseRunningInstance(LinkProgramTitle);
    SaveFormPosition(*this);
}

void TFactoryMapForm::closeEvent(QCloseEvent* event)
{
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // An accepted close ends the event loop with status 0.
    QCoreApplication::exit(0);
}

void TFactoryMapForm::ZukDataMessage() {}

void TFactoryMapForm::Terminate(int exitCode)
{
    // FormDestroy's own call to stop then returns at once through stopped_.
    stop();
    FormDestroy();
    QCoreApplication::exit(exitCode);
}

void TFactoryMapForm::writeEvent(char tag, const QString& text)
{
    // Requires a log created by FormCreate.
    eventsLog_->WriteEvent(tag, text);
}

} // namespace ws
