#pragma once
// A storage object of the plant (silo, silo building, single sensor, ambient sensor)
// without its window: its description, its suspension records, its limits, and the
// evaluation after each update of the sensor bus (highest, lowest and mean temperature,
// rate of change of the highest one, alarm conditions). TSilage (Silage.h) shows one on
// the plant map; the hooks below are where it repaints.

#include "components/display/data/GraphHistory.h"
#include "components/scada/DataBus.h"
#include "workstation/model/ObjectForm.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/SilageAlarms.h"
#include "workstation/model/SilageDeclare.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ws {

class PlantObject : public display::TGraphHistoryListener
{
public:
    // The default object in the lowest free slot; throws std::out_of_range when all
    // 1024 slots are taken.
    explicit PlantObject(PlantModel& model);
    // The object of one table row; throws std::out_of_range when ID lies outside
    // 0..1023 or names an occupied slot.
    PlantObject(PlantModel& model, const TSilageDeclare& declare);
    ~PlantObject() override;
    PlantObject(const PlantObject&) = delete;
    PlantObject& operator=(const PlantObject&) = delete;

    PlantModel& Model() const { return model_; }

    // The object's description, limits and last evaluation.
    int Slot() const { return slot_; }
    const QString& Number() const { return number_; }
    const QString& Group() const { return group_; }
    const QString& Culture() const { return culture_; }
    const QString& GrainClass() const { return grainClass_; }
    const QString& LabelText() const { return labelText_; }
    int Build() const { return build_; }
    ObjectForm Form() const { return form_; }
    int Frame() const { return frame_; }
    int SizeL() const { return sizeL_; }
    int SizeW() const { return sizeW_; }
    double MapScale() const { return mapScale_; }
    int TagLayout() const { return tagLayout_; }
    float Capacity() const { return capacity_; }
    // sensor-maxima bus input of each suspension
    const std::vector<int>& TSBInputs() const { return tsbInputs_; }
    PlantObject* Container() const { return container_; }
    int TMIN() const { return tmin_; }
    int TMAX() const { return tmax_; }
    double TINC() const { return tinc_; }
    double TDEC() const { return tdec_; }
    bool Selected() const { return selected_; }
    const TSilageAlarms& AlarmState() const { return alarmState_; }
    const TSilageAlarms& RaisedAlarms() const { return raisedAlarms_; }
    const TSilageAlarms& ReleasedAlarms() const { return releasedAlarms_; }
    double MaxTemp() const { return maxTemp_; }
    double MinTemp() const { return minTemp_; }
    double AveTemp() const { return aveTemp_; }
    const TSensorPlace& MaxPlace() const { return maxPlace_; }
    const TSensorPlace& MinPlace() const { return minPlace_; }
    // degrees per hour
    double Rate() const { return rate_; }
    scada::TDataBus* DataBus() const { return dataBus_; }
    const std::array<int, kMaxSensorsPerTSB>& LevelInputs() const { return levelInputs_; }
    int ReportRow() const { return reportRow_; }
    const QString& Hint() const { return hint_; }
    // in the map box's client coordinates
    const QRect& Bounds() const { return bounds_; }
    // Plain stores of one value (nothing else is updated).
    void SetSlot(int slot) { slot_ = slot; }
    void SetGroup(const QString& group) { group_ = group; }
    void SetBuild(int build) { build_ = build; }
    void SetCapacity(float capacity) { capacity_ = capacity; }
    void SetTSBInputs(const std::vector<int>& tsbInputs) { tsbInputs_ = tsbInputs; }
    void SetTMIN(int tmin) { tmin_ = tmin; }
    void SetTMAX(int tmax) { tmax_ = tmax; }
    void SetTINC(double tinc) { tinc_ = tinc; }
    void SetTDEC(double tdec) { tdec_ = tdec; }
    void SetRaisedAlarms(const TSilageAlarms& raisedAlarms) { raisedAlarms_ = raisedAlarms; }
    void SetReleasedAlarms(const TSilageAlarms& releasedAlarms)
    {
        releasedAlarms_ = releasedAlarms;
    }
    void SetMaxTemp(double maxTemp) { maxTemp_ = maxTemp; }
    void SetMinTemp(double minTemp) { minTemp_ = minTemp; }
    void SetMaxPlace(const TSensorPlace& maxPlace) { maxPlace_ = maxPlace; }
    void SetMinPlace(const TSensorPlace& minPlace) { minPlace_ = minPlace; }
    void SetRate(double rate) { rate_ = rate; }
    void SetDataBus(scada::TDataBus* dataBus) { dataBus_ = dataBus; }
    void SetLevelInputs(const std::array<int, kMaxSensorsPerTSB>& levelInputs)
    {
        levelInputs_ = levelInputs;
    }
    void SetReportRow(int reportRow) { reportRow_ = reportRow; }
    void SetHint(const QString& hint) { hint_ = hint; }

