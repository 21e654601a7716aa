/*
 * Holds one graph axis's settings and paints its scale band, ticks, grid lines and labels. Each
 * setter compares with the stored value and on a change calls Changed, which asks the owner to
 * recompute its plot rectangle when the band's thickness may move, and to repaint when the axis is
 * visible. Show saves the painter and hands off to ShowArgAxis or ShowFuncAxis. Both fill the
 * band, take their marks from AxisMarks, and then draw a grid line, an optional tick and an
 * optional label per mark. GetScaleWidth feeds the owner's layout.
 */
#include "components/display/Axis.h"

#include "components/display/CustomGraph.h"
#include "utils/Numeric.h"
#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <cmath>

namespace display {

// The scale font is created in the initializer list, so the body can restyle it before connecting.
// The connection is made last, so the constructor's own font change triggers no redraw.
TAxis::TAxis(TCustomGraph* owner)
    : fontScale_(std::make_unique<TNumericFont>()), owner_(owner),
      scaleBarColor_(static_cast<int>(utils::clBtnFace))
{
    // Keeps the default font's point size and changes only the face and style.
    QFont font = utils::MakeFont(QStringLiteral("Arial"), fontScale_->Font().pointSize(), true);
    fontScale_->SetFont(font);
    connect(fontScale_.get(), &TNumericFont::Changed, this, &TAxis::FontChanged);
}

TAxis::~TAxis() = default;

// A changed setting: the plot rectangle follows the band when asked, and a visible axis
// has the whole graph redrawn.
void TAxis::Changed(bool layout)
{
    // An axis without an owner has no plot rectangle to lay out and nothing to paint.
    if (!owner_)
        return;
    if (layout)
        owner_->ChangeDrawingRect();
    if (visible_)
        owner_->Paint();
}

void TAxis::FontChanged()
{
    // The font changes the band's thickness only when ScaleBarWidth is 0. A fixed band width keeps
    // the plot rectangle and only repaints.
    Changed(scaleBarWidth_ == 0);
}

void TAxis::SetCalibrScale(double value)
{
    // Written as !(value > 0.0) so that NaN, which fails every comparison, is refused along with
    // zero and negatives. This keeps Label's division valid.
    if (!(value > 0.0) || value == calibrScale_)
        return;
    calibrScale_ = value;
    Changed(false);
}

void TAxis::SetColor(int value)
{
    if (value == color_)
        return;
    color_ = value;
    Changed(false);
}

void TAxis::SetCutLength(int value)
{
    if (value == cutLength_)
        return;
    cutLength_ = value;
    // Like the font, CutLength only enters GetScaleWidth when no fixed ScaleBarWidth is set.
    Changed(scaleBarWidth_ == 0);
}

void TAxis::SetFontScale(const TNumericFont& font)
{
    const TNumericFont& own = *fontScale_;
    // An equal font is skipped field by field, so no Changed signal fires and nothing is laid out
    // or painted.
    if (&font == &own || (font.Font() == own.Font() && font.Color() == own.Color() &&
                          font.Format() == own.Format() && font.Precision() == own.Precision() &&
                          font.Digits() == own.Digits() && font.DateFormat() == own.DateFormat() &&
                          font.TimeFormat() == own.TimeFormat()))
        return;
    // The font's own change signal redraws; it fires only when something differs.
    fontScale_->Assign(font);
}

void TAxis::SetMarkingOrder(TMarkingOrder value)
{
    if (value == markingOrder_)
        return;
    markingOrder_ = value;
    Changed(false);
}

void TAxis::SetScaleBarColor(int value)
{
    if (value == scaleBarColor_)
        return;
    scaleBarColor_ = value;
    Changed(false);
}

void TAxis::SetScaleBarWidth(int value)
{
    if (value == scaleBarWidth_)
        return;
    scaleBarWidth_ = value;
    // The band width sets the plot rectangle directly, so the layout is always redone.
    Changed(true);
}

void TAxis::SetScaleDensity(TScaleDensity value)
{
    if (value == scaleDensity_)
        return;
    scaleDensity_ = value;
    Changed(false);
}

void TAxis::SetShowAngleMark(bool value)
{
    if (value == showAngleMark_)
        return;
    showAngleMark_ = value;
    Changed(false);
}

void TAxis::SetShowScale(bool value)
{
    if (value == showScale_)
        return;
    showScale_ = value;
    // Turning the scale on or off moves the band between 0 and its full thickness, so the plot
    // rectangle must follow.
    Changed(true);
}

void TAxis::SetSpacing(int value)
{
    if (value == spacing_)
        return;
    spacing_ = value;
    Changed(scaleBarWidth_ == 0);
}

void TAxis::SetStep(double value)
{
    // Infinity is refused too, along with zero, negatives and NaN, so the mark planners always get
    // a finite, positive step.
    if (!(value > 0.0) || !std::isfinite(value) || value == step_)
        return;
    step_ = value;
    Changed(false);
}

void TAxis::SetStyle(Qt::PenStyle value)
{
    if (value == style_)
        return;
    style_ = value;
    Changed(false);
}

void TAxis::SetVisible(bool value)
{
    if (value == visible_)
        return;
    visible_ = value;
    if (!owner_)
        return;
    // Unlike Changed, this relays out and repaints even when the axis is becoming hidden.
    // GetScaleWidth drops to 0 then, and the old band must be painted over.
    owner_->ChangeDrawingRect();
    owner_->Paint();
}

void TAxis::SetMode(TAxisMode value)
{
    if (value == mode_)
        return;
    mode_ = value;
    Changed(false);
}

void TAxis::Assign(const TAxis& source)
{
    if (&source == this)
        return;
    color_ = source.color_;
    {
        // Blocking the font's signal keeps FontChanged from relaying out and repainting partway
        // through the copy.
        const QSignalBlocker quiet(fontScale_.get());
        fontScale_->Assign(*source.fontScale_);
    }
    showAngleMark_ = source.showAngleMark_;
    showScale_ = source.showScale_;
    step_ = source.step_;
    visible_ = source.visible_;
}

QString TAxis::Label(double value) const
{
    // CalibrScale is kept positive by its setter, so the division is defined. With CalibrScale
    // 1000, the value 2500 is shown as the font's text for 2.5.
    return fontScale_->String(value / calibrScale_);
}

int TAxis::TextHeight() const
{
    if (!showScale_)
        return 0;
    return QFontInfo(fontScale_->Font()).pixelSize();
}

int TAxis::TextWidth(double value) const
{
    if (!showScale_)
        return 0;
    if (value == kGraphMaxValue)
        return utils::RoundToInt(fontScale_->Precision() * TextHeight() * 0.57);
    return QFontMetrics(fontScale_->Font()).horizontalAdvance(Label(value));
}

int TAxis::GetScaleWidth() const
{
    if (!showScale_ || !visible_)
        return 0;
    if (scaleBarWidth_ != 0)
        return scaleBarWidth_;
    // The argument band runs horizontally, so labels take up their height. The function band runs
    // vertically and needs the widest label's width. A 13-pixel font with Spacing 2 and CutLength
    // 0 gives a 15-pixel argument band.
    const int measure = mode_ == amArgument ? TextHeight() : TextWidth(kGraphMaxValue);
    return measure + spacing_ + cutLength_;
}

QPen TAxis::GridPen() const
{
    QPen pen(utils::ColorFromNumber(color_));
    pen.setWidth(1);
    pen.setStyle(style_);
    return pen;
}

void TAxis::Show(QPainter& canvas) const
{
    if (!visible_ || !owner_)
        return;
    // Saving and restoring keeps this axis's font and composition mode from leaking into the rest
    // of the graph drawn with the same painter.
    canvas.save();
    canvas.setFont(fontScale_->Font());
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (mode_ == amArgument)
        ShowArgAxis(canvas);
    else
        ShowFuncAxis(canvas);
    canvas.restore();
}

void TAxis::ShowArgAxis(QPainter& painter) const
{
    utils::Canvas canvas(painter);
    canvas.setFontColor(utils::ColorFromNumber(fontScale_->Color()));
    const GraphView view = owner_->View();
    const int margin = view.FrameMargin;
    const int clientWidth = owner_->ClientWidth();
    const int clientHeight = owner_->ClientHeight();
    const int band = GetScaleWidth();
    // The band occupies the bottom band pixels of the client area, and grid lines rise from its
    // top edge.
    const int yTop = margin + clientHeight - band;

    ArgAxisInput in;
    in.ViewLeft = ScrollPosToArg(view);
    in.Step = step_;
    in.CalibrX = view.CalibrX;
    in.ClientWidth = clientWidth;
    in.PlotLeft = view.DrawingRect.Left;
    in.MinArg = view.MinArg;
    in.ShowAngleMark = showAngleMark_;
    in.Density = scaleDensity_;
    in.Order = markingOrder_;
    in.LabelMeasure = TextWidth(kGraphMaxValue);

    const QColor barColor = utils::ColorFromNumber(scaleBarColor_);
    if (showScale_) {
        painter.setBrush(barColor);
        canvas.FillRect(margin, yTop, margin + clientWidth, yTop + band);
    }
    QPen cutPen = GridPen();
    cutPen.setColor(utils::ColorFromNumber(fontScale_->Color()));
    for (const AxisMark& mark : PlanArgAxisMarks(in)) {
        const int x = mark.Pos;
        // Labels are centred on their mark, but one that would start left of the plot is shifted
        // so it starts at the plot's left edge. For example, a 40-pixel label 10 pixels from the
        // edge gets half = 10 instead of 20.
        int half = TextWidth(mark.Value) / 2;
        if (x - half < view.DrawingRect.Left)
            half = x - view.DrawingRect.Left;
        painter.setPen(GridPen());
        painter.setBrush(Qt::NoBrush);
        // The grid line runs from the band's top edge up to the frame margin, across the whole
        // plot.
        canvas.MoveTo(x, yTop);
        canvas.LineTo(x, margin);
        if (cutLength_ != 0) {
            painter.setPen(cutPen);
            painter.setBrush(barColor);
            canvas.MoveTo(x, yTop);
            canvas.LineTo(x, yTop + cutLength_);
        }
        // A label the plot's right edge would cut is left out rather than shown in part.
        const bool whole = x - half + TextWidth(mark.Value) <= view.DrawingRect.Right + margin;
        if (showScale_ && mark.Labelled && whole) {
            painter.setBrush(barColor);
            // The label row sits below the tick and the spacing, inside the band.
            canvas.TextOut(x - half, clientHeight - band + cutLength_ + spacing_,
                           Label(mark.Value));
        }
    }
}

void TAxis::ShowFuncAxis(QPainter& painter) const
{
    utils::Canvas canvas(painter);
    canvas.setFontColor(utils::ColorFromNumber(fontScale_->Color()));
    const GraphView view = owner_->View();
    const int margin = view.FrameMargin;
    const int plotLeft = view.DrawingRect.Left;
    const int h = TextHeight();
    const int half = h / 2;

    FuncAxisInput in;
    in.View = view;
    in.Step = step_;
    in.MinFunc = owner_->GetMinFunc();
    in.MaxFunc = owner_->GetMaxFunc();
    in.FuncAxisFull = owner_->FuncAxisFull();
    in.ClientHeight = owner_->ClientHeight();
    in.ShowAngleMark = showAngleMark_;
    in.Density = scaleDensity_;
    in.Order = markingOrder_;
    in.LabelMeasure = h;

    const QColor barColor = utils::ColorFromNumber(scaleBarColor_);
    if (showScale_) {
        painter.setBrush(barColor);
        // Only the graph that is its own parent fills the whole left band.
        if (owner_->ParentGraph() == owner_) {
            canvas.FillRect(margin, margin, plotLeft, margin + owner_->ClientHeight());
        } else {
            // An overlaid graph shares the band: it covers only its own marks.
            const FuncMarkRange range = FuncAxisRange(in);
            // The filled strip reaches half a text height past the first and last marks, so the
            // centred labels at both ends are covered.
            canvas.FillRect(margin, FuncToY(view, range.End) - half, plotLeft,
                            FuncToY(view, range.First) + half);
        }
    }
    QPen cutPen = GridPen();
    cutPen.setColor(utils::ColorFromNumber(fontScale_->Color()));
    // Labels are right-aligned to this column, leaving room for the tick and the spacing between
    // the text and the plot.
    const int labelRight = plotLeft - spacing_ - cutLength_;
    for (const AxisMark& mark : PlanFuncAxisMarks(in)) {
        const int y = mark.Pos;
        painter.setPen(GridPen());
        painter.setBrush(Qt::NoBrush);
        canvas.MoveTo(plotLeft, y);
        canvas.LineTo(owner_->ClientWidth(), y);
        if (cutLength_ != 0) {
            painter.setPen(cutPen);
            // The tick starts one column left of the plot so that it does not overdraw the plot's
            // first column.
            canvas.MoveTo(plotLeft - 1, y);
            canvas.LineTo(plotLeft - cutLength_, y);
        }
        // Labels on rows at or above the frame margin are skipped, while their grid lines are
        // still drawn.
        if (showScale_ && mark.Labelled && y > margin) {
            const QString text = Label(mark.Value);
            painter.setBrush(barColor);
            // Subtracting half the text height centres the label vertically on its mark.
            canvas.TextOut(labelRight - canvas.TextWidth(text), y - half, text);
        }
    }
}

} // namespace display
