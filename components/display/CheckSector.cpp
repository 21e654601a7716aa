/*
 * Setters of a meter's coloured value range. Each value setter stores a new value only when it
 * differs, and asks the owning meter to refresh its content only while the sector is visible. A
 * change of visibility refreshes the meter either way, since it draws or removes the sector. A
 * visible sector moved to another meter invalidates both meters, so its picture leaves one and
 * appears on the other.
 */
#include "components/display/CheckSector.h"

#include "components/display/ScaleMeter.h"
#include "utils/gui/ColorNumber.h"

namespace display {

TCheckSector::TCheckSector() : color_(static_cast<int>(utils::clBtnFace)) {}

// meter_ is a QPointer, so a meter already destroyed reads as null and is skipped.
template <typename T> void TCheckSector::SetAndRedraw(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    if (meter_ && visible_)
        meter_->RefreshContent();
}

void TCheckSector::SetColor(int value)
{
    SetAndRedraw(color_, value);
}
void TCheckSector::SetMaximum(double value)
{
    SetAndRedraw(maximum_, value);
}
void TCheckSector::SetMinimum(double value)
{
    SetAndRedraw(minimum_, value);
}
void TCheckSector::SetPosition(TArrowType value)
{
    SetAndRedraw(position_, value);
}
void TCheckSector::SetWidth(int value)
{
    SetAndRedraw(width_, value);
}

void TCheckSector::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    visible_ = value;
    if (meter_)
        meter_->RefreshContent();
}

void TCheckSector::SetParent(TScaleMeter* meter)
{
    if (meter_ == meter)
        return;
    TScaleMeter* old = meter_;
    meter_ = meter;
    if (!visible_)
        return;
    if (old)
        old->Invalidate();
    if (meter)
        meter->Invalidate();
}

} // namespace display
