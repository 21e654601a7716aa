#pragma once
// The workstation's poll path without its window: on every poll the shared data file is
// read into the raw sensor buffer (with the equipment checks), DataBus1 turns the words
// into degrees, every object is evaluated and its temperature alarms reported, the
// object, level and suspension maxima go to the buffers of DataBus2 and DataBus3, and
// those buses append report rows when they fall due.
//
// A poll comes from the poll timer (DataBusTimerTimer) or from the link program's
// data-ready message (ZukDataMessage). Raising an alarm with a signal lets pending
// messages run, so either can arrive inside a poll: it is then deferred and run when the
// poll has ended, never inside it.
//
// The core runs its own poll timer from the first log-in to the stop. The main form is a
// thin shell over it: it owns a PollCore, hands it the work session and fills the hooks
// below; the program hands the message over (ProgramMessages.h).

#include "workstation/poll/AlarmIndicator.h"
#include "workstation/poll/EquipmentStates.h"
#include "workstation/poll/LinkWatch.h"
#include "workstation/poll/PlantBuses.h"
#include "workstation/poll/ReportBases.h"
#include "workstation/poll/SharedDataFile.h"
#include "workstation/poll/TemperatureAlarms.h"

#include <QString>
#include <QTimer>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace ws {

class EventLog;
class PlantModel;
class PlantObject;
struct TWorkSession;

constexpr int kDetalPeriod = 90000; // ms between detail rows
constexpr uint32_t kMaxDataBus1Updates = 0xFFFFFFFE;
// Besides the rows that fall due and the log-in's, each base gets one row at this update
// of DataBus1 since start (the log-in's activation is the first).
constexpr uint32_t kEarlyRowUpdate = 5;

class PollCore
{
public:
    // The model and the log must outlive the core; sound may be nullptr (silence).
    PollCore(PlantModel& model, EventLog* log, const BusSettings& settings,
             AlarmSound* sound = nullptr);
    ~PollCore();
    PollCore(const PollCore&) = delete;
    PollCore& operator=(const PollCore&) = delete;

    AlarmIndicator Alarms;
    EquipmentStates Equipment;
    PlantBuses Buses;
    ReportBases Reports;
    // The link program: while it is gone, or its data file has been still for longer than
    // three of its poll periods, every controller it published counts as having lost its
    // link, and no reading is taken from the data file it left behind.
    LinkWatch Link;

    // Path of zuk_data.dat.
    QString DataFileName;
    // Set while the printed report is built: report rows wait for the first update after.
    bool ReportBuilding = false;

    // The work session whose shift and crew every report row takes (ZMINA, BRIGADA; 0 and
    // 0 without one). Not owned; it must outlive the core's last row (Stop).
    const TWorkSession* Session = nullptr;

    // Hooks for the shell (all optional).
    // After every evaluation; false when the date was found set back: the poll stops
    // there, and no poll and no report row follows (not even at the stop).
    std::function<bool()> UpdateSession;
    std::function<void(PlantObject&)> ObjectEvaluated; // current object's read-outs
    // A report row was written through the bus to this table (trend refresh).
    std::function<void(scada::TDataSet* table)> ReportRowWritten;
    // A poll (with the ones deferred into it) has ended: what was asked for while it ran
    // (closing the program) can be done now.
    std::function<void()> PollEnded;

    // Start-up: binds the buses to the plant, creates or checks the report bases in the
    // data folder (an event for each found damaged and made anew; a base the disk refuses
    // raises scada::EFileWriteError) and names the data file there; the persisted alarm
    // states come from statesFolder.
    void Start(const QString& dataFolder, const QString& statesFolder);
    // The first log-in: the persisted alarms are shown again, each bus updates once
    // (DataBus1 first) and polling begins: the poll timer runs from now on.
    void StartPolling();
    bool PollingStarted() const { return pollingStarted_; }
    // Closing: the poll timer stops, a last row through DataBus2 and DataBus3 (not after a
    // date set back), and the alarm states saved.
    void Stop(const QString& statesFolder);

    // The poll timer: its interval is the poll period (RequPeriod); each timeout is a tick.
    QTimer& DataBusTimer() { return dataBusTimer_; }
    // The poll timer's tick.
    void DataBusTimerTimer();
    // The data-ready message: a poll without report rows; ignored before polling began.
    void ZukDataMessage();

    // State, for the shell and tests.
    int64_t TmaxElapsed() const { return tmaxElapsed_; }
    int64_t TlmaxElapsed() const { return tlmaxElapsed_; }
    int DetalElapsed() const { return detalElapsed_; }
    uint32_t DataBus1Updates() const { return dataBus1Updates_; }
    const DataFileHeader& Header() const { return header_; }
    bool Polling() const { return inPoll_; }
    // The date was found set back during a poll: polling has ended for good.
    bool Halted() const { return halted_; }
    const TemperatureAlarms& Temperatures() const { return temperatures_; }

private:
    enum class PollKind
    {
        Tick,
        Message
    };
    void poll(PollKind kind);
    void tick();
    void refreshDataBuses();
    void readDataFile();
    void applyRecord(const TTSBDataRecord& record);
    // The controllers the plant's suspensions name in the data file just read.
    std::bitset<kDeviceAddressCount> plantControllers() const;
    // After the link program's first whole cycle: the saved states of controllers the
    // plant's suspensions do not name are dropped (once).
    void keepPlantControllers();
    void evaluateObjects();
    void primeRates();
    void evaluate(PlantObject& object);
    void beforeReportUpdate(scada::TDataBus* bus, bool& updateReport);
    void beforePost(scada::TDataSet* table);
    // A bus update that may write report rows (activation included): a row a base
    // refuses (damaged while the program runs) must not stop the polling. The base is
    // repaired as at start and the events log told; a row the repair makes room for
    // again is written at the next poll. A base whose name was given to another file
    // first follows the name (ReportBases::FollowReplacement), and the log is told.
    void reporting(scada::TDataBus& bus, const std::function<void()>& update);
    void reportFailed(scada::TRBTable& table, const QString& why);
    // Writes the event of what was done with a base (a lasting failure only once).
    void tell(scada::TRBTable& table, const ReportBaseRepair& repair);

    PlantModel& model_;
    EventLog* log_;
    BusSettings settings_;
    QTimer dataBusTimer_;
    SharedDataFileReader reader_;
    TemperatureAlarms temperatures_;
    DataFileHeader header_{};
    int64_t tmaxElapsed_ = 0;
    int64_t tlmaxElapsed_ = 0;
    int64_t tmaxInterval_ = 0;  // ms between object rows
    int64_t tlmaxInterval_ = 0; // ms between level rows
    int detalElapsed_ = kDetalPeriod;
    uint32_t dataBus1Updates_ = 0;
    bool tmaxRowPending_ = false;
    bool tlmaxRowPending_ = false;
    scada::TRBTable* levelReportTarget_ = nullptr;
    bool pollingStarted_ = false;
    bool inPoll_ = false;
    bool halted_ = false;
    // Bus addresses the link program has published a state for.
    std::bitset<kDeviceAddressCount> knownControllers_;
    // A data-ready message came: the data file holds a whole cycle of the link program.
    bool wholeCycleAnnounced_ = false;
    // The saved controller states have been narrowed to the plant's controllers.
    bool plantControllersKept_ = false;
    int deferredTicks_ = 0;
    bool deferredMessage_ = false;
    std::vector<const display::TGraphHistory*> rateHistories_; // kept to spare allocations
    // The last failure told for each base, so a lasting one is told once.
    std::map<const scada::TRBTable*, QString> toldFailures_;
};

} // namespace ws
