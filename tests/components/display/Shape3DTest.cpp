// The 3-D shape's band layout and its picture, probed pixel by pixel.
#include "components/display/Shape3D.h"
#include "components/display/Shape3DBandFinder.h"
#include "utils/gui/ColorNumber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace display;

namespace {

constexpr int kBrush = 0xC0C0C0;

int PixelNumber(const QImage& image, int x, int y)
{
    return int(utils::ColorToNumber(image.pixelColor(x, y)));
}

class CountingShape : public TShape3D
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        TShape3D::paintEvent(event);
    }
};

} // namespace

TEST(Shape3DLayout, ConesShrinkKeepingTheAspectRatio)
{
    const Shape3DLayout layout = LayoutShape3D(stRectangleCone, 100, 60, 1, 0);
    EXPECT_EQ(layout.bandCount, 49);
    ASSERT_EQ(layout.bands.size(), 49u);
    EXPECT_EQ(layout.bands[0].box, (BandBox{1, 1, 99, 59}));
    EXPECT_EQ(layout.bands[0].shadeBand, 49);
    EXPECT_EQ(layout.bands[1].box, (BandBox{2, 2, 98, 58})); // 30 - 48*60/100 = 2
    EXPECT_EQ(layout.bands.back().shadeBand, 1);
}

TEST(Shape3DLayout, CylindersShadeAcrossOneAxisOnly)
{
    for (const ShapeBand& band : LayoutShape3D(stHorzCylinder, 120, 40, 1, 0).bands) {
        EXPECT_EQ(band.box.x1, 1);
        EXPECT_EQ(band.box.x2, 119);
    }
    for (const ShapeBand& band : LayoutShape3D(stVertCylinder, 19, 100, 1, 0).bands) {
        EXPECT_EQ(band.box.y1, 1);
        EXPECT_EQ(band.box.y2, 99);
    }
}

TEST(Shape3DLayout, NegativeEdgeStartsTheBandsOutsideTheFigure)
{
    const Shape3DLayout layout = LayoutShape3D(stVertCylinder, 19, 100, 1, -5);
    EXPECT_EQ(layout.bandCount, 8);
    EXPECT_EQ(layout.fillBand, 13);
    ASSERT_EQ(layout.bands.size(), 1u + 13u);
    EXPECT_EQ(layout.bands[0].box, (BandBox{1, 1, 18, 99}));
    EXPECT_EQ(layout.bands[0].shadeBand, 13);
    EXPECT_EQ(layout.bands[1].box, (BandBox{-4, 1, 23, 99}));
}

TEST(Shape3DLayout, DegenerateFiguresGiveFewBandsAndFinish)
{
    struct Case
    {
        TShape3DType shape;
        int w, h, pen, edge;
        size_t maxBands;
    } cases[] = {
        {stSphere, 0, 0, 1, 0, 0},           {stRectangleCone, 1, 1, 1, 0, 0},
        {stCapsule, 2, 50, 1, 0, 0},         {stRectangleCone, 100, 60, 1, 80, 1},
        {stHorzCylinder, 100, 60, 1, 49, 1}, {stVertCylinder, 19, 100, 1, -2000000000, 300},
    };
    for (const Case& c : cases) {
        const Shape3DLayout layout = LayoutShape3D(c.shape, c.w, c.h, c.pen, c.edge);
        EXPECT_LE(layout.bands.size(), c.maxBands) << c.w << "x" << c.h << " edge " << c.edge;
    }
}

TEST(Shape3DLayout, FloodFillStartsAtTheFiguresCentre)
{
    // A wide figure: the point (N, N) would lie below the control.
    const Shape3DLayout layout = LayoutShape3D(stHorzCylinder, 200, 40, 1, 0);
    EXPECT_EQ(layout.fillStart, QPoint(100, 20));
}

