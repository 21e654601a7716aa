// Components given the extreme values a caller may pass (the integer limits, a large
// negative size, and for doubles NaN and the infinities): each keeps only what it can
// draw, and a paint does an amount of work bounded by the control's size, not by the
// value. The sanitizer build runs this table too, where an overflow would show.
#include "components/display/ArcScaleMeter.h"
#include "components/display/ConvolvingPanel.h"
#include "components/display/LEDDisplay.h"
#include "components/display/RectScaleGeometry.h"
#include "components/display/RoundButton.h"
#include "components/display/RoundButtonLook.h"
#include "components/display/Shape3D.h"
#include "components/display/Shape3DGeometry.h"
#include "components/display/SpinEdit.h"
#include "components/display/SpinValue.h"

#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace display;

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const int kIntExtremes[] = {kIntMin, kIntMax, -100000, 100000, -1, 0};
const double kDoubleExtremes[] = {kIntMin, kIntMax, -100000, kNaN, kInf, -kInf, 1e308, -1e308};

// The widget's paint recorded as drawing commands: their size in bytes grows with the work
// a paint does. A widget the size of these controls needs far below a megabyte.
qint64 RecordedPaintBytes(QWidget& widget)
{
    QPicture picture;
    {
        QPainter painter(&picture);
        widget.render(&painter);
    }
    return picture.size();
}
constexpr qint64 kBoundedPaintBytes = 4 << 20;

struct IntProperty
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget&, int)> set;
    std::function<int(QWidget&)> get;
    int least, most; // what the property may hold after any value
};

template <typename W> std::function<std::unique_ptr<QWidget>()> Make(int width, int height)
{
    return [width, height] {
        auto widget = std::make_unique<W>();
        widget->resize(width, height);
        return widget;
    };
}

template <typename W> W& As(QWidget& widget)
{
    return static_cast<W&>(widget);
}

constexpr int kLongest = QWIDGETSIZE_MAX; // no control is wider or higher
constexpr int kFarthest = int(kMaxScaleCoordinate);

const IntProperty kIntProperties[] = {
    {"TRoundButton.EdgeWidth", Make<TRoundButton>(48, 48),
     [](QWidget& w, int v) { As<TRoundButton>(w).SetEdgeWidth(v); },
     [](QWidget& w) { return As<TRoundButton>(w).EdgeWidth(); }, -kLongest, kLongest},
    {"TShape3D.EdgeWidth", Make<TShape3D>(100, 60),
     [](QWidget& w, int v) { As<TShape3D>(w).SetEdgeWidth(v); },
     [](QWidget& w) { return As<TShape3D>(w).EdgeWidth(); }, -kLongest, kLongest},
    {"TLEDDisplay.NumDigits", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetNumDigits(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).NumDigits(); }, 1, kMaxLEDDigits},
    {"TConvolvingPanel.BevelWidth", Make<TConvolvingPanel>(200, 120),
     [](QWidget& w, int v) { As<TConvolvingPanel>(w).SetBevelWidth(v); },
     [](QWidget& w) { return As<TConvolvingPanel>(w).BevelWidth(); }, 0, kLongest / 2},
    {"TArcScaleMeter.ScaleExtRad", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetScaleExtRad(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ScaleIntRad(); }, -kFarthest, kFarthest},
    {"TArcScaleMeter.ScaleIntRad", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetScaleIntRad(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ScaleExtRad(); }, -kFarthest, kFarthest},
    {"TArcScaleMeter.ScaleWidth", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetScaleWidth(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ScaleIntRad(); }, -kFarthest, kFarthest},
    {"TLEDDisplay.DigitWidth", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetDigitWidth(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).DigitWidth(); }, 0, kMaxLEDDigitSize},
    {"TLEDDisplay.DigitHeight", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetDigitHeight(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).DigitHeight(); }, 0, kMaxLEDDigitSize},
    {"TLEDDisplay.DigitLineWidth", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetDigitLineWidth(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).DigitLineWidth(); }, 0, kMaxLEDDigitSize},
    {"TLEDDisplay.BorderWidth", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetBorderWidth(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).BorderWidth(); }, 1, kMaxLEDLength},
    {"TLEDDisplay.LeftMargin", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetLeftMargin(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).LeftMargin(); }, -kMaxLEDLength, kMaxLEDLength},
    {"TLEDDisplay.RightMargin", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetRightMargin(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).RightMargin(); }, -kMaxLEDLength, kMaxLEDLength},
    {"TLEDDisplay.TopMargin", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetTopMargin(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).TopMargin(); }, -kMaxLEDLength, kMaxLEDLength},
    {"TLEDDisplay.FractionDigits", Make<TLEDDisplay>(168, 36),
     [](QWidget& w, int v) { As<TLEDDisplay>(w).SetFractionDigits(v); },
     [](QWidget& w) { return As<TLEDDisplay>(w).FractionDigits(); }, 0, 5},
    {"TArcScaleMeter.ScaleCenterX", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetScaleCenterX(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ScaleCenterX(); }, kIntMin, kIntMax},
    {"TArcScaleMeter.ScaleBegin", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetScaleBegin(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ScaleBegin(); }, kIntMin, kIntMax},
    {"TArcScaleMeter.ArrowLength", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetArrowLength(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ArrowLength(); }, kIntMin, kIntMax},
    {"TArcScaleMeter.ArrowWidth", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetArrowWidth(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ArrowWidth(); }, kIntMin, kIntMax},
    {"TArcScaleMeter.LongCutLength", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetLongCutLength(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).LongCutLength(); }, kIntMin, kIntMax},
    {"TArcScaleMeter.ShortCutLength", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetShortCutLength(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).ShortCutLength(); }, kIntMin, kIntMax},
    {"TArcScaleMeter.MarkCutLength", Make<TArcScaleMeter>(185, 185),
     [](QWidget& w, int v) { As<TArcScaleMeter>(w).SetMarkCutLength(v); },
     [](QWidget& w) { return As<TArcScaleMeter>(w).MarkCutLength(); }, kIntMin, kIntMax},
};

