#pragma once
// The link program's main loop: one cycle walks the configured controllers, reads each
// one's state and suspension table and every channel that has a suspension, filters
// states, rewrites each suspension's record of the shared data file as soon as it is
// read, writes the controller states last and tells the workstation.

#include "link/engine/LinkContext.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukExchange.h"
#include "link/engine/ZukProtocols.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace zuk {

// The workstation's window title, to which the data-ready message goes after each cycle.
inline const QString kWorkstationTitle = QStringLiteral("Зерноскоп");
// The poll period until the program sets its own.
constexpr int kDefaultPollPeriodMs = 90000;

// A record read while its controller's answers wait for confirmation, with the filter
// counts its channel had before it and the serials of the readings it was made of
// ([firstTake, endTake)).
struct HeldRecord
{
    int channel = 0;
    TSBDataRecord record;
    ChannelEntry before;
    qint64 firstTake = 0;
    qint64 endTake = 0;
};

class PollCycle : public QObject
{
    Q_OBJECT
public:
    explicit PollCycle(LinkContext& ctx, QObject* parent = nullptr);

    // The shared data file this cycle writes.
    void setDataFilePath(const QString& path) { dataFilePath_ = path; }
    QString dataFilePath() const { return dataFilePath_; }
    // Called after every cycle, once the file is closed; by default it posts the
    // data-ready message to the workstation, which does nothing when it does not run.
    void setNotifier(std::function<void()> notify) { notify_ = std::move(notify); }

    // One full cycle; does nothing when called while a cycle runs.
    void Timer1OnTick();
    // Start: one cycle at once, then the timer follows the automatic mode again.
    void StartBtnClick();
    // Stop: no further cycle until Start; ignored while a cycle runs.
    void StopBtnClick();
    // Automatic mode on (timer runs) or step mode (one step forward at once).
    void AutoscanBtnClick(bool automatic);
    // One manual step in the given direction (-1 or +1); writes nothing to the data file.
    void StepBtnClick(int direction);
    // The first level of the five read-outs (0..15, wrapping).
    void LEDUpDownClick(int position);
    void ShowLevels();
    // Closing: the running cycle ends at once (any wait of its exchange is cut short, and
    // readings held back are written as failed reads) and then closes.
    void RequestStop()
    {
        stopRequested_ = true;
        exchange_.Cancel();
    }
    // The simulator on or off. What was learned on the one side means nothing on the
    // other: every model, state, suspension table and filter count is forgotten (so each
    // device is identified again) and the data file's records go back to "no data". A
    // running cycle ends at the next device or channel, and the forgetting follows it.
    void SetSimulator(bool on);

    // A device has left this bus address (its address was changed): the address's word
    // of the data file's header no longer speaks for any device. Written at once unless
    // a cycle runs, which writes it at its end.
    void ForgetHeaderAddress(int address);

    bool polling() const { return polling_; }
    bool stopRequested() const { return stopRequested_; }
    bool automatic() const { return automatic_; }
    int firstLevel() const { return firstLevel_; }
    const HeaderImage& header() const { return header_; }

    ZukExchange& exchange() { return exchange_; }
    ZukProtocols& protocols() { return protocols_; }

    // The poll period (ms): the time from the end of one cycle to the start of the next.
    void SetPollPeriod(int ms) { timer_.setInterval(ms); }
    int PollPeriod() const { return timer_.interval(); }
    // True while the next cycle is due by itself (automatic mode, not stopped, no cycle
    // running).
    bool PollTimerActive() const { return timer_.isActive(); }
    // No further cycle starts by itself (the program is closing).
    void StopPollTimer() { timer_.stop(); }

private:
    bool ending() const { return stopRequested_ || lineChanged_; }
    void forgetLine();
    void pollDevice(int i);
    void takeDeviceState(int i);
    void takeFirstModel(int i, int model);
    void readChannel(int i, int c);
    // Writes the records held back in the turn of device `i`: as read when the line
    // confirms them, as failed reads otherwise.
    void settleHeldRecords(int i);
    void publish(const ZukDevice& d, ChannelEntry& ch, int n, TSBDataRecord& rec);
    uint8_t recordType(const ZukDevice& d, int c) const;

    LinkContext& ctx_;
    ZukExchange exchange_;
    ZukProtocols protocols_;
    DataFileWriter file_;
    QString dataFilePath_;
    std::function<void()> notify_;
    QTimer timer_; // the next cycle
    HeaderImage header_{};
    bool polling_ = false;
    bool stopRequested_ = false;
    bool lineChanged_ = false; // the simulator was switched during the running cycle
    bool automatic_ = true;
    bool stopped_ = false;
    int firstLevel_ = 0;
    int stepDevice_ = 0;
    int stepChannel_ = -1;
    bool stepFound_ = false;
    // Records held back in the turn of the device being polled.
    std::vector<HeldRecord> held_;
};

} // namespace zuk