TEST(FloodFill, FillsInsideTheBorderOnly)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QRgb border = qRgb(0, 0, 0);
    for (int i = 5; i <= 14; ++i) {
        image.setPixel(i, 5, border);
        image.setPixel(i, 14, border);
        image.setPixel(5, i, border);
        image.setPixel(14, i, border);
    }
    FloodFillToBorder(image, {10, 10}, border, qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(13, 13), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 10), border);
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));

    // Starting on the border or filling with the border colour ends at once.
    FloodFillToBorder(image, {5, 5}, border, qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    FloodFillToBorder(image, {1, 1}, border, border);
    EXPECT_EQ(image.pixel(19, 19), border);
}

TEST(Shape3DPicture, RaisedSphereIsConcentricCirclesDarkAtTheRim)
{
    TShape3D shape;
    shape.resize(100, 60);
    shape.SetShape(stSphere);
    shape.SetBrush({kBrush});
    const QImage image = shape.RenderImage();
    const ShadeCurve curve(5, ssRaised, 49);
    ASSERT_GE(curve.Percent(49), -50);
    ASSERT_LE(curve.Percent(49), -49);

    const int rim = curve.Color(kBrush, 49);
    // The outermost band is 58 pixels across: x 21..78 on the middle row, y 1..58 in
    // the middle column; the outline is just outside.
    EXPECT_EQ(PixelNumber(image, 21, 30), rim);
    EXPECT_EQ(PixelNumber(image, 78, 30), rim);
    EXPECT_EQ(PixelNumber(image, 50, 1), rim);
    EXPECT_EQ(PixelNumber(image, 50, 58), rim);
    EXPECT_EQ(PixelNumber(image, 20, 30), 0x000000);
    EXPECT_EQ(PixelNumber(image, 50, 0), 0x000000);
    // The centre is nearly the brush colour; the corners stay transparent.
    EXPECT_EQ(PixelNumber(image, 50, 30), curve.Color(kBrush, 1));
    EXPECT_EQ(curve.Percent(1), 0);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(95, 30).alpha(), 0);
}

TEST(Shape3DPicture, ZeroContrastPaintsEveryBandInTheBrushColour)
{
    TShape3D shape;
    shape.resize(100, 60);
    shape.SetShape(stSphere);
    shape.SetBrush({kBrush});
    shape.SetContrast(0);
    const QImage image = shape.RenderImage();
    for (int x : {21, 35, 50, 78})
        EXPECT_EQ(PixelNumber(image, x, 30), kBrush) << x;
}

TEST(Shape3DPicture, HorizontalCylinderIsEvenAlongAndShadedAcross)
{
    TShape3D shape;
    shape.resize(120, 40);
    shape.SetShape(stHorzCylinder);
    shape.SetBrush({kBrush});
    const QImage image = shape.RenderImage();
    const int middle = PixelNumber(image, 60, 20);
    for (int x = 1; x <= 118; ++x)
        ASSERT_EQ(PixelNumber(image, x, 20), middle) << x;
    EXPECT_NE(PixelNumber(image, 60, 1), middle);
    EXPECT_EQ(PixelNumber(image, 60, 1), PixelNumber(image, 5, 1));
}

TEST(Shape3DPicture, NegativeEdgeDarkensTheVisibleRim)
{
    TShape3D shape;
    shape.resize(19, 100);
    shape.SetShape(stVertCylinder);
    shape.SetBrush({kBrush});
    const ShadeCurve curve(5, ssRaised, 8);
    EXPECT_EQ(PixelNumber(shape.RenderImage(), 0, 50), 0x000000); // the outline

    shape.SetEdgeWidth(-5);
    const QImage image = shape.RenderImage();
    EXPECT_EQ(PixelNumber(image, 0, 50), curve.Color(kBrush, 9));
    EXPECT_EQ(PixelNumber(image, 1, 50), curve.Color(kBrush, 8));
    EXPECT_LT(curve.Percent(9), curve.Percent(8));
}

TEST(Shape3DPicture, RhombusIsDrawnByItsOwnOutlines)
{
    TShape3D shape;
    shape.resize(100, 60);
    shape.SetShape(stRhombus);
    shape.SetBrush({kBrush});
    const QImage image = shape.RenderImage();
    EXPECT_EQ(PixelNumber(image, 0, 30), 0x000000);
    EXPECT_EQ(PixelNumber(image, 50, 0), 0x000000);
    EXPECT_EQ(image.pixelColor(50, 30).alpha(), 255);
    EXPECT_EQ(image.pixelColor(3, 3).alpha(), 0);
    EXPECT_EQ(image.pixelColor(96, 56).alpha(), 0);
}

