/*
 * Keeps a bus's analog and discrete parameters, which it owns, along with one graph history per
 * analog input when histories are on and a list of controls it updates. Each tick of OnTick does
 * the same steps in order: count time towards the next report row, call BeforeUpdate, append a
 * history point, update every control still registered, write report rows, then call AfterUpdate.
 * Ticks come from the timer, which runs only while active with a positive interval, or from
 * Refresh and activation. The histories share one time series. When they start out empty and of
 * one depth, shareHistoryBlock also packs their values into one block.
 */
#include "DataBus.h"

#include "utils/ScopeGuard.h"

#include "ScadaMessage.h"
#include "platform/DateTime.h"
#include "utils/Numeric.h"

#include <QTimer>
#include <algorithm>

namespace scada {

namespace {

template <typename T> T* itemAt(const std::vector<std::unique_ptr<T>>& list, int i)
{
    // Any index outside the list gives null instead of failing.
    return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
}

constexpr double kSecondsPerDay = 86400.0;

// Asks the processor to fetch every cache line of the object.
template <typename T> void prefetchObject(const T* object)
{
    const char* bytes = reinterpret_cast<const char*>(object);
    // One prefetch per 64 bytes. An object of 200 bytes gets offsets 0, 64, 128 and 192. The
    // prefetch is only a hint to the processor.
    for (size_t line = 0; line < sizeof(T); line += 64)
        __builtin_prefetch(bytes + line);
}

} // namespace

TDataBus::TDataBus(QObject* owner)
    : QObject(owner), times_(std::make_shared<display::THistoryTimes>()), timer_(new QTimer(this))
{
    timer_->setInterval(interval_);
    // The timer passes itself as sender, which is how OnTick tells a timed tick from Refresh or
    // activation.
    connect(timer_, &QTimer::timeout, this, [this] { OnTick(timer_); });
}

TDataBus::~TDataBus()
{
    // The bus is marked inactive and the timer stopped before controls are told, so no tick runs
    // during teardown.
    active_ = false;
    timer_->stop();
    // Controls hear of the bus's end after they have left its list.
    while (!controls_.empty()) {
        // The last control is taken each time; RemoveControl erases it from controls_, so the loop
        // ends.
        TDataBusControl* control = controls_.back();
        RemoveControl(control);
        control->DataBusDestroyed(*this);
    }
    deleteHistories();
}

void TDataBus::AddAnalogParameter(TAnalogParameter* parameter)
{
    if (!parameter)
        return;
    if (parameter->Assignment == paInput) {
        // The bus takes ownership: the list holds the parameter in a unique_ptr.
        analogInputs_.emplace_back(parameter);
        // A history is added with each analog input, which keeps history i paired with input i.
        if (makeHistorys_)
            addHistory();
    } else {
        analogOutputs_.emplace_back(parameter);
    }
}

void TDataBus::AddDiscreteParameter(TDiscreteParameter* parameter)
{
    if (!parameter)
        return;
    if (parameter->Assignment == paInput)
        discreteInputs_.emplace_back(parameter);
    else
        discreteOutputs_.emplace_back(parameter);
}

void TDataBus::DeleteParameters()
{
    // Deactivated first, so no timer tick runs over lists that are being cleared.
    SetActive(false);
    analogInputs_.clear();
    analogOutputs_.clear();
    discreteInputs_.clear();
    discreteOutputs_.clear();
    deleteHistories();
}

TAnalogParameter* TDataBus::GetAnalogInput(int i) const
{
    return itemAt(analogInputs_, i);
}

TAnalogParameter* TDataBus::GetAnalogOutput(int i) const
{
    return itemAt(analogOutputs_, i);
}

TDiscreteParameter* TDataBus::GetDiscreteInput(int i) const
{
    return itemAt(discreteInputs_, i);
}

TDiscreteParameter* TDataBus::GetDiscreteOutput(int i) const
{
    return itemAt(discreteOutputs_, i);
}

display::TGraphHistory* TDataBus::GetAnalogHistory(int i) const
{
    return itemAt(histories_, i);
}

TDataBusControl* TDataBus::GetControl(int i) const
{
    return i >= 0 && i < int(controls_.size()) ? controls_[size_t(i)] : nullptr;
}

double TDataBus::GetAnalogInpValue(int i)
{
    if (TAnalogParameter* input = GetAnalogInput(i))
        return input->GetValue();
    // An index out of range shows an error and gives 0. With no inputs the message reads "0..-1".
    ShowScadaMessage(TScadaMessageKind::Error, QStringLiteral("TDataBus::AnalogInpValue"),
                     QStringLiteral("Значение параметра должно находиться в диапазоне 0..") +
                         QString::number(GetAnalogInpsCount() - 1));
    return 0.0;
}

double TDataBus::GetAnalogOutValue(int i)
{
    TAnalogParameter* output = GetAnalogOutput(i);
    // Outputs out of range give 0 without a message.
    return output ? output->GetValue() : 0.0;
}

bool TDataBus::GetDiscreteInpValue(int i) const
{
    TDiscreteParameter* input = GetDiscreteInput(i);
    return input && input->GetValue();
}

bool TDataBus::GetDiscreteOutValue(int i) const
{
    TDiscreteParameter* output = GetDiscreteOutput(i);
    return output && output->GetValue();
}

void TDataBus::AddControl(TDataBusControl* control)
{
    // Null and an already registered control are both ignored, so a control is listed at most
    // once.
    if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end())
        return;
    controls_.push_back(control);
    // Each bus is recorded on the control's side too; RemoveControl undoes both links.
    control->registered_.push_back(this);
}

