/*
 * Keeps the map's selection state: which slots the ten read-outs of the strip show, which object
 * is selected, and what the main trend is bound to. The free functions work out strip slots from
 * the model's silage slots. MapSelection writes those slots into the strip widgets and, when a
 * frame is shown, picks a strip start and, if needed, a new selection. Every widget pointer and
 * callback may be null or empty and is then skipped. The model is held by reference and must
 * outlive the object, and selected_ points into it.
 */
#include "workstation/ui/MapSelection.h"

#include "components/display/Axis.h"
#include "components/scada/ui/AnalogTrend.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/TrendScale.h"
#include "workstation/ui/MapFrames.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/ThermoLEDDisplay.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QVariant>

namespace ws {

namespace {

// Name of the property under which each strip panel and read-out keeps the slot it shows, -1 when
// the position is empty.
const char* const kTagProperty = "Tag";

} // namespace

std::array<int, kLEDStripLength> LEDStripSlots(const PlantModel& model, int firstSlot)
{
    std::array<int, kLEDStripLength> slots;
    slots.fill(-1);
    // A negative start is clamped to 0; each position takes the next slot holding an object with
    // suspensions. For example, firstSlot 3 with such objects only at slots 4 and 7 gives {4, 7,
    // -1, ...}.
    int s = std::max(0, firstSlot);
    for (int p = 0; p < kLEDStripLength; ++p) {
        while (s < kSilageSlotCount &&
               !(model.SilageSlots[s] && model.SilageSlots[s]->TSBCount() > 0))
            ++s;
        // Once the slots run out, the remaining positions keep the -1 from the fill.
        if (s >= kSilageSlotCount)
            break;
        slots[p] = s++;
    }
    return slots;
}

FrameStripStart FrameStripSlot(const PlantModel& model, int frame)
{
    FrameStripStart start;
    for (int s = 0; s < kSilageSlotCount; ++s) {
        const PlantObject* object = model.SilageSlots[s];
        if (!object || object->Frame() != frame)
            continue;
        // Fill moves on with every object of the frame until one with suspensions is found. For
        // frame objects at 2, 5 and 9 with the first suspensions at 5, the result is Fill 5 and
        // Stop 5. With no suspensions at all, the result is Fill 9 and Stop -1.
        start.Fill = s;
        if (object->TSBCount() > 0) {
            start.Stop = s;
            break;
        }
    }
    return start;
}

void SetTrendScale(display::TCustomGraph& graph, double tmax, double tmin)
{
    const display::GraphRect plot = graph.DrawingRect();
    // The plot height in pixels is the drawing rectangle's Bottom minus Top, and the scale is
    // computed from the graph's lowest value.
    const TrendScale scale =
        ComputeTrendScale(graph.GetMinFunc(), tmax, tmin, plot.Bottom - plot.Top);
    graph.SetBaseValue(scale.BaseValue);
    graph.SetCalibrY(scale.CalibrY);
    // The axis step is set only when the graph has a function axis; the edge and norm values are
    // set either way.
    if (display::TAxis* axis = graph.FuncAxis())
        axis->SetStep(scale.Step);
    graph.SetMinEdgeValue(scale.MinEdgeValue);
    graph.SetMinNormValue(scale.MinNormValue);
    graph.SetMaxNormValue(scale.MaxNormValue);
    graph.SetMaxEdgeValue(scale.MaxEdgeValue);
}

MapSelection::MapSelection(PlantModel& model) : model_(model)
{
    // All positions start empty, so StripSlot reports -1 before the first FillLEDStrip.
    stripSlots_.fill(-1);
}

int MapSelection::StripSlot(int position) const
{
    // Positions outside 0 to kLEDStripLength-1 give -1 instead of indexing the array.
    return position >= 0 && position < kLEDStripLength ? stripSlots_[position] : -1;
}

void MapSelection::FillLEDStrip(int firstSlot)
{
    stripSlots_ = LEDStripSlots(model_, firstSlot);
    // The loop is bounded by both the Strip size and the strip length, so a Strip vector with
    // fewer or more than ten entries is accepted. An empty position gets an empty caption and hint
    // and the tag -1, and its read-out gets parameter index -1.
    for (int p = 0; p < int(Strip.size()) && p < kLEDStripLength; ++p) {
        const int s = stripSlots_[p];
        const PlantObject* object = s >= 0 ? model_.SilageSlots[s] : nullptr;
        const QString caption = object ? object->Number() : QString();
        const QString hint = object ? object->Hint() : QString();
        if (QLabel* panel = Strip[p].Panel) {
            panel->setText(caption);
            panel->setToolTip(hint);
            panel->setProperty(kTagProperty, s);
        }
        if (TThermoLEDDisplay* display = Strip[p].Display) {
            // The object's input of the object-maxima bus is its slot.
            display->SetParameterIndex(s);
            display->setToolTip(hint);
            display->setProperty(kTagProperty, s);
        }
    }
}

void MapSelection::BindTrend(PlantObject* object)
{
    if (!Trend)
        return;
    Trend->SetShowLimitLines(object != nullptr);
    // The trend is deactivated before its parameter index and scale change. It is reactivated only
    // after the external history has been shown for the new object.
    Trend->SetActive(false);
    if (!object) {
        // With no object, the limit lines are hidden and the index is cleared, but the title text
        // stays as it was.
        Trend->SetParameterIndex(-1);
        return;
    }
    if (TrendTitle)
        TrendTitle->setText(object->GetTitle() + QStringLiteral(": максимальная температура"));
    Trend->SetParameterIndex(object->Slot());
    SetTrendScale(*Trend, object->TMAX(), object->TMIN());
    Trend->ShowExternalHistory();
    Trend->SetActive(true);
}

void MapSelection::SelectSilage(PlantObject* object)
{
    // Reselecting the same object returns at once, so open panels are not cancelled and no widget
    // is refreshed.
    if (object == selected_)
        return;
    // Open object panels are cancelled whenever something was selected before, including when the
    // new selection is null.
    if (selected_ && CancelObjectPanels)
        CancelObjectPanels();

    if (object) {
        selected_ = object;
        // The frame is switched only when the object has a frame, the current frame is known and
        // differs from it, and a switch handler is set.
        if (object->Frame() >= 0 && CurrentFrame && object->Frame() != CurrentFrame() &&
            SwitchFrame)
            SwitchFrame(object->Frame());
        object->Select();
        if (MapTitle)
            MapTitle->setText(QStringLiteral("Выбран: ") + object->Hint());
        const int kind = object->GetKind();
        // Only kinds 2 and 3 enable the object-map button, the menu item and the other forms'
        // object-map buttons.
        const bool objectMap = kind == 2 || kind == 3;
        if (ObjectMapBtn)
            ObjectMapBtn->setEnabled(objectMap);
        if (ObjectMapItem)
            ObjectMapItem->setEnabled(objectMap);
        if (ObjectMapEnabled)
            ObjectMapEnabled(objectMap);
        if (SensorPropertysItem)
            SensorPropertysItem->setVisible(kind == 1);
        // The read-out and the trend need something to show: suspensions, or contained
        // objects whose extremes a group shows.
        const bool hasContent = object->TSBCount() != 0 || object->GetChildCount() != 0;
        if (ShowLEDItem) {
            const auto* silage = dynamic_cast<const TSilage*>(object);
            // The item is checked only for a TSilage whose LED display is on; any other object
            // leaves it unchecked.
            ShowLEDItem->setChecked(silage && silage->ShowLED());
            ShowLEDItem->setEnabled(hasContent);
        }
        if (ShowTrendItem)
            ShowTrendItem->setEnabled(hasContent);
        // The trend is rebound only when the object has content and the trend item is checked;
        // otherwise it keeps its previous binding.
        if (hasContent && ShowTrendItem && ShowTrendItem->isChecked())
            BindTrend(object);
        // The other forms follow only objects with suspensions of their own, not groups that only
        // have children.
        if (object->TSBCount() != 0 && FollowSelection)
            FollowSelection(object);
    } else {
        if (ObjectMapBtn)
            ObjectMapBtn->setEnabled(false);
        if (ShowLEDItem)
            ShowLEDItem->setEnabled(false);
        if (ShowTrendItem)
            ShowTrendItem->setEnabled(false);
        if (selected_)
            selected_->Deselect();
        selected_ = nullptr;
        if (MapTitle)
            MapTitle->clear();
    }
    // Runs in both branches, after the title text has been set or cleared.
    if (PlaceMapTitle)
        PlaceMapTitle();
}

void MapSelection::FrameShown(int frame)
{
    const FrameStripStart start = FrameStripSlot(model_, frame);
    if (start.Fill >= 0)
        FillLEDStrip(start.Fill);
    // The selection is kept while it shows on the new frame. Otherwise the frame's first object
    // with suspensions is selected, or nothing is selected when the frame has no such object.
    if (!selected_ || !ShowsOnFrame(selected_->Frame(), frame))
        SelectSilage(start.Stop >= 0 ? model_.SilageSlots[start.Stop] : nullptr);
}

void MapSelection::SelectSilageBySlot(int slot)
{
    // A slot with no object is ignored, and the current selection stays.
    if (PlantObject* object = model_.ObjectAt(slot))
        SelectSilage(object);
}

} // namespace ws
