// Thin lines set straight into an image against the same lines drawn by QPainter.
#include "components/display/ThinLines.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// One shape of random line. maxDx and maxDy bound each line's end offset from its start, and
// lineCount lines are drawn per colour in each round.
struct ThinLinesCase
{
    const char* name;
    QImage::Format format;
    int maxDx;
    int maxDy;
    int lineCount;
};

// Only carries the parameter; every case runs the same comparison.
class ThinLinesTest : public ::testing::TestWithParam<ThinLinesCase>
{
};

// Random lines all over a 300 x 200 image and beyond its edges, of every shape up to the
// case's size, in a few colours: each colour's lines drawn at once both ways.
TEST_P(ThinLinesTest, SetsThePixelsThePainterWould)
{
    const ThinLinesCase& c = GetParam();
    // A fixed seed makes every run draw the same lines, so a failing round can be reproduced.
    std::mt19937 random(7);
    // uniform_int_distribution includes both ends.
    auto within = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 20; ++round) {
        // Both images start identical, because the reference is a copy of the filled one.
        QImage direct(300, 200, c.format);
        direct.fill(QColor(250, 250, 240));
        QImage reference = direct.copy();
        QPainter directPainter(&direct);
        QPainter referencePainter(&reference);
        for (const QColor color : {QColor(200, 0, 0), QColor(0, 120, 0), QColor(10, 20, 250)}) {
            std::vector<QLine> lines;
            for (int i = 0; i < c.lineCount; ++i) {
                // Start points range 5 pixels beyond each side of the 300 x 200 image, so lines
                // crossing or lying past the edges are compared too.
                const QPoint from(within(-5, 304), within(-5, 204));
                lines.emplace_back(
                    from, from + QPoint(within(-c.maxDx, c.maxDx), within(-c.maxDy, c.maxDy)));
            }
            const QPen pen(color, 1);
            directPainter.setPen(pen);
            referencePainter.setPen(pen);
            // The same lines with the same pen go to DrawThinLines on one image and to
            // QPainter::drawLines on the other.
            display::DrawThinLines(directPainter, lines.data(), int(lines.size()));
            referencePainter.drawLines(lines.data(), int(lines.size()));
        }
        // Ending the painters finishes their drawing before the pixels are read.
        directPainter.end();
        referencePainter.end();
        // Counting the differences over the whole image, rather than stopping at the first, puts
        // the size of a mismatch in the failure message.
        int differing = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x)
                differing += direct.pixel(x, y) != reference.pixel(x, y);
        ASSERT_EQ(differing, 0) << "round " << round;
    }
}

// Short steep lines, near-vertical ones at most one pixel across, long ones in any direction, and
// short ones on a premultiplied-alpha image.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ThinLinesTest,
    ::testing::Values(ThinLinesCase{"ShortRgb32", QImage::Format_RGB32, 3, 12, 400},
                      ThinLinesCase{"TallRgb32", QImage::Format_RGB32, 1, 150, 100},
                      ThinLinesCase{"WideRgb32", QImage::Format_RGB32, 60, 60, 100},
                      ThinLinesCase{"ShortPremultiplied", QImage::Format_ARGB32_Premultiplied, 4,
                                    20, 300}),
    [](const ::testing::TestParamInfo<ThinLinesCase>& info) {
        // Names each instance after its case.
        return std::string(info.param.name);
    });

// Where the result could differ the painter draws: a clip, a wide or translucent pen.
TEST(ThinLinesFallbackTest, ClippedWideAndTranslucentLinesAreThePainters)
{
    // Each setup is applied to both painters after a one-pixel blue pen, over the same three
    // lines. A clip, a 2-pixel pen, a translucent pen, a dotted pen and a translation must each
    // give the same image from DrawThinLines as from drawLines.
    const std::vector<QLine> lines = {QLine(10, 10, 40, 25), QLine(20, 5, 22, 40),
                                      QLine(35, 30, 5, 12)};
    const std::vector<std::function<void(QPainter&)>> setups = {
        [](QPainter& p) { p.setClipRect(QRect(15, 8, 20, 20)); },
        [](QPainter& p) { p.setPen(QPen(Qt::blue, 2)); },
        [](QPainter& p) { p.setPen(QPen(QColor(0, 0, 255, 100), 1)); },
        [](QPainter& p) { p.setPen(QPen(Qt::blue, 1, Qt::DotLine)); },
        [](QPainter& p) { p.translate(3, 2); },
    };
    for (size_t s = 0; s < setups.size(); ++s) {
        QImage direct(50, 50, QImage::Format_RGB32);
        direct.fill(Qt::white);
        QImage reference = direct.copy();
        {
            // The painter goes out of scope at the closing brace, so its drawing is finished
            // before the images are compared.
            QPainter p(&direct);
            p.setPen(QPen(Qt::blue, 1));
            setups[s](p);
            display::DrawThinLines(p, lines.data(), int(lines.size()));
        }
        {
            QPainter p(&reference);
            p.setPen(QPen(Qt::blue, 1));
            setups[s](p);
            p.drawLines(lines.data(), int(lines.size()));
        }
        EXPECT_EQ(direct, reference) << s;
    }
}

} // namespace
