#include "workstation/model/PlantObject.h"

#include "utils/Numeric.h"
#include "workstation/model/BusHelpers.h"
#include "workstation/model/PollPeriod.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ws {

namespace {

const QString kSilo = QStringLiteral("Силос");
const QString kBuilding = QStringLiteral("Корпус");
const QString kSensor = QStringLiteral("Датчик");
const QString kAmbientSensor = QStringLiteral("Датчик ТОС");

} // namespace

PlantObject::PlantObject(PlantModel& model) : model_(model)
{
    const auto free = std::find(model_.SilageSlots.begin(), model_.SilageSlots.end(), nullptr);
    if (free == model_.SilageSlots.end())
        throw std::out_of_range("all 1024 object slots are taken");
    Slot = int(free - model_.SilageSlots.begin());
    *free = this;
    SetNumber(QString::number(Slot + 1));
    Group = kSilo;
    SetTSBCount(1);
    SetForm(0);
    UpdateHint();
}

PlantObject::PlantObject(PlantModel& model, const TSilageDeclare& d) : model_(model)
{
    if (d.ID < 0 || d.ID >= kSilageSlotCount)
        throw std::out_of_range("object slot outside 0..1023");
    if (model_.SilageSlots[d.ID])
        throw std::out_of_range("object slot already taken");
    Slot = d.ID;
    model_.SilageSlots[Slot] = this;
    if (d.CNTNR_ID != 0) {
        if (PlantObject* container = model_.ObjectAt(d.CNTNR_ID - 1))
            container->AddChild(this);
    }
    SetNumber(d.NO);
    Group = d.GROUP;
    Culture = d.CULTURE;
    GrainClass = d.CLASS;
    LabelText = d.LABEL;
    Build = d.BUILD;
    Capacity = d.CAPACITY;
    SetTSBCount(d.TSBCOUNT);
    TMIN = d.TMIN;
    TMAX = d.TMAX;
    TDEC = d.TDEC;
    TINC = d.TINC;
    Frame = d.FRAME;
    SizeL = d.SIZEL;
    SizeW = d.SIZEW;
    MapScale = d.MapScale;
    TagLayout = d.TagLayout;
    SetForm(d.FORM);
    SetCenterX(d.XC);
    SetCenterY(d.YC);
    UpdateHint();
}

PlantObject::~PlantObject()
{
    if (Slot >= 0 && Slot < kSilageSlotCount && model_.SilageSlots[Slot] == this)
        model_.SilageSlots[Slot] = nullptr;
    SetTSBCount(0);
    if (Container)
        Container->RemoveChild(this);
    for (PlantObject* child : children_)
        child->Container = nullptr;
    if (maxHistory_)
        maxHistory_->RemoveListener(this);
}

void PlantObject::SetMaxHistory(display::TGraphHistory* history)
{
    if (history == maxHistory_)
        return;
    if (maxHistory_)
        maxHistory_->RemoveListener(this);
    maxHistory_ = history;
    if (maxHistory_)
        maxHistory_->AddListener(this);
}

void PlantObject::HistoryDestroyed(display::TGraphHistory* history)
{
    if (history == maxHistory_)
        maxHistory_ = nullptr;
}

// --- suspensions -------------------------------------------------------------------

TTSBRecord* PlantObject::GetTSB(int i) const
{
    return i >= 0 && i < TSBCount() ? tsbList_[i].get() : nullptr;
}

void PlantObject::SetTSBCount(int n)
{
    n = std::clamp(n, 0, kMaxTSBsPerObject);
    if (n == TSBCount())
        return;
    while (TSBCount() < n) {
        auto record = std::make_unique<TTSBRecord>();
        record->Slot = uint32_t(Slot);
        record->Index = uint32_t(TSBCount());
        record->Number = model_.TakeNextTSBNumber();
        record->Count = 6;
        for (int j = 0; j < 6; ++j)
            record->Enabled[j] = 1;
        ++model_.TSBRowCount;
        tsbList_.push_back(std::move(record));
    }
    while (TSBCount() > n) {
        model_.ForgetRecord(tsbList_.back().get());
        tsbList_.pop_back();
    }
    if (TSBInputs.size() > tsbList_.size())
        TSBInputs.resize(tsbList_.size());
    Repaint();
}