    // The history of the object's maximum (kept by the object-maxima bus); the object
    // lets go of it when the history is destroyed.
    display::TGraphHistory* MaxHistory() const { return maxHistory_; }
    void SetMaxHistory(display::TGraphHistory* history);

    // Suspensions.
    int TSBCount() const { return int(tsbList_.size()); }
    TTSBRecord* GetTSB(int i) const;
    // Grows with default suspensions (6 sensors, all in use, the next free number) or
    // shrinks, freeing the last records. n is taken within 0..100.
    void SetTSBCount(int n);
    int GetSensorInput(int i, int j) const;
    int GetLevelCount() const;
    double GetLevelMax(int level) const;
    double GetTSBMax(int i) const;
    // Sensor j of suspension i as the sensor bus shows it; -128 without a valid value.
    double SensorValue(int i, int j) const;
    // The TSBMaxima cell of suspension i: its number when the model holds the record
    // under it, else -1 (nothing is to be written or bound for it).
    int TSBMaximaCell(int i) const;
    // 0 no suspension, 1 one suspension with at most one sensor, 2 one with more,
    // 3 several.
    int GetKind() const;

    // Contained objects.
    int GetChildCount() const { return int(children_.size()); }
    PlantObject* GetChild(int i) const;
    // Moves the child here from its old container. Refused (false) for the object
    // itself and for any object that contains this one, which would make a loop.
    bool AddChild(PlantObject* child);

    // Geometry.
    int GetCenterX() const { return int16_t(bounds_.left() + bounds_.width() / 2); }
    int GetCenterY() const { return int16_t(bounds_.top() + bounds_.height() / 2); }
    void SetCenterX(int x);
    void SetCenterY(int y);
    void SetBounds(int left, int top, int width, int height);
    // The form as stored; ObjectForm::Building takes the building's default form
    // (Rectangular outside buildings 1..32). A number no form has stays as it is and
    // changes neither shape nor size.
    ObjectForm EffectiveForm() const;
    void SetForm(ObjectForm form);
    // Size by the effective form about the current centre.
    void ApplySize();

    // Texts.
    QString GetTitle() const;
    QString GetDescription() const;
    QString HintText() const;
    void UpdateHint();
    void SetNumber(const QString& number);
    void SetLabelText(const QString& text);
    void SetCulture(const QString& culture);       // this object and all it contains
    void SetGrainClass(const QString& grainClass); // this object and all it contains
    void SetGroupCulture(const QString& culture);  // the topmost object that differs
    void SetGroupGrainClass(const QString& grainClass);
    void SetLimits(int tmin, int tmax, double tinc, double tdec);      // with all it contains
    void SetGroupLimits(int tmin, int tmax, double tinc, double tdec); // from the top
    // Plain stores of one object's own value: unlike SetCulture, SetGrainClass and
    // SetBounds they neither pass the value on to the contained objects nor update the
    // hint nor tell the window (the undo of an edit, the window that has just moved).
    void StoreCulture(const QString& culture) { culture_ = culture; }
    void StoreGrainClass(const QString& grainClass) { grainClass_ = grainClass; }
    void StoreBounds(const QRect& bounds) { bounds_ = bounds; }

