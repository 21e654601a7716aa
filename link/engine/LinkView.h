#pragma once
// What the engine shows and asks of the main form. Every call has a do-nothing default,
// so the engine runs headless (tests, benchmarks) with a plain LinkView.

#include "link/engine/ExchangeResult.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace zuk {

enum class LinkIcon
{
    Application,
    Connection,
    Alarm
};

// One finished exchange, for the exchange logs.
struct ExchangeRecord
{
    int operation = 0;
    int deviceIndex = 0;
    QByteArray request;
    QByteArray answer; // what was received, as received
    // The answer buffer of the expected length after the exchange (what the checks saw).
    QByteArray answerBuffer;
    bool simulated = false; // answered by the simulator, nothing came from the line
    ExchangeResult result = ResultOk;
    double requestTime = 0.0;
    double answerTime = 0.0;
};

struct ErrorCounters
{
    int crc = 0;
    int address = 0;
    int command = 0;
    int length = 0;
};

class LinkView
{
public:
    virtual ~LinkView() = default;

    // The message panel's caption.
    virtual void ShowMessage(const QString&) {}
    // The frame last sent and the one last received (empty: none yet), as on the line.
    virtual void ShowRequestFrame(const QByteArray&) {}
    virtual void ShowRespondFrame(const QByteArray&) {}
    // The address of the device being asked and the progress bar (device index + 1).
    virtual void ShowDeviceAddress(int /*address*/, int /*deviceIndex*/) {}
    virtual void SetIcon(LinkIcon) {}
    virtual void PaintDevices() {}
    virtual void ShowCounters(const ErrorCounters&) {}
    virtual void ExchangeDone(const ExchangeRecord&) {}
    // Something on the line outside an exchange (a late or repeated answer dropped, the
    // port lost or back), at the given date-time: one entry of the exchange log.
    virtual void LineEvent(double /*time*/, const QString& /*text*/) {}
    // The five level read-outs: value and whether it is lit.
    virtual void ShowLevels(int /*firstLevel*/, const std::array<double, 5>& /*values*/,
                            const std::array<bool, 5>& /*lit*/)
    {}
    // Whose readings the level read-outs show: the device's bus address, the channel
    // (1-based) and the suspension number (-1 none).
    virtual void ShowLevelsSource(int /*address*/, int /*channel*/, int /*number*/) {}
    virtual void ShowWarning(const QString&) {}
    virtual void ShowError(const QString&) {}
    // "Наладка": the engine pauses one second after messages and requests.
    virtual bool TuningMode() const { return false; }
    // Poll cycle start and end: buttons off, then back as the engine says.
    virtual void CycleStarted() {}
    virtual void CycleFinished() {}
    // The synoptic view re-reads one channel, or all its readings after a cycle.
    virtual void SynopticChannelRead(int /*deviceIndex*/, int /*channel*/) {}
    virtual void SynopticRefresh() {}
    // A model code of 228 or more was first taken: the map editor may show types.
    virtual void EnableMapTypeViews() {}
    // A stop was requested during the cycle: the form closes now.
    virtual void CloseNow() {}
};

} // namespace zuk
