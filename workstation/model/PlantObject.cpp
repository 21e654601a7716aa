/*
 * Keeps one storage object of the plant model: its entry in the model's SilageSlots, its
 * suspension records, its place in a tree of containers, its map geometry and texts, and the
 * evaluation of its sensor readings. Construction claims a slot and destruction gives it back,
 * forgetting its records and unlinking the container and the children. After each sensor bus
 * update, UpdateReadings turns every sensor of every suspension into extremes, mean, rate and
 * alarm conditions. UpdateGroupExtremes takes a container's extremes from its children's last
 * results. Setters of look-related values call the virtual hooks so a window subclass can repaint.
 */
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

// While this constructor runs, the hook calls made by the setters reach PlantObject's own empty
// versions, never a derived window's.
PlantObject::PlantObject(PlantModel& model) : model_(model)
{
    // Takes the lowest free entry, so with slots 0 and 2 filled a new object gets slot 1.
    const auto free = std::find(model_.SilageSlots.begin(), model_.SilageSlots.end(), nullptr);
    if (free == model_.SilageSlots.end())
        throw std::out_of_range("all 1024 object slots are taken");
    slot_ = int(free - model_.SilageSlots.begin());
    *free = this;
    // The default number is the slot plus one: slot 0 becomes "1".
    SetNumber(QString::number(slot_ + 1));
    group_ = kSilo;
    // One default suspension with six sensors, numbered by the model's counter.
    SetTSBCount(1);
    // SetForm never returns early for Building, so the size is always applied: 3 × 18.0 gives 54
    // per side unless LeastObjectSide is larger.
    SetForm(ObjectForm::Building);
    UpdateHint();
}

PlantObject::PlantObject(PlantModel& model, const TSilageDeclare& d) : model_(model)
{
    if (d.ID < 0 || d.ID >= kSilageSlotCount)
        throw std::out_of_range("object slot outside 0..1023");
    if (model_.SilageSlots[d.ID])
        throw std::out_of_range("object slot already taken");
    // slot_ is set before SetTSBCount below, so the records carry this slot.
    slot_ = d.ID;
    model_.SilageSlots[slot_] = this;
    // CNTNR_ID is one-based, 0 meaning no container; the link is made only if the container's slot
    // is already filled, else it is dropped without notice.
    if (d.CNTNR_ID != 0) {
        if (PlantObject* container = model_.ObjectAt(d.CNTNR_ID - 1))
            container->AddChild(this);
    }
    SetNumber(d.NO);
    group_ = d.GROUP;
    culture_ = d.CULTURE;
    grainClass_ = d.CLASS;
    labelText_ = d.LABEL;
    build_ = d.BUILD;
    capacity_ = d.CAPACITY;
    SetTSBCount(d.TSBCOUNT);
    tmin_ = d.TMIN;
    tmax_ = d.TMAX;
    tdec_ = d.TDEC;
    tinc_ = d.TINC;
    frame_ = d.FRAME;
    sizeL_ = d.SIZEL;
    sizeW_ = d.SIZEW;
    mapScale_ = d.MapScale;
    tagLayout_ = d.TagLayout;
    // The form comes after the sizes and scale so ApplySize sees them; the centre is then moved to
    // XC, YC with the new size.
    SetForm(ObjectForm(d.FORM));
    SetCenterX(d.XC);
    SetCenterY(d.YC);
    UpdateHint();
}

PlantObject::~PlantObject()
{
    // Clears the slot only while it still points at this object.
    if (slot_ >= 0 && slot_ < kSilageSlotCount && model_.SilageSlots[slot_] == this)
        model_.SilageSlots[slot_] = nullptr;
    // Forgets and frees every record, so TSBSlots keeps no pointer to freed memory.
    SetTSBCount(0);
    if (container_)
        container_->RemoveChild(this);
    // Children are released, not destroyed; they become top-level objects.
    for (PlantObject* child : children_)
        child->container_ = nullptr;
    if (maxHistory_)
        maxHistory_->RemoveListener(this);
}

void PlantObject::SetMaxHistory(display::TGraphHistory* history)
{
    if (history == maxHistory_)
        return;
    // Leaves the old history before joining the new one, so the object listens to at most one.
    if (maxHistory_)
        maxHistory_->RemoveListener(this);
    maxHistory_ = history;
    if (maxHistory_)
        maxHistory_->AddListener(this);
}

