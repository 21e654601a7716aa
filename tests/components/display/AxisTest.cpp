/*
 * Tests for how an axis plans its marks: positions, labels and the density rules for argument and
 * function axes, built from plain input structs with no widget. A second group uses a TAxis taken
 * from a live TCustomGraph to check the defaults, the scale band width, refused settings, which
 * settings Assign copies, and how labels are scaled. The Values helper reduces a mark list to its
 * values, optionally keeping only labelled marks, so whole plans can be compared as vectors.
 */
#include "components/display/Axis.h"
#include "components/display/CustomGraph.h"

#include <gtest/gtest.h>

using namespace display;

namespace {

std::vector<double> Values(const std::vector<AxisMark>& marks, bool labelledOnly = false)
{
    std::vector<double> values;
    for (const AxisMark& m : marks)
        if (!labelledOnly || m.Labelled)
            values.push_back(m.Value);
    return values;
}

// Every argument case uses a plot starting at x 10 and labels on each line, so only the view,
// step, calibration and width vary.
ArgAxisInput ArgInput(double viewLeft, double step, double calibrX, int width)
{
    ArgAxisInput in;
    in.ViewLeft = viewLeft;
    in.Step = step;
    in.CalibrX = calibrX;
    in.ClientWidth = width;
    in.PlotLeft = 10;
    in.Density = sdEachLine;
    return in;
}

TEST(AxisMarksTest, ArgumentMarksForRangesAndSteps)
{
    struct Case
    {
        double viewLeft, step, calibrX;
        int width;
        std::vector<double> values;
        std::vector<int> xs;
    };
    // A mark's position is PlotLeft plus its distance from the view's left edge divided by
    // CalibrX, rounded. For example, view 10.4 at 0.5 per pixel puts 10 at 10 - 0.8, giving 9, and
    // 20 at 10 + 19.2, giving 29. A mark less than a pixel left of the view is kept; at 10.5 it is
    // a full pixel left and is dropped.
    const Case cases[] = {
        {0, 10, 1, 40, {0, 10, 20, 30, 40}, {10, 20, 30, 40, 50}},
        {5, 10, 1, 30, {10, 20, 30, 40}, {15, 25, 35, 45}},
        {10.4, 10, 0.5, 20, {10, 20}, {9, 29}},  // 0.4 left of the view: kept
        {10.5, 10, 0.5, 20, {20, 30}, {29, 49}}, // a pixel left: dropped
        {0, 0.1, 0.01, 30, {0, 0.1, 0.2, 0.3}, {10, 20, 30, 40}},
        {-25, 10, 1, 30, {-20, -10, 0, 10}, {15, 25, 35, 45}},
    };
    for (const Case& c : cases) {
        const auto marks = PlanArgAxisMarks(ArgInput(c.viewLeft, c.step, c.calibrX, c.width));
        ASSERT_EQ(marks.size(), c.values.size()) << c.viewLeft << " " << c.step;
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_NEAR(marks[i].Value, c.values[i], 1e-9);
            // Positions are exact integers, while values are compared with a tolerance because
            // they are computed floating values.
            EXPECT_EQ(marks[i].Pos, c.xs[i]) << c.viewLeft << " mark " << i;
        }
    }
}

TEST(AxisMarksTest, LastMarkIsNotLostToRounding)
{
    // Accumulating 0.1 thirty times overshoots 3.0; first + k x step does not.
    const auto marks = PlanArgAxisMarks(ArgInput(0, 0.1, 0.01, 300));
    // From 0 to 3.0 in steps of 0.1 there are 31 marks. The last sits at 10 + 3.0 / 0.01 = 310.
    ASSERT_EQ(marks.size(), 31u);
    EXPECT_NEAR(marks.back().Value, 3.0, 1e-12);
    EXPECT_EQ(marks.back().Pos, 310);
}

TEST(AxisMarksTest, UnusableStepGivesNoMarks)
{
    // A zero or negative step must give an empty plan instead of looping forever.
    EXPECT_TRUE(PlanArgAxisMarks(ArgInput(0, 0, 1, 100)).empty());
    EXPECT_TRUE(PlanArgAxisMarks(ArgInput(0, -5, 1, 100)).empty());
}

