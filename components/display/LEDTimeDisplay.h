#pragma once
// An LED read-out of a time of day (hh nn ss) or a date (dd mm yy[yy]), optionally
// following the clock: with ShowCurrentTime its timer sets Value to the current
// date-time every second.

#include "components/display/LEDDisplay.h"

class QTimer;

namespace display {

class TLEDTimeDisplay : public TLEDDisplay
{
    Q_OBJECT

public:
    explicit TLEDTimeDisplay(QWidget* parent = nullptr);
    ~TLEDTimeDisplay() override;

    bool ShowCurrentTime() const { return showCurrentTime_; }
    void SetShowCurrentTime(bool value);
    TTimePart TimePart() const { return timePart_; }
    void SetTimePart(TTimePart value);

    // The last clock reading taken by the timer.
    double ClockReading() const { return clock_; }
    QTimer* Timer() const { return timer_; }

public Q_SLOTS:
    // Takes the current date-time from the default clock and shows it.
    void OnTimerTick();

protected:
    void PaintDigits(QPainter& canvas) override;
    QRect DigitRowRect() const override;

private:
    bool showCurrentTime_ = false;
    TTimePart timePart_ = tpTime;
    QTimer* timer_;
    double clock_ = 0.0;
};

} // namespace display