void PlantObject::HistoryDestroyed(display::TGraphHistory* history)
{
    // Dropping the pointer keeps later rate updates from touching the freed history.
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
    // Out-of-range counts are clamped: 150 gives 100, -3 gives 0.
    n = std::clamp(n, 0, kMaxTSBsPerObject);
    if (n == TSBCount())
        return;
    while (TSBCount() < n) {
        auto record = std::make_unique<TTSBRecord>();
        record->Slot = uint32_t(slot_);
        record->Index = uint32_t(TSBCount());
        // One above the highest number seen; the record is not entered in TSBSlots here, so
        // HoldsRecord is false for it.
        record->Number = model_.TakeNextTSBNumber();
        record->Count = 6;
        for (int j = 0; j < 6; ++j)
            record->Enabled[j] = 1;
        ++model_.TSBRowCount;
        tsbList_.push_back(std::move(record));
    }
    while (TSBCount() > n) {
        // Forgotten before it is freed, so no TSBSlots entry dangles.
        model_.ForgetRecord(tsbList_.back().get());
        tsbList_.pop_back();
    }
    // The per-suspension maxima inputs are trimmed to the record count but never grown.
    if (tsbInputs_.size() > tsbList_.size())
        tsbInputs_.resize(tsbList_.size());
    Repaint();
}

int PlantObject::GetSensorInput(int i, int j) const
{
    const TTSBRecord* record = GetTSB(i);
    // Also -1 when j lies outside 0..19.
    return record && j >= 0 && j < kMaxSensorsPerTSB ? record->Input[j] : -1;
}

int PlantObject::GetLevelCount() const
{
    // The deepest suspension sets the count: Count 6 and 8 give 8 levels.
    int levels = 0;
    for (const auto& record : tsbList_)
        levels = std::max(levels, int(record->Count));
    return levels;
}

double PlantObject::SensorValue(int i, int j) const
{
    return dataBus_ ? AnalogValueOrNone(*dataBus_, GetSensorInput(i, j)) : kNoTemperature;
}

double PlantObject::GetLevelMax(int level) const
{
    double result = kNoTemperature;
    // Without a bus, or for a level no suspension has, the result is -128.
    if (!dataBus_ || level < 0 || level >= GetLevelCount())
        return result;
    for (int i = 0; i < TSBCount(); ++i) {
        // Suspensions shorter than the level are skipped.
        if (level < tsbList_[i]->Count)
            result = std::max(result, SensorValue(i, level));
    }
    return result;
}

double PlantObject::GetTSBMax(int i) const
{
    double result = kNoTemperature;
    const TTSBRecord* record = GetTSB(i);
    if (!dataBus_ || !record)
        return result;
    // The span is clamped to 0..20 because span.first must not go past the 20-entry array.
    PrefetchAnalogInputs(*dataBus_,
                         std::span(record->Input)
                             .first(size_t(std::clamp<int>(record->Count, 0, kMaxSensorsPerTSB))));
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
    // One suspension with 6 sensors gives 2; two suspensions give 3.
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
    // Walks from this object up through its containers: true when other is this object or any of
    // its ancestors.
    for (const PlantObject* o = this; o; o = o->container_) {
        if (o == other)
            return true;
    }
    return false;
}

bool PlantObject::AddChild(PlantObject* child)
{
    if (!child || Contains(child))
        return false;
    // Already a child: nothing is added twice.
    if (child->container_ == this)
        return true;
    // A child has one container, so it leaves the old one first.
    if (child->container_)
        child->container_->RemoveChild(child);
    if (children_.capacity() == 0)
        children_.reserve(16);
    children_.push_back(child);
    child->container_ = this;
    return true;
}

void PlantObject::RemoveChild(PlantObject* child)
{
    // Removes every entry for the child; the child's container_ is left for the caller to set.
    std::erase(children_, child);
}

// --- geometry -----------------------------------------------------------------------

void PlantObject::SetBounds(int left, int top, int width, int height)
{
    const QRect bounds(left, top, width, height);
    // No hook is called when nothing changed.
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    BoundsChanged();
}

void PlantObject::SetCenterX(int x)
{
    // Keeps the size and moves the left edge so the centre lands on x: width 65 and x 100 give
    // left 68.
    if (x != GetCenterX())
        SetBounds(x - bounds_.width() / 2, bounds_.top(), bounds_.width(), bounds_.height());
}

