#pragma once
// A pair of arrow buttons, up over down, that repeat their click while held.

#include <QTimer>
#include <QWidget>

namespace display {

enum class SpinHalf
{
    None,
    Up,
    Down
};

// Which arrow a point of a w x h button pair falls on: the upper half is Up.
SpinHalf SpinHalfAt(QSize size, QPoint point);

class TSpinButton : public QWidget
{
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent = nullptr);

    // The control that takes the focus when an arrow is pressed.
    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control) { focusControl_ = control; }

    // Delay before repeating starts and the period of the repeats, in milliseconds.
    void SetRepeatTiming(int initialDelayMs, int periodMs);
    int InitialDelay() const { return initialDelayMs_; }
    int RepeatPeriod() const { return periodMs_; }

    SpinHalf Pressed() const { return pressed_; }

Q_SIGNALS:
    void OnUpClick(QObject* sender);
    void OnDownClick(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Click();
    void Repeat();

    QWidget* focusControl_ = nullptr;
    QTimer repeat_;
    SpinHalf pressed_ = SpinHalf::None;
    int initialDelayMs_ = 400;
    int periodMs_ = 100;
};

} // namespace display
