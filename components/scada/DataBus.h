#pragma once
// The data bus: the hub between the application's raw data buffers and everything that
// shows or records them. On every update it reads each analog input, adds it to the
// input's history, lets the registered controls show inputs and drive outputs, and, when
// a report is due, appends a row to its report table. Updates come from the bus's own
// timer (OnTick with the timer as sender) or from the application's Refresh calls.
//
// The bus owns its parameters and histories. Controls and the report table are not owned;
// each side hears when the other goes away (controls through TDataBusControl, histories'
// viewers through TGraphHistoryListener, the report table through a guarded pointer).

#include "components/display/data/GraphHistory.h"
#include "components/scada/BusParameters.h"
#include "components/scada/DataBusControl.h"
#include "components/scada/ReportFieldMap.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace scada {

class TDataSet;
class TRBTable;
class TReport;

enum TRecordType
{
    rtSingleParamRecord = 0,
    rtMultiParamsRecord = 1
};

// Report table kinds, decided when a table is linked: 1 for a dBASE report table
// (TReport, linked through SetReport), 2 for a report-base table, 0 for any other dataset
// (whose rows the bus does not write).
enum TReportTableKind
{
    rkNone = 0,
    rkTable = 1,
    rkRBTable = 2
};

class TDataBus;
// BeforeUpdate and AfterUpdate: the handler may switch the update's report row off or on.
using TDataBusUpdateEvent = std::function<void(TDataBus* sender, bool& updateReport)>;

class TDataBus : public QObject
{
    Q_OBJECT
public:
    explicit TDataBus(QObject* owner = nullptr);
    ~TDataBus() override;

    // Parameters, owned from now on. An analog input gets a new history while MakeHistorys
    // is on.
    void AddAnalogParameter(TAnalogParameter* parameter);
    void AddDiscreteParameter(TDiscreteParameter* parameter);
    // Deactivates the bus and deletes every parameter and every history.
    void DeleteParameters();

    int GetAnalogInpsCount() const { return int(analogInputs_.size()); }
    int GetAnalogOutsCount() const { return int(analogOutputs_.size()); }
    int GetDiscreteInpsCount() const { return int(discreteInputs_.size()); }
    int GetDiscreteOutsCount() const { return int(discreteOutputs_.size()); }
    int GetHistoryCount() const { return int(histories_.size()); }
    int GetControlsCount() const { return int(controls_.size()); }

    // Items by number; nullptr for an index that does not exist.
    TAnalogParameter* GetAnalogInput(int i) const;
    TAnalogParameter* GetAnalogOutput(int i) const;
    TDiscreteParameter* GetDiscreteInput(int i) const;
    TDiscreteParameter* GetDiscreteOutput(int i) const;
    display::TGraphHistory* GetAnalogHistory(int i) const;
    TDataBusControl* GetControl(int i) const;

    // Input i's value; a bad index shows an error message and gives 0.0.
    double GetAnalogInpValue(int i);
    // The parameter's value; 0.0 or false for a bad index.
    double GetAnalogOutValue(int i);
    bool GetDiscreteInpValue(int i) const;
    bool GetDiscreteOutValue(int i) const;

    // Registers a control once (kept in registration order); RemoveControl unregisters it.
    void AddControl(TDataBusControl* control);
    void RemoveControl(TDataBusControl* control);

    // An update now, with the bus as sender: updateReport true (with a report table)
    // forces a row and restarts the report accumulator; false writes none.
    void Refresh(bool updateReport);
    // Adds one point at dateTime (days) to every history: the input's value, or
    // kGraphNoValue for an input out of range while HistoryAuthentic is on. The histories
    // share the moments: one time column for the whole bus.
    void AddHistoryPoints(double dateTime);
    // Starts a report row in the report table (the table's append step).
    void AddReportRecord(double dateTime);

    // One update (the timer's handler when sender is Timer()).
    virtual void OnTick(QObject* sender);

    bool Active() const { return active_; }
    void SetActive(bool active);

