/*
 * Runs the poll cycle on the GUI thread. A timer tick walks every configured device: it identifies
 * the device, reads its suspension table and each channel that has a suspension, filters states
 * and sensor values, and rewrites that suspension's record of the data file. While the exchange
 * holds a device's readings, its records wait in held_ and go out as read or as failed once the
 * device's turn ends. The header image gathers every device's state and is written after all
 * records. Step mode reads one channel at a time and never touches the file.
 */
#include "link/engine/PollCycle.h"

#include "link/engine/DeviceMessages.h"
#include "link/engine/ModelFamily.h"
#include "link/engine/NestedWait.h"
#include "link/engine/StateFilter.h"
#include "platform/WindowPresence.h"

#include <algorithm>

namespace zuk {

// protocols_ takes a reference to exchange_, and members are built in declaration order (ctx_,
// exchange_, protocols_), so the exchange exists before the protocols use it.
PollCycle::PollCycle(LinkContext& ctx, QObject* parent)
    : QObject(parent), ctx_(ctx), exchange_(ctx), protocols_(ctx, exchange_)
{
    // Until a device is polled, its address's header word reads StateUnchanged.
    header_.fill(StateUnchanged);
    notify_ = [] { platform::PostWindowMessage(kWorkstationTitle, platform::WM_ZUKDATA); };
    timer_.setInterval(kDefaultPollPeriodMs);
    // The timer is stopped for the whole cycle and restarted at its end, so the period runs from
    // the end of one cycle to the start of the next.
    connect(&timer_, &QTimer::timeout, this, &PollCycle::Timer1OnTick);
}

void PollCycle::Timer1OnTick()
{
    // The exchange waits in nested event loops, so a tick or a Start click can arrive in the
    // middle of a cycle; the flag turns that call into a no-op.
    if (polling_)
        return;
    polling_ = true;
    ctx_.view->CycleStarted();
    timer_.stop();
    ctx_.view->SetIcon(LinkIcon::Connection);
    // Only the real line is told that a cycle starts, and only when a transport exists.
    if (!ctx_.simulator.enabled && exchange_.transport())
        exchange_.transport()->CycleStarting();
    exchange_.CycleStarting();

    // The file stays open for the whole cycle because readChannel and settleHeldRecords read and
    // write records through it.
    file_.open(dataFilePath_);
    // ending() stops the walk after the current device once a stop is requested or the simulator
    // is switched.
    for (int i = 0; i < ctx_.devices.count && !ending(); ++i)
        pollDevice(i);
    file_.writeHeader(header_);
    file_.close();
    exchange_.CycleEnded();
    // A simulator switch during the cycle was only flagged; the forgetting waits until the file is
    // closed, because forgetLine creates the data file again.
    if (lineChanged_)
        forgetLine();
    ctx_.view->SynopticRefresh();
    if (notify_)
        notify_();

    if (ctx_.simulator.enabled)
        ctx_.simulator.AdvanceCycle();

    polling_ = false;
    // The timer restarts before the stop check, but a stop request returns before CycleFinished,
    // so the form closes without handing the buttons back.
    if (automatic_ && !stopped_)
        timer_.start();
    if (stopRequested_) {
        ctx_.view->CloseNow();
        return;
    }
    ctx_.view->CycleFinished();
    // After a failed last exchange the icon stays as the cycle left it.
    if (exchange_.LastResult() == ResultOk)
        ctx_.view->SetIcon(LinkIcon::Application);
}

void PollCycle::SetSimulator(bool on)
{
    // Setting the mode already in force keeps everything learned.
    if (ctx_.simulator.enabled == on)
        return;
    ctx_.simulator.enabled = on;
    // During a cycle only the flag is set; ending() cuts the walk short and Timer1OnTick forgets
    // once the cycle is over.
    if (polling_)
        lineChanged_ = true;
    else
        forgetLine();
}

void PollCycle::ForgetHeaderAddress(int address)
{
    // Only addresses 1 to kLastHeaderAddress have a header word.
    if (address < 1 || address > kLastHeaderAddress)
        return;
    header_[address] = StateUnchanged;
    // A running cycle writes the updated header_ itself at its end; without a path nothing is
    // written.
    if (polling_ || dataFilePath_.isEmpty())
        return;
    if (file_.open(dataFilePath_))
        file_.writeHeader(header_);
    file_.close();
}

void PollCycle::forgetLine()
{
    lineChanged_ = false;
    ctx_.devices.ForgetLearned();
    header_.fill(StateUnchanged);
    ctx_.readings = CurrentReadings{};
    ShowLevels();
    QString error;
    // A failure to create the file is reported, and the forgetting done above stands.
    if (!dataFilePath_.isEmpty() && !CreateDataFile(dataFilePath_, &error))
        ctx_.view->ShowError(error);
}

void PollCycle::pollDevice(int i)
{
    // A reference into the device array, so the state, model and count set here persist between
    // cycles.
    ZukDevice& d = ctx_.devices.devices[i];
    // An address the start-up refused is never asked.
    if (d.address == 0)
        return;
    takeDeviceState(i);

    // A model without suspension channels (or not yet known) has no table to read.
    if (ChannelCountOf(d.model) == 0 || (d.state & StateInitialising))
        d.suspensionCount = 0;
    else
        d.suspensionCount = protocols_.ReadDeviceMap(i);

    if (d.suspensionCount != 0) {
        const int channels = ChannelCountOf(d.model);
        // If the exchange holds this device's readings, readChannel queues each record in held_
        // instead of writing it.
        exchange_.HoldReadings(i);
        for (int c = 0; c < channels && !ending(); ++c)
            if (d.channels[c].number != -1)
                readChannel(i, c);
        // Runs even when ending() cut the channel loop short, so records already held are still
        // written.
        settleHeldRecords(i);
    }
    // Addresses above kLastHeaderAddress have no header word. By this point d.state may be the
    // exchange error set by settleHeldRecords.
    if (d.address <= kLastHeaderAddress)
        header_[d.address] = d.state;
}

void PollCycle::takeDeviceState(int i)
{
    ZukDevice& d = ctx_.devices.devices[i];
    if (ctx_.simulator.enabled) {
        // The simulator speaks the old frame only: an unknown device is taken as one
        // of the old-frame controllers, and identification never changes its model.
        if (d.model == 0) {
            d.model = kModelOldFrame;
            d.state = 0;
            return;
        }
        if (FamilyOf(d.model) == ModelFamily::DataCollection)
            return;
        protocols_.IdentifyDevice(i);
    } else {
        // On the line every device is identified until its model is known; the
        // state-only devices above address 199 are asked for their state every cycle.
        if (FamilyOf(d.model) == ModelFamily::DataCollection && d.address < kFirstStateOnlyAddress)
            return;
        // The model is learned only while d.model is 0; later identifications leave it alone.
        const int model = protocols_.IdentifyDevice(i);
        // A state-only device has no model to learn (the identification's 1 only says it
        // answered).
        if (d.model == 0 && model != 0 && d.address < kFirstStateOnlyAddress)
            takeFirstModel(i, model);
    }
    // Channel 0 in the message stands for the device itself; channel messages pass c + 1.
    if (d.state != 0)
        ShowDeviceMessage(ctx_, d.state, d.address, 0);
}

void PollCycle::takeFirstModel(int i, int model)
{
    ZukDevice& d = ctx_.devices.devices[i];
    d.model = static_cast<uint8_t>(model);
    const ZukMapRecord* rec = ctx_.map.record(d.address);
    const ModelFamily family = FamilyOf(model);
    // A map family warns when the map has no record for the address, or the record is flagged 0xFF
    // or has no suspensions.
    if (TakesChannelsFromMap(family) && (!rec || rec->flag == 0xFF || rec->count == 0))
        ctx_.view->ShowWarning(QStringLiteral("Отсутсвует карта подвесок по устройству №") +
                               QString::number(d.address));
    if (HasMapTypes(family))
        ctx_.view->EnableMapTypeViews();
}

// Thermocouple families get TypeThermocouple, families not taking channels from the map get
// TypeDigital, and map families take the map's type for channel c (0 without a record).
uint8_t PollCycle::recordType(const ZukDevice& d, int c) const
{
    const ModelFamily family = FamilyOf(d.model);
    if (family == ModelFamily::Thermocouple)
        return TypeThermocouple;
    if (!TakesChannelsFromMap(family))
        return TypeDigital;
    const ZukMapRecord* rec = ctx_.map.record(d.address);
    return rec ? rec->types[c] : 0;
}

void PollCycle::readChannel(int i, int c)
{
    ZukDevice& d = ctx_.devices.devices[i];
    ChannelEntry& ch = d.channels[c];
    CurrentReadings& r = ctx_.readings;
    r.clear();
    // A copy taken before the read, so a refused verdict can put the filter counters back.
    const ChannelEntry before = ch;

    // The takes bracket the readings this channel consumed: with ReadingTakes() at 10 before and
    // 13 after, the record holds [11, 14).
    const qint64 firstTake = exchange_.ReadingTakes() + 1;
    // The result is clamped to 0 to kMaxSensors, so a negative result reads as no sensors.
    const int n = std::clamp(protocols_.ReadSuspension(i, c + 1), 0, kMaxSensors);
    if (ch.state != 0)
        ShowDeviceMessage(ctx_, ch.state, d.address, c + 1);

    // A suspension number without a slot is read and shown but never written.
    const bool hasSlot = HasSlot(ch.number);
    // Starting from the stored record lets values the filter holds back keep their last published
    // contents.
    TSBDataRecord rec = TSBDataRecord::Initial();
    if (hasSlot)
        file_.readRecord(ch.number, rec);
    rec.address = d.address;
    rec.model = d.model;
    rec.channel = static_cast<uint8_t>(c + 1);
    rec.number = ch.number;
    rec.type = recordType(d, c);
    rec.time = ctx_.now();

    // A failed exchange stores the device's state, marks every sensor as no data and clears the
    // read-outs.
    if (exchange_.LastResult() != ResultOk) {
        rec.state = d.state;
        rec.status.fill(SensorNoData);
        rec.whole.fill(-128);
        rec.fraction.fill(0);
        r.temperature.fill(kNoTemperature);
    } else {
        publish(d, ch, n, rec);
    }

    ctx_.view->ShowLevelsSource(d.address, c + 1, ch.number);
    ShowLevels();
    // A held record is queued with its end take; otherwise it is written at once when it has a
    // slot.
    if (exchange_.ReadingsHeld(i))
        held_.push_back({c, rec, before, firstTake, exchange_.ReadingTakes() + 1});
    else if (hasSlot)
        file_.writeRecord(ch.number, rec);
    ctx_.view->SynopticChannelRead(i, c);
    ctx_.TuningPause();
}

void PollCycle::settleHeldRecords(int i)
{
    // The verdict is asked once per record for its own take range.
    const ReadingVerdict verdict = exchange_.ConfirmReadings(i);
    ZukDevice& d = ctx_.devices.devices[i];
    bool refused = false;
    for (HeldRecord& h : held_) {
        ChannelEntry& ch = d.channels[h.channel];
        if (verdict.Refuses(h.firstTake, h.endTake)) {
            // As a failed reading: no data, and the filters as they were.
            refused = true;
            h.record.state = StateExchangeError;
            h.record.status.fill(SensorNoData);
            h.record.whole.fill(-128);
            h.record.fraction.fill(0);
            // Restoring the counters keeps a refused reading from counting toward a state's
            // persistence.
            ch.filter = h.before.filter;
            ch.sensorFilter = h.before.sensorFilter;
        }
        // A record without a slot is never written, held or not.
        if (HasSlot(h.record.number))
            file_.writeRecord(h.record.number, h.record);
    }
    if (refused) {
        // Its exchange went wrong: the controller's row and header word say so.
        d.state = StateExchangeError;
        if (d.address <= kLastHeaderAddress)
            header_[d.address] = d.state;
        ctx_.view->PaintDevices();
    }
    // Cleared so the next device's turn starts with nothing held.
    held_.clear();
}

void PollCycle::publish(const ZukDevice& d, ChannelEntry& ch, int n, TSBDataRecord& rec)
{
    CurrentReadings& r = ctx_.readings;
    const int filterCount = ctx_.settings.filterCount;
    // With filterCount 2, a non-zero state moves the counter from 0 to 1 and then to 2 without
    // passing; the third consecutive call finds 2 not below 2 and publishes.
    if (FilterPasses(ch.state, ch.filter, filterCount)) {
        rec.state = ch.state;
        // The sensor count is updated only with a published state and a non-zero count.
        if (n != 0)
            rec.count = static_cast<uint8_t>(n);
    }
    // The digital sensors of these models report exactly 85.0 while they restart: that
    // value is not a reading.
    const bool resetValueIgnored = IgnoresRestartReading(d.model);
    for (int j = 0; j < n; ++j) {
        const bool published = FilterPasses(r.status[j], ch.sensorFilter[j], filterCount);
        if (published)
            rec.status[j] = r.status[j];
        // The status can be published while the value is withheld; 85 whole with 0 fraction is the
        // restart value.
        if (published && !(resetValueIgnored && r.whole[j] == 85 && r.fraction[j] == 0)) {
            rec.whole[j] = r.whole[j];
            rec.fraction[j] = r.fraction[j];
        }
        // A held-back or ignored value shows this suspension's last one, never what the
        // channel read before left in the read-outs.
        r.temperature[j] =
            rec.whole[j] == -128 ? kNoTemperature : rec.whole[j] + rec.fraction[j] / 256.0;
    }
    // Sensor slots past n are marked absent and show no temperature.
    for (int j = n; j < kMaxSensors; ++j) {
        rec.status[j] = SensorAbsent;
        r.temperature[j] = kNoTemperature;
    }
}

void PollCycle::ShowLevels()
{
    std::array<double, 5> values{};
    std::array<bool, 5> lit{};
    for (int k = 0; k < 5; ++k) {
        const int level = firstLevel_ + k;
        values[k] = kNoTemperature;
        // Levels past kMaxSensors, or at kNoTemperature, stay unlit with kNoTemperature.
        if (level < kMaxSensors && ctx_.readings.temperature[level] > kNoTemperature) {
            values[k] = ctx_.readings.temperature[level];
            lit[k] = true;
        }
    }
    ctx_.view->ShowLevels(firstLevel_, values, lit);
}

void PollCycle::LEDUpDownClick(int position)
{
    // Wraps both ways: -1 gives 15 and 17 gives 1.
    firstLevel_ = ((position % 16) + 16) % 16;
    ShowLevels();
}

void PollCycle::StartBtnClick()
{
    // stopped_ is cleared even if a running cycle turns the Timer1OnTick call into a no-op.
    stopped_ = false;
    timer_.stop();
    Timer1OnTick();
}

void PollCycle::StopBtnClick()
{
    if (polling_)
        return;
    stopped_ = true;
    timer_.stop();
}

void PollCycle::AutoscanBtnClick(bool automatic)
{
    automatic_ = automatic;
    // With no devices the mode is stored, but neither the timer nor stepping is touched.
    if (ctx_.devices.count == 0)
        return;
    if (automatic_ && !stopped_)
        timer_.start();
    else
        timer_.stop();
    if (!automatic_)
        StepBtnClick(+1);
}

void PollCycle::StepBtnClick(int direction)
{
    const int count = ctx_.devices.count;
    if (count == 0 || polling_)
        return;
    auto channelsOf = [&](int i) { return ChannelCountOf(ctx_.devices.devices[i].model); };
    // Clamped in case the device count shrank since the last step.
    stepDevice_ = std::clamp(stepDevice_, 0, count - 1);

    // One pass over every channel of every device at the most: a plant where no
    // channel has a suspension ends the search instead of spinning.
    const int limit = count * (kMaxChannels + 1) + 1;
    bool found = false;
    for (int guard = 0; guard < limit && !found; ++guard) {
        stepChannel_ += direction;
        // Stepping past the last channel moves to channel 0 of the next device. Stepping below 0
        // moves to the previous device's last channel, so a device without channels is passed over
        // at once.
        if (stepChannel_ >= channelsOf(stepDevice_)) {
            ++stepDevice_;
            stepChannel_ = 0;
        } else if (stepChannel_ < 0) {
            --stepDevice_;
            if (stepDevice_ >= 0)
                stepChannel_ = channelsOf(stepDevice_) - 1;
        }
        // Wrapping past the last device goes back to 0; if no step has ever found a channel, the
        // search stops there.
        if (stepDevice_ >= count) {
            stepDevice_ = 0;
            if (!stepFound_)
                return;
        } else if (stepDevice_ < 0) {
            stepDevice_ = count - 1;
            stepChannel_ = channelsOf(stepDevice_) - 1;
        }
        // The table is read again only when the step moves to another device, so the channel
        // numbers checked below are that device's.
        if (stepDevice_ != protocols_.lastTableDevice)
            protocols_.ReadDeviceMap(stepDevice_);
        found = stepChannel_ >= 0 && stepChannel_ < kMaxChannels &&
                stepChannel_ < channelsOf(stepDevice_) &&
                ctx_.devices.devices[stepDevice_].channels[stepChannel_].number != -1;
    }
    if (!found)
        return;

    stepFound_ = true;
    CurrentReadings& r = ctx_.readings;
    // Cleared so sensors the read does not fill show no value.
    r.whole.fill(-128);
    r.fraction.fill(0);
    const int n =
        std::clamp(protocols_.ReadSuspension(stepDevice_, stepChannel_ + 1), 0, kMaxSensors);
    // An empty suspension leaves the read-outs as they were.
    if (n == 0)
        return;
    // Temperatures come straight from the read, with no filter and no file write.
    for (int j = 0; j < kMaxSensors; ++j)
        r.temperature[j] = j < n ? r.whole[j] + r.fraction[j] / 256.0 : kNoTemperature;
    const ZukDevice& d = ctx_.devices.devices[stepDevice_];
    ctx_.view->ShowLevelsSource(d.address, stepChannel_ + 1, d.channels[stepChannel_].number);
    ShowLevels();
}

} // namespace zuk
