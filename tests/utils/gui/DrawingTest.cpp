/*
 * Tests DrawTextLabel, which draws text in a framed coloured box inside given limits, and the save
 * and restore helpers for a Canvas's pen, brush and font. DrawLabel computes the box the label
 * should take: the text advance plus 6 wide, the line height plus 6 high, pushed left and up to
 * stay within the limits. The tests then check pixels at its corners against the silver and grey
 * frame. Other tests check that drawing a label leaves every painter and canvas setting as it was,
 * and that saved attributes read back what was restored.
 */
#include "utils/gui/ColorNumber.h"
#include "utils/gui/DrawAttributes.h"
#include "utils/gui/FontMap.h"
#include "utils/gui/TextLabel.h"

#include "utils/PrintQString.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace utils;

namespace {

constexpr uint32_t kHintYellow = 0x80FFFF;
constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t PixelAt(const QImage& image, int x, int y)
{
    return ColorToNumber(image.pixelColor(x, y));
}

struct LabelBox
{
    int left, top, w, h;
};

// Draws the label on a white image and returns where the box should be.
LabelBox DrawLabel(QImage& image, const QRect& limits, int x, int y, const QString& text)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    Canvas canvas(painter);
    const FONT_ATTRIB font =
        MakeFontAttributes(QStringLiteral("Arial"), 10, FontPitch::Default, 0x000000, 0);
    const QFontMetrics metrics(MakeFont(font.name, font.size), &image);
    LabelBox box{0, 0, metrics.horizontalAdvance(text) + 6, metrics.height() + 6};
    box.left = std::max(x, limits.left());
    // limits.right() is the inclusive last column, so a box reaching past it moves left until its
    // right edge sits on that column. A box wider than the limits ends up with a negative left.
    if (box.left + box.w > limits.right())
        box.left = limits.right() - box.w;
    box.top = std::max(y, limits.top());
    if (box.top + box.h > limits.bottom())
        box.top = limits.bottom() - box.h;
    // The raw x and y go in, so DrawTextLabel must reach the same box on its own.
    DrawTextLabel(canvas, font, kHintYellow, limits, x, y, text);
    return box;
}

} // namespace

TEST(DrawTextLabelTest, FramedBoxWithSilverTopLeftAndGreyBottomRight)
{
    QImage image(200, 100, QImage::Format_RGB32);
    const LabelBox b =
        DrawLabel(image, QRect(QPoint(0, 0), QPoint(199, 99)), 20, 10, QStringLiteral("12.5 °C"));
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(PixelAt(image, b.left, b.top), kSilver);
    // The bottom frame line is silver at its first pixel and grey from the next one on, so the
    // silver left edge runs one row further down.
    EXPECT_EQ(PixelAt(image, b.left, b.top + b.h), kSilver) << "the silver line starts there";
    EXPECT_EQ(PixelAt(image, b.left + b.w - 1, b.top), kSilver);
    EXPECT_EQ(PixelAt(image, b.left + b.w, b.top), kGrey);
    EXPECT_EQ(PixelAt(image, b.left + b.w, b.top + b.h), kGrey);
    EXPECT_EQ(PixelAt(image, b.left + 1, b.top + b.h), kGrey);
    EXPECT_EQ(PixelAt(image, b.left + 1, b.top + 1), kHintYellow);
    EXPECT_EQ(PixelAt(image, b.left - 1, b.top), kWhite);
    EXPECT_EQ(PixelAt(image, b.left + b.w + 1, b.top + b.h + 1), kWhite);

    // Counts pixels that are not background, three in from each edge and so past the frame, to
    // show text was drawn.
    int ink = 0;
    for (int y = b.top + 3; y < b.top + b.h - 3; ++y)
        for (int x = b.left + 3; x < b.left + b.w - 3; ++x)
            ink += PixelAt(image, x, y) != kHintYellow;
    EXPECT_GT(ink, 10) << "the text is drawn inside the box";
}

