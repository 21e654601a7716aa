// The read-out strip's colours and scrolling; help contexts up the parents.

#include "workstation/model/HelpContexts.h"
#include "workstation/model/LEDStripRules.h"
#include "workstation/model/PlantObject.h"

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// With limits -15 and 35, a maximum above 35 or below -15 changes the colour, and 35 itself is
// normal. The values -128 and -127.6 stay normal rather than counting as below the minimum.
TEST(LEDStripRulesTest, ColourFollowsTheLimits)
{
    WorkstationSettings settings;
    PlantModel model(settings);
    PlantObject o(model);
    o.SetTMIN(-15);
    o.SetTMAX(35);
    const struct
    {
        double max;
        uint32_t colour;
    } cases[] = {{36.0, kLEDAboveTMAXColor},  {35.0, kLEDNormalColor},   {20.0, kLEDNormalColor},
                 {-16.0, kLEDBelowTMINColor}, {-128.0, kLEDNormalColor}, {-127.6, kLEDNormalColor}};
    for (const auto& c : cases) {
        o.SetMaxTemp(c.max);
        EXPECT_EQ(LEDDisplayColor(o), c.colour) << c.max;
    }
}

// Small values, negative values and 1023 all give a start of 0. Scrolling up from 25 starts at 15,
// and scrolling down from 40 starts at 41.
TEST(LEDStripRulesTest, ScrollStarts)
{
    EXPECT_EQ(LEDScrollUpStart(7), 0);
    EXPECT_EQ(LEDScrollUpStart(-1), 0);
    EXPECT_EQ(LEDScrollUpStart(25), 15);
    EXPECT_EQ(LEDScrollDownStart(1023), 0);
    EXPECT_EQ(LEDScrollDownStart(-1), 0);
    EXPECT_EQ(LEDScrollDownStart(40), 41);
}

// FindHelpContext walks up from the object through its QObject parents and returns the first
// context set. It returns 0 when none is set or the object is null, and the panel's own context
// wins over the form's.
TEST(HelpContextsTest, TheNearestContextUpThroughTheParents)
{
    QObject form;
    QObject panel(&form);
    QObject edit(&panel);
    EXPECT_EQ(FindHelpContext(&edit), 0);
    SetHelpContext(&form, HelpContext::kForm);
    EXPECT_EQ(FindHelpContext(&edit), HelpContext::kForm);
    SetHelpContext(&panel, HelpContext::kSetpointsPanel);
    EXPECT_EQ(FindHelpContext(&edit), 165);
    EXPECT_EQ(FindHelpContext(nullptr), 0);
    // The topic file is named after the context number.
    EXPECT_TRUE(HelpTopicPath("/x/help", 165).endsWith("help/165.html"));
}

} // namespace
