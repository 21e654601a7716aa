#pragma once
// A three-position switch bound to three discrete outputs of a data bus: the output of
// the present position is true, the other two false. It shows the bitmap of its
// position and takes the size of the largest of the three.

#include "components/scada/DataBusControl.h"
#include "components/scada/DiscreteStates.h"

#include <QImage>
#include <QWidget>

namespace scada {

class TSwitch3P : public QWidget, public TDataBusControl
{
    Q_OBJECT
public:
    explicit TSwitch3P(QWidget* parent = nullptr);

    TSwitchPosition Position() const { return position_; }
    void SetPosition(TSwitchPosition position);
    const QImage& PictureLeft() const { return pictures_[spLeft]; }
    void SetPictureLeft(const QImage& bitmap) { setPicture(spLeft, bitmap); }
    const QImage& PictureNeutral() const { return pictures_[spNeutral]; }
    void SetPictureNeutral(const QImage& bitmap) { setPicture(spNeutral, bitmap); }
    const QImage& PictureRight() const { return pictures_[spRight]; }
    void SetPictureRight(const QImage& bitmap) { setPicture(spRight, bitmap); }

    // Outputs; a negative index is not driven.
    int LeftParamIndex() const { return outputs_[spLeft]; }
    void SetLeftParamIndex(int index) { outputs_[spLeft] = index; }
    int NeutralParamIndex() const { return outputs_[spNeutral]; }
    void SetNeutralParamIndex(int index) { outputs_[spNeutral] = index; }
    int RightParamIndex() const { return outputs_[spRight]; }
    void SetRightParamIndex(int index) { outputs_[spRight] = index; }

    void DataBusUpdate(TDataBus& bus) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setPicture(TSwitchPosition position, const QImage& bitmap);

    TSwitchPosition position_ = spNeutral;
    QImage pictures_[3];
    int outputs_[3] = {0, 0, 0};
};

} // namespace scada