int PlantObject::GetSensorInput(int i, int j) const
{
    const TTSBRecord* record = GetTSB(i);
    return record && j >= 0 && j < kMaxSensorsPerTSB ? record->Input[j] : -1;
}

int PlantObject::GetLevelCount() const
{
    int levels = 0;
    for (const auto& record : tsbList_)
        levels = std::max(levels, int(record->Count));
    return levels;
}

double PlantObject::SensorValue(int i, int j) const
{
    return DataBus ? AnalogValueOrNone(*DataBus, GetSensorInput(i, j)) : kNoTemperature;
}

double PlantObject::GetLevelMax(int level) const
{
    double result = kNoTemperature;
    if (!DataBus || level < 0 || level >= GetLevelCount())
        return result;
    for (int i = 0; i < TSBCount(); ++i) {
        if (level < tsbList_[i]->Count)
            result = std::max(result, SensorValue(i, level));
    }
    return result;
}

double PlantObject::GetTSBMax(int i) const
{
    double result = kNoTemperature;
    const TTSBRecord* record = GetTSB(i);
    if (!DataBus || !record)
        return result;
    for (int j = 0; j < record->Count; ++j)
        result = std::max(result, SensorValue(i, j));
    return result;
}

int PlantObject::TSBMaximaCell(int i) const
{
    const TTSBRecord* record = GetTSB(i);
    return model_.HoldsRecord(record) ? record->Number : -1;
}

int PlantObject::GetKind() const
{
    if (TSBCount() == 0)
        return 0;
    if (TSBCount() > 1)
        return 3;
    return tsbList_[0]->Count <= 1 ? 1 : 2;
}

// --- contained objects --------------------------------------------------------------

PlantObject* PlantObject::GetChild(int i) const
{
    return i >= 0 && i < GetChildCount() ? children_[i] : nullptr;
}

bool PlantObject::Contains(const PlantObject* other) const
{
    for (const PlantObject* o = this; o; o = o->Container) {
        if (o == other)
            return true;
    }
    return false;
}

bool PlantObject::AddChild(PlantObject* child)
{
    if (!child || Contains(child))
        return false;
    if (child->Container == this)
        return true;
    if (child->Container)
        child->Container->RemoveChild(child);
    if (children_.capacity() == 0)
        children_.reserve(16);
    children_.push_back(child);
    child->Container = this;
    return true;
}

void PlantObject::RemoveChild(PlantObject* child)
{
    std::erase(children_, child);
}

// --- geometry -----------------------------------------------------------------------

void PlantObject::SetBounds(int left, int top, int width, int height)
{
    const QRect bounds(left, top, width, height);
    if (bounds == Bounds)
        return;
    Bounds = bounds;
    BoundsChanged();
}

void PlantObject::SetCenterX(int x)
{
    if (x != GetCenterX())
        SetBounds(x - Bounds.width() / 2, Bounds.top(), Bounds.width(), Bounds.height());
}

void PlantObject::SetCenterY(int y)
{
    if (y != GetCenterY())
        SetBounds(Bounds.left(), y - Bounds.height() / 2, Bounds.width(), Bounds.height());
}

int PlantObject::EffectiveForm() const
{
    return Form == 0 ? model_.Settings.SilagesFormOfBuild(Build) : Form;
}

void PlantObject::SetForm(int form)
{
    if (form == Form && form != 0)
        return;
    Form = form;
    ShapeChanged();
    ApplySize();
}

void PlantObject::ApplySize()
{
    const int form = EffectiveForm();
    if (form < 1 || form > 5)
        return;
    const int least = (Form == 3 || Form == 4) ? 34 : 50;
    const int l = std::max(utils::RoundToInt(SizeL * MapScale), least);
    const int w = std::max(utils::RoundToInt(SizeW * MapScale), least);
    const int width = form == 4 ? w : l;
    const int height = form == 4 ? l : w;
    const int cx = GetCenterX();
    const int cy = GetCenterY();
    SetBounds(cx - width / 2, cy - height / 2, width, height);
}

