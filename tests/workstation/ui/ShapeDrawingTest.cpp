// Plant shapes: hit tests, segment geometry, and pixels of the drawn shapes.

#include "workstation/ui/ShapeDrawing.h"
#include "utils/gui/ColorAdjust.h"
#include "utils/gui/ColorNumber.h"
#include "workstation/ui/LabelColor.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// Judging by the expected values in the DrawRhombus test, the number puts blue in the high byte
// and red in the low byte: Qt::blue reads 0xFF0000 and yellow reads 0x00FFFF.
uint32_t Pixel(const QImage& image, int x, int y)
{
    return utils::ColorToNumber(image.pixelColor(x, y));
}

// A white RGB32 ground makes any pixel that was never drawn read 0xFFFFFF.
QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

// For a 100x50 rhombus the four vertices count as inside. On the edge from (50,0) to (100,25), x =
// 75 gives y = 12.5, so (75,13) lies inside and (75,12) outside. A zero width or height leaves no
// point inside.
TEST(PointInRhombus, Table)
{
    struct Case
    {
        int w, h, x, y;
        bool inside;
    } cases[] = {
        {100, 50, 50, 0, true},   {100, 50, 0, 25, true},   {100, 50, 10, 5, false},
        {100, 50, 50, 25, true},  {100, 50, 100, 25, true}, {100, 50, 50, 50, true},
        {100, 50, 90, 45, false}, {100, 50, 75, 13, true},  {100, 50, 75, 12, false},
        {0, 50, 0, 25, false},    {100, 0, 50, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointInRhombus(c.w, c.h, c.x, c.y), c.inside)
            << c.w << "x" << c.h << " (" << c.x << "," << c.y << ")";
}

TEST(SegmentIntersection, Table)
{
    // The crossing point "at" is compared only in rows where the segments cross; the last row's
    // lines meet at x = 14, outside both segments, so it counts as no crossing.
    struct Case
    {
        QPoint a, b, c, d;
        bool crosses;
        QPoint at;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {{0, 0}, {10, 10}, {0, 5}, {10, 15}, false, {}},     // parallel
        {{0, 0}, {4, 4}, {5, 0}, {5, 10}, false, {}},        // beyond the first segment
        {{0, 0}, {0, 10}, {5, 0}, {5, 10}, false, {}},       // both vertical
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {}},       // both horizontal
        {{5, 0}, {5, 10}, {0, 4}, {10, 4}, true, {5, 4}},    // vertical and horizontal
        {{5, 0}, {5, 10}, {100, 4}, {200, 4}, false, {}},    // horizontal far away
        {{100, 4}, {200, 4}, {5, 0}, {5, 10}, false, {}},    // the same, swapped
        {{5, 0}, {5, 3}, {0, 4}, {10, 4}, false, {}},        // vertical too short
        {{0, 0}, {10, 5}, {4, -10}, {4, 10}, true, {4, 2}},  // slanted and vertical
        {{0, 0}, {10, 0}, {10, 0}, {20, 10}, true, {10, 0}}, // touching at an end
        {{0, 0}, {10, 3}, {0, 10}, {10, 6}, false, {}},      // lines cross at x = 14
    };
    for (const Case& c : cases) {
        // The -1,-1 preset is never checked; rows without a crossing make no claim about what is
        // left in out.
        QPoint out(-1, -1);
        EXPECT_EQ(SegmentIntersection(out, c.a, c.b, c.c, c.d), c.crosses)
            << c.a.x() << "," << c.a.y() << "-" << c.b.x() << "," << c.b.y() << " / " << c.c.x()
            << "," << c.c.y() << "-" << c.d.x() << "," << c.d.y();
        if (c.crosses) {
            EXPECT_EQ(out, c.at);
        }
    }
}

TEST(ClipSegmentToRect, Table)
{
    const QRect rect(10, 10, 20, 10); // columns 10..29, rows 10..19
    struct Case
    {
        QPoint p, q;
        bool result;
        QPoint first, second;
    } cases[] = {
        {{0, 15}, {40, 15}, true, {29, 15}, {10, 15}},  // left to right: right side first
        {{12, 12}, {20, 18}, true, {20, 18}, {12, 12}}, // wholly inside: Q then P
        {{0, 0}, {5, 40}, false, {}, {}},               // outside
        {{15, 15}, {40, 15}, true, {15, 15}, {29, 15}}, // P inside
        {{40, 15}, {15, 15}, true, {15, 15}, {29, 15}}, // Q inside
        {{20, 0}, {20, 40}, true, {20, 10}, {20, 19}},  // top to bottom
    };
    // The expected order of the two points varies by case: a left-to-right crossing gives the
    // right edge first, a top-to-bottom one the top edge first, and an inside endpoint always
    // comes first. Clipped points land on the last inside column or row, 29 and 19, not on 30 and
    // 20.
    for (const Case& c : cases) {
        QPoint p1(-1, -1), p2(-1, -1);
        EXPECT_EQ(ClipSegmentToRect(p1, p2, rect, c.p, c.q), c.result);
        if (c.result) {
            EXPECT_EQ(p1, c.first);
            EXPECT_EQ(p2, c.second);
        }
    }
}

