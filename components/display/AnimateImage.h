#pragma once
// The animated images: pictures that move or change on their own 50 ms timer. Each tick
// moves a record of bounds held in doubles by the kind's rule (RecalcBounds), applies it
// to the control and raises the kind's events (AfterRedraw). Several images can be
// chained through CoAnimate so that all their motions act on the first one's picture
// and bounds record (the chain's leader).
//
// Tick() runs one frame at once, so tests can step time without waiting.

#include "components/display/Image.h"

#include <QPointer>
#include <functional>

class QTimer;

namespace display {

// Bounds in pixels of the parent's client area, in doubles; width and height may become
// negative during a motion (the control always gets their absolute values).
struct TBounds
{
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    static TBounds FromRect(const QRect& rect);
};

class TAnimateImage;
using TAnimateNotify = std::function<void(TAnimateImage* sender)>;

class TAnimateImage : public TImage
{
    Q_OBJECT
public:
    static constexpr int kTimerIntervalMs = 50;

    bool Active() const { return active_; }
    // Switching on makes the leader's picture stretch over the control; switching off
    // leaves the control as the last frame left it.
    void SetActive(bool on);

    TAnimateImage* CoAnimate() const { return coAnimate_; }
    // Chains `image` behind this one: it follows this image's leader, its picture is
    // emptied and it is laid over this image. An image that would close the chain on
    // itself is refused (the answer is false and nothing changes); nullptr unchains.
    bool SetCoAnimate(TAnimateImage* image);
    TAnimateImage* Leader() const;

    // Rate of the motion in the kind's unit (SpeedUnits); Step is the motion per tick.
    double Speed() const { return speed_; }
    void SetSpeed(double speed);
    double Step() const { return step_; }
    int TimeBase() const { return timeBase_; }
    QString SpeedUnits() const { return speedUnits_; }
    void SetSpeedUnits(const QString&) {} // the unit belongs to the kind

    const TBounds& Bounds() const { return bounds_; }
    const TBounds& Origin() const { return origin_; }

    // Moves or sizes the image (and every image chained behind it). While the image is
    // at rest this also sets Origin, the place it returns to.
    virtual void SetBounds(int left, int top, int width, int height);

    // The leader's picture.
    QImage GetBitmap() const;

    // One frame: BeforeChangeFrame, the kind's work, the new bounds, AfterChangeFrame,
    // the kind's events.
    void Tick();
    QTimer* Timer() const { return timer_; }

    TAnimateNotify BeforeChangeFrame;
    TAnimateNotify AfterChangeFrame;

protected:
    TAnimateImage(QWidget* parent, int timeBase, const QString& speedUnits);

    virtual void BeforeRecalcBounds() {}
    virtual void RecalcBounds(TBounds& bounds) = 0;
    virtual void AfterRedraw() = 0;
    // Adjusts the kind's own values to a new speed (Step is already the new one).
    virtual void SpeedChanges(double newSpeed, double oldSpeed);

    // Applies the leader's bounds record, moved by this image's rule, to this control.
    void RefreshBounds();
    // Moves the control only: Origin stays and the chain is not walked.
    void PlatformSetBounds(int left, int top, int width, int height);
    // The control is being moved by a frame or by SetBounds (not from outside).
    bool ApplyingBounds() const { return applying_; }
    TBounds& LeaderBounds();
    void Notify(const TAnimateNotify& event)
    {
        if (event)
            event(this);
    }

    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followGeometry();

    bool active_ = false;
    QPointer<TAnimateImage> leader_;
    QPointer<TAnimateImage> coAnimate_;
    TBounds bounds_;
    TBounds origin_;
    int timeBase_;
    double speed_ = 0.0;
    double step_ = 0.0;
    QString speedUnits_;
    QTimer* timer_;
    bool applying_ = false; // the control is being moved by a frame or by SetBounds
};

} // namespace display
