#pragma once
// Watches the controller link program, without which the workstation gets no readings.
// At every poll the workstation asks whether the program's window exists. While it
// starts up (started by the workstation and not yet seen) its absence is no fault, for
// at most a restart interval; once it has been seen, or the interval has passed, a
// missing program means every controller has lost its link, and the program is started
// again, at most once a restart interval.

#include <QtGlobal>
#include <functional>
#include <optional>

namespace ws {

class LinkWatch
{
public:
    static constexpr qint64 RestartIntervalMs = 60000;

    enum class Status
    {
        Running,  // its window exists (or nothing is watched)
        Starting, // started at start-up and not seen yet: no verdict
        Gone      // every controller has lost its link
    };

    // Whether the link program's window exists. Without it nothing is watched.
    std::function<bool()> Running;
    // Starts the link program (without waiting for it).
    std::function<void()> Start;
    // A monotonic clock in ms; by default the steady clock.
    std::function<qint64()> NowMs;

    // Start-up: starts the link program unless it runs already.
    void StartUp();
    // At a poll: what the link program's presence means for this poll; starts the
    // program again when it is gone and the last start lies a restart interval back.
    Status Check();

    bool Lost() const { return lost_; }

private:
    qint64 now() const;
    void start();

    std::optional<qint64> lastStart_;
    bool seen_ = false;
    bool lost_ = false;
};

} // namespace ws