TEST(FillGradientRect, FourPixelsWide)
{
    QImage image = Blank(20, 20);
    const uint32_t base = 0x00C08040;
    {
        QPainter painter(&image);
        painter.setPen(Qt::red);
        painter.setBrush(QColor(Qt::green));
        utils::Canvas canvas(painter);
        // Right and bottom are exclusive, so this covers columns 2..5 and rows 3..8, with a black
        // outline on the outermost ring.
        FillGradientRect(canvas, 2, 3, 6, 9, base);
        // Pen and brush are given back.
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
        EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
    }
    // With only columns 3..4 and rows 4..7 inside, the whole interior is a single shade: base
    // adjusted by -10.
    const uint32_t shade = utils::ColorAdjust(base, -10);
    for (int y = 3; y <= 8; ++y) {
        EXPECT_EQ(Pixel(image, 2, y), 0u) << y;
        EXPECT_EQ(Pixel(image, 5, y), 0u) << y;
    }
    for (int x = 2; x <= 5; ++x) {
        EXPECT_EQ(Pixel(image, x, 3), 0u);
        EXPECT_EQ(Pixel(image, x, 8), 0u);
    }
    for (int y = 4; y <= 7; ++y) {
        EXPECT_EQ(Pixel(image, 3, y), shade) << y;
        EXPECT_EQ(Pixel(image, 4, y), shade) << y;
    }
    EXPECT_EQ(Pixel(image, 6, 5), 0xFFFFFFu); // right edge exclusive
    EXPECT_EQ(Pixel(image, 3, 9), 0xFFFFFFu); // bottom edge exclusive
}

TEST(FillGradientRect, DarkAtTheSidesBaseInTheMiddle)
{
    QImage image = Blank(40, 10);
    const uint32_t base = 0x0080C0FF;
    {
        QPainter painter(&image);
        utils::Canvas canvas(painter);
        FillGradientRect(canvas, 0, 0, 40, 10, base);
    }
    // n = 20: the outermost inner rectangle (i = 19) is about -80 %, the innermost
    // (i = 1) 0 %, which lies at columns 19..20.
    EXPECT_EQ(Pixel(image, 1, 5), utils::ColorAdjust(base, -69));
    // Columns 19 and 20 are the innermost pair and keep the unadjusted base. Column 38 mirrors
    // column 1, so the shading is symmetric.
    EXPECT_EQ(Pixel(image, 19, 5), base);
    EXPECT_EQ(Pixel(image, 20, 5), base);
    EXPECT_EQ(Pixel(image, 38, 5), Pixel(image, 1, 5));
    EXPECT_EQ(Pixel(image, 10, 1), Pixel(image, 10, 5)); // inner top row is shaded too
}

TEST(FillGradientRect, NarrowAndEmptyRectanglesDoNotFail)
{
    QImage image = Blank(10, 10);
    QPainter painter(&image);
    utils::Canvas canvas(painter);
    // Each call is degenerate: this one is one column wide, the next is empty, and the last has
    // right below left.
    FillGradientRect(canvas, 2, 2, 3, 8, 0xFF); // n = 0
    FillGradientRect(canvas, 5, 5, 5, 5, 0xFF);
    FillGradientRect(canvas, 8, 2, 4, 8, 0xFF);
    painter.end();
    // The one-column rectangle still draws its black outline at (2,4), and the other two calls
    // leave that pixel alone.
    EXPECT_EQ(Pixel(image, 2, 4), 0u);
}