    // The timer's period in ms. A period of 0 or less stops the timer (it runs again
    // when a positive period is set on an active bus) and leaves ReportInterval alone.
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    // Always a whole multiple of Interval and at least one Interval.
    int ReportInterval() const { return reportInterval_; }
    void SetReportInterval(int ms);
    int ReportCapacity() const { return reportCapacity_; }
    void SetReportCapacity(int capacity); // only while no report table is linked
    TRecordType ReportRecordType() const { return reportRecordType_; }
    void SetReportRecordType(TRecordType type); // only while inactive
    bool MakeHistorys() const { return makeHistorys_; }
    void SetMakeHistorys(bool make);
    TDataSet* ReportTable() const;
    // Ignored while active and for the table already linked; takes ReportCapacity from the
    // records the table holds. A table that fails to open raises and is not linked.
    void SetReportTable(TDataSet* table);
    TReportTableKind ReportTableKind() const { return reportKind_; }
    // A dBASE report table instead (kind 1), under the same rules as SetReportTable; it
    // replaces a linked dataset and the other way round. Each report row is stamped in
    // the fields DATE and TIME ("hh:nn:ss.d") and kept in that order; it is a new row
    // while the report holds fewer rows than its Capacity, else its oldest row reused.
    void SetReport(TReport* report);
    TReport* Report() const;

    // An out-of-range input enters its history as kGraphNoValue, report rows as null.
    bool HistoryAuthentic = true;
    bool ReportAuthentic = true;

    TDataBusUpdateEvent BeforeUpdate;
    TDataBusUpdateEvent AfterUpdate;

    // For the timer's handler and tests: the timer, the due flag of the current update
    // and the time gathered towards the next report row (ms).
    QTimer* Timer() const { return timer_; }
    bool UpdateReport() const { return updateReport_; }
    int ReportAccumulator() const { return reportAccumulator_; }

    // Lookups for controls: nullptr for an index that does not exist.
    TAnalogParameter* FindAnalogInput(int i) const { return GetAnalogInput(i); }
    TDiscreteParameter* FindDiscreteInput(int i) const { return GetDiscreteInput(i); }
    TDiscreteParameter* FindDiscreteOutput(int i) const { return GetDiscreteOutput(i); }

private:
    void updateTimer();
    void addHistory();
    void deleteHistories();
    void shareHistoryBlock();
    bool reportLinked() const;
    void writeReportRows(double dateTime);
    void writeMultiParamsRow(TRBTable& table, double dateTime);
    void writeSingleParamRows(TRBTable& table, double dateTime);
    void writeActivationRow();
    void writeReportTableActivationRow();
    void writeReportTableRows(double dateTime);
    int reportTableRow(double dateTime);

    std::vector<std::unique_ptr<TAnalogParameter>> analogInputs_;
    std::vector<std::unique_ptr<TAnalogParameter>> analogOutputs_;
    std::vector<std::unique_ptr<TDiscreteParameter>> discreteInputs_;
    std::vector<std::unique_ptr<TDiscreteParameter>> discreteOutputs_;
    std::shared_ptr<display::THistoryTimes> times_; // the moments of all histories
    std::vector<std::unique_ptr<display::TGraphHistory>> histories_;
    // The histories' values in one block while they allow it (see shareHistoryBlock).
    std::shared_ptr<display::THistoryBlock> block_;
    size_t historiesChecked_ = 0; // histories_.size() when the block was last considered
    std::vector<TDataBusControl*> controls_;

    QTimer* timer_;
    bool active_ = false;
    int interval_ = 1000;
    int reportInterval_ = 0;
    int reportCapacity_ = 0;
    int reportAccumulator_ = 0;
    bool updateReport_ = false;
    bool makeHistorys_ = true;
    TRecordType reportRecordType_ = rtMultiParamsRecord;
    // The linked table and a guard that empties when the table is destroyed.
    TDataSet* reportTable_ = nullptr;
    QPointer<QObject> reportGuard_;
    TReportTableKind reportKind_ = rkNone;
    TReport* report_ = nullptr; // kind 1, guarded by reportGuard_ as well
    // The inputs' fields in a multi-parameter row.
    TReportFieldMap reportFields_;
};

} // namespace scada
