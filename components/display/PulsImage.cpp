#include "components/display/PulsImage.h"

namespace display {

TPulsImage::TPulsImage(QWidget* parent) : TAnimateImage(parent, 60, QStringLiteral("пульсаций/мин"))
{}

void TPulsImage::updateRatioStep()
{
    ratioStep_ = (maxRatio_ - minRatio_) * 2.0 * Step();
}

void TPulsImage::SetMaxRatio(double v)
{
    if (v == maxRatio_)
        return;
    maxRatio_ = qMax(v, 1.0);
    updateRatioStep();
}

void TPulsImage::SetMinRatio(double v)
{
    if (v == minRatio_)
        return;
    minRatio_ = qMin(v, 1.0);
    updateRatioStep();
}

void TPulsImage::SpeedChanges(double, double)
{
    updateRatioStep();
}

void TPulsImage::RecalcBounds(TBounds& bounds)
{
    previousRatio_ = ratio_;
    ratio_ += state_ == psExtended ? ratioStep_ : -ratioStep_;
    bounds.Width = Origin().Width * ratio_;
    bounds.Left += (width() - bounds.Width) * 0.5;
    bounds.Height = Origin().Height * ratio_;
    bounds.Top += (height() - bounds.Height) * 0.5;
}

void TPulsImage::AfterRedraw()
{
    if (ratio_ >= maxRatio_) {
        Notify(OnMaxSize);
        state_ = psCompressed;
        Notify(OnStateChange);
    }
    // The ratio moves in steps that seldom land on 1.0 exactly: the original size counts
    // as reached when this frame arrived at it or went past it.
    const bool passedOrigin =
        (previousRatio_ < 1.0 && ratio_ >= 1.0) || (previousRatio_ > 1.0 && ratio_ <= 1.0);
    if (passedOrigin)
        Notify(OnOriginSize);
    if (ratio_ <= minRatio_) {
        Notify(OnMinSize);
        state_ = psExtended;
        Notify(OnStateChange);
    }
}

} // namespace display
