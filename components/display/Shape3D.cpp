#include "components/display/Shape3D.h"

#include "components/display/Shape3DBandFinder.h"
#include "utils/gui/ColorNumber.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include <vector>

namespace display {

namespace {

// A pen of the given width whose outline around `box` stays inside [x1, x2) x [y1, y2).
QRect OutlineRect(const BandBox& box, int penWidth)
{
    if (penWidth <= 0)
        return QRect(box.x1, box.y1, box.width(), box.height());
    const int inset = penWidth / 2;
    return QRect(box.x1 + inset, box.y1 + inset, box.width() - penWidth, box.height() - penWidth);
}

void SetSolid(QPainter& painter, int color, int penWidth)
{
    const QColor c = utils::ColorFromNumber(color);
    if (penWidth > 0)
        painter.setPen(QPen(c, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    else
        painter.setPen(Qt::NoPen);
    painter.setBrush(c);
}

// Everything the picture depends on.
struct PictureKey
{
    TShape3DType shape;
    short contrast;
    int edgeWidth;
    TShape3DStyle style;
    QString caption;
    QString font; // only with a caption
    int fontColor;
    ShapePen pen;
    ShapeBrush brush;
    int width;
    int height;
    bool operator==(const PictureKey&) const = default;
};

// The pictures painted last. A map shows hundreds of objects of a few kinds, sizes and
// colours, which share a handful of pictures: each is drawn once, not once per object.
class PictureCache
{
public:
    const QImage* Find(const PictureKey& key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                // The newest at the back, so that the oldest goes first.
                std::rotate(it, it + 1, entries_.end());
                return &entries_.back().second;
            }
        return nullptr;
    }
    const QImage& Add(PictureKey key, QImage image)
    {
        if (entries_.size() == kEntries)
            entries_.erase(entries_.begin());
        entries_.emplace_back(std::move(key), std::move(image));
        return entries_.back().second;
    }

private:
    static constexpr size_t kEntries = 64;
    std::vector<std::pair<PictureKey, QImage>> entries_;
};

PictureCache& Pictures()
{
    static PictureCache cache; // painting happens in the GUI thread only
    return cache;
}

// Painting the bands costs up to the figure's area for each of its half-width's bands, and
// a shared picture keeps the whole area. Up to these the picture is painted whole, band by
// band, and shared; a larger figure (an object of the plant many times the map's size)
// shows only the part that is painted, each pixel in the shade of the band it lies in.
constexpr double kMaxWholePictureArea = double(1 << 22);
constexpr double kMaxWholePictureWork = double(1 << 27);

bool PaintedWhole(int width, int height)
{
    const double area = double(width) * height;
    return area <= kMaxWholePictureArea && area * (width / 2) <= kMaxWholePictureWork;
}

} // namespace

TShape3D::TShape3D(QWidget* parent) : QWidget(parent)
{
    resize(65, 65);
}

void TShape3D::SetShape(TShape3DType shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    repaint();
}

void TShape3D::SetContrast(int contrast)
{
    if (contrast == contrast_)
        return;
    contrast_ = ClampContrast(contrast);
    repaint();
}

void TShape3D::SetEdgeWidth(int width)
{
    width = ClampEdgeWidth(width);
    if (width == edgeWidth_)
        return;
    edgeWidth_ = width;
    repaint();
}

void TShape3D::SetStyle(TShape3DStyle style)
{
    if (style == style_)
        return;
    style_ = style;
    repaint();
}

void TShape3D::SetCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    // A new caption shows at once.
    if (parentWidget())
        repaint();
}

void TShape3D::SetFontColor(int color)
{
    if (color == fontColor_)
        return;
    fontColor_ = color;
    ScheduleRepaint();
}

void TShape3D::SetPen(const ShapePen& pen)
{
    if (pen == pen_)
        return;
    pen_ = pen;
    ScheduleRepaint();
}

void TShape3D::SetBrush(const ShapeBrush& brush)
{
    if (brush == brush_)
        return;
    brush_ = brush;
    ScheduleRepaint();
}

void TShape3D::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PaintPicture(painter, event->rect());
}

