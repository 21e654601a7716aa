/*
 * Wires the main factory map form's extra controls and behaviour: the events log, trend and
 * settings buttons, the silage object menu items, the legend panel under the LED strip, the
 * strip's scroll buttons, the floating trend with its locator, Shift-drag of the map and F1 help.
 * The constructor builds each part, hooks the silage objects, and installs one application-wide
 * event filter last. That filter sends key and mouse events to the map drag, the trend title drag,
 * LED hover and the legend title. Drag mode lives in the map's own cursor, which dragMode reads
 * back, while mapDragging_/trendDragging_ and their drag points hold a drag in progress. The log
 * and settings buttons stay disabled until EnableAfterLogIn.
 */
#include "workstation/ui/FactoryMapControls.h"

#include "utils/ApplicationTitle.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/HelpContexts.h"
#include "workstation/model/LEDStripRules.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/TrendTimeText.h"
#include "workstation/poll/PollCore.h"
#include "workstation/ui/ColorLegendForm.h"
#include "workstation/ui/EventsLogForm.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/IdentifyPanel.h"
#include "workstation/ui/LegendStrip.h"
#include "workstation/ui/MapFrames.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/TSBMapForm.h"
#include "workstation/ui/ThermoLEDDisplay.h"
#include "workstation/ui/TrendLocatorPanels.h"
#include "workstation/ui/WarningPanel.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace ws {

namespace {

constexpr int kTrendShowMs = 30 * 60 * 1000; // a shown trend hides itself after 30 minutes
constexpr int kTrendWidth = 898;
// These two shapes also mark drag mode: dragMode reads them back from the map's cursor.
constexpr Qt::CursorShape kHandPoint = Qt::PointingHandCursor; // the map can be dragged
constexpr Qt::CursorShape kMoveHand = Qt::ClosedHandCursor;    // it is being dragged

// Buttons never take keyboard focus, and each gets a help context for F1.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        int helpContext)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    SetHelpContext(button, helpContext);
    return button;
}

