#include "components/display/AnimateImage.h"

#include "utils/Numeric.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace display {

namespace {

// A motion may run far off (a track of far-apart points, a long run): the control is
// held where a widget's geometry can still take it, with room for its size, while the
// bounds record keeps its doubles.
constexpr double kMaxControlPlace = 1 << 26;

int ControlPlace(double v)
{
    return utils::RoundToInt(std::clamp(v, -kMaxControlPlace, kMaxControlPlace));
}

int ControlSize(double v)
{
    return utils::RoundToInt(std::min(std::fabs(v), double(QWIDGETSIZE_MAX)));
}

} // namespace

TBounds TBounds::FromRect(const QRect& rect)
{
    return {double(rect.left()), double(rect.top()), double(rect.width()), double(rect.height())};
}

TAnimateImage::TAnimateImage(QWidget* parent, int timeBase, const QString& speedUnits)
    : TImage(parent), leader_(this), timeBase_(timeBase), speedUnits_(speedUnits),
      timer_(new QTimer(this))
{
    bounds_ = origin_ = TBounds::FromRect(geometry());
    timer_->setInterval(kTimerIntervalMs);
    connect(timer_, &QTimer::timeout, this, &TAnimateImage::Tick);
}

TAnimateImage* TAnimateImage::Leader() const
{
    return leader_ ? leader_.data() : const_cast<TAnimateImage*>(this);
}

TBounds& TAnimateImage::LeaderBounds()
{
    return Leader()->bounds_;
}

QImage TAnimateImage::GetBitmap() const
{
    return Leader()->Picture();
}

void TAnimateImage::SetActive(bool on)
{
    if (active_ != on) {
        active_ = on;
        if (on) {
            Leader()->SetAutoSize(false);
            Leader()->SetStretch(true);
        }
    }
    if (active_)
        timer_->start();
    else
        timer_->stop();
}

bool TAnimateImage::SetCoAnimate(TAnimateImage* image)
{
    if (image == coAnimate_)
        return true;
    // A chain walks from its head to an image without a companion; one that led back
    // here would never end.
    for (TAnimateImage* next = image; next; next = next->coAnimate_)
        if (next == this)
            return false;
    if (coAnimate_)
        coAnimate_->leader_ = coAnimate_.data();
    coAnimate_ = image;
    if (image) {
        image->leader_ = Leader();
        image->SetPicture(QImage());
        image->PlatformSetBounds(x(), y(), width(), height());
        image->bounds_ = bounds_;
        if (!image->active_)
            image->origin_ = image->bounds_;
    }
    return true;
}

void TAnimateImage::SetSpeed(double speed)
{
    if (speed == speed_)
        return;
    const double old = speed_;
    step_ = speed / timeBase_ * 0.05;
    SpeedChanges(speed, old);
    speed_ = speed;
}

void TAnimateImage::SpeedChanges(double, double) {}

void TAnimateImage::SetBounds(int left, int top, int width, int height)
{
    TAnimateImage* leader = Leader();
    if (leader != this) {
        leader->SetBounds(left, top, width, height);
        return;
    }
    PlatformSetBounds(left, top, width, height);
    bounds_ = TBounds::FromRect(geometry());
    if (!active_)
        origin_ = bounds_;
    for (TAnimateImage* next = coAnimate_; next; next = next->coAnimate_) {
        next->PlatformSetBounds(left, top, width, height);
        next->bounds_ = bounds_;
        if (!next->active_)
            next->origin_ = next->bounds_;
    }
}

void TAnimateImage::PlatformSetBounds(int left, int top, int width, int height)
{
    applying_ = true;
    setGeometry(left, top, width, height);
    applying_ = false;
}

void TAnimateImage::Tick()
{
    Notify(BeforeChangeFrame);
    BeforeRecalcBounds();
    RefreshBounds();
    Notify(AfterChangeFrame);
    AfterRedraw();
}

void TAnimateImage::RefreshBounds()
{
    TBounds& shared = LeaderBounds();
    RecalcBounds(shared);
    bounds_ = shared;
    PlatformSetBounds(ControlPlace(bounds_.Left), ControlPlace(bounds_.Top),
                      ControlSize(bounds_.Width), ControlSize(bounds_.Height));
}

// A layout or code that moves the control directly (not through SetBounds) moves the
// image's resting place with it, so that the next frame does not throw it back.
void TAnimateImage::followGeometry()
{
    if (applying_ || Leader() != this)
        return;
    bounds_ = TBounds::FromRect(geometry());
    if (!active_)
        origin_ = bounds_;
}

void TAnimateImage::moveEvent(QMoveEvent* event)
{
    followGeometry();
    TImage::moveEvent(event);
}

void TAnimateImage::resizeEvent(QResizeEvent* event)
{
    followGeometry();
    TImage::resizeEvent(event);
}

} // namespace display