TEST(Shape3DPicture, ZeroPenWidthKeepsTheFillInsideTheFigure)
{
    for (TShape3DType type : {stSphere, stCapsule, stRoundRectCone, stRhombus}) {
        TShape3D shape;
        shape.resize(100, 60);
        shape.SetShape(type);
        shape.SetBrush({kBrush});
        shape.SetPen({0x000000, 0});
        const QImage image = shape.RenderImage();
        EXPECT_EQ(image.pixelColor(50, 30).alpha(), 255) << type;
        for (const QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 58), QPoint(98, 58)})
            EXPECT_EQ(image.pixelColor(corner).alpha(), 0)
                << type << " " << corner.x() << "," << corner.y();
    }
}

TEST(Shape3DPicture, DegenerateSizesAndEdgesPaintPromptly)
{
    struct Case
    {
        QSize size;
        int edge;
    } cases[] = {{{0, 0}, 0}, {{1, 1}, 0}, {{2, 2}, 3}, {{100, 60}, 80}, {{40, 40}, -100000}};
    for (const Case& c : cases) {
        TShape3D shape;
        shape.resize(c.size);
        shape.SetShape(stSphere);
        shape.SetEdgeWidth(c.edge);
        QElapsedTimer timer;
        timer.start();
        const QImage image = shape.RenderImage();
        shape.show();
        shape.repaint();
        EXPECT_LT(timer.elapsed(), 20000) << c.edge; // a ceiling only an endless loop reaches
        EXPECT_FALSE(image.isNull());
    }
}

TEST(Shape3D, SettersRepaintAtOnceOnlyOnChange)
{
    QWidget parent;
    auto* shape = new CountingShape;
    shape->setParent(&parent);
    shape->resize(40, 40);
    parent.show();
    for (int i = 0; i < 5 && shape->paints == 0; ++i) {
        QCoreApplication::processEvents();
        shape->repaint();
    }
    ASSERT_GT(shape->paints, 0);
    int paints = shape->paints;

    shape->SetCaption(QStringLiteral("Т1"));
    EXPECT_EQ(shape->paints, ++paints);
    shape->SetCaption(QStringLiteral("Т1"));
    shape->SetContrast(5);
    shape->SetStyle(ssRaised);
    shape->SetEdgeWidth(0);
    shape->SetShape(stRectangleCone);
    EXPECT_EQ(shape->paints, paints);

    shape->SetContrast(12);
    EXPECT_EQ(shape->Contrast(), 10);
    shape->SetStyle(ssLowered);
    shape->SetEdgeWidth(2);
    shape->SetShape(stCapsule);
    EXPECT_EQ(shape->paints, paints + 4);
    shape->SetContrast(-1);
    EXPECT_EQ(shape->Contrast(), 0);
}

