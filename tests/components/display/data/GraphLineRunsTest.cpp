// A curve's segments joined into vertical runs draw the same pixels as the segments one
// by one: random walks of a curve denser than the plot's columns, drawn both ways.

#include "components/display/data/GraphLineRuns.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <random>
#include <vector>

using display::AppendLineRun;

namespace {

QImage Draw(const std::vector<QLine>& lines)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0, 0, 255), 1, Qt::SolidLine));
    painter.drawLines(lines.data(), int(lines.size()));
    return image;
}

TEST(GraphLineRuns, JoinedRunsDrawTheSamePixelsWithFewerLines)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // Mostly a step within the column, sometimes to the next; now and then a jump.
        std::uniform_int_distribution<int> dx(0, 2), dy(-4, 4), jump(0, 15);
        std::vector<QLine> raw, joined;
        QPoint at(5, 60);
        for (int k = 0; k < 300 && at.x() < 115; ++k) {
            QPoint next(at.x() + (dx(random) == 2 ? 1 : 0), at.y() + dy(random));
            if (jump(random) == 0)
                next.setY(5 + int(random() % 110));
            next.setY(std::clamp(next.y(), 0, 119));
            raw.emplace_back(at, next);
            AppendLineRun(joined, QLine(at, next));
            at = next;
        }
        ASSERT_EQ(Draw(joined), Draw(raw)) << "seed " << seed;
        EXPECT_LT(joined.size(), raw.size()) << "seed " << seed;
    }
}

TEST(GraphLineRuns, OnlyContinuingSegmentsOfOneColumnJoin)
{
    struct Case
    {
        const char* what;
        std::vector<QLine> add;
        size_t lines;
    } cases[] = {
        {"down then further down", {QLine(3, 1, 3, 4), QLine(3, 4, 3, 9)}, 1},
        {"down then back up past the start", {QLine(3, 5, 3, 8), QLine(3, 8, 3, 2)}, 1},
        {"down then back up inside the run", {QLine(3, 5, 3, 8), QLine(3, 8, 3, 6)}, 2},
        {"a point where the run ends", {QLine(3, 5, 3, 8), QLine(3, 8, 3, 8)}, 1},
        {"the next column", {QLine(3, 5, 3, 8), QLine(3, 8, 4, 8)}, 2},
        {"not where the last ended", {QLine(3, 5, 3, 8), QLine(3, 9, 3, 12)}, 2},
    };
    for (const Case& c : cases) {
        std::vector<QLine> lines;
        for (const QLine& l : c.add)
            AppendLineRun(lines, l);
        EXPECT_EQ(lines.size(), c.lines) << c.what;
        EXPECT_EQ(lines.back().p2(), c.add.back().p2()) << c.what;
    }
}

} // namespace
