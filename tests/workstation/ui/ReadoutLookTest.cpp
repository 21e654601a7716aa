// The LED read-outs on the workstation's screens, as drawn offscreen: every one draws its
// unlit segments as faint as the clock does, so that a digit never reads as an 8.

#include "DemoPlantFormFixture.h"

#include "components/display/LEDDisplay.h"
#include "components/display/LEDTimeDisplay.h"
#include "support/LEDProbes.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/WarningPanel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using testsupport::DrawsUnlitSegments;
using testsupport::UnlitShare;

class ReadoutLook : public wstest::ShownDemoFormFixture
{
};

TEST_F(ReadoutLook, EveryReadoutsUnlitSegmentsAreAsFaintAsTheClocks)
{
    // The objects' own read-outs come on as the form is first shown.
    QCoreApplication::processEvents();
    auto* clock = form_->findChild<display::TLEDTimeDisplay*>(QStringLiteral("LEDTimeDisplay"));
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(DrawsUnlitSegments(*clock));
    const double clockShare = UnlitShare(*clock);

    // The alarm counter at 12: its blank first digit and the unlit segments of the others.
    auto* counter = form_->findChild<ws::TWarningPanel*>()->findChild<display::TLEDDisplay*>();
    ASSERT_NE(counter, nullptr);
    counter->SetValue(12);
    counter->SetActive(true);
    counter->resize(60, 32);
    EXPECT_TRUE(DrawsUnlitSegments(*counter));
    EXPECT_LE(UnlitShare(*counter), clockShare + 0.01);

    // The object map's read-outs of the first silo, and every other read-out of the three
    // screens.
    ws::PlantObject* silo = Silo(0);
    ASSERT_NE(silo, nullptr);
    map_->SetSilage(silo);
    map_->ShowMap(3);
    QCoreApplication::processEvents();
    int readouts = 0;
    for (QWidget* screen : {static_cast<QWidget*>(form_.get()), static_cast<QWidget*>(map_),
                            static_cast<QWidget*>(reports_)}) {
        for (display::TLEDDisplay* readout : screen->findChildren<display::TLEDDisplay*>()) {
            SCOPED_TRACE((readout->objectName().isEmpty() ? readout->parent()->objectName()
                                                          : readout->objectName())
                             .toStdString());
            EXPECT_EQ(readout->LEDContrast(), clock->LEDContrast());
            EXPECT_LE(UnlitShare(*readout), clockShare + 0.01);
            ++readouts;
        }
    }
    EXPECT_GE(readouts, 10);
    // The object map's own read-outs, drawn.
    for (const char* name : {"LocalLEDDisplay"}) {
        auto* readout = map_->findChild<display::TLEDDisplay*>(QString::fromLatin1(name));
        ASSERT_NE(readout, nullptr) << name;
        readout->SetValue(23.4);
        readout->SetActive(true);
        EXPECT_TRUE(DrawsUnlitSegments(*readout)) << name;
    }
}

} // namespace
