#pragma once
// The alarm beeper: a thread sounding 900 Hz then 700 Hz, 200 ms each, through the
// speaker routines (utils/SpeakerTone.h) until it is told to stop. The stop request is
// looked at only between pairs of tones, so freeing it may wait up to 400 ms.

#include <QThread>
#include <atomic>

namespace ws {

class TBeepThread : public QThread
{
public:
    // Starts at once unless createSuspended; Resume starts a suspended one.
    explicit TBeepThread(bool createSuspended);
    // Sets the stop request and waits for Execute to end.
    ~TBeepThread() override;

    void Resume();
    void Terminate() { stop_.store(true); }
    bool Terminated() const { return stop_.load(); }

    static constexpr int kHighToneHz = 900;
    static constexpr int kLowToneHz = 700;
    static constexpr int kToneMs = 200;

protected:
    void run() override { Execute(); }
    void Execute();

private:
    std::atomic<bool> stop_{false};
};

} // namespace ws
