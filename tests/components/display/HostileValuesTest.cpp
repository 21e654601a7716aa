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

// A row of the table: the component made at the given size, its setter and the getter that
// shows what it kept.
template <typename W, typename Setter, typename Getter>
IntProperty Row(const char* name, QSize size, Setter set, Getter get, int least, int most)
{
    return {name,
            [size]() -> std::unique_ptr<QWidget> {
                auto widget = std::make_unique<W>();
                widget->resize(size);
                return widget;
            },
            [set](QWidget& w, int v) { (static_cast<W&>(w).*set)(v); },
            [get](QWidget& w) { return int((static_cast<W&>(w).*get)()); },
            least,
            most};
}

constexpr int kLongest = QWIDGETSIZE_MAX; // no control is wider or higher
constexpr int kFarthest = int(kMaxScaleCoordinate);

const IntProperty kIntProperties[] = {
    Row<TRoundButton>("TRoundButton.EdgeWidth", {48, 48}, &TRoundButton::SetEdgeWidth,
                      &TRoundButton::EdgeWidth, -kLongest, kLongest),
    Row<TShape3D>("TShape3D.EdgeWidth", {100, 60}, &TShape3D::SetEdgeWidth, &TShape3D::EdgeWidth,
                  -kLongest, kLongest),
    Row<TLEDDisplay>("TLEDDisplay.NumDigits", {168, 36}, &TLEDDisplay::SetNumDigits,
                     &TLEDDisplay::NumDigits, 1, kMaxLEDDigits),
    Row<TConvolvingPanel>("TConvolvingPanel.BevelWidth", {200, 120},
                          &TConvolvingPanel::SetBevelWidth, &TConvolvingPanel::BevelWidth, 0,
                          kLongest / 2),
    Row<TArcScaleMeter>("TArcScaleMeter.ScaleExtRad", {185, 185}, &TArcScaleMeter::SetScaleExtRad,
                        &TArcScaleMeter::ScaleIntRad, -kFarthest, kFarthest),
    Row<TArcScaleMeter>("TArcScaleMeter.ScaleIntRad", {185, 185}, &TArcScaleMeter::SetScaleIntRad,
                        &TArcScaleMeter::ScaleExtRad, -kFarthest, kFarthest),
    Row<TArcScaleMeter>("TArcScaleMeter.ScaleWidth", {185, 185}, &TArcScaleMeter::SetScaleWidth,
                        &TArcScaleMeter::ScaleIntRad, -kFarthest, kFarthest),
    Row<TLEDDisplay>("TLEDDisplay.DigitWidth", {168, 36}, &TLEDDisplay::SetDigitWidth,
                     &TLEDDisplay::DigitWidth, 0, kMaxLEDDigitSize),
    Row<TLEDDisplay>("TLEDDisplay.DigitHeight", {168, 36}, &TLEDDisplay::SetDigitHeight,
                     &TLEDDisplay::DigitHeight, 0, kMaxLEDDigitSize),
    Row<TLEDDisplay>("TLEDDisplay.DigitLineWidth", {168, 36}, &TLEDDisplay::SetDigitLineWidth,
                     &TLEDDisplay::DigitLineWidth, 0, kMaxLEDDigitSize),
    Row<TLEDDisplay>("TLEDDisplay.BorderWidth", {168, 36}, &TLEDDisplay::SetBorderWidth,
                     &TLEDDisplay::BorderWidth, 1, kMaxLEDLength),
    Row<TLEDDisplay>("TLEDDisplay.LeftMargin", {168, 36}, &TLEDDisplay::SetLeftMargin,
                     &TLEDDisplay::LeftMargin, -kMaxLEDLength, kMaxLEDLength),
    Row<TLEDDisplay>("TLEDDisplay.RightMargin", {168, 36}, &TLEDDisplay::SetRightMargin,
                     &TLEDDisplay::RightMargin, -kMaxLEDLength, kMaxLEDLength),
    Row<TLEDDisplay>("TLEDDisplay.TopMargin", {168, 36}, &TLEDDisplay::SetTopMargin,
                     &TLEDDisplay::TopMargin, -kMaxLEDLength, kMaxLEDLength),
    Row<TLEDDisplay>("TLEDDisplay.FractionDigits", {168, 36}, &TLEDDisplay::SetFractionDigits,
                     &TLEDDisplay::FractionDigits, 0, 5),
    Row<TArcScaleMeter>("TArcScaleMeter.ScaleCenterX", {185, 185}, &TArcScaleMeter::SetScaleCenterX,
                        &TArcScaleMeter::ScaleCenterX, kIntMin, kIntMax),
    Row<TArcScaleMeter>("TArcScaleMeter.ScaleBegin", {185, 185}, &TArcScaleMeter::SetScaleBegin,
                        &TArcScaleMeter::ScaleBegin, kIntMin, kIntMax),
    Row<TArcScaleMeter>("TArcScaleMeter.ArrowLength", {185, 185}, &TArcScaleMeter::SetArrowLength,
                        &TArcScaleMeter::ArrowLength, kIntMin, kIntMax),
    Row<TArcScaleMeter>("TArcScaleMeter.ArrowWidth", {185, 185}, &TArcScaleMeter::SetArrowWidth,
                        &TArcScaleMeter::ArrowWidth, kIntMin, kIntMax),
    Row<TArcScaleMeter>("TArcScaleMeter.LongCutLength", {185, 185},
                        &TArcScaleMeter::SetLongCutLength, &TArcScaleMeter::LongCutLength, kIntMin,
                        kIntMax),
    Row<TArcScaleMeter>("TArcScaleMeter.ShortCutLength", {185, 185},
                        &TArcScaleMeter::SetShortCutLength, &TArcScaleMeter::ShortCutLength,
                        kIntMin, kIntMax),
    Row<TArcScaleMeter>("TArcScaleMeter.MarkCutLength", {185, 185},
                        &TArcScaleMeter::SetMarkCutLength, &TArcScaleMeter::MarkCutLength, kIntMin,
                        kIntMax),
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