// What the widget paints, on a transparent ground.
static QImage Painted(TShape3D& shape)
{
    QImage image(shape.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    shape.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

static QImage Expected(const TShape3D& shape)
{
    QImage image(shape.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, shape.RenderImage());
    return image;
}

// Widgets of the map share the pictures they paint: after any change the widget shows
// the picture of what it is now, never one painted for what it was.
TEST(Shape3D, PaintsThePictureOfItsPresentState)
{
    const std::pair<const char*, std::function<void(TShape3D&)>> changes[] = {
        {"brush", [](TShape3D& s) { s.SetBrush({0x2020E0}); }},
        {"pen colour",
         [](TShape3D& s) {
             s.SetPen({0x00FF00, 1});
         }},
        {"pen width",
         [](TShape3D& s) {
             s.SetPen({0x000000, 3});
         }},
        {"shape", [](TShape3D& s) { s.SetShape(stSphere); }},
        {"contrast", [](TShape3D& s) { s.SetContrast(9); }},
        {"style", [](TShape3D& s) { s.SetStyle(ssLowered); }},
        {"edge", [](TShape3D& s) { s.SetEdgeWidth(3); }},
        {"size", [](TShape3D& s) { s.resize(36, 50); }},
        {"caption", [](TShape3D& s) { s.SetCaption(QStringLiteral("12")); }},
        {"caption colour",
         [](TShape3D& s) {
             s.SetCaption(QStringLiteral("12"));
             Painted(s);
             s.SetFontColor(0x0000FF);
         }},
        {"caption font",
         [](TShape3D& s) {
             s.SetCaption(QStringLiteral("12"));
             Painted(s);
             QFont font = s.font();
             font.setPointSize(font.pointSize() + 4);
             s.setFont(font);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TShape3D shape;
        shape.resize(40, 40);
        shape.SetBrush({kBrush});
        TShape3D twin; // the same as shape was, painted after it
        twin.resize(40, 40);
        twin.SetBrush({kBrush});
        const QImage before = Painted(shape);
        change(shape);
        const QImage after = Painted(shape);
        EXPECT_EQ(after, Expected(shape));
        EXPECT_NE(after, before);
        EXPECT_EQ(Painted(twin), before);
    }
}

// A ground of every shade, as the map under its objects may be.
static QImage NoisyGround(QSize size, QImage::Format format)
{
    QImage image(size, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(
                x, y,
                qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * y * 7 + 29) & 0xFF));
    return image;
}

// The widget keeps its picture in the form that blends fastest: on an opaque ground of any
// shade it paints exactly the pixels the plain picture gives, half-covered edges and the
// caption's smoothed text included.
TEST(Shape3D, PaintsOnAGroundAsThePlainPictureDoes)
{
    const std::pair<const char*, std::function<void(TShape3D&)>> looks[] = {
        {"cone", [](TShape3D& s) { s.SetShape(stRectangleCone); }},
        {"sphere", [](TShape3D& s) { s.SetShape(stSphere); }},
        {"capsule, lowered",
         [](TShape3D& s) {
             s.SetShape(stCapsule);
             s.SetStyle(ssLowered);
         }},
        {"rhombus, wide pen",
         [](TShape3D& s) {
             s.SetShape(stRhombus);
             s.SetPen({0x0000FF, 3});
         }},
        {"cylinder, caption",
         [](TShape3D& s) {
             s.SetShape(stVertCylinder);
             s.SetContrast(5);
             s.SetCaption(QStringLiteral("Т1 27,5"));
             s.SetFontColor(0x00FFFF);
         }},
    };
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const auto& [name, look] : looks) {
            SCOPED_TRACE(name);
            TShape3D shape;
            shape.resize(46, 52);
            shape.SetBrush({0x2080E0});
            look(shape);
            QImage painted = NoisyGround(shape.size(), format);
            shape.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage expected = NoisyGround(shape.size(), format);
            {
                QPainter painter(&expected);
                const QImage plain = shape.RenderImage();
                ASSERT_EQ(plain.format(), QImage::Format_ARGB32);
                painter.drawImage(0, 0, plain);
            }
            EXPECT_EQ(painted, expected);
            EXPECT_NE(painted, NoisyGround(shape.size(), format)); // it did paint
        }
    }
}

namespace {

// What the band finder shows at a pixel: the shade of its band, the pen in the outline's
// ring outside the bands, nothing outside the figure.
QRgb FoundPixel(const TShape3D& shape, const Shape3DLayout& layout, int x, int y)
{
    const Shape3DBandFinder finder(shape.Shape(), layout, shape.width(), shape.height(),
                                   shape.Pen().Width);
    const ShadeCurve curve(shape.Contrast(), shape.Style(), layout.bandCount);
    const int band = finder.BandAt(x, y);
    if (band >= 0)
        return utils::ColorFromNumber(
                   curve.Color(shape.Brush().Color, layout.bands[size_t(band)].shadeBand))
            .rgba();
    if (finder.InOutline(x, y))
        return utils::ColorFromNumber(shape.Pen().Color).rgba();
    return 0;
}

bool Near(QRgb a, QRgb b)
{
    constexpr int kShadeStep = 12; // a neighbouring band's shade at these sizes
    return qAlpha(a) == qAlpha(b) && std::abs(qRed(a) - qRed(b)) <= kShadeStep &&
           std::abs(qGreen(a) - qGreen(b)) <= kShadeStep &&
           std::abs(qBlue(a) - qBlue(b)) <= kShadeStep;
}

} // namespace

// A figure too large to paint whole shows each pixel in the shade of the innermost band
// that holds it. At sizes that are painted whole, that agrees with the bands the painter
// draws: the same shade, or a neighbouring band's where a band's edge falls, except on a
// few pixels along the rasterised edges.
TEST(Shape3DBandFinder, ShowsWhatThePainterDraws)
{
    const TShape3DType shapes[] = {stRectangleCone,   stSquareCone,   stRoundRectCone,
                                   stRoundSquareCone, stCapsule,      stSphere,
                                   stHorzCylinder,    stVertCylinder, stRhombus};
    struct Look
    {
        QSize size;
        int pen, edge;
    };
    const Look looks[] = {{{90, 60}, 1, 0}, {{61, 61}, 3, 0}, {{120, 40}, 1, 4}, {{50, 70}, 1, -6}};
    for (const TShape3DType type : shapes) {
        for (const Look& look : looks) {
            SCOPED_TRACE(testing::Message()
                         << type << " " << look.size.width() << "x" << look.size.height() << " pen "
                         << look.pen << " edge " << look.edge);
            TShape3D shape;
            shape.resize(look.size);
            shape.SetShape(type);
            shape.SetBrush({0x2080E0});
            shape.SetPen({0x000000, look.pen});
            shape.SetEdgeWidth(look.edge);
            const QImage whole = shape.RenderImage();
            const Shape3DLayout layout =
                LayoutShape3D(type, shape.width(), shape.height(), look.pen, look.edge);
            int differing = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    if (!Near(whole.pixel(x, y), FoundPixel(shape, layout, x, y)))
                        ++differing;
            // The rhombus's outlines leave gaps that show the flood fill's shade, and a
            // wide pen reaches a band further: its shading is the same, a band or two off.
            const int area = whole.width() * whole.height();
            const int allowed =
                type == stRhombus ? area / 4 : 2 * (look.size.width() + look.size.height());
            EXPECT_LE(differing, allowed) << "of " << area;
            // The middle of the figure is the same.
            const int cx = shape.width() / 2;
            const int cy = shape.height() / 2;
            EXPECT_TRUE(Near(whole.pixel(cx, cy), FoundPixel(shape, layout, cx, cy)));
        }
    }
}

// The largest object a plant's table can make at the map's scale (9 999 map units of 18
// pixels) is painted in the parts asked for only: each part comes back, its own size,
// with the rim in the pen and the deep inside in the brush colour.
TEST(Shape3DPicture, TheLargestFigureIsPaintedPartByPart)
{
    constexpr int kLargest = 9999 * 18;
    for (const TShape3DType type : {stRectangleCone, stCapsule, stHorzCylinder, stRhombus}) {
        for (const QSize size : {QSize(kLargest, 72), QSize(kLargest, kLargest)}) {
            SCOPED_TRACE(testing::Message() << type << " " << size.height());
            TShape3D shape;
            shape.resize(size);
            shape.SetShape(type);
            shape.SetBrush({kBrush});
            const QRect middle(size.width() / 2 + 40, size.height() / 2 - 20, 300, 40);
            const QImage inside = shape.RenderPart(middle);
            ASSERT_EQ(inside.size(), middle.size());
            EXPECT_EQ(PixelNumber(inside, 20, 20), kBrush);
            if (type != stRectangleCone)
                continue; // the others' rims touch the control's left side at a point or not
            const QRect rim(0, size.height() / 2 - 10, 300, 20);
            const QImage edge = shape.RenderPart(rim);
            ASSERT_EQ(edge.size(), rim.size());
            EXPECT_EQ(PixelNumber(edge, 0, 10), 0x000000);
            EXPECT_NE(PixelNumber(edge, 5, 10), kBrush) << "the shade darkens at the rim";
        }
    }
}
