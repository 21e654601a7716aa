#include "workstation/poll/PollCore.h"

#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PollPeriod.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/ReportFields.h"

#include "components/scada/DatabaseError.h"

#include <QDir>
#include <algorithm>

namespace ws {

PollCore::PollCore(PlantModel& model, EventLog* log, const BusSettings& settings, AlarmSound* sound)
    : Alarms(sound), Equipment(model, Alarms), Buses(model), model_(model), log_(log),
      settings_(settings), temperatures_(Alarms, log)
{
    Alarms.Log = log;
    Alarms.ClearEquipmentMarks = [this] { Equipment.ClearUnackedMarks(); };
    Equipment.Log = log;
    levelReportTarget_ = &Reports.ReportTable2;
    tmaxInterval_ = ReportIntervalMs(settings_.TmaxInterval, settings_.RequPeriod);
    tlmaxInterval_ = ReportIntervalMs(settings_.TlmaxInterval, settings_.RequPeriod);

    Buses.DataBus1.BeforeUpdate = [this](scada::TDataBus*, bool&) { readDataFile(); };
    Buses.DataBus1.AfterUpdate = [this](scada::TDataBus*, bool&) { evaluateObjects(); };
    Buses.DataBus2.BeforeUpdate = [this](scada::TDataBus* bus, bool& report) {
        beforeReportUpdate(bus, report);
    };
    Buses.DataBus3.BeforeUpdate = Buses.DataBus2.BeforeUpdate;
    auto after = [this](scada::TDataBus* bus, bool& report) {
        if (!report)
            return;
        // The row went in: a failure of that base is over.
        const auto* table = qobject_cast<scada::TRBTable*>(bus->ReportTable());
        toldFailures_.erase(table);
        Reports.RowWritten(table);
        if (ReportRowWritten)
            ReportRowWritten(bus->ReportTable());
    };
    Buses.DataBus2.AfterUpdate = after;
    Buses.DataBus3.AfterUpdate = after;
    for (scada::TRBTable* table :
         {&Reports.ReportTable1, &Reports.ReportTable2, &Reports.DetalReportTable})
        table->BeforePost = [this](scada::TDataSet* t) { beforePost(t); };

    dataBusTimer_.setObjectName(QStringLiteral("DataBusTimer"));
    dataBusTimer_.setInterval(EffectiveRequPeriod(settings_.RequPeriod));
    QObject::connect(&dataBusTimer_, &QTimer::timeout, &dataBusTimer_,
                     [this] { DataBusTimerTimer(); });
}

PollCore::~PollCore()
{
    // The buses go before the tables they write to; nothing may poll on the way.
    dataBusTimer_.stop();
    pollingStarted_ = false;
    for (scada::TDataBus* bus : {&Buses.DataBus1, &Buses.DataBus2, &Buses.DataBus3}) {
        bus->BeforeUpdate = nullptr;
        bus->AfterUpdate = nullptr;
    }
}

void PollCore::Start(const QString& dataFolder, const QString& statesFolder)
{
    DataFileName = QDir(dataFolder).filePath(ws::kDataFileName);
    Equipment.ReadDeviceStates(statesFolder);
    Equipment.ReadTSBStates(statesFolder);
    // Until a data file has been read the controllers stand as they were latched, so a
    // first poll without a file sees no change (and no link returns that nobody saw).
    for (size_t d = 0; d < header_.size(); ++d)
        header_[d] = int16_t(Equipment.DeviceLatched[d]);
    Buses.BuildParameters(settings_);
    // A base found damaged is made anew as while polling, and told the same way.
    for (const ReportBaseRepair& repair : Reports.Prepare(dataFolder, Buses, settings_)) {
        if (!log_ || !log_->IsOpen())
            continue;
        try {
            log_->WriteEvent(EventTag::kSystem, repair.Message, kNoEventValue, repair.Comment);
        } catch (const scada::EDatabaseError&) {
            // The events log has failures of its own; the start goes on without this event.
        }
    }
}

void PollCore::StartPolling()
{
    if (pollingStarted_)
        return;
    Equipment.RestoreDeviceAlarms();
    Equipment.RestoreTSBAlarms();
    inPoll_ = true;
    for (scada::TDataBus* bus : {&Buses.DataBus1, &Buses.DataBus2, &Buses.DataBus3}) {
        reporting(*bus, [bus] { bus->SetActive(true); });
        bus->SetActive(false); // driven by Refresh from now on
    }
    if (settings_.DetalReport) {
        // The detail base gets its first row at the log-in too.
        levelReportTarget_ = &Reports.DetalReportTable;
        reporting(Buses.DataBus3, [this] {
            Buses.DataBus3.SetReportTable(&Reports.DetalReportTable);
            Buses.DataBus3.SetActive(true);
        });
        Buses.DataBus3.SetActive(false);
        Buses.DataBus3.SetReportTable(&Reports.ReportTable2);
        levelReportTarget_ = &Reports.ReportTable2;
    }
    inPoll_ = false;
    pollingStarted_ = true;
    dataBusTimer_.start();
}

void PollCore::Stop(const QString& statesFolder)
{
    dataBusTimer_.stop();
    if (pollingStarted_ && !inPoll_ && !halted_) {
        inPoll_ = true;
        reporting(Buses.DataBus2, [this] { Buses.DataBus2.Refresh(true); });
        reporting(Buses.DataBus3, [this] { Buses.DataBus3.Refresh(true); });
        inPoll_ = false;
    }
    pollingStarted_ = false;
    Equipment.WriteDeviceStates(statesFolder);
    Equipment.WriteTSBStates(statesFolder);
}

void PollCore::DataBusTimerTimer()
{
    poll(PollKind::Tick);
}

void PollCore::ZukDataMessage()
{
    if (pollingStarted_)
        wholeCycleAnnounced_ = true;
    poll(PollKind::Message);
}

void PollCore::poll(PollKind kind)
{
    if (!pollingStarted_ || halted_)
        return;
    if (inPoll_) {
        // Delivered inside a running poll: it runs when that poll has ended.
        if (kind == PollKind::Tick)
            ++deferredTicks_;
        else
            deferredMessage_ = true;
        return;
    }
    {
        inPoll_ = true;
        struct Leave
        {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{inPoll_};
        if (kind == PollKind::Tick)
            tick();
        else
            refreshDataBuses();
        // Deferred ticks keep the report time base; a deferred message is covered by any
        // poll that follows it.
        while (pollingStarted_ && !halted_ && (deferredTicks_ > 0 || deferredMessage_)) {
            if (deferredTicks_ > 0) {
                --deferredTicks_;
                deferredMessage_ = false;
                tick();
            } else {
                deferredMessage_ = false;
                refreshDataBuses();
            }
        }
    }
    // Events a failing log file refused are written as soon as it takes them again.
    if (log_)
        log_->WriteHeldEvents();
    if (PollEnded)
        PollEnded();
}

void PollCore::refreshDataBuses()
{
    // Refresh(false) of DataBus1, DataBus2 and DataBus3 in this order (no report row is
    // forced), but nothing more once the date was found set back.
    Buses.DataBus1.Refresh(false);
    if (halted_)
        return;
    // A row still pending may be written by either.
    reporting(Buses.DataBus2, [this] { Buses.DataBus2.Refresh(false); });
    reporting(Buses.DataBus3, [this] { Buses.DataBus3.Refresh(false); });
}

void PollCore::tick()
{
    const int interval = EffectiveRequPeriod(settings_.RequPeriod);
    Buses.DataBus1.Refresh(false);
    if (halted_)
        return; // the date was set back: no report row of this poll
    tmaxElapsed_ += interval;
    tlmaxElapsed_ += interval;
    detalElapsed_ = std::min(detalElapsed_, kDetalPeriod) + interval;

    const bool objectsDue = tmaxElapsed_ >= tmaxInterval_;
    reporting(Buses.DataBus2, [this, objectsDue] { Buses.DataBus2.Refresh(objectsDue); });
    if (objectsDue)
        tmaxElapsed_ = 0;

    const bool levelDue = tlmaxElapsed_ >= tlmaxInterval_;
    const bool detalDue = settings_.DetalReport && detalElapsed_ >= kDetalPeriod;
    if (!levelDue && !detalDue) {
        reporting(Buses.DataBus3, [this] { Buses.DataBus3.Refresh(false); });
        return;
    }
    if (levelDue) {
        reporting(Buses.DataBus3, [this] { Buses.DataBus3.Refresh(true); });
        tlmaxElapsed_ = 0;
    }
    if (detalDue) {
        levelReportTarget_ = &Reports.DetalReportTable;
        reporting(Buses.DataBus3, [this] { Buses.DataBus3.Refresh(true); });
        levelReportTarget_ = &Reports.ReportTable2;
        detalElapsed_ = 0;
    }
}

// ---- reading the data file ----------------------------------------------------------

void PollCore::readDataFile()
{
    std::fill(model_.SensorRaw.begin(), model_.SensorRaw.end(), kSensorNoData);
    const bool read = reader_.Read(DataFileName);
    const bool changed = read && reader_.Changed();
    const LinkWatch::Status link =
        Link.Check(changed, changed ? LinkWatch::FileAgeMs(DataFileName) : std::nullopt);
    const bool linkGone = link == LinkWatch::Status::Gone || link == LinkWatch::Status::Silent;
    if (read && wholeCycleAnnounced_ && !plantControllersKept_)
        keepPlantControllers();
    // Words the file does not hold keep the previous poll's values.
    for (int d = 0; d < reader_.HeaderWordCount(); ++d) {
        const int16_t w = reader_.HeaderWord(d);
        if (w != kStateUnchanged)
            knownControllers_.set(size_t(d));
        header_[size_t(d)] = w == kStateUnchanged ? int16_t(Equipment.DeviceLatched[size_t(d)]) : w;
    }
    if (linkGone) {
        // Nobody polls the controllers (the link program is gone, or its file has been
        // still for too long): each one the link program published, or one with a
        // latched state, has lost its link; the file's readings are stale.
        for (size_t d = 0; d < header_.size(); ++d) {
            if (knownControllers_.test(d) || Equipment.DeviceLatched[d] != 0)
                header_[d] = kStateNoAnswer;
        }
    }
    Equipment.CheckDeviceStates(header_);
    if (!read || linkGone)
        return;
    for (int i = 0; i < reader_.RecordCount(); ++i)
        applyRecord(reader_.Record(i));
}

std::bitset<kDeviceAddressCount> PollCore::plantControllers() const
{
    std::bitset<kDeviceAddressCount> named;
    for (int i = 0; i < reader_.RecordCount(); ++i) {
        const TTSBDataRecord d = reader_.Record(i);
        if (d.number < 0 || d.number >= kTSBSlotCount)
            continue; // a slot the link program has not written
        const TTSBRecord* r = model_.TSBSlots[size_t(d.number)];
        if (r && model_.HoldsRecord(r) && r->Number == d.number)
            named.set(d.address);
    }
    return named;
}

void PollCore::keepPlantControllers()
{
    const std::bitset<kDeviceAddressCount> named = plantControllers();
    if (named.none())
        return; // the link program serves none of the plant's suspensions (yet)
    Equipment.KeepControllers(named);
    for (size_t d = 0; d < header_.size(); ++d)
        if (!named.test(d))
            header_[d] = int16_t(Equipment.DeviceLatched[d]);
    plantControllersKept_ = true;
}

void PollCore::applyRecord(const TTSBDataRecord& d)
{
    const int n = d.number;
    if (n < 0 || n >= kTSBSlotCount)
        return;
    TTSBRecord* r = model_.TSBSlots[size_t(n)];
    if (!r || !model_.HoldsRecord(r) || r->Number != n)
        return;
    r->Type = d.type;
    r->Address = d.address;
    r->Model = d.model;
    r->Channel = d.channel;
    const int16_t state = d.state == kStateUnchanged ? int16_t(r->State) : d.state;
    const int count = std::min<int>(r->Count, kDataRecordSensors);
    std::array<uint8_t, kDataRecordSensors> status{};
    for (int j = 0; j < count; ++j)
        status[size_t(j)] =
            d.status[size_t(j)] == kStatusUnchanged ? r->Status[size_t(j)] : d.status[size_t(j)];
    if (!Equipment.CheckTSBStates(n, state, status.data(), count))
        return;
    const int lastInput = int(model_.SensorRaw.size()) - 1;
    for (int j = 0; j < count; ++j) {
        const int input = r->Input[size_t(j)];
        if (!r->Enabled[size_t(j)] || status[size_t(j)] != kStatusGood || input < 1 ||
            input > lastInput)
            continue;
        model_.SensorRaw[size_t(input)] = SensorWord(d.whole[size_t(j)], d.fraction[size_t(j)]);
    }
}

// ---- evaluating the objects ----------------------------------------------------------

// The objects' rates walk their maximum's history (when it carries an offset): worked out
// here for all of them at once, several walks side by side, each with the same result as
// alone. A history that changes before its object reads the rate is walked again then.
void PollCore::primeRates()
{
    rateHistories_.clear();
    for (const PlantObject* o : model_.SilageSlots)
        if (o && o->TSBCount() > 0 && o->HistoryGivesRate())
            rateHistories_.push_back(o->MaxHistory());
    display::TGraphHistory::PrimeStepMeans(rateHistories_);
}

void PollCore::evaluateObjects()
{
    primeRates();
    for (int k = 0; k < kSilageSlotCount; ++k) {
        if (PlantObject* o = model_.SilageSlots[size_t(k)])
            evaluate(*o);
    }
    if (UpdateSession && !UpdateSession()) {
        halted_ = true; // the date was set back: the program stops
        return;
    }
    if (dataBus1Updates_ < kMaxDataBus1Updates)
        ++dataBus1Updates_;
}

void PollCore::evaluate(PlantObject& o)
{
    const size_t k = size_t(o.Slot());
    if (o.TSBCount() == 0) {
        if (o.GetChildCount() == 0) {
            Buses.SilageMinima[k] = Buses.SilageMaxima[k] = kNoTemperature;
        } else {
            o.UpdateGroupExtremes();
            Buses.SilageMinima[k] = o.MinTemp();
            Buses.SilageMaxima[k] = o.MaxTemp();
        }
        return;
    }
    // Every sensor read once for the extremes and both kinds of maxima.
    const int levels = std::min(o.GetLevelCount(), kLevelsPerObject);
    std::array<double, kLevelsPerObject> levelMax;
    std::array<double, kMaxTSBsPerObject> tsbMax;
    o.UpdateReadings(std::span(levelMax).first(size_t(levels)),
                     std::span(tsbMax).first(size_t(o.TSBCount())));
    Buses.SilageMinima[k] = o.MinTemp();
    Buses.SilageMaxima[k] = o.MaxTemp();
    for (int j = 0; j < levels; ++j)
        Buses.LevelMaxima[kLevelsPerObject * k + size_t(j)] = levelMax[size_t(j)];
    for (int i = 0; i < o.TSBCount(); ++i) {
        const int cell = o.TSBMaximaCell(i);
        if (cell >= 0)
            Buses.TSBMaxima[size_t(cell)] = tsbMax[size_t(i)];
    }
    temperatures_.Report(o);
    if (ObjectEvaluated)
        ObjectEvaluated(o);
}

// ---- report rows ---------------------------------------------------------------------

void PollCore::beforeReportUpdate(scada::TDataBus* bus, bool& updateReport)
{
    const bool objects = bus == &Buses.DataBus2;
    bool& pending = objects ? tmaxRowPending_ : tlmaxRowPending_;
    if (halted_) {
        updateReport = false;
        return;
    }
    if (updateReport || dataBus1Updates_ == kEarlyRowUpdate)
        pending = true;
    if (!pending || ReportBuilding) {
        updateReport = false;
        return;
    }
    updateReport = true;
    pending = false;
    if (!objects && bus->ReportTable() != levelReportTarget_)
        bus->SetReportTable(levelReportTarget_);
}

void PollCore::reporting(scada::TDataBus& bus, const std::function<void()>& update)
{
    // The base the row goes to: the level bus may be switched to the detail base.
    scada::TRBTable* table = &bus == &Buses.DataBus2   ? &Reports.ReportTable1
                             : &bus == &Buses.DataBus3 ? levelReportTarget_
                                                       : nullptr;
    // A base a viewer keeps open would take the row into a file moved away from its name.
    if (table)
        tell(*table, Reports.FollowReplacement(*table));
    try {
        update();
    } catch (const scada::EDatabaseError& e) {
        if (!table)
            throw;
        reportFailed(*table, e.message());
    } catch (const std::bad_alloc&) {
        // A header garbled meanwhile may ask for a record buffer no base could have.
        if (!table)
            throw;
        reportFailed(*table, QStringLiteral("Недостаточно памяти для записи базы отчёта"));
    }
}

void PollCore::reportFailed(scada::TRBTable& table, const QString& why)
{
    const ReportBaseRepair repair = Reports.Repair(table, why);
    if (repair.Rebuilt) {
        // The row is written at the next poll (the detail base simply has its next one).
        if (&table == &Reports.ReportTable1)
            tmaxRowPending_ = true;
        else if (&table == &Reports.ReportTable2)
            tlmaxRowPending_ = true;
    }
    tell(table, repair);
}

void PollCore::tell(scada::TRBTable& table, const ReportBaseRepair& repair)
{
    QString& told = toldFailures_[&table];
    if (repair.Message.isEmpty() || (!repair.Rebuilt && told == repair.Message))
        return;
    told = repair.Rebuilt ? QString() : repair.Message;
    if (!log_)
        return;
    try {
        log_->WriteEvent(EventTag::kSystem, repair.Message, kNoEventValue, repair.Comment);
    } catch (const scada::EDatabaseError&) {
        // A log never opened; the poll goes on without this event.
    }
}

void PollCore::beforePost(scada::TDataSet* dataSet)
{
    auto* table = qobject_cast<scada::TRBTable*>(dataSet);
    if (!table)
        return;
    FillFixedFields(*table, Session, table == &Reports.ReportTable1 ? &model_ : nullptr);
}

} // namespace ws
