#pragma once
// The dispatcher's choices on the plant map: the strip of ten read-outs of object maxima,
// the main trend bound to one object's maximum, and the selected object with what
// follows it (map title, menu items, object-map button, the other forms).

#include "components/scada/ui/AnalogTrend.h"
#include "workstation/ui/ThermoLEDDisplay.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace display {
class TCustomGraph;
}

namespace ws {

class PlantModel;
class PlantObject;

constexpr int kLEDStripLength = 10;

// The slots the strip shows from `firstSlot` on: the next objects with at least one
// suspension, -1 for the positions left over.
std::array<int, kLEDStripLength> LEDStripSlots(const PlantModel& model, int firstSlot);

// Where the strip starts when a screen is shown: the slot of the first object of that
// screen (its Frame equal to it) that has suspensions; when none of its objects has any,
// the last object of the screen; -1 when the screen has no object of its own. `stop` is
// the slot where the search stopped (the object with suspensions), else -1.
struct FrameStripStart
{
    int Fill = -1;
    int Stop = -1;
};
FrameStripStart FrameStripSlot(const PlantModel& model, int frame);

// Scales a temperature graph from an object's limits (ComputeTrendScale on the graph's
// lowest value and plot height).
void SetTrendScale(display::TCustomGraph& graph, double tmax, double tmin);

// One strip position: the panel with the object's number as caption and the read-out on
// it. Both carry the slot shown in their "Tag" property (-1 empty).
struct LEDStripPosition
{
    QPointer<QLabel> Panel;
    QPointer<TThermoLEDDisplay> Display;
};

class MapSelection
{
public:
    explicit MapSelection(PlantModel& model);

    // The widgets it drives; any may be left out.
    std::vector<LEDStripPosition> Strip;
    QPointer<scada::TAnalogTrend> Trend; // on the object-maxima bus (input = slot)
    QPointer<QLabel> TrendTitle;
    QPointer<QLabel> MapTitle;
    QPointer<QAbstractButton> ObjectMapBtn;
    QPointer<QAction> ObjectMapItem;
    QPointer<QAction> ShowLEDItem;
    QPointer<QAction> ShowTrendItem; // checked while the trend is shown
    QPointer<QAction> SensorPropertysItem;

    // The form's parts: the shown frame, switching to another one (tab and its
    // handler), cancelling the open object panels, the other forms following the
    // selection (with whether their object-map buttons are enabled), the title's place.
    std::function<int()> CurrentFrame;
    std::function<void(int frame)> SwitchFrame;
    std::function<void()> CancelObjectPanels;
    std::function<void(PlantObject* object)> FollowSelection;
    std::function<void(bool enabled)> ObjectMapEnabled;
    std::function<void()> PlaceMapTitle;

    PlantObject* SelectedSilage() const { return selected_; }
    // The slot of a strip position, -1 when it is empty or there is no such position.
    int StripSlot(int position) const;

    void FillLEDStrip(int firstSlot);
    void BindTrend(PlantObject* object);
    void SelectSilage(PlantObject* object);
    void SelectSilageBySlot(int slot);
    // A screen has been shown: the strip starts at its objects, and an object of it is
    // selected unless the selected one shows on it.
    void FrameShown(int frame);

private:
    PlantModel& model_;
    PlantObject* selected_ = nullptr;
    std::array<int, kLEDStripLength> stripSlots_;
};

} // namespace ws
