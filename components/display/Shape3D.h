#pragma once
// A shape that looks three-dimensional: the plain figure (outline in the pen, fill in the
// brush) covered by nested bands shaded from the rim to the centre, with a centred caption.

#include "components/display/Shape3DGeometry.h"

#include <QImage>
#include <QWidget>

namespace display {

struct ShapePen
{
    int Color = 0x000000; // colour number 0x00BBGGRR
    int Width = 1;
    bool operator==(const ShapePen&) const = default;
};

struct ShapeBrush
{
    int Color = 0xFFFFFF;
    bool operator==(const ShapeBrush&) const = default;
};

class TShape3D : public QWidget
{
    Q_OBJECT
public:
    explicit TShape3D(QWidget* parent = nullptr);

    TShape3DType Shape() const { return shape_; }
    void SetShape(TShape3DType shape);
    short Contrast() const { return contrast_; }
    void SetContrast(int contrast);
    int EdgeWidth() const { return edgeWidth_; }
    void SetEdgeWidth(int width);
    TShape3DStyle Style() const { return style_; }
    void SetStyle(TShape3DStyle style);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int FontColor() const { return fontColor_; }
    void SetFontColor(int color);

    // The plain shape's pen and brush; a change invalidates the control.
    ShapePen Pen() const { return pen_; }
    void SetPen(const ShapePen& pen);
    ShapeBrush Brush() const { return brush_; }
    void SetBrush(const ShapeBrush& brush);

    // The whole picture as Paint draws it, transparent outside the figure.
    QImage RenderImage() const;
    // The part of the picture inside `part` (control coordinates) as Paint shows it. A
    // figure too large to paint whole in reasonable time gets only this part, in work
    // bounded by its area.
    QImage RenderPart(const QRect& part) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the picture at the control's origin, as far as `area` (the part to be painted,
    // control coordinates) needs it: a subclass painting over it shares the painter
    // instead of opening a second one.
    void PaintPicture(class QPainter& painter, const QRect& area) const;
    // Schedules a paint of the whole control after a change of its look.
    virtual void ScheduleRepaint() { update(); }

private:
    void PaintOutline(QImage& image) const;
    void PaintBands(QImage& image, const Shape3DLayout& layout, const ShadeCurve& curve) const;
    void PaintCaption(class QPainter& painter) const;
    void DrawShape(class QPainter& painter, TShape3DType shape, BandBox box, int color) const;

    TShape3DType shape_ = stRectangleCone;
    short contrast_ = 5;
    int edgeWidth_ = 0;
    TShape3DStyle style_ = ssRaised;
    QString caption_;
    int fontColor_ = 0x000000;
    ShapePen pen_;
    ShapeBrush brush_;
};

} // namespace display
