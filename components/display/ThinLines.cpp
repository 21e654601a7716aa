#include "components/display/ThinLines.h"

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace display {
namespace {

// The shapes kept: up to this far across and down (a dense curve's segments are a pixel
// or two across; its runs within one column may be tall).
constexpr int kReachX = 32;
constexpr int kReachY = 512;
// Lines are set straight only this far inside the image: a square cap reaches half a
// pixel beyond an end, and the engine clips nothing this far in.
constexpr int kEdge = 2;

struct Offset
{
    int16_t x;
    int16_t y;
};

// The pixels of every shape met, as offsets from the line's first end.
class ShapeCache
{
public:
    ShapeCache() : entries_(size_t(2 * kReachX + 1) * (2 * kReachY + 1)) {}

    // The offsets of the shape (first, count), or count -1 when it is not kept (too
    // large, or the engine drew it other than in whole opaque pixels).
    std::pair<const Offset*, int> Find(int dx, int dy)
    {
        if (std::abs(dx) > kReachX || std::abs(dy) > kReachY)
            return {nullptr, -1};
        Entry& e = entries_[size_t(dy + kReachY) * (2 * kReachX + 1) + size_t(dx + kReachX)];
        if (e.count == kUnknown)
            e = Learn(dx, dy);
        return {pool_.data() + e.first, e.count};
    }

private:
    static constexpr int kUnknown = -2;
    struct Entry
    {
        int32_t first = 0;
        int32_t count = kUnknown;
    };

    // Lets the engine draw the line into a scratch image with room around it and keeps
    // the pixels it set.
    Entry Learn(int dx, int dy)
    {
        const int width = std::abs(dx) + 2 * kEdge + 1;
        const int height = std::abs(dy) + 2 * kEdge + 1;
        QImage scratch(width, height, QImage::Format_RGB32);
        scratch.fill(Qt::black);
        const QPoint from(kEdge + std::max(0, -dx), kEdge + std::max(0, -dy));
        {
            QPainter painter(&scratch);
            painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap));
            painter.drawLine(from, from + QPoint(dx, dy));
        }
        Entry entry{int32_t(pool_.size()), 0};
        const QRgb white = QColor(Qt::white).rgb();
        const QRgb black = QColor(Qt::black).rgb();
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (row[x] == black)
                    continue;
                const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                if (row[x] != white || border) {
                    pool_.resize(size_t(entry.first));
                    return Entry{0, -1};
                }
                pool_.push_back(Offset{int16_t(x - from.x()), int16_t(y - from.y())});
                ++entry.count;
            }
        }
        return entry;
    }

    std::vector<Entry> entries_;
    std::vector<Offset> pool_;
};

ShapeCache& Shapes()
{
    // Per thread: images may be painted off the GUI thread.
    thread_local ShapeCache shapes;
    return shapes;
}

// The painter's image when lines may be set straight into it, else nullptr.
QImage* DirectImage(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!painter.isActive() || !device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // A shared image would be copied by the first write, away from the painter's.
    if (!image->isDetached())
        return nullptr;
    if (painter.hasClipping() || !painter.deviceTransform().isIdentity() ||
        painter.testRenderHint(QPainter::Antialiasing) || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.widthF() != 1.0 || pen.isCosmetic() ||
        pen.capStyle() != Qt::SquareCap || pen.brush().style() != Qt::SolidPattern ||
        pen.color().alpha() != 255)
        return nullptr;
    return image;
}

} // namespace

void DrawThinLines(QPainter& painter, const QLine* lines, int count)
{
    QImage* image = DirectImage(painter);
    if (!image) {
        painter.drawLines(lines, count);
        return;
    }
    const uint32_t value = painter.pen().color().rgba();
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const int width = image->width();
    const int height = image->height();
    ShapeCache& shapes = Shapes();
    thread_local std::vector<QLine> rest;
    rest.clear();
    for (int i = 0; i < count; ++i) {
        const QLine& line = lines[i];
        const int x = line.x1();
        const int y = line.y1();
        const bool inside = std::min(x, line.x2()) >= kEdge && std::min(y, line.y2()) >= kEdge &&
                            std::max(x, line.x2()) < width - kEdge &&
                            std::max(y, line.y2()) < height - kEdge;
        const auto [offsets, n] =
            inside ? shapes.Find(line.dx(), line.dy()) : std::pair<const Offset*, int>{nullptr, -1};
        if (n < 0) {
            rest.push_back(line);
            continue;
        }
        for (int k = 0; k < n; ++k)
            reinterpret_cast<uint32_t*>(bits + (y + offsets[k].y) * stride)[x + offsets[k].x] =
                value;
    }
    // The same colour everywhere: the order of the lines does not matter.
    if (!rest.empty())
        painter.drawLines(rest.data(), int(rest.size()));
}

} // namespace display
