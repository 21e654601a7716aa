/*
 * A seven-segment number read-out widget. Property setters clamp their input, store it and
 * invalidate the whole control; a value change and an activity change repaint only the digit row
 * that NumberRowLayout places. Paint draws the background with a rectangular or rounded bevel or
 * border, then PaintDigits. PaintDigits turns the value into cells with NumberCells, lays them
 * out, copies glyph pictures from GenerateBitMaps and adds separator marks. The glyph pictures and
 * the round separator mark are kept, keyed by the settings they were drawn with, and are drawn
 * again only when those settings change.
 */
#include "components/display/LEDDisplay.h"

#include "utils/gui/ColorAdjust.h"
#include "utils/gui/ColorNumber.h"

#include "components/display/LEDText.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace display {

namespace {

// The classic system colours of frames and bevels, as fixed colour numbers.
constexpr int kBtnHighlight = 0xFFFFFF;
constexpr int kBtnFace = 0xC0C0C0;
constexpr int kBtnShadow = 0x808080;
constexpr int kWindowFrame = 0x000000;

// Room around a separator mark's box in its kept picture.
constexpr int kMarkMargin = 2;

// Corner ellipse of the round frame: 12 wide, 10 high.
constexpr qreal kCornerRadiusX = 6;
constexpr qreal kCornerRadiusY = 5;

bool SameValue(double a, double b)
{
    // NaN never equals itself, so this test treats two NaNs as the same; without it SetValue would
    // repaint and fire OnChange on every NaN.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The rounded frame over box shrunk by inset pixels, as the area its outline encloses.
QPainterPath RoundShape(const QRect& box, int inset)
{
    QPainterPath path;
    // The radii are half a pixel larger than the outline's, so the filled shape reaches the outer
    // edge of the 1-pixel stroke that ring draws in Paint.
    path.addRoundedRect(QRectF(box.adjusted(inset, inset, -inset, -inset)), kCornerRadiusX + 0.5,
                        kCornerRadiusY + 0.5);
    return path;
}

// The rounded frame's rings from `outer` to `inner` pixels inside box, filled as one band:
// rings drawn one by one leave pixels between them where their corners curve.
void FillRoundBand(QPainter& canvas, const QRect& box, int outer, int inner, const QColor& color)
{
    QPainterPath band = RoundShape(box, outer);
    band.addPath(RoundShape(box, inner));
    // With the odd-even rule the inner shape becomes a hole, so only the area between the two
    // outlines is filled.
    band.setFillRule(Qt::OddEvenFill);
    canvas.fillPath(band, color);
}

// A Windows-style ellipse in the box [left, right) x [top, bottom): filled and outlined.
void DrawBoxEllipse(QPainter& canvas, int left, int top, int right, int bottom)
{
    // The half-pixel offset and the one-pixel-smaller size keep a 1-pixel stroke inside the box;
    // for example, the box 0..4 gives an ellipse from 0.5 to 3.5 covering pixels 0 through 3.
    canvas.drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
}

} // namespace

QColor ColorOfNumber(int color)
{
    return utils::ColorFromNumber(static_cast<uint32_t>(color));
}

TLEDDisplay::TLEDDisplay(QWidget* parent) : QWidget(parent)
{
    resize(168, 36);
    // colorLEDOff_ is derived from colorLED_ and ledContrast_ rather than set directly, so it has
    // to be computed before the first paint.
    RecomputeColorLEDOff();
    UpdateOpaque();
}

TLEDDisplay::~TLEDDisplay() = default;

namespace {

int ClampMargin(int value)
{
    // Margins may be negative; both directions are limited to kMaxLEDLength.
    return qBound(-kMaxLEDLength, value, kMaxLEDLength);
}

} // namespace

template <typename T> void TLEDDisplay::SetAndInvalidate(T& field, T value)
{
    // Equal values return early, so setting a property to its current value costs no repaint.
    if (field == value)
        return;
    field = value;
    update();
}

void TLEDDisplay::SetActive(bool value)
{
    if (active_ == value)
        return;
    active_ = value;
    // Only the row repaints, because activity affects the cells and the mark colour but not the
    // frame.
    RedrawDigits();
}

void TLEDDisplay::SetBevelContrast(TBevelContrast value)
{
    SetAndInvalidate(bevelContrast_, value);
}
void TLEDDisplay::SetBevelStyle(TBevelCut value)
{
    SetAndInvalidate(bevelStyle_, value);
}
void TLEDDisplay::SetBorderForm(TBorderForm value)
{
    SetAndInvalidate(borderForm_, value);
    // This runs even when the form is unchanged; it only recomputes the attribute.
    UpdateOpaque();
}
void TLEDDisplay::SetBorderStyle(TFormBorderStyle value)
{
    SetAndInvalidate(borderStyle_, value);
}

void TLEDDisplay::SetBorderWidth(int value)
{
    // A width below 1 is raised to 1.
    SetAndInvalidate(borderWidth_, qBound(1, value, kMaxLEDLength));
}

void TLEDDisplay::SetColorBackGround(int value)
{
    SetAndInvalidate(colorBackGround_, value);
    UpdateOpaque();
}

void TLEDDisplay::UpdateOpaque()
{
    // A rectangular read-out on a solid background paints every pixel of what it
    // repaints: what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 borderForm_ == bfRectangle && ColorOfNumber(colorBackGround_).alpha() == 255);
}

void TLEDDisplay::SetColorLED(int value)
{
    if (colorLED_ == value)
        return;
    colorLED_ = value;
    RecomputeColorLEDOff();
    RedrawDigits();
}

void TLEDDisplay::SetDecSeparator(TDecSeparator value)
{
    SetAndInvalidate(decSeparator_, value);
}
void TLEDDisplay::SetDigitHeight(int value)
{
    SetAndInvalidate(digitHeight_, qBound(0, value, kMaxLEDDigitSize));
}
void TLEDDisplay::SetDigitWidth(int value)
{
    SetAndInvalidate(digitWidth_, qBound(0, value, kMaxLEDDigitSize));
}
void TLEDDisplay::SetDigitLineWidth(int value)
{
    SetAndInvalidate(digitLineWidth_, qBound(0, value, kMaxLEDDigitSize));
}

void TLEDDisplay::SetFractionDigits(int value)
{
    // At least one cell stays in front of the separator; no negative count of decimals.
    SetAndInvalidate(fractionDigits_, qBound(0, value, numDigits_ - 1));
}

void TLEDDisplay::SetLEDContrast(qint16 value)
{
    // A contrast outside 1..9 is ignored, not clamped, and the old value stays.
    if (ledContrast_ == value || value < 1 || value > 9)
        return;
    ledContrast_ = value;
    RecomputeColorLEDOff();
    update();
}

void TLEDDisplay::SetLeadingZeros(bool value)
{
    SetAndInvalidate(leadingZeros_, value);
}
void TLEDDisplay::SetLeftMargin(int value)
{
    SetAndInvalidate(leftMargin_, ClampMargin(value));
}
void TLEDDisplay::SetRightMargin(int value)
{
    SetAndInvalidate(rightMargin_, ClampMargin(value));
}
void TLEDDisplay::SetTopMargin(int value)
{
    SetAndInvalidate(topMargin_, ClampMargin(value));
}

void TLEDDisplay::SetNumDigits(int value)
{
    // A row without cells cannot show anything, nor can one of more cells than a screen
    // has pixels across: refused, the old count stays.
    if (value < 1 || value > kMaxLEDDigits || numDigits_ == value)
        return;
    numDigits_ = value;
    // This keeps fractionDigits_ at most numDigits_ − 1; for example, going from 6 cells with 5
    // decimals to 3 cells leaves 2 decimals.
    fractionDigits_ = qMin(fractionDigits_, numDigits_ - 1);
    update();
}

void TLEDDisplay::SetSegmentStyle(TSegmentStyle value)
{
    SetAndInvalidate(segmentStyle_, value);
}

void TLEDDisplay::SetValue(double value)
{
    if (SameValue(value_, value))
        return;
    value_ = value;
    // An inactive display skips the repaint, but Change still runs.
    if (active_)
        RedrawDigits();
    Change();
}

void TLEDDisplay::Change()
{
    if (OnChange)
        OnChange(this);
}

void TLEDDisplay::RecomputeColorLEDOff()
{
    // The off shade is ColorLED adjusted by −10 per contrast step; for example, contrast 6 passes
    // −60.
    colorLEDOff_ =
        static_cast<int>(utils::ColorAdjust(static_cast<uint32_t>(colorLED_), -10 * ledContrast_));
}

void TLEDDisplay::SetOverflow(bool overflow)
{
    // PaintDigits calls this on every paint; the early return keeps an unchanged overflow from
    // scheduling yet another paint.
    if (overflow_ == overflow)
        return;
    overflow_ = overflow;
    update();
}

LEDMetrics TLEDDisplay::Metrics() const
{
    LEDMetrics m;
    m.width = width();
    m.height = height();
    m.borderWidth = borderWidth_;
    m.leftMargin = leftMargin_;
    m.rightMargin = rightMargin_;
    m.topMargin = topMargin_;
    m.digitWidth = digitWidth_;
    m.digitHeight = digitHeight_;
    m.lineWidth = digitLineWidth_;
    return m;
}

QRect TLEDDisplay::DigitRowRect() const
{
    // The row is laid out with separator position 0, without running NumberCells on the value.
    return NumberRowLayout(Metrics(), numDigits_, fractionDigits_, 0).digitsRect;
}

void TLEDDisplay::RedrawDigits()
{
    // Scheduled, not drawn at once: many values in one turn of the event loop cost one paint.
    const QRect row = DigitRowRect();
    // An empty row schedules nothing.
    if (!row.isEmpty())
        update(row);
}

void TLEDDisplay::AssignColors(int index, bool top, bool upperLeft, bool upperRight, bool middle,
                               bool lowerLeft, bool lowerRight, bool bottom)
{
    // A glyph index outside 0..kGlyphCount−1 is ignored.
    if (index < 0 || index >= kGlyphCount)
        return;
    const bool lit[LEDSegmentCount] = {top,       upperLeft,  upperRight, middle,
                                       lowerLeft, lowerRight, bottom};
    // Colours are read on each call, so a new ColorLED or off shade reaches the table at the next
    // generation.
    const QColor on = ColorOfNumber(colorLED_);
    const QColor off = ColorOfNumber(colorLEDOff_);
    for (int s = 0; s < LEDSegmentCount; ++s)
        segmentColors_[index][s] = lit[s] ? on : off;
}

const std::array<QImage, kGlyphCount>& TLEDDisplay::GenerateBitMaps()
{
    // The colour table is refilled on every call, even when the kept pictures are reused, so
    // SegmentColors matches the colours of the last call.
    for (int g = 0; g < kGlyphCount; ++g) {
        const SegmentFlags lit = GlyphSegments(g);
        AssignColors(g, lit[segTop], lit[segUpperLeft], lit[segUpperRight], lit[segMiddle],
                     lit[segLowerLeft], lit[segLowerRight], lit[segBottom]);
    }
    // Drawing the glyphs is most of a value's paint: they are drawn again only when what
    // they depend on has changed.
    const std::array<int, 7> drawnWith{digitWidth_,        digitHeight_,     digitLineWidth_,
                                       int(segmentStyle_), colorBackGround_, colorLED_,
                                       colorLEDOff_};
    // An empty optional never equals an array, so the first call always draws. Activity is not
    // part of the key, because the pictures do not depend on it.
    if (glyphsDrawnWith_ == drawnWith)
        return glyphs_;
    const QColor background = ColorOfNumber(colorBackGround_);
    for (int g = 0; g < kGlyphCount; ++g)
        glyphs_[g] = RenderGlyph(digitWidth_, digitHeight_, digitLineWidth_, segmentStyle_,
                                 background, segmentColors_[g]);
    glyphsDrawnWith_ = drawnWith;
    return glyphs_;
}

QColor TLEDDisplay::MarkColor() const
{
    return ColorOfNumber(active_ ? colorLED_ : colorLEDOff_);
}

void TLEDDisplay::DrawSeparator(QPainter& canvas, int x, int dashEnd, int top) const
{
    const QColor color = MarkColor();
    // An outlined ellipse costs more than all the digits: the round marks, the same
    // wherever they stand, are drawn once into a picture and copied. Copied only where
    // the copy gives the very pixels drawing gives: an opaque colour without smoothing,
    // on a canvas moved by whole pixels and nothing else.
    const QTransform& t = canvas.deviceTransform();
    // dsMinus is never copied, because its length depends on dashEnd, which the kept picture does
    // not record.
    const bool copyable = decSeparator_ != dsMinus && color.alpha() == 255 &&
                          !canvas.testRenderHint(QPainter::Antialiasing) &&
                          canvas.opacity() == 1.0 &&
                          canvas.compositionMode() == QPainter::CompositionMode_SourceOver &&
                          t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                          t.dy() == std::floor(t.dy());
    if (!copyable) {
        DrawSeparatorMark(canvas, x, dashEnd, top);
        return;
    }
    // The key holds everything the kept picture depends on: the style, the ARGB colour and the
    // digit height, which sets the picture's height and the marks' vertical places.
    const std::array<int, 3> look{int(decSeparator_), int(color.rgba()), digitHeight_};
    if (markDrawnWith_ != look) {
        // The marks stay within their 5-pixel box, the comma's tail within the row.
        QImage mark(2 * kMarkMargin + 5, digitHeight_ + 2 * kMarkMargin,
                    QImage::Format_ARGB32_Premultiplied);
        mark.fill(Qt::transparent);
        QPainter painter(&mark);
        // The mark is drawn offset by the margin and placed back by subtracting it in drawImage,
        // so it lands on the pixels that direct drawing would cover; the round marks ignore
        // dashEnd.
        DrawSeparatorMark(painter, kMarkMargin, kMarkMargin + 4, kMarkMargin);
        painter.end();
        mark_ = mark;
        markDrawnWith_ = look;
    }
    canvas.drawImage(x - kMarkMargin, top - kMarkMargin, mark_);
    // The canvas is left as drawing the mark leaves it.
    canvas.setPen(QPen(color, 1));
    canvas.setBrush(color);
}

void TLEDDisplay::DrawSeparatorMark(QPainter& canvas, int x, int dashEnd, int top) const
{
    const int bottom = top + digitHeight_;
    const QColor color = MarkColor();
    canvas.setPen(QPen(color, 1));
    canvas.setBrush(color);
    switch (decSeparator_) {
    case dsPoint:
        // The point is a 4×4 box ending one pixel above the row's bottom; with top 0 and digit
        // height 30 it covers pixel rows 25 to 28.
        DrawBoxEllipse(canvas, x, bottom - 5, x + 4, bottom - 1);
        break;
    case dsComma: {
        DrawBoxEllipse(canvas, x, bottom - 8, x + 4, bottom - 4);
        const QPoint tail[] = {QPoint(x + 3, bottom - 5), QPoint(x, bottom - 1),
                               QPoint(x + 4, bottom - 6)};
        canvas.drawPolyline(tail, 3);
        break;
    }
    case dsDoublePoint: {
        // Integer division places the dots; for example, digit height 30 centres them at top+10
        // and top+20.
        const int third = top + digitHeight_ / 3;
        const int twoThirds = top + 2 * digitHeight_ / 3;
        DrawBoxEllipse(canvas, x, third - 2, x + 4, third + 2);
        DrawBoxEllipse(canvas, x, twoThirds - 2, x + 4, twoThirds + 2);
        break;
    }
    case dsMinus: {
        QPen pen(color, qMax(digitLineWidth_, 1));
        pen.setCapStyle(Qt::FlatCap);
        canvas.setPen(pen);
        // The half pixel puts a 1-pixel line exactly on pixel row top+digitHeight/2, and flat caps
        // keep the dash from reaching past x or dashEnd.
        const qreal y = top + digitHeight_ / 2 + 0.5;
        canvas.drawLine(QPointF(x, y), QPointF(dashEnd, y));
        break;
    }
    }
}

void TLEDDisplay::PaintDigits(QPainter& canvas)
{
    // NumberCells decides the characters, the overflow and where the separator stands; the layout
    // then places the cells and the marks from that.
    const LEDNumberCells cells =
        NumberCells(value_, numDigits_, fractionDigits_, leadingZeros_, active_);
    SetOverflow(cells.overflow);
    const LEDRowLayout layout =
        NumberRowLayout(Metrics(), numDigits_, fractionDigits_, cells.separatorAfter);
    // The rectangle is recorded from this drawing, so DigitsRect reports where the row was last
    // placed.
    digitsRect_ = layout.digitsRect;

    const auto& glyphs = GenerateBitMaps();
    const int top = digitsRect_.top();
    for (int i = 0; i < layout.cellX.size(); ++i)
        canvas.drawImage(layout.cellX[i], top, glyphs[GlyphOfChar(cells.cells.at(i))]);
    for (int k = 0; k < layout.markX.size(); ++k)
        DrawSeparator(canvas, layout.markX[k], layout.markEnd[k], top);
}

void TLEDDisplay::Paint(QPainter& canvas)
{
    QRect r = rect();
    // Low contrast uses the face grey instead of white for the light side of the bevel.
    const int highlight = bevelContrast_ == bcHigh ? kBtnHighlight : kBtnFace;
    const int shadow = kBtnShadow;
    const QColor background = ColorOfNumber(colorBackGround_);
    canvas.setPen(background);
    canvas.setBrush(background);

    if (borderForm_ == bfRectangle) {
        canvas.fillRect(r, background);
        if (bevelStyle_ != bvNone) {
            const QColor upper = ColorOfNumber(bevelStyle_ == bvRaised ? highlight : shadow);
            const QColor lower = ColorOfNumber(bevelStyle_ == bvRaised ? shadow : highlight);
            // Each pass draws one 1-pixel ring and shrinks r, so borderWidth_ rings nest inward;
            // the loop stops early if the rectangle collapses.
            for (int k = 0; k < borderWidth_ && !r.isEmpty(); ++k) {
                canvas.setPen(upper);
                canvas.drawLine(r.right(), r.top(), r.left(), r.top());
                canvas.drawLine(r.left(), r.top(), r.left(), r.bottom());
                canvas.setPen(lower);
                // The line starts at left+1, so the bottom-left corner pixel keeps the upper
                // colour.
                canvas.drawLine(r.left() + 1, r.bottom(), r.right(), r.bottom());
                canvas.drawLine(r.right(), r.bottom(), r.right(), r.top());
                r.adjust(1, 1, -1, -1);
            }
        } else if (borderStyle_ != bsNone) {
            canvas.setPen(QPen(ColorOfNumber(kWindowFrame), borderWidth_));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    } else {
        auto ring = [&](const QRect& box) {
            canvas.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadiusX,
                                   kCornerRadiusY);
        };
        canvas.fillPath(RoundShape(r, 0), background);
        if (bevelStyle_ != bvNone) {
            // Each band gets half of the width rounded up; for example, width 3 gives two outer
            // rings and two inner rings, four pixels in all.
            const int rings = (borderWidth_ + 1) / 2;
            const bool lowered = bevelStyle_ == bvLowered;
            // Lowered puts the light colour outside and the dark colour inside; raised does the
            // reverse.
            FillRoundBand(canvas, r, 0, rings, ColorOfNumber(lowered ? highlight : shadow));
            FillRoundBand(canvas, r, rings, 2 * rings, ColorOfNumber(lowered ? shadow : highlight));
        } else if (borderStyle_ != bsNone) {
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(ColorOfNumber(kWindowFrame), borderWidth_));
            ring(r);
        }
    }
    PaintDigits(canvas);
}