void TDataBus::RemoveControl(TDataBusControl* control)
{
    if (!control)
        return;
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    auto& buses = control->registered_;
    buses.erase(std::remove(buses.begin(), buses.end(), this), buses.end());
    // The control's current bus pointer is cleared only when it points at this bus.
    if (control->dataBus_ == this)
        control->dataBus_ = nullptr;
}

void TDataBus::Refresh(bool updateReport)
{
    // A forced report row. The accumulator is reset so that the next timed row comes a full report
    // interval later.
    if (updateReport && reportLinked()) {
        updateReport_ = true;
        reportAccumulator_ = 0;
    } else {
        updateReport_ = false;
    }
    // Passing this as sender keeps the manual tick out of the report accumulation.
    OnTick(this);
}

void TDataBus::OnTick(QObject* sender)
{
    const double now = platform::Now();

    // Only timer ticks add up time. With an interval of 1 000 ms and a report interval of 5 000
    // ms, every fifth tick writes a row.
    if (sender == timer_ && reportLinked()) {
        reportAccumulator_ += interval_;
        updateReport_ = reportAccumulator_ >= reportInterval_;
        if (updateReport_)
            reportAccumulator_ = 0;
    }

    if (BeforeUpdate)
        BeforeUpdate(this, updateReport_);

    AddHistoryPoints(now);

    // Iterates over a copy, so controls added or removed during an update do not disturb the loop;
    // removed ones are skipped by the find.
    const std::vector<TDataBusControl*> controls = controls_;
    for (TDataBusControl* control : controls) {
        if (std::find(controls_.begin(), controls_.end(), control) != controls_.end())
            control->DataBusUpdate(*this);
    }

    if (reportLinked() && updateReport_)
        writeReportRows(now);

    if (AfterUpdate)
        AfterUpdate(this, updateReport_);
}

void TDataBus::AddHistoryPoints(double dateTime)
{
    if (histories_.empty())
        return;
    // Sharing is retried whenever the number of histories has changed since the last check.
    if (histories_.size() != historiesChecked_)
        shareHistoryBlock();
    // The time comes in days and is stored in seconds: one day is 86 400 s.
    times_->Append(dateTime * kSecondsPerDay);
    // Thousands of histories and inputs, each in memory of its own: what history i + kNear
    // will read is fetched while history i is written, and the history and input objects
    // themselves kFar ahead, so that the misses overlap instead of coming one by one.
    constexpr size_t kNear = 8;
    constexpr size_t kFar = 16;
    const size_t count = histories_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFar < count) {
            prefetchObject(histories_[i + kFar].get());
            if (i + kFar < analogInputs_.size())
                prefetchObject(analogInputs_[i + kFar].get());
        }
        if (i + kNear < count)
            histories_[i + kNear]->PrefetchAdd();
        // Every history has its input: both lists grow and shrink together.
        TAnalogParameter* input = GetAnalogInput(int(i));
        // With no matching input, GetAnalogInpValue shows its error and the point is 0.
        const double value = input ? input->GetValue() : GetAnalogInpValue(int(i));
        // An input marked OutOfRange leaves a gap only when HistoryAuthentic is set; otherwise its
        // value is recorded anyway.
        const bool gap = HistoryAuthentic && input && input->OutOfRange;
        histories_[i]->AddValue(gap ? display::kGraphNoValue : value);
    }
}

