#pragma once
// The object map ("Карта объекта"): one plant object in detail. A section of its levels
// in the legend colours of their maxima and a plan with its outline and suspensions; the
// object's highest, mean and lowest temperature; a local read-out and a thermometer for
// the selected level or suspension; the strip of the selected suspension's sensors; the
// trend of the selected level's or suspension's maximum. Right buttons open the
// suspension and sensor property panels (changes behind the administrator password).
// It follows the object selected on the main form.

#include "components/scada/ui/AnalogTrend.h"
#include "workstation/model/ObjectMapGeometry.h"
#include "workstation/poll/TSBPropertyEdits.h"
#include "workstation/ui/BorrowedControls.h"
#include "workstation/ui/ObjectMapPainting.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace display {
class TLEDDisplay;
}

namespace ws {

class PlantBuses;
class PlantModel;
class PlantObject;
class TLevelStrip;
class TObjectMapView;
class TObjectTempDisplay;
class TSensorPropertyDialog;
class TThermometer;
class TTSBPropertyPanel;
class TTrendLocatorPanels;

class TTSBMapForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTSBMapForm(QWidget* parent = nullptr);
    ~TTSBMapForm() override;

    // The plant, its buses (the sensor bus for the strip, the maxima bus for the trend)
    // and LAVALIER.DBF for the property panels' write-back. Before FormCreate.
    void SetPlant(PlantModel* model, PlantBuses* buses, const QString& lavalierPath);
    // Reads the read-outs' settings and the form's position.
    void FormCreate();
    void FormDestroy();

    // The other forms (empty: the button is disabled).
    std::function<void()> ShowFactoryMap;
    std::function<void()> ShowReports;
    std::function<void()> SelectObject;
    std::function<void()> PrintReport;
    std::function<void()> ViewEventsLog;
    // The dispatcher closed the window: the program's exit question. `fromWindowSystem`
    // tells a close from the window manager (the title bar, Alt+F4) from the program's own.
    std::function<void(bool fromWindowSystem)> CloseRequested;
    // Refreshes the buttons' enabled state after the hooks above were set.
    void UpdateButtons();

    // The controls lent while this form is shown (any may be missing): the main form's
    // clock, colour legend and warning panel, and the report form's object list and
    // print settings panel (which "Выбор объекта" and "Журнал температур" show here).
    struct LentControls
    {
        QWidget* Clock = nullptr;
        QWidget* Legend = nullptr;
        QWidget* Warning = nullptr;
        QWidget* ObjectsList = nullptr;
        QWidget* PrintPanel = nullptr;
        QWidget* Window = nullptr; // the lender: activating it takes them back
    };
    std::function<LentControls()> Lender;
    // Takes the lent controls onto this form (the clock top left, the legend under the
    // level strip, the warning panel at the right end of the title band; the list and
    // the print panel keep their shown or hidden state).
    void BorrowControls();
    // Gives them back: when this form hides, or when the lender's window is activated.
    void ReturnControls();
    const TBorrowedControls& Borrowed() const { return borrowed_; }

    // Shows the form in a mode: 1 section, 2 plan, 3 both.
    void ShowMap(int mode);
    int ShowMode() const { return showMode_; }
    // Makes an object current (none, or an object without suspensions: nothing shown).
    void SetSilage(PlantObject* object);
    PlantObject* Silage() const { return silage_; }
    // The object's read-outs, after each update of the sensor bus.
    void UpdateSilageLEDs();
    // Repaints the picture (through update()).
    void RedrawMap();

    void SelectLevel(int level);
    void SelectTSB(int index); // -1: none
    void SelectDefaultPoint();
    void UpdateLocalLED();
    void ArrangeMeterPanel();
    void SetTrendParameter(int index);
    void ScrollLED();

    int SelLevel() const { return selLevel_; }
    int SelTSB() const { return selTSB_; }
    int LocalTag() const { return localTag_; } // 0 nothing, 1 level, 2 suspension
    int FirstLevel() const { return firstLevel_; }
    const MapPicture& Picture() const { return picture_; }
    const std::vector<MapRect>& LevelRectsShown() const { return levelRects_; }
    const std::vector<QPoint>& TSBPointsShown() const { return tsbPoints_; }