// The legend strip on the main form; a click opens the legend editor.
class LegendPaintBox : public QWidget
{
public:
    // The object name lets ActivateLegendForm find this box to repaint it.
    LegendPaintBox(QWidget* parent, std::function<void()> clicked)
        : QWidget(parent), clicked_(std::move(clicked))
    {
        setObjectName(QStringLiteral("LegendPaintBox"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintLegendStrip(painter, height(), ColorLegend);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only a left press calls back, and a null callback is ignored.
        if (event->button() == Qt::LeftButton && clicked_)
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

} // namespace

TFactoryMapControls::TFactoryMapControls(TFactoryMapForm& form) : QObject(&form), form_(form)
{
    // Opens a help page with the desktop's handler for local files; ApplicationHelp treats a false
    // return as a missing page.
    OpenHelpPage = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // Only a failed load with an error text marks the cultures refused and reports it; a failure
    // with no text stays silent.
    if (QString error; !cultures_.Load(kCulturesFileName, &error) && !error.isEmpty()) {
        culturesRefused_ = true;
        // Shown once the program runs, over the started form.
        QTimer::singleShot(0, this, [this, error] { reportError(error); });
    }
    SetHelpContext(&form_, HelpContext::kForm);
    SetHelpContext(form_.map_, HelpContext::kMap);
    SetHelpContext(form_.warningPanel_, HelpContext::kWarningPanel);
    SetHelpContext(form_.identifyPanel_, HelpContext::kIdentifyPanel);
    SetHelpContext(form_.newReliefBtn_, HelpContext::kNewRelief);
    SetHelpContext(form_.silageMenu_, HelpContext::kObjectMenu);
    buildButtons();
    buildMenu();
    buildPanels();
    buildLegend();
    buildStripControls();
    buildTrendControls();
    hookObjects();
    // Key preview, the map's drag, the trend's title, the strip's hover: one filter for
    // the application's events.
    qApp->installEventFilter(this);
}

TFactoryMapControls::~TFactoryMapControls()
{
    delete eventsLogForm_;
}

QString TFactoryMapControls::silagesPath() const
{
    return form_.SilagesPath();
}

QString TFactoryMapControls::lavalierPath() const
{
    return form_.LavalierPath();
}

void TFactoryMapControls::buildButtons()
{
    QWidget* bar = &form_;
    QHBoxLayout* row = form_.buttonRow_;
    // A button joins the form's button row only if the form has one; otherwise the form is just
    // its parent.
    auto add = [&](QPushButton* button) {
        if (row)
            row->addWidget(button);
        return button;
    };
    SetHelpContext(form_.objectMapBtn_, HelpContext::kOtherForms);
    SetHelpContext(form_.reportsBtn_, HelpContext::kOtherForms);
    SetHelpContext(form_.printReportBtn_, HelpContext::kTemperatureLog);
    viewEventsLogBtn_ = add(MakeButton(bar, QStringLiteral("ViewEventsLogBtn"),
                                       QStringLiteral("Журнал событий"), HelpContext::kEventsLog));
    // Enabled by EnableAfterLogIn.
    viewEventsLogBtn_->setEnabled(false);
    connect(viewEventsLogBtn_, &QPushButton::clicked, this,
            &TFactoryMapControls::WarningImageClick);
    auto* showTrend = add(MakeButton(bar, QStringLiteral("ShowTrendBtn"), QStringLiteral("График"),
                                     HelpContext::kTrend));
    connect(showTrend, &QPushButton::clicked, this, &TFactoryMapControls::ShowTrendBtnClick);
    settingsBtn_ = add(MakeButton(bar, QStringLiteral("SettingsBtn"),
                                  QStringLiteral("Панель установок"), HelpContext::kSettingsPanel));
    settingsBtn_->setEnabled(false);
    connect(settingsBtn_, &QPushButton::clicked, this, &TFactoryMapControls::SettingsBtnClick);

    // The warning: the first click opens the events log, the next one acknowledges.
    disconnect(form_.warningPanel_, &TWarningPanel::AcknowledgeRequested, &form_, nullptr);
    connect(form_.warningPanel_, &TWarningPanel::AcknowledgeRequested, this,
            &TFactoryMapControls::WarningImageClick);
    // Without an open log, eventsLogForm_ stays null and WarningImageClick does nothing.
    if (form_.eventsLog_ && form_.eventsLog_->IsOpen()) {
        // The main form owns it: it is centred on the main form and stays above it.
        eventsLogForm_ = new TEventsLogForm(&form_.eventsLog_->Table(), &form_);
        eventsLogForm_->setObjectName(QStringLiteral("EventsLogForm"));
        eventsLogForm_->RememberViewButtons(
            {&form_, form_.tsbMapForm_.get(), form_.reportForm_.get()});
    }
}

void TFactoryMapControls::EnableAfterLogIn()
{
    // Either button may be null and is then skipped.
    for (QPushButton* button : {viewEventsLogBtn_.data(), settingsBtn_.data()})
        if (button)
            button->setEnabled(true);
}

void TFactoryMapControls::buildMenu()
{
    QMenu* menu = form_.silageMenu_;
    // Each action belongs to the menu and calls its handler on this object.
    auto item = [&](const QString& name, const QString& caption, auto handler) {
        auto* action = new QAction(caption, menu);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // "Карта объекта" first, before the read-out and trend items.
    if (QAction* objectMap = form_.objectMapItem_) {
        menu->removeAction(objectMap);
        const QList<QAction*> rest = menu->actions();
        menu->insertAction(rest.isEmpty() ? nullptr : rest.front(), objectMap);
    }
    menu->addSeparator();
    silagePropertysItem_ = item(QStringLiteral("SilagePropertysItem"), QStringLiteral("Свойства"),
                                &TFactoryMapControls::ChangeSilagePropertys);
    sensorPropertysItem_ = item(QStringLiteral("SensorPropertysItem"), QStringLiteral("Датчик"),
                                &TFactoryMapControls::ChangeSensorPropertys);
    // Hidden here, and handed to the selection below.
    sensorPropertysItem_->setVisible(false);
    silageSettingsItem_ = item(QStringLiteral("SilageSettingsItem"), QStringLiteral("Уставки"),
                               &TFactoryMapControls::ChangeSilageSettings);
    copySettingsItem_ =
        item(QStringLiteral("CopySettingsItem"), QStringLiteral("Копировать уставки"),
             &TFactoryMapControls::CopySilageSettings);
    setSettingsItem_ = item(QStringLiteral("SetSettingsItem"), QStringLiteral("Вставить уставки"),
                            &TFactoryMapControls::SetSilageSettings);
    totalSettingsItem_ =
        item(QStringLiteral("TotalSettingsItem"), QStringLiteral("Назначить всем в корпусе"),
             &TFactoryMapControls::SetSettingsInBuild);
    // Pasting and assigning to the building start disabled.
    setSettingsItem_->setEnabled(false);
    totalSettingsItem_->setEnabled(false);
    menu->addAction(silagePropertysItem_);
    menu->addAction(sensorPropertysItem_);
    menu->addAction(silageSettingsItem_);
    menu->addSeparator();
    menu->addAction(copySettingsItem_);
    menu->addAction(setSettingsItem_);
    menu->addAction(totalSettingsItem_);
    form_.selection_->SensorPropertysItem = sensorPropertysItem_;
    form_.selection_->CancelObjectPanels = [this] { cancelObjectPanels(); };
}

void TFactoryMapControls::hookObjects()
{
    for (PlantObject* object : form_.model_->SilageSlots) {
        auto* silage = dynamic_cast<TSilage*>(object);
        if (!silage)
            continue;
        // In drag mode the object passes the mouse to the map, in the map's coordinates.
        auto toMap = [this](TSilage* sender, QEvent::Type type, Qt::MouseButton button, int x,
                            int y) {
            // Shifts object-local coordinates by the object's position: an object at (120, 40)
            // pressed at (5, 7) gives map point (125, 47). Returns true in drag mode, when the map
            // has taken the event.
            return mapMouse(type, button, QGuiApplication::mouseButtons(),
                            QPoint(x + sender->x(), y + sender->y()));
        };
        silage->OnMouseDown = [this, toMap](TSilage* sender, Qt::MouseButton button,
                                            Qt::KeyboardModifiers, int x, int y) {
            if (toMap(sender, QEvent::MouseButtonPress, button, x, y))
                return;
            // Either button selects: the right one opens the object's menu for it.
            form_.selection_->SelectSilage(sender);
        };
        silage->OnMouseMove = [toMap](TSilage* sender, Qt::MouseButton button,
                                      Qt::KeyboardModifiers, int x,
                                      int y) { toMap(sender, QEvent::MouseMove, button, x, y); };
        silage->OnMouseUp = [toMap](TSilage* sender, Qt::MouseButton button, Qt::KeyboardModifiers,
                                    int x, int y) {
            toMap(sender, QEvent::MouseButtonRelease, button, x, y);
        };
        // The object map opens on a double click, but not in drag mode.
        auto openMap = silage->OnDblClick;
        silage->OnDblClick = [this, openMap](TSilage* sender) {
            if (!dragMode() && openMap)
                openMap(sender);
        };
    }
}

void TFactoryMapControls::buildLegend()
{
    QWidget* strip = form_.findChild<QWidget*>(QStringLiteral("LEDStrip"));
    // Without a strip, the panel goes on the form itself.
    QWidget* parent = strip ? strip->parentWidget() : &form_;
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("LegendPanel"));
    SetHelpContext(panel, HelpContext::kLegend);
    auto* layout = new QVBoxLayout(panel);
    // Tight, so that the strip and the legend fit the smallest window (1024 x 740).
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Цветовая шкала температур:"), panel);
    title->setObjectName(QStringLiteral("LegendTitle"));
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* box = new LegendPaintBox(panel, [this] { ActivateLegendForm(); });
    // Each band holds a line of its text.
    box->setMinimumHeight(kColorBandCount * (box->fontMetrics().height() + 1) + 3);
    layout->addWidget(box, 1);
    if (strip) {
        // Under the read-out strip, in the same column.
        strip->setMinimumHeight(10 * 34 + 34);
        // The panel joins the column only if stripColumn_ is a box layout.
        if (auto* column = qobject_cast<QBoxLayout*>(form_.stripColumn_))
            column->addWidget(panel);
    }
    // Shown explicitly, since it may be added after its parent is already visible.
    panel->show();
}

void TFactoryMapControls::ActivateLegendForm()
{
    QWidget* box = form_.findChild<QWidget*>(QStringLiteral("LegendPaintBox"));
    // The callback repaints the legend box found by name, if there is one.
    TColorLegendForm* editor = ws::ActivateLegendForm(&form_, [box] {
        if (box)
            box->update();
    });
    SetHelpContext(editor, HelpContext::kLegend);
}

void TFactoryMapControls::buildStripControls()
{
    QWidget* strip = form_.findChild<QWidget*>(QStringLiteral("LEDStrip"));
    if (!strip)
        return;
    SetHelpContext(strip, HelpContext::kLEDStrip);
    // Scroll buttons go below the LED panels, 34 pixels per panel plus 2: 10 panels put them at y
    // = 342.
    const int top = 2 + int(form_.ledPanels_.size()) * 34;
    auto* up = MakeButton(strip, QStringLiteral("LEDScrollUp"), QStringLiteral("▲"),
                          HelpContext::kLEDScroll);
    up->setGeometry(2, top, 57, 26);
    auto* down = MakeButton(strip, QStringLiteral("LEDScrollDown"), QStringLiteral("▼"),
                            HelpContext::kLEDScroll);
    down->setGeometry(61, top, 57, 26);
    connect(up, &QPushButton::clicked, this, &TFactoryMapControls::LEDScrollUpClick);
    connect(down, &QPushButton::clicked, this, &TFactoryMapControls::LEDScrollDownClick);
    for (int p = 0; p < int(form_.leds_.size()); ++p) {
        TThermoLEDDisplay* led = form_.leds_[p];
        if (!led)
            continue;
        // Each display reports its change with its strip position p. Mouse tracking lets moves
        // without a pressed button reach the filter for hover.
        led->OnChange = [this, p](QObject*) { LEDDisplayChange(p); };
        led->setMouseTracking(true);
    }
}

void TFactoryMapControls::LEDDisplayChange(int position)
{
    TThermoLEDDisplay* led = form_.leds_[position];
    // A null display asks for slot -1; the LED is coloured only when an object is found.
    const int slot = led ? led->ParameterIndex() : -1;
    PlantObject* object = form_.model_->ObjectAt(slot);
    if (object)
        led->SetColorLED(int(LEDDisplayColor(*object)));
}

void TFactoryMapControls::LEDDisplayMouseMove(int position)
{
    // Does nothing until polling has started.
    if (!form_.core_ || !form_.core_->PollingStarted())
        return; // after the first log-in only
    const int slot = form_.selection_->StripSlot(position);
    PlantObject* object = form_.model_->ObjectAt(slot);
    // Hover selects the object only if it is on the current frame or on no frame (-1).
    if (object && (object->Frame() == form_.frames_->CurrentFrame || object->Frame() == -1))
        form_.selection_->SelectSilage(object);
}

void TFactoryMapControls::LEDScrollUpClick()
{
    // The new start comes from the first shown slot; scrolling down uses the last one.
    form_.selection_->FillLEDStrip(LEDScrollUpStart(form_.selection_->StripSlot(0)));
}

void TFactoryMapControls::LEDScrollDownClick()
{
    form_.selection_->FillLEDStrip(
        LEDScrollDownStart(form_.selection_->StripSlot(kLEDStripLength - 1)));
}

void TFactoryMapControls::WarningImageClick()
{
    if (!eventsLogForm_)
        return;
    // A click while the log is showing acknowledges the alarms instead.
    if (eventsLogForm_->isVisible()) {
        form_.AcknowledgeAlarms();
        return;
    }
    eventsLogForm_->show();
    // The main form's and the object map's buttons wait until the log closes.
    if (viewEventsLogBtn_)
        viewEventsLogBtn_->setEnabled(false);
    if (form_.tsbMapForm_) {
        if (QPushButton* mapButton = form_.tsbMapForm_->Button(QStringLiteral("ViewEventsLogBtn")))
            mapButton->setEnabled(false);
    }
    eventsLogForm_->raise();
    eventsLogForm_->activateWindow();
}

void TFactoryMapControls::buildTrendControls()
{
    scada::TAnalogTrend* trend = form_.trend_;
    QLabel* title = form_.trendTitle_;
    if (!trend || !title)
        return;
    SetHelpContext(trend, HelpContext::kTrend);
    SetHelpContext(title, HelpContext::kTrend);
    // The trend floats over the map: it is dragged by its title.
    if (QLayout* layout = form_.layout()) {
        layout->removeWidget(trend);
        layout->removeWidget(title);
    }
    title->setAutoFillBackground(true);
    title->setCursor(Qt::SizeAllCursor);
    hideTrendBtn_ = MakeButton(&form_, QStringLiteral("HideTrendBtn"), QStringLiteral("X"),
                               HelpContext::kTrendClose);
    hideTrendBtn_->setFixedSize(20, 18);
    hideTrendBtn_->hide();
    connect(hideTrendBtn_, &QPushButton::clicked, this, &TFactoryMapControls::HideTrendBtnClick);
    trendTimer_.setObjectName(QStringLiteral("TrendTimer"));
    // One shot, restarted each time the trend is shown, so it hides 30 minutes after the last
    // show.
    trendTimer_.setSingleShot(true);
    trendTimer_.setInterval(kTrendShowMs);
    connect(&trendTimer_, &QTimer::timeout, this, &TFactoryMapControls::HideTrendBtnClick);
    // The menu item shows and hides it the same way as the button.
    disconnect(form_.showTrendItem_, &QAction::triggered, &form_, nullptr);
    connect(form_.showTrendItem_, &QAction::triggered, this, [this](bool checked) {
        // Qt has already toggled the checkable item; undoing it lets ShowTrendBtnClick toggle it
        // once. Unchecked, then clicked: Qt checks it, this unchecks it, and ShowTrendBtnClick
        // checks it again and shows the trend.
        form_.showTrendItem_->setChecked(!checked); // the click handler toggles it
        ShowTrendBtnClick();
    });

    // Children of the trend, hidden until a left press on it.
    locator_ = new QLabel(trend);
    locator_->setObjectName(QStringLiteral("TrendLocator"));
    locator_->setAutoFillBackground(true);
    locator_->setFrameShape(QFrame::Box);
    locator_->hide();
    trendTime_ = new QLabel(trend);
    trendTime_->setObjectName(QStringLiteral("TrendTime"));
    trendTime_->setAutoFillBackground(true);
    trendTime_->setFrameShape(QFrame::Box);
    trendTime_->hide();
    trend->OnMouseDown = [this](display::TCustomGraph*, Qt::MouseButton button,
                                Qt::KeyboardModifiers, int, int) { trendMouseDown(button); };
    trend->OnLocation = [this, trend](display::TCustomGraph*, double arg, double func, int& x,
                                      int& y) {
        // TrendLocation: the value under the locator and its time beside it.
        const bool noValue = func <= display::kGraphNoValue / 2 || func >= 1e300;
        locator_->setText(noValue ? QStringLiteral(" --- ")
                                  : QStringLiteral(" %1 °C ").arg(func, 0, 'f', 1));
        locator_->adjustSize();
        trendTime_->setText(TrendTimeText(arg));
        trendTime_->adjustSize();
        // The drawing area's left edge plus the time label's width bounds where TrendTimePanelPos
        // may put the label.
        const int limit = trend->DrawingRect().Left + trendTime_->width();
        trendTime_->move(TrendTimePanelPos(QPoint(x, y), limit, trendTime_->size()));
        locator_->update();
        trendTime_->update();
    };
}

void TFactoryMapControls::trendMouseDown(Qt::MouseButton button)
{
    scada::TAnalogTrend* trend = form_.trend_;
    // A left press turns the place, marker and locator on; any other button turns them off and
    // detaches the locator.
    const bool on = button == Qt::LeftButton;
    trend->SetShowPlace(on);
    trend->SetStoredMarker(on);
    trend->SetLocator(on ? locator_.data() : nullptr);
    locator_->setVisible(on);
    trendTime_->setVisible(on);
}

void TFactoryMapControls::ShowTrendBtnClick()
{
    QAction* item = form_.showTrendItem_;
    item->setChecked(!item->isChecked());
    // Unchecking hides the trend the same way the close button does.
    if (!item->isChecked()) {
        HideTrendBtnClick();
        return;
    }
    scada::TAnalogTrend* trend = form_.trend_;
    QLabel* title = form_.trendTitle_;
    // The trend follows the selected silage.
    form_.selection_->BindTrend(form_.selection_->SelectedSilage());
    // Under the map's top edge, as wide as the form allows.
    const QRect area = form_.mapScroll_->geometry();
    // Clamped between 200 and kTrendWidth: a 1000-wide area gives 898, a 150-wide one 200.
    const int width = std::min(kTrendWidth, std::max(200, area.width() - 4));
    const int height = std::max(160, trend->minimumHeight());
    const int left = area.left() + (area.width() - width) / 2;
    // Puts the trend's bottom 4 pixels above the area's bottom, but never above its top. Area 30
    // to 700 and height 160 give top 516.
    const int top = std::max(area.top(), area.bottom() - height - 24);
    title->setGeometry(left, top, width, 20);
    trend->setGeometry(left, top + 20, width, height);
    // The close button sits at the title's right end.
    hideTrendBtn_->move(title->geometry().right() - 24, top + 1);
    title->show();
    trend->show();
    title->raise();
    trend->raise();
    hideTrendBtn_->show();
    hideTrendBtn_->raise();
    trendTimer_.start();
}

// Reached from the close button, the timer and an unchecked menu item; it also unbinds the trend
// from any silage.
void TFactoryMapControls::HideTrendBtnClick()
{
    trendTimer_.stop();
    form_.showTrendItem_->setChecked(false);
    form_.trend_->hide();
    form_.trendTitle_->hide();
    // Null when buildTrendControls left early.
    if (hideTrendBtn_)
        hideTrendBtn_->hide();
    form_.selection_->BindTrend(nullptr);
}

bool TFactoryMapControls::dragMode() const
{
    const Qt::CursorShape shape = form_.map_->cursor().shape();
    // Only a cursor set on purpose (WA_SetCursor) counts, so unsetCursor in setMapCursor ends drag
    // mode.
    return form_.map_->testAttribute(Qt::WA_SetCursor) &&
           (shape == kHandPoint || shape == kMoveHand);
}

void TFactoryMapControls::setMapCursor(std::optional<Qt::CursorShape> shape)
{
    QWidget* map = form_.map_;
    // Every silage gets the same cursor, so the hand stays over objects too.
    for (PlantObject* object : form_.model_->SilageSlots) {
        if (auto* silage = dynamic_cast<TSilage*>(object)) {
            if (shape)
                silage->setCursor(*shape);
            else
                silage->unsetCursor();
        }
    }
    if (shape)
        map->setCursor(*shape);
    else
        map->unsetCursor();
}

bool TFactoryMapControls::mapMouse(QEvent::Type type, Qt::MouseButton button,
                                   Qt::MouseButtons buttons, QPoint p)
{
    // Outside drag mode the event is left to its normal handling; in drag mode every mouse event
    // passed here is taken.
    if (!dragMode())
        return false;
    QScrollBar* h = form_.mapScroll_->horizontalScrollBar();
    QScrollBar* v = form_.mapScroll_->verticalScrollBar();
    // The map itself moves as it scrolls: work in the scroll area's coordinates.
    const QPoint at = p + form_.map_->pos();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (button == Qt::LeftButton) {
            setMapCursor(kMoveHand);
            mapDragPoint_ = at;
            mapDragging_ = true;
        }
        break;
    case QEvent::MouseMove:
        if (mapDragging_ && (buttons & Qt::LeftButton)) {
            // The view scrolls against the hand's move: dragging 30 pixels right lowers the
            // horizontal value by 30.
            h->setValue(h->value() + mapDragPoint_.x() - at.x());
            v->setValue(v->value() + mapDragPoint_.y() - at.y());
            // The hand's point before the scroll: the map moved under it, the hand did not.
            mapDragPoint_ = at;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton) {
            mapDragging_ = false;
            // With Shift still held, drag mode stays (open hand); otherwise it ends.
            if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
                setMapCursor(kHandPoint);
            else
                setMapCursor(std::nullopt);
        }
        break;
    default:
        break;
    }
    return true;
}

void TFactoryMapControls::ApplicationHelp()
{
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    const int context = FindHelpContext(under);
    // Context 0 means no help for that widget, and nothing is shown.
    if (context == 0)
        return;
    const QString page = HelpTopicPath(HelpFolder(), context);
    // The page must exist and the opener must succeed; otherwise a message names the context and
    // page.
    if (QFile::exists(page) && OpenHelpPage && OpenHelpPage(page))
        return;
    utils::MsgDlgCaption(utils::ApplicationTitle(), MissingHelpTopicText(context, page),
                         utils::mtInformation, utils::mbOK);
}

bool TFactoryMapControls::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Key preview of the main form: Shift arms the map's drag, F1 asks for help.
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* window = QApplication::activeWindow();
        // Keys count only while the main form is the active window, and repeats are ignored.
        if (window != &form_ || key->isAutoRepeat())
            break;
        if (key->key() == Qt::Key_Shift) {
            // Shift enters drag mode unless it is already on. Releasing Shift mid-drag leaves the
            // cursor to the mouse release.
            if (event->type() == QEvent::KeyPress && !dragMode())
                setMapCursor(kHandPoint);
            else if (event->type() == QEvent::KeyRelease && !mapDragging_)
                setMapCursor(std::nullopt);
        } else if (key->key() == Qt::Key_F1 && event->type() == QEvent::KeyPress) {
            ApplicationHelp();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        // The map's mouse events go to mapMouse; a true result consumes them.
        if (watched == form_.map_)
            return mapMouse(event->type(), mouse->button(), mouse->buttons(), p);
        if (watched == form_.trendTitle_) {
            // TrendTitleMouseDown / TrendTitleMouseMove: trend and title move together.
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
                // Global coordinates, since the title moves under the cursor during the drag and
                // local ones would shift with it.
                trendDragPoint_ = mouse->globalPosition().toPoint();
                trendDragging_ = true;
                form_.trend_->raise();
                form_.trendTitle_->raise();
                hideTrendBtn_->raise();
                return true;
            }
            if (event->type() == QEvent::MouseMove && trendDragging_ &&
                (mouse->buttons() & Qt::LeftButton)) {
                const QPoint now = mouse->globalPosition().toPoint();
                const QPoint delta = now - trendDragPoint_;
                trendDragPoint_ = now;
                for (QWidget* w :
                     {static_cast<QWidget*>(form_.trend_), static_cast<QWidget*>(form_.trendTitle_),
                      static_cast<QWidget*>(hideTrendBtn_)})
                    w->move(w->pos() + delta);
                return true;
            }
            // The release ends the drag but is not consumed.
            if (event->type() == QEvent::MouseButtonRelease)
                trendDragging_ = false;
            break;
        }
        // The press is not consumed, so the trend's own press handler still runs.
        if (watched == form_.trend_ && event->type() == QEvent::MouseButtonPress) {
            // TrendClick: the trend comes to the front.
            form_.trend_->raise();
            form_.trendTitle_->raise();
            hideTrendBtn_->raise();
            break;
        }
        if (event->type() == QEvent::MouseMove) {
            // Hover is matched to a display by its position in leds_.
            for (int p = 0; p < int(form_.leds_.size()); ++p) {
                if (watched == form_.leds_[p])
                    LEDDisplayMouseMove(p);
            }
        }
        // A press on the legend title opens the editor, as a click on the strip does.
        if (event->type() == QEvent::MouseButtonPress &&
            watched->objectName() == QStringLiteral("LegendTitle"))
            ActivateLegendForm();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TFactoryMapControls::reportError(const QString& text)
{
    utils::MsgDlgCaption(utils::ApplicationTitle(), text, utils::mtError, utils::mbOK);
}

} // namespace ws