void PlantObject::SetCenterY(int y)
{
    if (y != GetCenterY())
        SetBounds(bounds_.left(), y - bounds_.height() / 2, bounds_.width(), bounds_.height());
}

ObjectForm PlantObject::EffectiveForm() const
{
    // Building looks up the form set for build_ in the settings.
    return form_ == ObjectForm::Building ? ObjectForm(model_.Settings.SilagesFormOfBuild(build_))
                                         : form_;
}

void PlantObject::SetForm(ObjectForm form)
{
    // The building's form is taken again each time: its setting may have changed.
    if (form == form_ && form != ObjectForm::Building)
        return;
    form_ = form;
    ShapeChanged();
    ApplySize();
}

void PlantObject::ApplySize()
{
    const ObjectFormTraits* form = DrawnFormTraits(EffectiveForm());
    if (!form)
        return;
    // The least side is looked up by the stored form, not the effective one.
    const int least = LeastObjectSide(form_);
    // sizeL 3 at scale 18.0 gives 54, raised to the least side if that is larger.
    const int l = std::max(utils::RoundToInt(sizeL_ * mapScale_), least);
    const int w = std::max(utils::RoundToInt(sizeW_ * mapScale_), least);
    // SidesSwap turns the length into the height.
    const int width = form->SidesSwap ? w : l;
    const int height = form->SidesSwap ? l : w;
    // The centre is kept while the size changes.
    const int cx = GetCenterX();
    const int cy = GetCenterY();
    SetBounds(cx - width / 2, cy - height / 2, width, height);
}

// --- texts --------------------------------------------------------------------------

QString PlantObject::GetTitle() const
{
    // A sensor shows only its label; other groups show group and number, with a building shown as
    // kSilo.
    if (group_ == kSensor)
        return labelText_;
    return (group_ == kBuilding ? kSilo : group_) + QStringLiteral(" №") + number_;
}