void TDataBus::SetActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    // The timer follows the state; deactivation does nothing more.
    updateTimer();
    if (!active)
        return;

    if (makeHistorys_) {
        // A copy again, so controls that leave during DataBusActivated do not break the loop.
        const std::vector<TDataBusControl*> controls = controls_;
        for (TDataBusControl* control : controls) {
            if (std::find(controls_.begin(), controls_.end(), control) != controls_.end())
                control->DataBusActivated(*this);
        }
    }
    if (reportLinked()) {
        // A bus whose report table refuses the row does not stay half-active.
        utils::OnFailure deactivate([this] {
            active_ = false;
            updateTimer();
        });
        writeActivationRow();
    }
    // Activation ends with one tick, so controls and histories get data without waiting a full
    // interval.
    OnTick(this);
}

void TDataBus::SetInterval(int ms)
{
    // A non-positive interval stops the timer and leaves both the timer's interval and the report
    // interval as they were.
    if (ms <= 0) {
        interval_ = ms;
        updateTimer();
        return;
    }
    interval_ = ms;
    timer_->setInterval(ms);
    // The report interval becomes a multiple of the tick interval, and at least one interval, so
    // the accumulator can reach it.
    reportInterval_ = std::max(ms, utils::RoundToMultiple(reportInterval_, ms));
    updateTimer();
}

void TDataBus::SetReportInterval(int ms)
{
    if (ms == reportInterval_)
        return;
    // With no positive tick interval, the value is stored unrounded.
    reportInterval_ =
        interval_ > 0 ? std::max(interval_, utils::RoundToMultiple(ms, interval_)) : ms;
}

void TDataBus::SetReportCapacity(int capacity)
{
    // The capacity can change only while no report is linked.
    if (!reportLinked())
        reportCapacity_ = capacity;
}

void TDataBus::SetReportRecordType(TRecordType type)
{
    // The record type can change only while the bus is inactive.
    if (!active_)
        reportRecordType_ = type;
}

void TDataBus::SetMakeHistorys(bool make)
{
    if (make == makeHistorys_)
        return;
    makeHistorys_ = make;
    if (make) {
        // One history is made for each existing analog input, keeping the pairing by index.
        for (size_t i = 0; i < analogInputs_.size(); ++i)
            addHistory();
    } else {
        deleteHistories();
    }
}

TDataSet* TDataBus::ReportTable() const
{
    // Null while reportGuard_ is not set, even if reportTable_ still holds a pointer.
    return reportGuard_ ? reportTable_ : nullptr;
}

void TDataBus::updateTimer()
{
    if (active_ && interval_ > 0)
        timer_->start();
    else
        timer_->stop();
}

void TDataBus::addHistory()
{
    histories_.push_back(std::make_unique<display::TGraphHistory>(times_));
}

void TDataBus::deleteHistories()
{
    // The shared block is dropped and the check count zeroed, so the next histories are checked
    // for sharing afresh.
    block_.reset();
    historiesChecked_ = 0;
    // Newest first; each history tells its viewers as it goes.
    while (!histories_.empty()) {
        std::unique_ptr<display::TGraphHistory> history = std::move(histories_.back());
        histories_.pop_back();
        // Histories are destroyed one at a time, newest first.
        history.reset();
    }
}

void TDataBus::shareHistoryBlock()
{
    // One moment's values of all histories side by side: each update writes them in one
    // sweep instead of touching a ring of its own per history. Only for histories that
    // are all empty and of one depth (as a bus's histories are before its first update).
    historiesChecked_ = histories_.size();
    // Only called from AddHistoryPoints after the empty case has returned, so front() exists.
    const int depth = histories_.front()->MaxDepth();
    for (const auto& history : histories_)
        if (history->Count() != 0 || history->MaxDepth() != depth)
            return;
    // A block of depth rows by one column per history; history i is given column i.
    block_ = std::make_shared<display::THistoryBlock>(depth, int(histories_.size()));
    for (size_t i = 0; i < histories_.size(); ++i)
        histories_[i]->AttachValues(block_, int(i));
}

bool TDataBus::reportLinked() const
{
    // Both are needed: a report that is present and a report kind other than rkNone.
    return reportGuard_ && reportKind_ != rkNone;
}

} // namespace scada
