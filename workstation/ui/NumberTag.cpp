#include "workstation/ui/NumberTag.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <functional>

namespace ws {

namespace {

// Paints on itself what it is given. Text on a widget may be smoothed otherwise than on an
// image (a font engine can give a widget glyphs with subpixel coverage), so a picture for
// a widget is painted as a widget paints: rendered from one.
class TagSurface : public QWidget
{
public:
    std::function<void(QPainter&)> Draw;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Draw(painter);
    }
};

// `draw` on `image` through a painter with the given hints, on a widget or on the image.
void PaintOn(QImage& image, bool onWidget, QPainter::RenderHints hints,
             const std::function<void(QPainter&)>& draw)
{
    const auto withHints = [&](QPainter& painter) {
        painter.setRenderHints(~QPainter::RenderHints(), false);
        painter.setRenderHints(hints, true);
        draw(painter);
    };
    if (!onWidget) {
        QPainter painter(&image);
        withHints(painter);
        return;
    }
    TagSurface surface;
    surface.Draw = withHints;
    surface.resize(image.size());
    surface.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
}

bool WholePixels(double v)
{
    return v == std::floor(v);
}

} // namespace

void NumberTag::Prepare(const QString& text, const QFont& font, const QPaintDevice* device)
{
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    if (prepared_ && text == text_ && font == font_ && dpiX == dpiX_ && dpiY == dpiY_)
        return;
    text_ = text;
    font_ = font;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    prepared_ = true;
    pictureMade_ = false;
    picture_ = QImage();
    // The font as a painter on that device takes it.
    const QFont deviceFont(font, device);
    const QFontMetrics metrics(deviceFont);
    size_ = QSize(metrics.horizontalAdvance(text), metrics.height());
    ascent_ = metrics.ascent();
    QTextLayout layout(text, deviceFont, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    lineAscent_ = line.isValid() ? line.ascent() : 0;
    runs_ = layout.glyphRuns();
}

void NumberTag::Paint(QPainter& painter, QPoint at, const QColor& box, const QColor& ink) const
{
    if (const QImage* picture = Picture(painter, box, ink))
        painter.drawImage(at, *picture);
    else
        PaintGlyphs(painter, at, box, ink);
}

void NumberTag::PaintGlyphs(QPainter& painter, QPoint at, const QColor& box,
                            const QColor& ink) const
{
    painter.fillRect(QRect(at, size_), box);
    const QPen pen = painter.pen();
    painter.setPen(ink);
    const QPointF origin(at.x(), at.y() + ascent_ - lineAscent_);
    for (const QGlyphRun& run : runs_)
        painter.drawGlyphRun(origin, run);
    painter.setPen(pen);
}

const QImage* NumberTag::Picture(QPainter& painter, const QColor& box, const QColor& ink) const
{
    // Copying the picture paints the same pixels only where nothing but the box and its
    // glyphs count: an opaque box, on a raster image of a kind that holds the colours as
    // they are blended, moved by whole pixels only, nothing blended over the surface.
    if (size_.isEmpty() || box.alpha() != 255 || !painter.isActive())
        return nullptr;
    QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    const QPaintDevice* device = painter.device();
    if (!engine || engine->type() != QPaintEngine::Raster || !target ||
        target->devType() != QInternal::Image || !device ||
        (device->devType() != QInternal::Widget && device->devType() != QInternal::Image))
        return nullptr;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || !WholePixels(transform.dx()) ||
        !WholePixels(transform.dy()) || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;

    const PictureKey key{box.rgba(), ink.rgba(), format, painter.renderHints(),
                         device->devType() == QInternal::Widget};
    if (!pictureMade_ || !(key == pictureKey_)) {
        pictureMade_ = true;
        pictureKey_ = key;
        picture_ = MakePicture(key);
    }
    return picture_.isNull() ? nullptr : &picture_;
}

QImage NumberTag::MakePicture(const PictureKey& key) const
{
    const QSize size = size_;
    const QColor box = QColor::fromRgba(key.box);
    const QColor ink = QColor::fromRgba(key.ink);
    // Glyphs that reach out of the box would have to be blended with whatever lies there:
    // such a tag is drawn every time.
    const int margin = size.height() + 4;
    QImage probe(size + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    PaintOn(probe, key.onWidget, key.hints, [&](QPainter& painter) {
        painter.setPen(ink);
        const QPointF origin(margin, margin + ascent_ - lineAscent_);
        for (const QGlyphRun& run : runs_)
            painter.drawGlyphRun(origin, run);
    });
    const QRect inside(QPoint(margin, margin), size);
    for (int y = 0; y < probe.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x)
            if (line[x] != 0 && !inside.contains(x, y))
                return {};
    }
    QImage picture(size, key.format);
    PaintOn(picture, key.onWidget, key.hints,
            [&](QPainter& painter) { PaintGlyphs(painter, QPoint(), box, ink); });
    return picture;
}

} // namespace ws