void TLEDDisplay::paintEvent(QPaintEvent* event)
{
    QPainter canvas(this);
    // A repaint of the digit row alone (a value change) leaves the frame as it is.
    const QRect row = DigitRowRect();
    // The row-only path runs only when the dirty area lies wholly inside the row; a resize, an
    // exposure or a property change takes the full path.
    if (!row.isEmpty() && row.contains(event->rect())) {
        // The row is cleared first because the marks are copied with transparent surroundings, and
        // the cells and marks need not cover the whole row.
        canvas.fillRect(row, ColorOfNumber(colorBackGround_));
        PaintDigits(canvas);
    } else {
        Paint(canvas);
    }
}

void TLEDDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    // Click fires only if the release is inside the control, so dragging off before releasing
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick(this);
    QWidget::mouseReleaseEvent(event);
}

void TLEDDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
    QWidget::mouseDoubleClickEvent(event);
}

void TLEDDisplay::AssignTo(TLEDDisplay& dest) const
{
    if (&dest == this)
        return;
    // Fields are copied directly, bypassing the setters' clamping and repaints, while dest is
    // hidden.
    dest.hide();
    dest.active_ = active_;
    dest.bevelContrast_ = bevelContrast_;
    dest.bevelStyle_ = bevelStyle_;
    dest.borderForm_ = borderForm_;
    dest.borderStyle_ = borderStyle_;
    dest.borderWidth_ = borderWidth_;
    dest.colorBackGround_ = colorBackGround_;
    dest.colorLED_ = colorLED_;
    // The derived off colour is copied rather than recomputed.
    dest.colorLEDOff_ = colorLEDOff_;
    dest.decSeparator_ = decSeparator_;
    dest.digitHeight_ = digitHeight_;
    dest.digitWidth_ = digitWidth_;
    dest.digitLineWidth_ = digitLineWidth_;
    dest.fractionDigits_ = fractionDigits_;
    dest.ledContrast_ = ledContrast_;
    dest.leadingZeros_ = leadingZeros_;
    dest.leftMargin_ = leftMargin_;
    dest.rightMargin_ = rightMargin_;
    dest.topMargin_ = topMargin_;
    dest.numDigits_ = numDigits_;
    dest.segmentStyle_ = segmentStyle_;
    dest.segmentColors_ = segmentColors_;
    dest.digitsRect_ = digitsRect_;
    dest.overflow_ = overflow_;
    dest.value_ = value_;
    dest.OnChange = OnChange;
    // Only the opaque attribute is derived again; dest's own picture keys are checked against the
    // copied settings at its next paint.
    dest.UpdateOpaque();

    dest.setGeometry(geometry());
    dest.update();
    dest.setCursor(cursor());
    dest.setToolTip(toolTip());
    // Reparenting leaves a widget hidden in Qt, so the geometry and the visibility are applied
    // again after it.
    dest.setParent(parentWidget());
    dest.setGeometry(geometry());
    // isHidden copies the source's own hidden flag, even when an ancestor of the source is what
    // hides it.
    dest.setVisible(!isHidden());
    dest.OnClick = OnClick;
    dest.OnDblClick = OnDblClick;
}

} // namespace display
