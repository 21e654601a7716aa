#pragma once
// A storage object of the plant (silo, silo building, single sensor, ambient sensor)
// without its window: its description, its suspension records, its limits, and the
// evaluation after each update of the sensor bus (highest, lowest and mean temperature,
// rate of change of the highest one, alarm conditions). TSilage (Silage.h) shows one on
// the plant map; the hooks below are where it repaints.

#include "components/display/data/GraphHistory.h"
#include "components/scada/DataBus.h"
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

    int Slot = -1;
    QString Number;
    QString Group;
    QString Culture;
    QString GrainClass;
    QString LabelText;
    int Build = 1;
    int Form = 0;
    int Frame = 0;
    int SizeL = 3;
    int SizeW = 3;
    double MapScale = 18.0;
    int TagLayout = 0;
    float Capacity = 0;
    std::vector<int> TSBInputs; // sensor-maxima bus input of each suspension
    PlantObject* Container = nullptr;
    int TMIN = -15;
    int TMAX = 35;
    double TINC = 0.25;
    double TDEC = 0.0;
    bool Selected = false;
    TSilageAlarms AlarmState;
    TSilageAlarms RaisedAlarms;
    TSilageAlarms ReleasedAlarms;
    double MaxTemp = kNoTemperature;
    double MinTemp = kNoTemperature;
    double AveTemp = kNoTemperature;
    TSensorPlace MaxPlace;
    TSensorPlace MinPlace;
    double Rate = 0.0; // degrees per hour
    QPointer<scada::TDataBus> DataBus;
    std::array<int, kMaxSensorsPerTSB> LevelInputs{};
    int ReportRow = -1;
    QString Hint;
    QRect Bounds{0, 0, 65, 65}; // in the map box's client coordinates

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
    int GetCenterX() const { return int16_t(Bounds.left() + Bounds.width() / 2); }
    int GetCenterY() const { return int16_t(Bounds.top() + Bounds.height() / 2); }
    void SetCenterX(int x);
    void SetCenterY(int y);
    void SetBounds(int left, int top, int width, int height);
    // Form 1..5 as stored; 0 takes the building's default form (1 outside buildings
    // 1..32); any other value stays as it is and changes neither shape nor size.
    int EffectiveForm() const;
    void SetForm(int form);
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
    void StoreCulture(const QString& culture) { Culture = culture; }
    void StoreGrainClass(const QString& grainClass) { GrainClass = grainClass; }
    void StoreBounds(const QRect& bounds) { Bounds = bounds; }

    // Selection among the objects of the model.
    void Select();
    void Deselect();

    // Evaluation after each update of the sensor bus: UpdateReadings for an object with
    // suspensions, UpdateGroupExtremes for one without.
    void UpdateReadings();
    void UpdateGroupExtremes();

    // True when the last evaluation found a reading.
    bool HasReading() const;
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
    void SetDefaults();
    void RemoveChild(PlantObject* child);
    bool Contains(const PlantObject* other) const;
    void UpdateRate();
    void SetAlarm(TSilageAlarm m, bool enter);
    static bool IsNoReading(double v);

    PlantModel& model_;
    std::vector<std::unique_ptr<TTSBRecord>> tsbList_;
    std::vector<PlantObject*> children_;
    display::TGraphHistory* maxHistory_ = nullptr;
};

} // namespace ws
