#pragma once
// Watches the controller link program, without which the workstation gets no readings.
// At every poll the workstation asks whether the program's window exists. While it
// starts up (started by the workstation and not yet seen) its absence is no fault, for
// at most a restart interval; once it has been seen, or the interval has passed, a
// missing program means every controller has lost its link, and the program is started
// again, at most once a restart interval.
//
// A program that runs but no longer publishes (stopped by its operator, in step mode, or
// hung) leaves the data file as it was: its readings would look live. When the file has
// not changed for longer than three of the program's poll periods, every controller has
// lost its link as well, until the file changes again. The first read judges the file by
// its own age (its modification time), so that a file left behind long before the
// workstation started is stale from the first poll on; a link program the workstation
// has just started is given the same time to publish from its start.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace ws {

class LinkWatch
{
public:
    static constexpr qint64 kRestartIntervalMs = 60000;
    // The link program's poll period is its RequPeriod, but at its start never less than
    // this; the workstation cannot tell a period shortened later from its menu, so it
    // counts with the longer one.
    static constexpr qint64 kLinkPollFloorMs = 90000;
    // Poll periods without a change of the data file after which its readings are stale.
    static constexpr int kSilentPeriods = 3;

    enum class Status
    {
        Running,  // its window exists and it publishes (or nothing is watched)
        Starting, // started at start-up and not seen yet: no verdict
        Gone,     // every controller has lost its link
        Silent    // it runs but has not published for too long: every link is lost
    };

    // Whether the link program's window exists. Without it nothing is watched.
    std::function<bool()> Running;
    // Starts the link program (without waiting for it).
    std::function<void()> Start;
    // A monotonic clock in ms; by default the platform's default clock.
    std::function<qint64()> NowMs;
    // The RequPeriod (ms) the link program reads from the settings file, asked only when
    // the data file has been still for a while; by default the default period.
    std::function<int()> RequPeriod;

    // The longest time the data file may stay unchanged while the link program polls
    // with the given RequPeriod.
    static qint64 SilenceLimitMs(int requPeriod);
    // How long ago a file was last written by the default clock's date-time; nothing when
    // it cannot be told.
    static std::optional<qint64> FileAgeMs(const QString& path);

    // Start-up: starts the link program unless it runs already.
    void StartUp();
    // At a poll, after the data file was read: what the link program's presence and the
    // file mean for this poll; dataChanged tells whether the file differs from the one
    // the previous poll read, dataAgeMs how long ago the file was written, when known
    // (looked at on the first read that knows it). Starts the program again when it is
    // gone and the last start lies a restart interval back.
    Status Check(bool dataChanged, std::optional<qint64> dataAgeMs = std::nullopt);

    bool Lost() const { return lost_; }

private:
    qint64 now() const;
    void start();
    bool silent(qint64 at) const;

    std::optional<qint64> lastStart_;
    std::optional<qint64> lastChange_; // when the data file was last seen to change
    bool ageJudged_ = false;           // the file's own age has been looked at
    bool seen_ = false;
    bool lost_ = false;
};

} // namespace ws