// --- texts --------------------------------------------------------------------------

QString PlantObject::GetTitle() const
{
    if (Group == kSensor)
        return LabelText;
    return (Group == kBuilding ? kSilo : Group) + QStringLiteral(" №") + Number;
}

QString PlantObject::GetDescription() const
{
    QString text = Culture;
    if (!GrainClass.isEmpty())
        text += (text.isEmpty() ? QStringLiteral("кл.") : QStringLiteral(" кл.")) + GrainClass;
    if (!LabelText.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + LabelText;
    return text;
}

QString PlantObject::HintText() const
{
    QString text = Group == kBuilding ? kSilo : Group == kAmbientSensor ? kSensor : Group;
    if (!Number.isEmpty())
        text += QStringLiteral(" №") + Number;
    const QString description = GetDescription();
    if (!description.isEmpty())
        text += QStringLiteral(" \"") + description + QLatin1Char('"');
    return text;
}

void PlantObject::UpdateHint()
{
    Hint = HintText();
    HintChanged();
}

void PlantObject::SetNumber(const QString& number)
{
    if (number == Number)
        return;
    Number = number;
    UpdateHint();
    Repaint();
}

void PlantObject::SetLabelText(const QString& text)
{
    if (text == LabelText)
        return;
    LabelText = text;
    UpdateHint();
}

void PlantObject::SetCulture(const QString& culture)
{
    Culture = culture;
    UpdateHint();
    for (PlantObject* child : children_)
        child->SetCulture(culture);
}

void PlantObject::SetGrainClass(const QString& grainClass)
{
    GrainClass = grainClass;
    UpdateHint();
    for (PlantObject* child : children_)
        child->SetGrainClass(grainClass);
}

void PlantObject::SetGroupCulture(const QString& culture)
{
    if (culture == Culture)
        return;
    if (Container)
        Container->SetGroupCulture(culture);
    else
        SetCulture(culture);
}

void PlantObject::SetGroupGrainClass(const QString& grainClass)
{
    if (grainClass == GrainClass)
        return;
    if (Container)
        Container->SetGroupGrainClass(grainClass);
    else
        SetGrainClass(grainClass);
}

void PlantObject::SetLimits(int tmin, int tmax, double tinc, double tdec)
{
    TMIN = tmin;
    TMAX = tmax;
    TINC = tinc;
    TDEC = tdec;
    for (PlantObject* child : children_)
        child->SetLimits(tmin, tmax, tinc, tdec);
}

void PlantObject::SetGroupLimits(int tmin, int tmax, double tinc, double tdec)
{
    PlantObject* top = this;
    while (top->Container)
        top = top->Container;
    top->SetLimits(tmin, tmax, tinc, tdec);
}

// --- selection ----------------------------------------------------------------------

void PlantObject::Select()
{
    for (PlantObject* other : model_.SilageSlots) {
        if (other && other != this && other->Selected)
            other->Deselect();
    }
    Selected = true;
    Repaint();
}

void PlantObject::Deselect()
{
    if (!Selected)
        return;
    Selected = false;
    Repaint();
}

// --- evaluation ---------------------------------------------------------------------

bool PlantObject::IsNoReading(double v)
{
    return utils::RoundToInt(v) == -128;
}

bool PlantObject::HasReading() const
{
    return !IsNoReading(MaxTemp);
}

std::optional<TSensorPlace> PlantObject::LeaderMaxPlace() const
{
    if (!HasReading() || MaxPlace.TSB < 0 || MaxPlace.Sensor < 0)
        return std::nullopt;
    return MaxPlace;
}

std::optional<TSensorPlace> PlantObject::LeaderMinPlace() const
{
    if (IsNoReading(MinTemp) || MinPlace.TSB < 0 || MinPlace.Sensor < 0)
        return std::nullopt;
    return MinPlace;
}

void PlantObject::UpdateReadings()
{
    MaxTemp = MinTemp = AveTemp = kNoTemperature;
    if (!DataBus)
        return;
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < TSBCount(); ++i) {
        for (int j = 0; j < tsbList_[i]->Count; ++j) {
            const double v = SensorValue(i, j);
            if (IsNoReading(v))
                continue;
            if (v > MaxTemp || IsNoReading(MaxTemp)) {
                MaxTemp = v;
                MaxPlace = {i, int16_t(j)};
            }
            if (v < MinTemp || IsNoReading(MinTemp)) {
                MinTemp = v;
                MinPlace = {i, int16_t(j)};
            }
            sum += v;
            ++count;
        }
    }
    if (count > 0)
        AveTemp = sum / count;
    BrushChanged();
    UpdateLED();
    if (count == 0)
        return; // no reading: the rate and the conditions stay as they were

    UpdateRate();

    const TSilageAlarms before = AlarmState;
    SetAlarm(saAboveTMAX, MaxTemp > TMAX);
    SetAlarm(saBelowTMIN, MinTemp < TMIN);
    if (TINC != 0) {
        // Above 1.5 degrees per hour a rise is taken for a jump in the data, not for
        // heating: the condition neither enters nor leaves.
        if (Rate > TINC && Rate < 1.5)
            SetAlarm(saFastRise, true);
        else if (Rate <= TINC)
            SetAlarm(saFastRise, false);
    }
    if (TDEC != 0)
        SetAlarm(saFastFall, Rate < -TDEC);
    if (AlarmState != before)
        Repaint();
}