    // Parts, for the main form and tests.
    TObjectMapView* Map() const { return map_; }
    QLabel* MapTitle() const { return mapTitle_; }
    QLabel* TrendTitle() const { return trendTitle_; }
    TLevelStrip* Strip() const { return strip_; }
    TThermometer* Thermometer() const { return thermometer_; }
    display::TLEDDisplay* LocalLEDDisplay() const;
    QWidget* MeterPanel2() const { return meterPanel2_; }
    TObjectTempDisplay* TmaxLEDDisplay() const { return tmax_; }
    TObjectTempDisplay* TaveLEDDisplay() const { return tave_; }
    TObjectTempDisplay* TminLEDDisplay() const { return tmin_; }
    QAction* TaveItem() const { return n2_; }
    QAction* TminItem() const { return n1_; }
    scada::TAnalogTrend* Trend() const { return trend_; }
    // The locator's value and time panels of the trend.
    TTrendLocatorPanels* TrendPanels() const { return trendPanels_; }
    TTSBPropertyPanel* TSBPropertys() const { return tsbPanel_; }
    QPushButton* Button(const QString& objectName) const;

    // The right button released on the map: the suspension panel for the selection.
    void OpenTSBPanel();
    // Closes the suspension panel; applies the change after OK (modal result 1).
    void TSBPropsCloseClick(int modalResult);
    // The right button released on a strip read-out showing `level`: the sensor panel.
    void OpenSensorPanel(int level, QWidget* display);
    // The dialog run for the sensor panel; tests replace it (returns the modal result).
    std::function<int(TSensorPropertyDialog& dialog)> RunSensorDialog;

    void PopupMenu1ItemClick(QAction* item);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtons();
    void layoutButtons();
    // The height of the band under the buttons that holds the title and the warning.
    int titleBandHeight() const;
    void buildMeterPanel1();
    void buildMeterPanel2();
    void buildTrend();
    void layoutParts();
    void placeBorrowed();
    // Places the parts, recomputes the picture and re-applies the selection.
    void relayout();
    void recomputeGeometry();
    ObjectMapScene scene() const;
    int meterCentreY(const QWidget* display) const;
    QString tsbTitle(int index) const;
    void mapMouseDown(Qt::MouseButton button, QPoint p);
    void mapMouseUp(Qt::MouseButton button, QPoint p);
    void mapMouseMove(QPoint p);

    PlantModel* model_ = nullptr;
    PlantBuses* buses_ = nullptr;
    QString lavalierPath_;
    PlantObject* silage_ = nullptr;
    int showMode_ = 0;
    int selLevel_ = -1;
    int selTSB_ = -1;
    int localTag_ = 0;
    int firstLevel_ = -kStripRowCount;
    MapPicture picture_;
    std::vector<MapRect> levelRects_;
    std::vector<QPoint> tsbPoints_;
    std::optional<PlanScale> planScale_;
    int trendHeight_ = 275;
    int dragStartY_ = 0;
    bool dragging_ = false;
    // The suspension the open panel was opened for.
    TSBRef panelTSB_;

    QLabel* mapTitle_ = nullptr;
    TObjectMapView* map_ = nullptr;
    QWidget* meterPanel1_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    QAction* n1_ = nullptr;
    QAction* n2_ = nullptr;
    TObjectTempDisplay* tmax_ = nullptr;
    TObjectTempDisplay* tave_ = nullptr;
    TObjectTempDisplay* tmin_ = nullptr;
    QLabel* tmaxText_ = nullptr;
    QLabel* taveText_ = nullptr;
    QLabel* tminText_ = nullptr;
    QWidget* meterPanel2_ = nullptr;
    QLabel* meterPanel2Caption_ = nullptr;
    display::TLEDDisplay* localLED_ = nullptr;
    TThermometer* thermometer_ = nullptr;
    TLevelStrip* strip_ = nullptr;
    QLabel* trendTitle_ = nullptr;
    QPointer<scada::TAnalogTrend> trend_;
    TTrendLocatorPanels* trendPanels_ = nullptr;
    TTSBPropertyPanel* tsbPanel_ = nullptr;
    std::vector<QPushButton*> buttons_;
    LentControls lent_;
    QPointer<QWidget> lentWarning_; // its place is kept under the buttons
    QPointer<QWidget> lenderWindow_;
    // Last member: whatever is borrowed goes home before this form's children go.
    TBorrowedControls borrowed_;
};

} // namespace ws
