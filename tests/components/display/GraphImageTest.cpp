// A panel of dense curves drawn by the graph against a reference rendering: the same
// picture with no values, and on it every segment (or point) drawn by itself through
// QPainter, the children first and each curve in its own order. The graph batches its
// segments however it likes; the pixels must be these.
#include "components/display/CustomGraph.h"
#include "utils/gui/ColorNumber.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace display;

namespace {

// Curves hold 1920 values at indices 0..1919. SetParmArg in SetUp spans exactly this range with
// step 1, so each argument is an integer index.
constexpr int kImagePoints = 1920;

// The values and style of one curve. The same flags choose the TCustomGraph settings in SetUp and
// the pen DrawReferenceCurve uses, so both renderings stay alike.
struct ImageCurve
{
    std::vector<double> values;
    int color;
    bool dashed = false;
    bool bold = false;
    bool limits = false; // warn below 18 and above 30, alarm below 14 and above 34
};

// One instantiation. joined goes to SetApproximate, and calibrX is set on the top graph only.
struct ImageCase
{
    const char* name;
    bool joined;
    double calibrX; // arguments per pixel
};

// Curve c swings by 8 around 20 + 10c. Curve 0 spans 12..28, so it crosses its 14 and 18 limits.
// Curve 3 adds a fast ripple of ±3, which makes neighbouring segments zigzag.
std::vector<ImageCurve> DenseCurves()
{
    std::vector<ImageCurve> curves(4);
    for (int c = 0; c < 4; ++c) {
        curves[c].values.resize(kImagePoints);
        for (int i = 0; i < kImagePoints; ++i)
            curves[c].values[i] = 20 + 10 * c + 8 * std::sin(i / (40.0 + 7 * c)) +
                                  (c == 3 ? 3 * std::sin(i * 1.7) : 0.0);
    }
    curves[0].color = 0xFF0000;
    curves[0].limits = true;
    curves[1].color = 0x00A000;
    curves[1].dashed = true;
    curves[2].color = 0x0000FF;
    curves[2].bold = true;
    curves[3].color = 0x804020;
    // A gap, and a point standing alone after it.
    for (int i = 700; i < 760; ++i)
        curves[3].values[i] = kGraphNoValue;
    // Indices 760 and 761 keep their values between the empty stretches 700..759 and 762.
    curves[3].values[762] = kGraphNoValue;
    return curves;
}

// The colour the reference uses for a value. For the limited curve, 13 gives 0x0000C0, 16 or 32
// gives 0x00C0C0, and 25 keeps the curve colour. The values 14, 18, 30 and 34 themselves fall in
// the inner band.
int ValueColor(const ImageCurve& curve, double f)
{
    if (!curve.limits)
        return curve.color;
    if (f < 14 || f > 34)
        return 0x0000C0;
    if (f < 18 || f > 30)
        return 0x00C0C0;
    return curve.color;
}

class GraphImageTest : public ::testing::TestWithParam<ImageCase>
{
protected:
    // Every graph gets the same bounds and argument range. The others are parented to graph 0,
    // which alone gets the calibrations. The reference applies GetParam().calibrX to every curve,
    // so the test expects the children to follow their parent's scale.
    void SetUp() override
    {
        curves = DenseCurves();
        for (size_t c = 0; c < curves.size(); ++c) {
            auto g = std::make_unique<TCustomGraph>();
            g->SetBounds(0, 0, 1000, 400);
            g->SetParmArg(0, kImagePoints - 1, 1);
            g->SetApproximate(GetParam().joined);
            g->SetDrawColor(curves[c].color);
            if (curves[c].dashed)
                g->SetApproxiStyle(asDashLine);
            if (curves[c].bold)
                g->SetDrawWidth(dwBold);
            if (curves[c].limits) {
                g->SetDrawWarnColor(0x00C0C0);
                g->SetDrawAlarmColor(0x0000C0);
                g->SetMinNormValue(18);
                g->SetMaxNormValue(30);
                g->SetMinEdgeValue(14);
                g->SetMaxEdgeValue(34);
                g->SetShowLimitLines(true);
            }
            graphs.push_back(std::move(g));
        }
        top().SetCalibrX(GetParam().calibrX);
        top().SetCalibrY(0.15);
        for (size_t c = 1; c < graphs.size(); ++c)
            graphs[c]->SetParentGraph(&top());
    }