void TShape3D::PaintPicture(QPainter& painter, const QRect& area) const
{
    if (!PaintedWhole(width(), height())) {
        const QRect part = area.intersected(rect());
        if (!part.isEmpty())
            painter.drawImage(part.topLeft(), RenderPart(part));
        return;
    }
    PictureKey key{shape_,     contrast_, edgeWidth_, style_,  caption_, {},
                   fontColor_, pen_,      brush_,     width(), height()};
    if (!caption_.isEmpty())
        key.font = font().key();
    const QImage* picture = Pictures().Find(key);
    if (!picture) {
        // Kept premultiplied: drawing it then blends each pixel as drawing the plain
        // picture does (which premultiplies it on the way), without converting every line
        // at every paint.
        picture = &Pictures().Add(
            std::move(key), RenderImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    painter.drawImage(0, 0, *picture);
}

QImage TShape3D::RenderImage() const
{
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (width() <= 0 || height() <= 0)
        return image;

    const Shape3DLayout layout = LayoutShape3D(shape_, width(), height(), pen_.Width, edgeWidth_);
    const ShadeCurve curve(contrast_, style_, layout.bandCount);

    PaintOutline(image);
    // Whatever the bands leave uncovered inside the outline takes the outer shade.
    FloodFillToBorder(image, layout.fillStart, utils::ColorFromNumber(pen_.Color).rgba(),
                      utils::ColorFromNumber(curve.Color(brush_.Color, layout.fillBand)).rgba());
    PaintBands(image, layout, curve);
    return image;
}

QImage TShape3D::RenderPart(const QRect& part) const
{
    if (PaintedWhole(width(), height()))
        return RenderImage().copy(part);
    QImage image(part.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const Shape3DLayout layout = LayoutShape3D(shape_, width(), height(), pen_.Width, edgeWidth_);
    const ShadeCurve curve(contrast_, style_, layout.bandCount);
    const Shape3DBandFinder finder(shape_, layout, width(), height(), pen_.Width);
    const QRgb pen = utils::ColorFromNumber(pen_.Color).rgba();
    // Neighbouring pixels mostly lie in the same band: its shade is worked out once.
    int lastBand = -1;
    QRgb lastShade = 0;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const int px = part.x() + x;
            const int py = part.y() + y;
            const int band = finder.BandAt(px, py);
            if (band >= 0) {
                if (band != lastBand) {
                    lastBand = band;
                    lastShade = utils::ColorFromNumber(
                                    curve.Color(brush_.Color, layout.bands[size_t(band)].shadeBand))
                                    .rgba();
                }
                line[x] = lastShade;
            } else if (finder.InOutline(px, py)) {
                line[x] = pen; // the outline's ring outside the bands
            }
        }
    }
    QPainter painter(&image);
    painter.translate(-part.topLeft());
    PaintCaption(painter);
    return image;
}

void TShape3D::PaintOutline(QImage& image) const
{
    // A pen of width 0 still draws the thinnest line, one pixel: the outline bounds the
    // flood fill that follows, which would otherwise run over the whole control.
    const int penWidth = std::max(pen_.Width, 1);
    QPainter painter(&image);
    painter.setBrush(utils::ColorFromNumber(brush_.Color));
    painter.setPen(QPen(utils::ColorFromNumber(pen_.Color), penWidth, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    const int w = width();
    const int h = height();
    BandBox box{0, 0, w, h};
    const int side = std::min(w, h);
    switch (OutlineKindOf(shape_)) {
    case OutlineKind::Rectangle:
        painter.drawRect(OutlineRect(box, penWidth));
        break;
    case OutlineKind::Square:
        painter.drawRect(OutlineRect(SquaredBox(stSquareCone, box), penWidth));
        break;
    case OutlineKind::RoundRect:
        painter.drawRoundedRect(OutlineRect(box, penWidth), side / 8.0, side / 8.0);
        break;
    case OutlineKind::RoundSquare:
        painter.drawRoundedRect(OutlineRect(SquaredBox(stSquareCone, box), penWidth), side / 8.0,
                                side / 8.0);
        break;
    case OutlineKind::Ellipse:
        painter.drawEllipse(OutlineRect(box, penWidth));
        break;
    case OutlineKind::Circle:
        painter.drawEllipse(OutlineRect(SquaredBox(stSquareCone, box), penWidth));
        break;
    case OutlineKind::None:
        // The rhombus outline in the pen; its inside is flood-filled next.
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(RhombusOutline(BandBox{0, 0, w, h}, w, h));
        break;
    }
}

void TShape3D::PaintBands(QImage& image, const Shape3DLayout& layout, const ShadeCurve& curve) const
{
    QPainter painter(&image);
    for (const ShapeBand& band : layout.bands)
        DrawShape(painter, shape_, band.box, curve.Color(brush_.Color, band.shadeBand));
    PaintCaption(painter);
}

void TShape3D::PaintCaption(QPainter& painter) const
{
    if (!caption_.isEmpty()) {
        painter.setFont(font());
        painter.setPen(utils::ColorFromNumber(fontColor_));
        painter.setBrush(Qt::NoBrush);
        const QFontMetrics metrics(font());
        const int x = (width() - metrics.horizontalAdvance(caption_)) >> 1;
        const int y = (height() - metrics.height()) >> 1;
        painter.drawText(x, y + metrics.ascent(), caption_);
    }
}

void TShape3D::DrawShape(QPainter& painter, TShape3DType shape, BandBox box, int color) const
{
    SetSolid(painter, color, pen_.Width);
    if (shape == stRhombus) {
        // Lines only: the nested outlines fill the figure.
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(RhombusOutline(box, width(), height()));
        return;
    }
    box = SquaredBox(shape, box);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QRect rect = OutlineRect(box, pen_.Width);
    switch (shape) {
    case stRoundRectCone:
    case stRoundSquareCone: {
        const double corner = BandCornerSize(box) / 2.0;
        painter.drawRoundedRect(rect, corner, corner);
        break;
    }
    case stCapsule:
    case stSphere:
        painter.drawEllipse(rect);
        break;
    default:
        painter.drawRect(rect);
        break;
    }
}

} // namespace display
