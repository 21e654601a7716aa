// The warning panel over a view, and its image blinking as a TBlinkImage: once a second,
// lit half the time.

#include "components/display/BlinkImage.h"
#include "components/display/LEDDisplay.h"
#include "support/EventWait.h"
#include "workstation/ui/WarningPanel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace ws {
namespace {

TEST(WarningPanelBlink, ImageBlinksOnceASecondLitHalfOfIt)
{
    TWarningPanel panel;
    display::TBlinkImage* image = panel.WarningImage();
    EXPECT_EQ(image->objectName(), "WarningImage");
    EXPECT_DOUBLE_EQ(image->Speed(), 60.0);
    EXPECT_DOUBLE_EQ(image->Period(), 1.0);
    EXPECT_DOUBLE_EQ(image->PulseRelation(), 2.0);
    EXPECT_EQ(image->BlinkType(), display::btAll);

    panel.ShowView({true, true, true, 1, true});
    ASSERT_TRUE(image->Active());
    EXPECT_FALSE(image->isHidden());
    std::string seen;
    for (int i = 0; i < 40; ++i) {
        image->Tick(); // one 50 ms frame
        seen += image->isHidden() ? '.' : '#';
    }
    EXPECT_EQ(seen, "#########..........##########..........#");

    // A new signal while it blinks does not restart the blink.
    const double phase = image->Phase();
    panel.ShowView({true, true, true, 2, true});
    EXPECT_EQ(image->Phase(), phase);
}

TEST(WarningPanelBlink, AcknowledgedImageStandsStillAndLit)
{
    TWarningPanel panel;
    display::TBlinkImage* image = panel.WarningImage();
    panel.ShowView({true, true, true, 1, true});
    for (int i = 0; i < 12; ++i)
        image->Tick();
    ASSERT_TRUE(image->isHidden()); // caught dark

    panel.ShowView({true, true, false, 0, false}); // conditions remain
    EXPECT_FALSE(image->Active());
    EXPECT_FALSE(image->isHidden());
    EXPECT_TRUE(panel.ImageLit());

    panel.ShowView({true, false, false, 0, false}); // a still panel without the image
    EXPECT_TRUE(image->isHidden());
    panel.ShowView({});
    EXPECT_TRUE(panel.isHidden());
}

TEST(WarningPanelBlink, ImageSitsLeftOfTheCounter)
{
    TWarningPanel panel;
    panel.ShowView({true, true, false, 3, true});
    panel.adjustSize();
    EXPECT_EQ(panel.WarningImage()->geometry(), QRect(4, 4, 32, 32));
    EXPECT_GE(panel.UAC()->x(), 40);
    const QImage shot = panel.WarningImage()->RenderImage();
    EXPECT_EQ(shot.pixelColor(10, 26).red(), 255); // the red triangle
}

TEST(WarningPanel, ShowsTheViewAndAsksForAcknowledgement)
{
    TWarningPanel panel;
    EXPECT_TRUE(panel.isHidden());
    panel.ShowView({true, true, true, 2, true});
    EXPECT_FALSE(panel.isHidden());
    EXPECT_FALSE(panel.WarningImage()->isHidden());
    EXPECT_EQ(panel.UAC()->Value(), 2);
    EXPECT_TRUE(panel.UAC()->Active());
    EXPECT_EQ(panel.UAC()->NumDigits(), 3);

    const bool litBefore = panel.ImageLit();
    // Blinking: the image goes dark after about kBlinkIntervalMs (waited for generously,
    // as a loaded machine delays the image's timer).
    EXPECT_TRUE(testing_support::WaitUntil([&] { return panel.ImageLit() != litBefore; },
                                           10 * TWarningPanel::kBlinkIntervalMs));

    int asked = 0;
    QObject::connect(&panel, &TWarningPanel::AcknowledgeRequested, [&] { ++asked; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel.WarningImage(), &press);
    EXPECT_EQ(asked, 1);

    panel.ShowView({true, true, false, 0, false}); // acknowledged, conditions remain
    EXPECT_TRUE(panel.ImageLit());
    EXPECT_FALSE(panel.UAC()->Active());
    panel.ShowView({});
    EXPECT_TRUE(panel.isHidden());
}

} // namespace
} // namespace ws