    TCustomGraph& top() { return *graphs[0]; }

    void ShowValues(bool shown)
    {
        for (size_t c = 0; c < graphs.size(); ++c) {
            const std::vector<double>* values = shown ? &curves[c].values : nullptr;
            // The lambda keeps a pointer into curves, so curves must outlive the graphs' paints.
            graphs[c]->SetFuncDefiner([values](double arg, double* f) {
                // Truncates the argument, so 12.7 reads index 12; arguments outside 0..1919, or no
                // values at all, give kGraphNoValue.
                const int i = static_cast<int>(arg);
                *f = values && i >= 0 && i < kImagePoints ? (*values)[i] : kGraphNoValue;
            });
        }
    }

    // Draws curve c on the reference, one QPainter call per segment or point.
    void DrawReferenceCurve(QPainter& painter, size_t c)
    {
        TCustomGraph& g = *graphs[c];
        const ImageCurve& curve = curves[c];
        const int bottom = g.DrawingRect().Bottom;
        bool previous = false;
        QPoint from;
        // The arguments in view: from the left edge, a client width of them.
        const GraphRect rect = g.DrawingRect();
        // For example, a 930-pixel client with calibrX 1919/930 gives 1919, which covers every
        // index, while calibrX 0.25 gives 232.5, which covers indices 0..232.
        const double shown = (rect.Right - rect.Left) * GetParam().calibrX;
        for (int i = 0; i < kImagePoints && i <= shown; ++i) {
            const double f = curve.values[i];
            // A missing value breaks the run, so the next valued index starts with a point rather
            // than a line.
            if (f == kGraphNoValue) {
                previous = false;
                continue;
            }
            const QPoint to = g.FuncPointToXY(i);
            // An ASSERT in a void helper returns from this helper only, not from the test.
            ASSERT_LT(to.y(), bottom); // every point above the plot's bottom edge
            const QColor color = utils::ColorFromNumber(ValueColor(curve, f));
            if (GetParam().joined && previous) {
                // Bold solid lines are 2 pixels wide; dashed lines stay 1 pixel and dotted.
                painter.setPen(QPen(color, curve.dashed || !curve.bold ? 1 : 2,
                                    curve.dashed ? Qt::DotLine : Qt::SolidLine));
                painter.drawLine(from, to);
            } else {
                // A single pixel starts a run, or marks every value when unjoined; bold adds the
                // four neighbours in a plus shape.
                painter.setPen(QPen(color, 1));
                painter.drawPoint(to);
                if (curve.bold)
                    for (const QPoint d :
                         {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
                        painter.drawPoint(to + d);
            }
            from = to;
            previous = true;
        }
    }

    std::vector<ImageCurve> curves;
    std::vector<std::unique_ptr<TCustomGraph>> graphs;
};

TEST_P(GraphImageTest, DrawsThePixelsOfItsSegmentsDrawnOneByOne)
{
    // With no values the paint gives the frame alone, which becomes the reference background.
    ShowValues(false);
    top().Paint();
    // copy() keeps this picture apart from the bitmap that the next Paint redraws.
    QImage reference = top().GraphBitmap().copy();
    ShowValues(true);
    {
        QPainter painter(&reference);
        // The children are drawn first and graph 0 last, so its curve lies on top where curves
        // cross.
        for (size_t c = 1; c < graphs.size(); ++c)
            DrawReferenceCurve(painter, c);
        DrawReferenceCurve(painter, 0);
    }
    top().Paint();
    const QImage& drawn = top().GraphBitmap();
    ASSERT_EQ(drawn.size(), reference.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != reference.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

INSTANTIATE_TEST_SUITE_P(
    Panels, GraphImageTest,
    ::testing::Values(ImageCase{"JoinedAllInView", true, (kImagePoints - 1.0) / 930},
                      ImageCase{"PointsAllInView", false, (kImagePoints - 1.0) / 930},
                      ImageCase{"JoinedOnePointAPixel", true, 1.0},
                      ImageCase{"JoinedSparse", true, 0.25}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

} // namespace