TEST(HostileValues, IntPropertiesKeepWhatTheyCanDrawAndPaintBoundedWork)
{
    for (const IntProperty& property : kIntProperties) {
        for (const int value : kIntExtremes) {
            SCOPED_TRACE(std::string(property.name) + " = " + std::to_string(value));
            const std::unique_ptr<QWidget> widget = property.make();
            property.set(*widget, value);
            const int held = property.get(*widget);
            EXPECT_GE(held, property.least);
            EXPECT_LE(held, property.most);
            EXPECT_LT(RecordedPaintBytes(*widget), kBoundedPaintBytes);
            // A second extreme on top of the first, as a property sheet may set them.
            property.set(*widget, value == kIntMin ? kIntMax : kIntMin);
            EXPECT_LT(RecordedPaintBytes(*widget), kBoundedPaintBytes);
        }
    }
}

// The bands of a round button and a 3-D shape: a count set by the control's size, however
// far the edge reaches out or in.
TEST(HostileValues, BandCountsFollowTheControlNotTheEdge)
{
    for (const int edge : kIntExtremes) {
        SCOPED_TRACE(edge);
        RoundButtonColors colors;
        colors.EdgeWidth = std::clamp(edge, -kLongest, kLongest);
        for (const TButtonState state : {bsUp, bsDown})
            EXPECT_LE(LayoutRoundButton(colors, state, 48, 48).bands.size(), 2u * (48 + 48) + 2);
        const int shapeEdge = std::clamp(edge, -kLongest, kLongest);
        EXPECT_LE(LayoutShape3D(stSphere, 100, 60, 1, shapeEdge).bands.size(), 2u * (100 + 60) + 2);
    }
}

// A spin edit keeps a value it can show and read back: a NaN is refused, an infinity is
// clamped into the bounds or, without bounds, refused; its text never becomes one that
// the next read reports as "не является числом".
TEST(HostileValues, SpinEditHoldsOnlyNumbersItCanReadBack)
{
    struct Bounds
    {
        double min, max;
    };
    for (const Bounds bounds : {Bounds{0, 0}, Bounds{1, 247}, Bounds{-kInf, kInf}}) {
        for (const double value : kDoubleExtremes) {
            SCOPED_TRACE(std::to_string(bounds.min) + ".." + std::to_string(bounds.max) + " <- " +
                         std::to_string(value));
            TSpinEdit edit;
            edit.SetDecimalSeparator(QLatin1Char('.'));
            int errors = 0;
            edit.SetErrorReporter([&](const QString&, const QString&) { ++errors; });
            edit.SetMinValue(bounds.min);
            edit.SetMaxValue(bounds.max);
            edit.SetValue(12);
            edit.SetValue(value);
            const double held = edit.Value();
            EXPECT_TRUE(std::isfinite(held)) << edit.text().toStdString();
            EXPECT_EQ(errors, 0) << edit.text().toStdString();
            if (std::isnan(value)) {
                EXPECT_EQ(held, 12) << "refused";
            } else if (bounds.min == 1) {
                EXPECT_EQ(held, std::clamp(value, bounds.min, bounds.max)) << "clamped";
            }

            // Extreme steps from an extreme value.
            edit.SetIncrement(value);
            edit.UpClick(&edit);
            edit.DownClick(&edit);
            EXPECT_TRUE(std::isfinite(edit.Value())) << edit.text().toStdString();
            EXPECT_EQ(errors, 0) << edit.text().toStdString();
        }
    }
}

} // namespace