QString PlantObject::GetDescription() const
{
    QString text = culture_;
    // The class prefix gets a leading space only after a culture, and the label gets a comma only
    // after earlier text.
    if (!grainClass_.isEmpty())
        text += (text.isEmpty() ? QStringLiteral("кл.") : QStringLiteral(" кл.")) + grainClass_;
    if (!labelText_.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + labelText_;
    return text;
}

QString PlantObject::HintText() const
{
    // The building group reads as kSilo and the ambient sensor as kSensor.
    QString text = group_ == kBuilding ? kSilo : group_ == kAmbientSensor ? kSensor : group_;
    if (!number_.isEmpty())
        text += QStringLiteral(" №") + number_;
    const QString description = GetDescription();
    if (!description.isEmpty())
        text += QStringLiteral(" \"") + description + QLatin1Char('"');
    return text;
}

void PlantObject::UpdateHint()
{
    hint_ = HintText();
    HintChanged();
}

void PlantObject::SetNumber(const QString& number)
{
    if (number == number_)
        return;
    number_ = number;
    UpdateHint();
    Repaint();
}

void PlantObject::SetLabelText(const QString& text)
{
    if (text == labelText_)
        return;
    labelText_ = text;
    UpdateHint();
}

void PlantObject::SetCulture(const QString& culture)
{
    // There is no equality check: the value is always stored and passed down through all
    // descendants, each updating its hint.
    culture_ = culture;
    UpdateHint();
    for (PlantObject* child : children_)
        child->SetCulture(culture);
}

void PlantObject::SetGrainClass(const QString& grainClass)
{
    grainClass_ = grainClass;
    UpdateHint();
    for (PlantObject* child : children_)
        child->SetGrainClass(grainClass);
}

void PlantObject::SetGroupCulture(const QString& culture)
{
    if (culture == culture_)
        return;
    // Climbs while each container differs; the first container whose culture already matches ends
    // the call with nothing set.
    if (container_)
        container_->SetGroupCulture(culture);
    else
        SetCulture(culture);
}

void PlantObject::SetGroupGrainClass(const QString& grainClass)
{
    if (grainClass == grainClass_)
        return;
    if (container_)
        container_->SetGroupGrainClass(grainClass);
    else
        SetGrainClass(grainClass);
}

void PlantObject::SetLimits(int tmin, int tmax, double tinc, double tdec)
{
    tmin_ = tmin;
    tmax_ = tmax;
    tinc_ = tinc;
    tdec_ = tdec;
    for (PlantObject* child : children_)
        child->SetLimits(tmin, tmax, tinc, tdec);
}

void PlantObject::SetGroupLimits(int tmin, int tmax, double tinc, double tdec)
{
    PlantObject* top = this;
    // Limits are set from the root, so the whole tree gets them.
    while (top->container_)
        top = top->container_;
    top->SetLimits(tmin, tmax, tinc, tdec);
}

// --- selection ----------------------------------------------------------------------

void PlantObject::Select()
{
    // Every other selected object in SilageSlots is deselected first, so at most one of them stays
    // selected.
    for (PlantObject* other : model_.SilageSlots) {
        if (other && other != this && other->selected_)
            other->Deselect();
    }
    selected_ = true;
    Repaint();
}

void PlantObject::Deselect()
{
    if (!selected_)
        return;
    selected_ = false;
    Repaint();
}

// --- evaluation ---------------------------------------------------------------------

bool PlantObject::IsNoReading(double v)
{
    // Any value that rounds to -128, such as -127.8, counts as no reading.
    return utils::RoundToInt(v) == -128;
}

bool PlantObject::HasReading() const
{
    return !IsNoReading(maxTemp_);
}

std::optional<TSensorPlace> PlantObject::LeaderMaxPlace() const
{
    // The place keeps the last update that had a reading, so it is withheld when this one had
    // none.
    if (!HasReading() || maxPlace_.TSB < 0 || maxPlace_.Sensor < 0)
        return std::nullopt;
    return maxPlace_;
}

std::optional<TSensorPlace> PlantObject::LeaderMinPlace() const
{
    if (IsNoReading(minTemp_) || minPlace_.TSB < 0 || minPlace_.Sensor < 0)
        return std::nullopt;
    return minPlace_;
}

void PlantObject::UpdateReadings(std::span<double> levelMax, std::span<double> tsbMax)
{
    // Every result starts as no reading, including the caller's spans.
    maxTemp_ = minTemp_ = aveTemp_ = kNoTemperature;
    std::fill(levelMax.begin(), levelMax.end(), kNoTemperature);
    std::fill(tsbMax.begin(), tsbMax.end(), kNoTemperature);
    // Without a bus no hook is called.
    if (!dataBus_)
        return;
    // Levels beyond the span or beyond the deepest suspension are not gathered.
    const int levels = std::min(int(levelMax.size()), GetLevelCount());
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < TSBCount(); ++i) {
        const TTSBRecord& record = *tsbList_[i];
        PrefetchAnalogInputs(
            *dataBus_, std::span(record.Input)
                           .first(size_t(std::clamp<int>(record.Count, 0, kMaxSensorsPerTSB))));
        for (int j = 0; j < record.Count; ++j) {
            const double v = SensorValue(i, j);
            // The maxima as GetTSBMax and GetLevelMax take them: no reading included.
            if (size_t(i) < tsbMax.size())
                tsbMax[i] = std::max(tsbMax[i], v);
            if (j < levels)
                levelMax[j] = std::max(levelMax[j], v);
            // A no-reading value still enters the maxima above but is kept out of the extremes and
            // the mean.
            if (IsNoReading(v))
                continue;
            // The no-reading test lets the first valid value replace the -128 start: a first
            // reading of -130 is not above -128, yet it is taken.
            if (v > maxTemp_ || IsNoReading(maxTemp_)) {
                maxTemp_ = v;
                maxPlace_ = {i, int16_t(j)};
            }
            // For the minimum the test matters for almost any first value: 12 < -128 is false, yet
            // 12 is taken.
            if (v < minTemp_ || IsNoReading(minTemp_)) {
                minTemp_ = v;
                minPlace_ = {i, int16_t(j)};
            }
            sum += v;
            ++count;
        }
    }
    // Readings 10, 12 and 14 give a mean of 12.
    if (count > 0)
        aveTemp_ = sum / count;
    // The look is refreshed even when nothing was read.
    BrushChanged();
    UpdateLED();
    if (count == 0)
        return; // no reading: the rate and the conditions stay as they were

    // The rate comes before the alarms, which compare it with the limits.
    UpdateRate();

    // Kept so the object repaints only when the set of conditions changed.
    const TSilageAlarms before = alarmState_;
    // The comparisons are strict: a maximum equal to TMAX raises nothing.
    SetAlarm(saAboveTMAX, maxTemp_ > tmax_);
    SetAlarm(saBelowTMIN, minTemp_ < tmin_);
    if (tinc_ != 0) {
        // Above 1.5 degrees per hour a rise is taken for a jump in the data, not for
        // heating: the condition neither enters nor leaves.
        if (rate_ > tinc_ && rate_ < 1.5)
            SetAlarm(saFastRise, true);
        else if (rate_ <= tinc_)
            SetAlarm(saFastRise, false);
    }
    // A TDEC of 0 leaves the fall condition untouched; with TDEC 0.5 a rate of -0.6 enters it.
    if (tdec_ != 0)
        SetAlarm(saFastFall, rate_ < -tdec_);
    if (alarmState_ != before)
        Repaint();
}

