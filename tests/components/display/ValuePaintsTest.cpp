// A control that shows a stream of values schedules its paint: the values of one turn of
// the event loop cost one paint of the window, never one each.

#include "DisplayTestSupport.h"

#include "components/display/DigitalMeter.h"
#include "components/display/LEDDisplay.h"
#include "components/display/LEDMeter.h"
#include "support/EventWait.h"
#include "support/PaintCounter.h"

#include <QPaintEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace display;

namespace {

using testing_support::PaintCounter;

struct ValueCase
{
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<void(QWidget*, int)> show; // shows the value number n
};

const ValueCase kCases[] = {
    {"LEDDisplay", [](QWidget* p) { return new TLEDDisplay(p); },
     [](QWidget* w, int n) { static_cast<TLEDDisplay*>(w)->SetValue(n + 0.5); }},
    {"LEDMeter", [](QWidget* p) { return new TLEDMeter(p); },
     [](QWidget* w, int n) { static_cast<TLEDMeter*>(w)->SetPosition(n + 1); }},
    {"DigitalMeter", [](QWidget* p) { return new TDigitalMeter(p); },
     [](QWidget* w, int n) { static_cast<TDigitalMeter*>(w)->SetValue(n + 0.25); }},
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValuePaints : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(ValuePaints, ManyValuesInOneTurnCostOnePaint)
{
    QWidget form;
    form.resize(300, 100);
    QWidget* control = GetParam().make(&form);
    PaintCounter counter;
    control->installEventFilter(&counter);
    form.show();
    // The first show's paint (late on a loaded machine), and any that follow it.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return counter.paints > 0; }));
    displaytest::Wait(50);
    counter.paints = 0;

    for (int n = 0; n < 20; ++n)
        GetParam().show(control, n);
    EXPECT_EQ(counter.paints, 0); // nothing drawn while the values come
    EXPECT_TRUE(testing_support::WaitUntil([&] { return counter.paints > 0; }));
    displaytest::Wait(50); // no second paint follows
    EXPECT_EQ(counter.paints, 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, ValuePaints, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
