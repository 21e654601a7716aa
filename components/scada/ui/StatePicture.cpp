/*
 * Both picture classes get what they show from pictureFor, which follows the etalon chain to its
 * end and takes that control's picture for the state. Setting an own picture drops the etalon
 * link. SetEtalon empties the own pictures and shows the etalon's picture at once. DataBusUpdate
 * reads one input, or a pair turned into a bisignal state by BisignalStateOf, and acts only when
 * every input it needs is found.
 */
#include "components/scada/ui/StatePicture.h"

#include "components/scada/DataBus.h"

namespace scada {

TStatePicture::TStatePicture(QWidget* parent) : display::TImage(parent)
{
    SetTransparent(true);
}

const QImage& TStatePicture::pictureFor(bool state) const
{
    // SetEtalon refuses any link that leads back to this control, so this recursion reaches an
    // end.
    if (etalon_)
        return etalon_->pictureFor(state);
    return state ? pictureTrue_ : pictureFalse_;
}

void TStatePicture::SetState(bool state)
{
    if (state == state_)
        return;
    state_ = state;
    SetPicture(pictureFor(state));
}

void TStatePicture::SetPictureFalseState(const QImage& picture)
{
    etalon_ = nullptr;
    pictureFalse_ = picture;
    if (!state_)
        SetPicture(picture);
}

void TStatePicture::SetPictureTrueState(const QImage& picture)
{
    etalon_ = nullptr;
    pictureTrue_ = picture;
    if (state_)
        SetPicture(picture);
}

void TStatePicture::SetEtalon(TStatePicture* etalon)
{
    if (etalon == etalon_)
        return;
    // Etalons that led back here would look for a picture in a circle.
    for (TStatePicture* e = etalon; e; e = e->etalon_)
        if (e == this)
            return;
    if (etalon) {
        pictureFalse_ = pictureTrue_ = QImage();
        // The picture is taken from the new etalon before etalon_ is set; unlinking with nullptr
        // leaves the shown picture as it is.
        SetPicture(etalon->pictureFor(state_));
    }
    etalon_ = etalon;
}

void TStatePicture::DataBusUpdate(TDataBus& bus)
{
    if (TDiscreteParameter* input = bus.FindDiscreteInput(parameterIndex_))
        SetState(input->GetValue());
}

TBisStatePicture::TBisStatePicture(QWidget* parent) : display::TImage(parent)
{
    SetTransparent(true);
}

const QImage& TBisStatePicture::pictureFor(TBisignalState state) const
{
    if (etalon_)
        return etalon_->pictureFor(state);
    return pictures_[state];
}

void TBisStatePicture::SetState(TBisignalState state)
{
    if (state == state_)
        return;
    state_ = state;
    SetPicture(pictureFor(state));
}

void TBisStatePicture::setOwnPicture(TBisignalState state, const QImage& picture)
{
    etalon_ = nullptr;
    pictures_[state] = picture;
    if (state == state_)
        SetPicture(picture);
}

void TBisStatePicture::SetEtalon(TBisStatePicture* etalon)
{
    if (etalon == etalon_)
        return;
    // Etalons that led back here would look for a picture in a circle.
    for (TBisStatePicture* e = etalon; e; e = e->etalon_)
        if (e == this)
            return;
    if (etalon) {
        for (QImage& picture : pictures_)
            picture = QImage();
        SetPicture(etalon->pictureFor(state_));
    }
    etalon_ = etalon;
}

void TBisStatePicture::DataBusUpdate(TDataBus& bus)
{
    TDiscreteParameter* off = bus.FindDiscreteInput(offIndex_);
    TDiscreteParameter* on = bus.FindDiscreteInput(onIndex_);
    // If either input of the pair is missing, the state stays as it was.
    if (off && on)
        SetState(BisignalStateOf(off->GetValue(), on->GetValue()));
}

} // namespace scada