TEST(AxisMarksTest, AutoDensityThreshold)
{
    // Auto picks over-line density while its first count does not exceed the second, here 27
    // against 27. At 28 it switches to each line. An explicit density is returned unchanged.
    EXPECT_EQ(EffectiveDensity(sdAuto, 27, 27), sdOverLine);
    EXPECT_EQ(EffectiveDensity(sdAuto, 28, 27), sdEachLine);
    EXPECT_EQ(EffectiveDensity(sdOverLine, 100, 27), sdOverLine);
}

TEST(AxisMarksTest, EachLineLeavesOnlyTheAngleMarkUnlabelled)
{
    const auto marks = PlanArgAxisMarks(ArgInput(0, 10, 1, 40));
    // With each line labelled, only the angle mark at the view's origin, value 0, stays
    // unlabelled.
    EXPECT_EQ(Values(marks, true), (std::vector<double>{10, 20, 30, 40}));
}

TEST(AxisMarksTest, OverLineLabelsStayOnTheirValuesWhileScrolling)
{
    // Counted from the axis begin, the labels stay on odd multiples of the step (10, 30, ...)
    // however far the view has scrolled.
    for (double left : {0.0, 10.0, 20.0, 30.0}) {
        ArgAxisInput in = ArgInput(left, 10, 1, 40);
        in.Density = sdOverLine;
        in.Order = moFromAxisBegin;
        for (double v : Values(PlanArgAxisMarks(in), true))
            EXPECT_EQ(static_cast<int>(v / 10) % 2, 1) << "view at " << left << " labels " << v;
    }
    // Counted from the frame the labels move to the other marks.
    ArgAxisInput in = ArgInput(10, 10, 1, 40);
    in.Density = sdOverLine;
    in.Order = moFromFrameLeft;
    // Counted from the frame, the first mark in view takes the unlabelled slot. At view 10 that is
    // mark 10, so 20 and 40 get the labels.
    EXPECT_EQ(Values(PlanArgAxisMarks(in), true), (std::vector<double>{20, 40}));
}

