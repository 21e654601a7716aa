#pragma once
// Pictures that show the state of discrete inputs of a data bus: TStatePicture one of two
// pictures by one input, TBisStatePicture one of three by a pair of inputs (off, on,
// unknown). A picture may follow an Etalon of its kind, whose pictures it shows instead
// of its own, so that many controls share one set of pictures.

#include "components/display/Image.h"
#include "components/scada/DataBusControl.h"
#include "components/scada/DiscreteStates.h"

#include <QPointer>

namespace scada {

class TStatePicture : public display::TImage, public TDataBusControl
{
    Q_OBJECT
public:
    explicit TStatePicture(QWidget* parent = nullptr);

    TStatePicture* Etalon() const { return etalon_; }
    // Empties the own pictures and shows the etalon's picture of the present state;
    // nullptr only unlinks.
    void SetEtalon(TStatePicture* etalon);
    const QImage& PictureFalseState() const { return pictureFalse_; }
    // Setting an own picture unlinks the etalon.
    void SetPictureFalseState(const QImage& picture);
    const QImage& PictureTrueState() const { return pictureTrue_; }
    void SetPictureTrueState(const QImage& picture);
    int ParameterIndex() const { return parameterIndex_; }
    void SetParameterIndex(int index) { parameterIndex_ = index; }
    bool State() const { return state_; }
    void SetState(bool state);

    void DataBusUpdate(TDataBus& bus) override;

private:
    const QImage& pictureFor(bool state) const;

    QPointer<TStatePicture> etalon_;
    QImage pictureFalse_;
    QImage pictureTrue_;
    int parameterIndex_ = 0;
    bool state_ = false;
};

class TBisStatePicture : public display::TImage, public TDataBusControl
{
    Q_OBJECT
public:
    explicit TBisStatePicture(QWidget* parent = nullptr);

    TBisStatePicture* Etalon() const { return etalon_; }
    void SetEtalon(TBisStatePicture* etalon);
    const QImage& PictureOffState() const { return pictures_[bsOff]; }
    void SetPictureOffState(const QImage& picture) { setOwnPicture(bsOff, picture); }
    const QImage& PictureOnState() const { return pictures_[bsOn]; }
    void SetPictureOnState(const QImage& picture) { setOwnPicture(bsOn, picture); }
    const QImage& PictureUnknownState() const { return pictures_[bsUnknown]; }
    void SetPictureUnknownState(const QImage& picture) { setOwnPicture(bsUnknown, picture); }
    int ParameterOffIndex() const { return offIndex_; }
    void SetParameterOffIndex(int index) { offIndex_ = index; }
    int ParameterOnIndex() const { return onIndex_; }
    void SetParameterOnIndex(int index) { onIndex_ = index; }
    TBisignalState State() const { return state_; }
    void SetState(TBisignalState state);

    void DataBusUpdate(TDataBus& bus) override;

private:
    void setOwnPicture(TBisignalState state, const QImage& picture);
    const QImage& pictureFor(TBisignalState state) const;

    QPointer<TBisStatePicture> etalon_;
    QImage pictures_[3];
    int offIndex_ = 0;
    int onIndex_ = 0;
    TBisignalState state_ = bsUnknown;
};

} // namespace scada
