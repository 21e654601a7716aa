#pragma once
// One axis of a graph panel: the argument axis along the bottom or the function axis
// along the left. It draws, into the graph's bitmap, a scale band with labels, ticks at
// the band's inner edge and grid lines across the plot, one mark every Step units, and
// reports the band's thickness, from which the graph derives its plot rectangle. Labels
// are formatted by the axis's own numeric font (numbers, times or dates).
//
// Colours are 0x00BBGGRR numbers. A changed setting redraws the whole graph at once
// when the axis is visible; an unchanged one does nothing.

#include "components/display/AxisMarks.h"
#include "components/display/NumericFont.h"

#include <QObject>
#include <QPainter>
#include <memory>

namespace display {

class TCustomGraph;

class TAxis : public QObject
{
    Q_OBJECT

public:
    // The axis of `owner`, which creates and frees it.
    explicit TAxis(TCustomGraph* owner);
    ~TAxis() override;

    double CalibrScale() const { return calibrScale_; }
    void SetCalibrScale(double value); // 0 or less (or NaN) is refused
    int Color() const { return color_; }
    void SetColor(int value);
    int CutLength() const { return cutLength_; }
    void SetCutLength(int value);
    TNumericFont* FontScale() const { return fontScale_.get(); }
    void SetFontScale(const TNumericFont& font);
    TMarkingOrder MarkingOrder() const { return markingOrder_; }
    void SetMarkingOrder(TMarkingOrder value);
    int ScaleBarColor() const { return scaleBarColor_; }
    void SetScaleBarColor(int value);
    int ScaleBarWidth() const { return scaleBarWidth_; }
    void SetScaleBarWidth(int value);
    TScaleDensity ScaleDensity() const { return scaleDensity_; }
    void SetScaleDensity(TScaleDensity value);
    bool ShowAngleMark() const { return showAngleMark_; }
    void SetShowAngleMark(bool value);
    bool ShowScale() const { return showScale_; }
    void SetShowScale(bool value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    double Step() const { return step_; }
    void SetStep(double value); // 0 or less (or NaN) is refused
    Qt::PenStyle Style() const { return style_; }
    void SetStyle(Qt::PenStyle value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    TAxisMode Mode() const { return mode_; }
    void SetMode(TAxisMode value);
    TCustomGraph* Owner() const { return owner_; }

    // Takes Color, the font, ShowAngleMark, ShowScale, Step and Visible of `source`, and
    // only these; no repaint follows. Assigning an axis to itself does nothing.
    void Assign(const TAxis& source);

    // The label of a value: the scale font's text of value / CalibrScale.
    QString Label(double value) const;
    // Pixel height of the scale font; 0 without ShowScale.
    int TextHeight() const;
    // Pixel width of the label of value; for kGraphMaxValue the widest-label estimate
    // (Precision x font height x 0.57, rounded). 0 without ShowScale.
    int TextWidth(double value) const;
    // Thickness of the band: 0 unless ShowScale and Visible; ScaleBarWidth when set,
    // else label measure + Spacing + CutLength.
    int GetScaleWidth() const;

    // Draws the axis into the graph's bitmap when it is visible.
    void Show(QPainter& canvas) const;

private:
    void FontChanged();
    void Changed(bool layout);
    void ShowArgAxis(QPainter& canvas) const;
    void ShowFuncAxis(QPainter& canvas) const;
    QPen GridPen() const;

    double calibrScale_ = 1.0;
    int cutLength_ = 0;
    int color_ = 0;
    std::unique_ptr<TNumericFont> fontScale_;
    TMarkingOrder markingOrder_ = moFromAxisBegin;
    TAxisMode mode_ = amArgument;
    TCustomGraph* owner_ = nullptr;
    int scaleBarColor_;
    int scaleBarWidth_ = 0;
    TScaleDensity scaleDensity_ = sdAuto;
    bool showAngleMark_ = false;
    bool showScale_ = false;
    int spacing_ = 2;
    double step_ = 10.0;
    Qt::PenStyle style_ = Qt::SolidLine;
    bool visible_ = false;
};

} // namespace display
