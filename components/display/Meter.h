#pragma once
// The base of the meters: a control with a Value and a caption that draws its content
// into an off-screen bitmap (two pixels inside its two bevels) and copies it onto the
// screen. Descendants draw the content in UpdateMeter; a value change redraws the
// bitmap at once and schedules its copy, any other change invalidates the meter.

#include "components/display/LEDTypes.h"
#include "components/display/MeterTypes.h"

#include <QImage>
#include <QWidget>

namespace utils {
class Canvas;
}

namespace display {

class TMeter : public QWidget
{
    Q_OBJECT

public:
    explicit TMeter(QWidget* parent = nullptr);

    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    TCaptionAlignment CaptionAlign() const { return captionAlign_; }
    void SetCaptionAlign(TCaptionAlignment value);
    int CaptionLeft() const { return captionLeft_; }
    // Placing the caption by coordinates switches CaptionAlign to caNone.
    void SetCaptionLeft(int value);
    int CaptionTop() const { return captionTop_; }
    void SetCaptionTop(int value);
    // The background of the content and the caption's text colour (0x00BBGGRR).
    int Color() const { return color_; }
    void SetColor(int value);
    int FontColor() const { return fontColor_; }
    void SetFontColor(int value);
    double Value() const { return value_; }
    // A changed value is stored and redrawn at once (UpdateValue).
    void SetValue(double value);

    // The content, (width - 4) x (height - 4); content waiting for its paint is drawn first.
    const QImage& MeterBitmap() const;

    // Places the caption by its alignment, then invalidates the meter.
    void Invalidate();
    void SetBounds(int left, int top, int width, int height);
    // Marks the content for drawing into the bitmap and schedules its copy onto the screen.
    void RefreshContent();

protected:
    // Draws the content into the bitmap (the platform's Update of the original meters;
    // named apart so that QWidget::update stays what it is).
    virtual void UpdateMeter() = 0;
    // Reacts to a value change.
    virtual void UpdateValue() = 0;

    // Sizes the bitmap to the control less four pixels and fills it with Color.
    QImage& PrepareBitmap();
    QImage& Bitmap() { return bitmap_; }
    // The caption at (CaptionLeft, CaptionTop) on a transparent background.
    void RepaintCaption(utils::Canvas& canvas) const;
    void SetCaptionBounds();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintBevels(class QPainter& painter) const;
    void DrawContent();
    // Where the bitmap lies on the control.
    QRect ContentRect() const;
    template <typename T> void SetAndInvalidate(T& field, T value);

    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    QString caption_;
    TCaptionAlignment captionAlign_ = caNone;
    int captionLeft_ = 0;
    int captionTop_ = 0;
    int color_;
    int fontColor_;
    double value_ = 0.0;
    QImage bitmap_;
    bool contentStale_ = false; // the bitmap is drawn when it is next painted or read
};

} // namespace display