void PlantObject::UpdateRate()
{
    const display::TGraphHistory* history = maxHistory_;
    const int requPeriod = model_.Settings.EffectiveRequPeriod();
    if (!history || history->Count() <= RateHistoryThreshold(requPeriod))
        return;
    // The weighted mean of the step-to-step changes of the maximum, the newest valid step
    // weighted heaviest; the history keeps it as it goes instead of a walk over its points.
    const double meanStep = history->WeightedStepMean();
    const int interval = DataBus->Interval() > 0 ? DataBus->Interval() : requPeriod;
    Rate = meanStep * 3600000.0 / interval;
}

void PlantObject::SetAlarm(TSilageAlarm m, bool enter)
{
    if (enter && !AlarmState.Contains(m)) {
        AlarmState.Include(m);
        RaisedAlarms.Include(m);
    } else if (!enter && AlarmState.Contains(m)) {
        AlarmState.Exclude(m);
        ReleasedAlarms.Include(m);
    }
}

void PlantObject::UpdateGroupExtremes()
{
    if (children_.empty())
        return;
    MaxTemp = MinTemp = kNoTemperature;
    for (int i = 0; i < GetChildCount(); ++i) {
        const PlantObject* child = children_[i];
        if (!IsNoReading(child->MaxTemp) && (child->MaxTemp > MaxTemp || IsNoReading(MaxTemp))) {
            MaxTemp = child->MaxTemp;
            MaxPlace = {i, child->MaxPlace.Sensor};
        }
        if (!IsNoReading(child->MinTemp) && (child->MinTemp < MinTemp || IsNoReading(MinTemp))) {
            MinTemp = child->MinTemp;
            MinPlace = {i, child->MinPlace.Sensor};
        }
    }
    UpdateLED();
}

// --- look ---------------------------------------------------------------------------

std::optional<uint32_t> PlantObject::StateCircleColor() const
{
    if (TSBCount() == 0)
        return std::nullopt;
    for (int i = 0; i < TSBCount(); ++i) {
        if (GetTSBMax(i) > TMAX)
            return kStateAlarmColor;
    }
    return kStateNormalColor;
}

std::optional<QPoint> PlantObject::NumberTagOrigin(QSize text) const
{
    const int w = Bounds.width();
    const int h = Bounds.height();
    switch (TagLayout) {
    case 0:
        return QPoint((w - text.width()) / 2, 3);
    case 1:
        if (TSBCount() > 0)
            return QPoint((w - text.width()) / 2, h / 2 - 10 - text.height());
        return QPoint((w - text.width()) / 2, (h - text.height()) / 2);
    default:
        return std::nullopt;
    }
}

} // namespace ws
