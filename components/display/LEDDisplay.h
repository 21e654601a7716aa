#pragma once
// A read-out of a number as a row of seven-segment cells: lit segments in ColorLED,
// unlit ones in a darker shade of it, on ColorBackGround inside a bevel or border.
// Colours are the platform's numbers 0x00BBGGRR.
//
// A value change redraws only the digit row (at once); other property changes
// invalidate the control. Descendants draw their own row by overriding PaintDigits and
// react to value changes by overriding Change.

#include "components/display/LEDGlyphs.h"
#include "components/display/LEDLayout.h"
#include "components/display/LEDTypes.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

namespace display {

// Colour from the platform's 0x00BBGGRR number.
QColor ColorOfNumber(int color);

class TLEDDisplay : public QWidget
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TLEDDisplay(QWidget* parent = nullptr);
    ~TLEDDisplay() override;

    bool Active() const { return active_; }
    void SetActive(bool value);
    TBevelContrast BevelContrast() const { return bevelContrast_; }
    void SetBevelContrast(TBevelContrast value);
    TBevelCut BevelStyle() const { return bevelStyle_; }
    void SetBevelStyle(TBevelCut value);
    TBorderForm BorderForm() const { return borderForm_; }
    void SetBorderForm(TBorderForm value);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    int ColorBackGround() const { return colorBackGround_; }
    void SetColorBackGround(int value);
    int ColorLED() const { return colorLED_; }
    void SetColorLED(int value);
    int ColorLEDOff() const { return colorLEDOff_; }
    TDecSeparator DecSeparator() const { return decSeparator_; }
    void SetDecSeparator(TDecSeparator value);
    int DigitHeight() const { return digitHeight_; }
    void SetDigitHeight(int value);
    int DigitWidth() const { return digitWidth_; }
    void SetDigitWidth(int value);
    int DigitLineWidth() const { return digitLineWidth_; }
    void SetDigitLineWidth(int value);
    int FractionDigits() const { return fractionDigits_; }
    void SetFractionDigits(int value);
    qint16 LEDContrast() const { return ledContrast_; }
    void SetLEDContrast(qint16 value);
    bool LeadingZeros() const { return leadingZeros_; }
    void SetLeadingZeros(bool value);
    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int value);
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int value);
    int TopMargin() const { return topMargin_; }
    void SetTopMargin(int value);
    int NumDigits() const { return numDigits_; }
    void SetNumDigits(int value);
    TSegmentStyle SegmentStyle() const { return segmentStyle_; }
    void SetSegmentStyle(TSegmentStyle value);
    double Value() const { return value_; }
    void SetValue(double value);

    // The row of cells as the last digit drawing placed it.
    QRect DigitsRect() const { return digitsRect_; }
    // Whether the last digit drawing showed the overflow pattern.
    bool Overflow() const { return overflow_; }
    // The colour of every segment of every glyph, as the last glyph generation set it.
    const std::array<SegmentColorRow, kGlyphCount>& SegmentColors() const { return segmentColors_; }

    // Fired by Change with this control as Sender.
    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // Redraws the digit row at once, without the frame.
    void RedrawDigits();

    // Makes dest a copy of this read-out: every setting, the value, the colour table,
    // the bounds, cursor, hint, parent, visibility and handlers.
    void AssignTo(TLEDDisplay& dest) const;

    // Sizes the layout works with (the control's size, border, margins, cell sizes).
    LEDMetrics Metrics() const;

protected:
    // Frame and bevel, then PaintDigits.
    virtual void Paint(QPainter& canvas);
    // Draws the digit row; records DigitsRect and Overflow.
    virtual void PaintDigits(QPainter& canvas);
    // Calls OnChange.
    virtual void Change();
    // The part of the control that RedrawDigits repaints.
    virtual QRect DigitRowRect() const;

    // Fills row index of the colour table: ColorLED for lit, ColorLEDOff for unlit.
    void AssignColors(int index, bool top, bool upperLeft, bool upperRight, bool middle,
                      bool lowerLeft, bool lowerRight, bool bottom);
    // Fills the colour table and returns the twelve glyph pictures for one drawing (kept
    // from the last drawing while the digit's size, style and colours are the same).
    const std::array<QImage, kGlyphCount>& GenerateBitMaps();

    // Colour of the separator marks: ColorLED when active, else ColorLEDOff.
    QColor MarkColor() const;
    // Draws one separator mark of the given style with its box starting at x.
    void DrawSeparator(QPainter& canvas, int x, int dashEnd, int top) const;
    // The same mark drawn as lines and ellipses (what DrawSeparator copies).
    void DrawSeparatorMark(QPainter& canvas, int x, int dashEnd, int top) const;

    void SetDigitsRect(const QRect& rect) { digitsRect_ = rect; }
    void SetOverflow(bool overflow);

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void RecomputeColorLEDOff();
    void UpdateOpaque();
    template <typename T> void SetAndInvalidate(T& field, T value);

    bool active_ = true;
    TBevelContrast bevelContrast_ = bcHigh;
    TBevelCut bevelStyle_ = bvLowered;
    TBorderForm borderForm_ = bfRectangle;
    TFormBorderStyle borderStyle_ = bsSingle;
    int borderWidth_ = 1;
    int colorBackGround_ = 0x000000; // black
    int colorLED_ = 0x00FF00;        // lime
    int colorLEDOff_ = 0;
    TDecSeparator decSeparator_ = dsComma;
    int digitHeight_ = 30;
    int digitWidth_ = 20;
    int digitLineWidth_ = 3;
    int fractionDigits_ = 0;
    qint16 ledContrast_ = 6;
    bool leadingZeros_ = true;
    int leftMargin_ = 0;
    int rightMargin_ = 0;
    int topMargin_ = 0;
    int numDigits_ = 6;
    TSegmentStyle segmentStyle_ = ssBeveled;
    double value_ = 0.0;

    std::array<SegmentColorRow, kGlyphCount> segmentColors_{};
    // What the kept glyph pictures were drawn with: sizes, style and colours.
    std::optional<std::array<int, 7>> glyphsDrawnWith_;
    std::array<QImage, kGlyphCount> glyphs_;
    // The separator mark's picture and what it was drawn with: style, colour, digit height.
    mutable std::optional<std::array<int, 3>> markDrawnWith_;
    mutable QImage mark_;
    QRect digitsRect_;
    bool overflow_ = false;
};

} // namespace display