TEST(DrawRhombus, OutlineInPenInsideInBrush)
{
    QImage image = Blank(30, 30);
    {
        QPainter painter(&image);
        painter.setPen(Qt::blue);
        painter.setBrush(QColor(Qt::yellow));
        utils::Canvas canvas(painter);
        DrawRhombus(canvas, 0, 0, 21, 21);   // corners (0,10) (10,0) (20,10) (10,20)
        // Equal left and right make this rhombus empty; pixel (25,27) staying white confirms it
        // draws nothing.
        DrawRhombus(canvas, 25, 25, 25, 29); // empty: nothing
    }
    const uint32_t blue = 0xFF0000, yellow = 0x00FFFF, white = 0xFFFFFF;
    EXPECT_EQ(Pixel(image, 0, 10), blue);
    EXPECT_EQ(Pixel(image, 10, 0), blue);
    EXPECT_EQ(Pixel(image, 20, 10), blue);
    EXPECT_EQ(Pixel(image, 10, 20), blue);
    EXPECT_EQ(Pixel(image, 10, 10), yellow);
    EXPECT_EQ(Pixel(image, 5, 10), yellow);
    // The bounding box's corners lie outside the rhombus and stay white.
    EXPECT_EQ(Pixel(image, 2, 2), white);
    EXPECT_EQ(Pixel(image, 18, 18), white);
    EXPECT_EQ(Pixel(image, 25, 27), white);
}

TEST(LabelColor, Rule)
{
    struct Case
    {
        uint32_t value;
        bool transparent, parent;
        uint32_t color;
    } cases[] = {
        {0x1FFFFFFF, true, false, 0},       {0, false, true, 0},
        {0x20000000, false, true, 0},       {0x21000000, false, false, 0},
        {0x00FF00, false, false, 0x00FF00},
    };
    // Each row pins one value to its outcome; the colour is checked only when neither transparency
    // nor the parent's colour was chosen.
    for (const Case& c : cases) {
        const LabelColorChoice choice = ResolveLabelColor(c.value);
        EXPECT_EQ(choice.transparent, c.transparent) << std::hex << c.value;
        EXPECT_EQ(choice.parentColor, c.parent) << std::hex << c.value;
        if (!c.transparent && !c.parent) {
            EXPECT_EQ(choice.color, c.color);
        }
    }

    // The parent's background (10,20,30) makes it visible when the label takes its parent's colour
    // instead of its own.
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(parent.backgroundRole(), QColor(10, 20, 30));
    parent.setPalette(palette);
    QLabel label(&parent);
    // Value 0 makes the label fill its background with the parent's colour; 0x21000000 then gives
    // black, and 0x1FFFFFFF switches filling off.
    ApplyLabelColor(label, 0);
    EXPECT_TRUE(label.autoFillBackground());
    EXPECT_EQ(label.palette().color(label.backgroundRole()), QColor(10, 20, 30));
    ApplyLabelColor(label, 0x21000000);
    EXPECT_EQ(label.palette().color(label.backgroundRole()), QColor(Qt::black));
    ApplyLabelColor(label, 0x1FFFFFFF);
    EXPECT_FALSE(label.autoFillBackground());
}

// The copied state circle has exactly the pixels drawing it there gives, on any ground
// and wherever it lies, partly outside the target included.
TEST(DrawStateCircle, SamePixelsAsDrawingTheCircle)
{
    const QColor fills[] = {QColor(0, 128, 0), QColor(128, 0, 0), QColor(255, 255, 0)};
    // Two formats, three fills, 14 x positions (-9..30 step 3) and 10 y positions (-9..27 step 4)
    // give 840 comparisons, including circles partly outside the 32x28 image.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const QColor& fill : fills)
            for (int x = -9; x <= 30; x += 3)
                for (int y = -9; y <= 30; y += 4) {
                    SCOPED_TRACE(testing::Message() << format << ' ' << x << ',' << y);
                    QImage drawn(32, 28, format);
                    // A ground that is neither white nor black makes every untouched pixel and
                    // every blended edge pixel part of the comparison.
                    drawn.fill(QColor(10, 200, 240));
                    QImage copied = drawn;
                    {
                        QPainter p(&drawn);
                        p.setPen(QPen(Qt::black, 1));
                        p.setBrush(fill);
                        // The reference is a 16x16 ellipse from (x,y) to (x+15,y+15) with a
                        // one-pixel black pen.
                        p.drawEllipse(QRect(QPoint(x, y), QPoint(x + 15, y + 15)));
                    }
                    {
                        QPainter p(&copied);
                        ws::DrawStateCircle(p, QPoint(x, y), fill);
                    }
                    // ASSERT stops at the first mismatch, and the trace above names its format and
                    // position.
                    ASSERT_EQ(copied, drawn);
                }
}