TEST(AxisMarksTest, FunctionMarksBelowThePlotAreSkippedWithoutChangingTheLabels)
{
    FuncAxisInput in;
    in.View.CalibrY = 1;
    in.View.FrameMargin = 0;
    // With CalibrY 1 and 101 rows, row 100 is the bottom of the view, which shows -20. Each value
    // unit is one row up.
    in.View.ClientHeight = 101;
    in.View.DrawingRect = {20, 0, 200, 100};
    in.View.BaseValue = -20; // the bottom of the view shows -20
    in.View.VertMax = 0;
    in.Step = 10;
    in.MinFunc = -20;
    in.MaxFunc = 60;
    in.ClientHeight = 101;
    in.Density = sdOverLine;
    in.Order = moFromFrameLeft;
    // First mark: trunc(max(-30, -20) / 10) x 10 = -20, at the bottom row.
    const auto marks = PlanFuncAxisMarks(in);
    // The plan runs one step past MaxFunc to 70. Counting from the frame, -20 takes the unlabelled
    // slot and the labels fall on every other mark from -10.
    EXPECT_EQ(Values(marks), (std::vector<double>{-20, -10, 0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(marks.front().Pos, 100);
    EXPECT_EQ(Values(marks, true), (std::vector<double>{-10, 10, 30, 50, 70}));

    // With the view bottom at 15 the first mark (10) lies below the plot: it is skipped
    // and the alternation starts at 20.
    in.View.BaseValue = 15;
    in.MinFunc = 15;
    in.MaxFunc = 95;
    const auto shifted = PlanFuncAxisMarks(in);
    ASSERT_GE(shifted.size(), 2u);
    // As -20 did in the first plan, the first kept mark, 20, takes the unlabelled slot, and the
    // labels move to 30, 50, ... instead of staying where 10 would have set them.
    EXPECT_EQ(shifted.front().Value, 20);
    EXPECT_FALSE(shifted[0].Labelled);
    EXPECT_TRUE(shifted[1].Labelled);
}

class AxisTest : public ::testing::Test
{
protected:
    TCustomGraph graph;
    // The axis under test is the graph's own function axis. Width changes are therefore seen in
    // the graph's DrawingRect as well.
    TAxis& axis = *graph.FuncAxis();
};

// A free-standing axis starts hidden and without a scale, so it takes no band width.
TEST_F(AxisTest, NewAxisHasNoBand)
{
    TAxis fresh(&graph);
    EXPECT_FALSE(fresh.Visible());
    EXPECT_FALSE(fresh.ShowScale());
    EXPECT_EQ(fresh.GetScaleWidth(), 0);
    EXPECT_EQ(fresh.Step(), 10);
    EXPECT_EQ(fresh.Spacing(), 2);
    EXPECT_TRUE(fresh.FontScale()->Font().bold());
}

TEST_F(AxisTest, FunctionBandFromTheWidestLabelEstimate)
{
    QFont font = axis.FontScale()->Font();
    font.setPixelSize(12);
    axis.FontScale()->SetFont(font);
    axis.FontScale()->SetPrecision(4);
    axis.SetCutLength(5);
    axis.SetShowScale(true);
    axis.SetVisible(true);
    EXPECT_EQ(axis.TextHeight(), 12);
    // The band is estimated from the precision times the pixel size times 0.57. That gives
    // round(27.36) = 27, plus the fixed extra of 2 and the cut length of 5.
    EXPECT_EQ(axis.GetScaleWidth(), 34); // round(4 x 12 x 0.57) + 2 + 5
    EXPECT_EQ(graph.DrawingRect().Left, graph.FrameMargin() + 34);
    // A set ScaleBarWidth replaces the estimate outright, and the plot's left edge moves with it.
    axis.SetScaleBarWidth(50);
    EXPECT_EQ(axis.GetScaleWidth(), 50);
    EXPECT_EQ(graph.DrawingRect().Left, graph.FrameMargin() + 50);
}

TEST_F(AxisTest, NonPositiveStepAndCalibrationAreRefused)
{
    axis.SetStep(5);
    // Zero, negative and NaN are all refused for both step and calibration. The last good step (5)
    // and the default calibration (1) remain.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        axis.SetStep(bad);
        axis.SetCalibrScale(bad);
    }
    EXPECT_EQ(axis.Step(), 5);
    EXPECT_EQ(axis.CalibrScale(), 1);
}

TEST_F(AxisTest, AssignCopiesOnlyTheSharedSettings)
{
    TAxis source(&graph);
    source.SetColor(0x123456);
    source.FontScale()->SetColor(0x00FF00);
    source.SetShowAngleMark(true);
    source.SetShowScale(true);
    source.SetStep(25);
    source.SetVisible(true);
    source.SetCalibrScale(3);
    source.SetCutLength(7);
    source.SetSpacing(9);
    source.SetScaleBarWidth(40);
    source.SetScaleBarColor(0x0000FF);
    source.SetScaleDensity(sdOverLine);
    source.SetMarkingOrder(moFromFrameLeft);
    source.SetStyle(Qt::DotLine);

    TAxis target(&graph);
    // Assign copies colour, scale font colour, angle mark, scale visibility, step and visibility
    // only. Calibration, cut length, spacing, bar width and colour, density, order and line style
    // stay at the target's defaults.
    target.Assign(source);
    EXPECT_EQ(target.Color(), 0x123456);
    EXPECT_EQ(target.FontScale()->Color(), 0x00FF00);
    EXPECT_TRUE(target.ShowAngleMark());
    EXPECT_TRUE(target.ShowScale());
    EXPECT_EQ(target.Step(), 25);
    EXPECT_TRUE(target.Visible());
    EXPECT_EQ(target.CalibrScale(), 1);
    EXPECT_EQ(target.CutLength(), 0);
    EXPECT_EQ(target.Spacing(), 2);
    EXPECT_EQ(target.ScaleBarWidth(), 0);
    EXPECT_NE(target.ScaleBarColor(), 0x0000FF);
    EXPECT_EQ(target.ScaleDensity(), sdAuto);
    EXPECT_EQ(target.MarkingOrder(), moFromAxisBegin);
    EXPECT_EQ(target.Style(), Qt::SolidLine);
}

TEST_F(AxisTest, LabelsAreDividedByTheCalibration)
{
    axis.FontScale()->SetFloatFormat(efFixed);
    axis.FontScale()->SetDigits(1);
    axis.SetCalibrScale(10);
    // Labels show the value divided by the calibration scale: 125 / 10 = 12.5, formatted by the
    // scale font's own String.
    EXPECT_EQ(axis.Label(125), axis.FontScale()->String(12.5));
}

} // namespace