bool PlantObject::HistoryGivesRate() const
{
    // The history needs more points than RateHistoryThreshold gives for the effective poll period.
    return maxHistory_ &&
           maxHistory_->Count() > RateHistoryThreshold(model_.Settings.EffectiveRequPeriod());
}

void PlantObject::UpdateRate()
{
    if (!HistoryGivesRate())
        return;
    // The weighted mean of the step-to-step changes of the maximum, the newest valid step
    // weighted heaviest; the history keeps it as it goes instead of a walk over its points.
    const double meanStep = maxHistory_->WeightedStepMean();
    const int requPeriod = model_.Settings.EffectiveRequPeriod();
    // UpdateRate is called only from UpdateReadings after its bus check, so dataBus_ is set; a
    // non-positive interval falls back to the poll period.
    const int interval = dataBus_->Interval() > 0 ? dataBus_->Interval() : requPeriod;
    // 3600000 is milliseconds per hour: a mean step of 0.05 over 60000 ms gives 3.0 degrees per
    // hour.
    rate_ = meanStep * 3600000.0 / interval;
}

void PlantObject::SetAlarm(TSilageAlarm m, bool enter)
{
    // The raised and released sets only gather here; SetRaisedAlarms and SetReleasedAlarms reset
    // them. Entering a condition already in force records nothing.
    if (enter && !alarmState_.Contains(m)) {
        alarmState_.Include(m);
        raisedAlarms_.Include(m);
    } else if (!enter && alarmState_.Contains(m)) {
        alarmState_.Exclude(m);
        releasedAlarms_.Include(m);
    }
}

void PlantObject::UpdateGroupExtremes()
{
    // An object without children keeps its own results.
    if (children_.empty())
        return;
    // The mean is left as it was.
    maxTemp_ = minTemp_ = kNoTemperature;
    for (int i = 0; i < GetChildCount(); ++i) {
        const PlantObject* child = children_[i];
        if (!IsNoReading(child->maxTemp_) &&
            (child->maxTemp_ > maxTemp_ || IsNoReading(maxTemp_))) {
            maxTemp_ = child->maxTemp_;
            // The place's TSB holds the child's index, and Sensor holds the child's own sensor.
            maxPlace_ = {i, child->maxPlace_.Sensor};
        }
        if (!IsNoReading(child->minTemp_) &&
            (child->minTemp_ < minTemp_ || IsNoReading(minTemp_))) {
            minTemp_ = child->minTemp_;
            minPlace_ = {i, child->minPlace_.Sensor};
        }
    }
    // Only the LED hook is called; there is no repaint or brush change.
    UpdateLED();
}

// --- look ---------------------------------------------------------------------------

std::optional<uint32_t> PlantObject::StateCircleColor() const
{
    if (TSBCount() == 0)
        return std::nullopt;
    for (int i = 0; i < TSBCount(); ++i) {
        // Each maximum is read afresh from the bus; any one above TMAX gives the alarm colour.
        if (GetTSBMax(i) > tmax_)
            return kStateAlarmColor;
    }
    return kStateNormalColor;
}

std::optional<QPoint> PlantObject::NumberTagOrigin(QSize text) const
{
    const int w = bounds_.width();
    const int h = bounds_.height();
    // Layout 0 is centred 3 pixels from the top; layout 1 is 10 pixels above the middle when there
    // are suspensions, else centred; other layouts write no number. Width 65 and text width 21
    // give x 22.
    switch (tagLayout_) {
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