    // Selection among the objects of the model.
    void Select();
    void Deselect();

    // Evaluation after each update of the sensor bus: UpdateReadings for an object with
    // suspensions, UpdateGroupExtremes for one without. The second form also gives
    // GetLevelMax of the first levelMax.size() levels and GetTSBMax of the first
    // tsbMax.size() suspensions from the same reading of each sensor (the same
    // comparisons in the same order, so the same values).
    void UpdateReadings() { UpdateReadings({}, {}); }
    void UpdateReadings(std::span<double> levelMax, std::span<double> tsbMax);
    void UpdateGroupExtremes();

    // True when the last evaluation found a reading.
    bool HasReading() const;
    // True when the maximum's history is long enough for the rate of change to be taken
    // from it (the rate is left as it was otherwise).
    bool HistoryGivesRate() const;
    // The places of the extremes to point at: none without a reading, since the places
    // keep the values of the last update that had one.
    std::optional<TSensorPlace> LeaderMaxPlace() const;
    std::optional<TSensorPlace> LeaderMinPlace() const;

    // Colour numbers of the look.
    static constexpr uint32_t kStateAlarmColor = 0x0000C0;  // dark red
    static constexpr uint32_t kStateNormalColor = 0x008000; // green
    // The state circle: none without suspensions; dark red when any suspension's
    // maximum is above TMAX, else green.
    std::optional<uint32_t> StateCircleColor() const;
    // The top-left corner of the number's text by TagLayout; none when not written.
    std::optional<QPoint> NumberTagOrigin(QSize textSize) const;

    // HistoryDestroyed of the listener: the history is gone.
    void HistoryDestroyed(display::TGraphHistory* history) override;

protected:
    // Hooks for the window: what the object's look depends on has changed.
    virtual void Repaint() {}
    virtual void BoundsChanged() {}
    virtual void ShapeChanged() {}
    virtual void HintChanged() {}
    virtual void BrushChanged() {}
    virtual void UpdateLED() {}

private:
    void RemoveChild(PlantObject* child);
    bool Contains(const PlantObject* other) const;
    void UpdateRate();
    void SetAlarm(TSilageAlarm m, bool enter);
    static bool IsNoReading(double v);

    PlantModel& model_;
    std::vector<std::unique_ptr<TTSBRecord>> tsbList_;
    std::vector<PlantObject*> children_;
    display::TGraphHistory* maxHistory_ = nullptr;

    int slot_ = -1;
    QString number_;
    QString group_;
    QString culture_;
    QString grainClass_;
    QString labelText_;
    int build_ = 1;
    ObjectForm form_ = ObjectForm::Building;
    int frame_ = 0;
    int sizeL_ = 3;
    int sizeW_ = 3;
    double mapScale_ = 18.0;
    int tagLayout_ = 0;
    float capacity_ = 0;
    std::vector<int> tsbInputs_; // sensor-maxima bus input of each suspension
    PlantObject* container_ = nullptr;
    int tmin_ = -15;
    int tmax_ = 35;
    double tinc_ = 0.25;
    double tdec_ = 0.0;
    bool selected_ = false;
    TSilageAlarms alarmState_;
    TSilageAlarms raisedAlarms_;
    TSilageAlarms releasedAlarms_;
    double maxTemp_ = kNoTemperature;
    double minTemp_ = kNoTemperature;
    double aveTemp_ = kNoTemperature;
    TSensorPlace maxPlace_;
    TSensorPlace minPlace_;
    double rate_ = 0.0; // degrees per hour
    QPointer<scada::TDataBus> dataBus_;
    std::array<int, kMaxSensorsPerTSB> levelInputs_{};
    int reportRow_ = -1;
    QString hint_;
    QRect bounds_{0, 0, 65, 65}; // in the map box's client coordinates
};

} // namespace ws