TEST(DrawTextLabelTest, StaysInsideItsLimitsNearTheCorner)
{
    QImage image(200, 100, QImage::Format_RGB32);
    const LabelBox b = DrawLabel(image, QRect(QPoint(0, 0), QPoint(199, 99)), 195, 97,
                                 QStringLiteral("Неопределена"));
    // Starting at 195, 97 the box would overrun, so its right and bottom edges land on 199 and 99.
    EXPECT_EQ(b.left + b.w, 199);
    EXPECT_EQ(b.top + b.h, 99);
    EXPECT_EQ(PixelAt(image, 199, 99), kGrey);
    EXPECT_EQ(PixelAt(image, 199, b.top), kGrey);
    EXPECT_EQ(PixelAt(image, b.left, b.top), kSilver);
}

TEST(DrawTextLabelTest, LabelWiderThanItsLimitsSticksOutLeft)
{
    QImage image(200, 100, QImage::Format_RGB32);
    const LabelBox b = DrawLabel(image, QRect(QPoint(0, 0), QPoint(20, 99)), 5, 5,
                                 QStringLiteral("a rather long label"));
    // Even with its right edge at 20 the box is wider than the limits, so it starts left of 0.
    ASSERT_LT(b.left, 0);
    EXPECT_EQ(PixelAt(image, 20, b.top), kGrey) << "right edge on the limits' right";
    EXPECT_EQ(PixelAt(image, 0, b.top + 1), kHintYellow);
}

TEST(DrawTextLabelTest, LeavesTheCanvasStateAsItWas)
{
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    Canvas canvas(painter);
    QPen pen(QColor(255, 0, 0), 3, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(QBrush(QColor(0, 0, 255), Qt::Dense4Pattern));
    const QFont font = MakeFont(QStringLiteral("Courier New"), 14, true);
    painter.setFont(font);
    canvas.setFontColor(QColor(0, 128, 0));
    canvas.MoveTo(7, 8);

    DrawTextLabel(canvas,
                  MakeFontAttributes(QStringLiteral("System"), 10, FontPitch::Default, 0, 0),
                  kHintYellow, QRect(QPoint(0, 0), QPoint(49, 49)), 2, 2, QStringLiteral("x"));

    // Each painter and canvas setting, including the current pen position, is back as it was set
    // before the call.
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), QBrush(QColor(0, 0, 255), Qt::Dense4Pattern));
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(canvas.fontColor(), QColor(0, 128, 0));
    EXPECT_EQ(canvas.penPos(), QPoint(7, 8));
}

TEST(DrawAttributesTest, SavedAttributesRestoreTheCanvas)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    Canvas canvas(painter);

    RestorePenAttributes(
        canvas, PEN_ATTRIB{0x0000FF, QPainter::RasterOp_SourceXorDestination, Qt::DotLine, 2});
    QPixmap texture(4, 4);
    texture.fill(Qt::green);
    RestoreBrushAttributes(canvas, BRUSH_ATTRIB{texture, 0, Qt::TexturePattern});
    RestoreFontAttributes(canvas,
                          MakeFontAttributes(QStringLiteral("Courier New"), 12, FontPitch::Fixed,
                                             0x00FF00, fsBold | fsUnderline));

    const PEN_ATTRIB pen = SavePenAttributes(canvas);
    EXPECT_EQ(pen.color, 0x0000FFu);
    EXPECT_EQ(pen.mode, QPainter::RasterOp_SourceXorDestination);
    EXPECT_EQ(pen.style, Qt::DotLine);
    EXPECT_EQ(pen.width, 2);
    const BRUSH_ATTRIB brush = SaveBrushAttributes(canvas);
    EXPECT_EQ(brush.style, Qt::TexturePattern);
    EXPECT_EQ(brush.bitmap.toImage().pixelColor(1, 1), QColor(Qt::green));
    const FONT_ATTRIB font = SaveFontAttributes(canvas);
    // Courier New is stored as the family it maps to, not the name passed in.
    EXPECT_EQ(font.name, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.pitch, FontPitch::Fixed);
    EXPECT_EQ(font.color, 0x00FF00u);
    EXPECT_EQ(font.style, fsBold | fsUnderline);

    // Text uses the font colour, lines keep the pen's.
    RestorePenAttributes(
        canvas, PEN_ATTRIB{0x0000FF, QPainter::CompositionMode_SourceOver, Qt::SolidLine, 1});
    canvas.TextOut(0, 0, QStringLiteral("W"));
    // TextOut draws in the green font colour, but afterwards the painter's pen is again the pen's
    // colour 0x0000FF, which is red.
    EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0));
}
