#pragma once
// What the dispatcher does on the plant map besides watching it: the buttons to the other
// forms, the object menu with its panels and the setpoint copying, the settings panel and
// the single sensor's change behind the administrator password, the warning click, the
// colour legend strip, the read-out strip's colours, hover and scrolling, the trend's
// buttons, timer, marker and dragging, dragging the map with Shift held, and help by
// context (F1). The main form makes one of these once its plant, polls and session exist.

#include "workstation/model/CultureList.h"
#include "workstation/model/ObjectEdits.h"
#include "workstation/ui/EventsLogForm.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QWidget;

namespace ws {

class PlantObject;
class TFactoryMapForm;
class TSensorPropertysPanel;
class TSettingsPanel;
class TSilage;
class TSilagePropertysPanel;
class TSilageSettingsPanel;

class TFactoryMapControls : public QObject
{
    Q_OBJECT
public:
    explicit TFactoryMapControls(TFactoryMapForm& form);
    ~TFactoryMapControls() override;

    // Opens a help page; the desktop's viewer by default. False when it could not.
    std::function<bool(const QString& path)> OpenHelpPage;

    const CultureList& Cultures() const { return cultures_; }
    std::optional<CopiedSettings> Copied() const { return copied_; }
    TEventsLogForm* EventsLogForm() const { return eventsLogForm_; }
    QTimer& TrendTimer() { return trendTimer_; }

    // Handlers, by the names the dispatcher's actions have.
    void ChangeSilagePropertys();
    void SilagePropertysOKClick();
    void CultureBoxChange();
    void ChangeSilageSettings();
    void SilageSettingsOKClick();
    void CopySilageSettings();
    void SetSilageSettings();
    void SetSettingsInBuild();
    void ChangeSensorPropertys();
    void SensorPropertysOKClick();
    void SettingsBtnClick();
    void SettingsOKClick();
    void SettingsCancelClick(bool byCloseButton);
    void WarningImageClick();
    void ShowTrendBtnClick();
    void HideTrendBtnClick();
    void LEDScrollUpClick();
    void LEDScrollDownClick();
    void ApplicationHelp();
    void ActivateLegendForm();
    // The events log and the settings panel are reached from the first log-in on.
    void EnableAfterLogIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtons();
    void buildMenu();
    void buildPanels();
    void buildLegend();
    void buildStripControls();
    void buildTrendControls();
    void hookObjects();
    void cancelObjectPanels();
    void placeSensorPanel(const PlantObject& object);
    void centrePanel(QWidget& panel, bool vertically);
    void refreshSelection(PlantObject& object);
    void recolourStrip();
    void saveCultures();
    void reportError(const QString& text);
    void LEDDisplayChange(int position);
    void LEDDisplayMouseMove(int position);
    void applySwitches();
    QString silagesPath() const;
    QString lavalierPath() const;
    // Drag scrolling of the map (Shift held): true when the event was taken.
    bool mapMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p);
    bool dragMode() const;
    void setMapCursor(std::optional<Qt::CursorShape> shape);
    void trendMouseDown(Qt::MouseButton button);

    TFactoryMapForm& form_;
    CultureList cultures_;
    // Cultures.dat exists but was refused at start: it is never written over.
    bool culturesRefused_ = false;
    std::optional<CopiedSettings> copied_;
    QPointer<TSilagePropertysPanel> propertysPanel_;
    QPointer<TSilageSettingsPanel> settingsPanel_;
    QPointer<TSensorPropertysPanel> sensorPanel_;
    QPointer<TSettingsPanel> adminPanel_;
    // The objects the open panels act on, captured when they opened.
    PlantObject* propertysObject_ = nullptr;
    PlantObject* settingsObject_ = nullptr;
    PlantObject* sensorObject_ = nullptr;
    QPointer<TEventsLogForm> eventsLogForm_;
    QPointer<QPushButton> viewEventsLogBtn_;
    QPointer<QPushButton> settingsBtn_;
    QPointer<QAction> silagePropertysItem_;
    QPointer<QAction> sensorPropertysItem_;
    QPointer<QAction> silageSettingsItem_;
    QPointer<QAction> copySettingsItem_;
    QPointer<QAction> setSettingsItem_;
    QPointer<QAction> totalSettingsItem_;
    QPointer<QPushButton> hideTrendBtn_;
    QPointer<QLabel> locator_;
    QPointer<QLabel> trendTime_;
    QTimer trendTimer_;
    QPoint mapDragPoint_;
    QPoint trendDragPoint_;
    bool mapDragging_ = false;
    bool trendDragging_ = false;
    bool cultureQuestion_ = false;
};

} // namespace ws
