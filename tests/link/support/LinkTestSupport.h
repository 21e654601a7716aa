#pragma once
// Test doubles at the edge of the link engine: a scripted line that answers requests
// the way a test says, and a view that records what the engine shows.

#include "link/engine/LinkContext.h"
#include "link/engine/LinkView.h"
#include "link/engine/PollCycle.h"
#include "link/engine/ZukTransport.h"
#include "peers/ControllerBus.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class ManualClock;
}
#include <vector>

namespace zuktest {

// A line whose peer is a function: each written frame gets the block the function
// returns (none: silence), delivered after `delayMs` through the event loop.
class ScriptedTransport : public zuk::ZukTransport
{
    Q_OBJECT
public:
    using Responder = std::function<std::optional<QByteArray>(const QByteArray& request)>;

    explicit ScriptedTransport(Responder responder = {}) : responder_(std::move(responder)) {}

    void setResponder(Responder r) { responder_ = std::move(r); }
    bool Write(const QByteArray& frame) override;

    int delayMs = 0;
    bool failWrites = false;
    // Blocks the line sends ahead of the next answer (another controller's late frames).
    QList<QByteArray> sendFirst;
    QList<QByteArray> written;

private:
    Responder responder_;
};

class RecordingView : public zuk::LinkView
{
public:
    void ShowMessage(const QString& text) override { messages << text; }
    void ShowWarning(const QString& text) override { warnings << text; }
    void ShowError(const QString& text) override { errors << text; }
    void ExchangeDone(const zuk::ExchangeRecord& r) override;
    void LineEvent(double, const QString& text) override
    {
        lineEvents << text;
        story_ << Stamped(text);
    }
    void ShowLevels(int first, const std::array<double, 5>& values,
                    const std::array<bool, 5>& lit) override
    {
        lastFirstLevel = first;
        lastLevels = values;
        lastLit = lit;
    }
    void SetIcon(zuk::LinkIcon icon) override { icons.push_back(icon); }
    void CloseNow() override { ++closes; }
    void EnableMapTypeViews() override { ++typeViewsEnabled; }
    // The exchanges and line events recorded since the last call, a line each, for a
    // failure's message; they are forgotten.
    std::string TakeLog();

    QStringList messages;
    QStringList warnings;
    QStringList errors;
    std::vector<zuk::ExchangeRecord> exchanges;
    QStringList lineEvents;
    std::vector<zuk::LinkIcon> icons;
    int lastFirstLevel = -1;
    std::array<double, 5> lastLevels{};
    std::array<bool, 5> lastLit{};
    int closes = 0;
    int typeViewsEnabled = 0;

private:
    // The text behind the steady clock's milliseconds: a story on a busy machine shows
    // where the time went.
    static QString Stamped(const QString& text);

    QStringList story_; // exchanges and line events in the order they came
};

// A poll cycle on a line, as the line tests want it: the view, the clock, the line in use
// (the simulator off), one attempt per request, no state filter, no message to the
// workstation, the data file; it cycles only when the test runs one.
void WireLineCycle(zuk::PollCycle& cycle, zuk::LinkContext& ctx, RecordingView& view,
                   platform::ManualClock& clock, zuk::ZukTransport& line,
                   const QString& dataFilePath, int waitTimeoutMs);

// Frames a controller would send (peers/ControllerBus.h).
using peers::OldAnswer;
using peers::ReadAnswer;
using peers::RequestCount;
using peers::RequestRegister;
using peers::SlaveIdAnswer;
using peers::WithCrc;
using peers::WriteEcho;

} // namespace zuktest
