#pragma once
// TBuzzer: sound patterns on the PC speaker's tone output, in steps of 250 ms over a
// 2-second cycle of eight steps:
//   bsWarning    on on off off on on off off   (500 ms on, 500 ms off)
//   bsAlarm      on off on off on off off off  (three short beeps, then silence)
//   bsPermanent  on all the time
// The speaker is off whenever the buzzer is silent, its timer stops or it is destroyed.

#include <QObject>

class QTimer;

namespace scada {

enum TBuzzerSignal
{
    bsNosound,
    bsWarning,
    bsAlarm,
    bsPermanent
};

class TBuzzer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStepMs = 250;
    static constexpr int kDefaultTone = 700;

    explicit TBuzzer(QObject* owner = nullptr);
    ~TBuzzer() override;

    TBuzzerSignal Signal() const { return signal_; }
    // A new signal starts its pattern at step 0 with the speaker off.
    void SetSignal(TBuzzerSignal signal);
    int Tone() const { return tone_; }
    void SetTone(int hz) { tone_ = hz; }

    // Whether the pattern sounds at step k (0..7).
    static bool Sounds(TBuzzerSignal signal, int step);

    bool Sounding() const { return sounding_; }
    int StepNo() const { return step_; }
    QTimer* Timer() const { return timer_; }
    // One step of the pattern (the timer's handler; also for tests).
    void TimerTick();

private:
    void speakerOff();

    TBuzzerSignal signal_ = bsNosound;
    int tone_ = kDefaultTone;
    bool sounding_ = false;
    int step_ = 0;
    QTimer* timer_;
};

} // namespace scada
