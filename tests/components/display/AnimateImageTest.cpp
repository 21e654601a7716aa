// The animated images, stepped frame by frame through Tick().

#include "components/display/BlinkImage.h"
#include "components/display/PulsImage.h"
#include "components/display/RotaryImage.h"
#include "components/display/RunImage.h"
#include "components/display/StrivingImage.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace display {
namespace {

// Rows 0 to 9 are red and rows 10 to 19 blue, so pixel (0, 0) reads red unless the picture is
// mirrored top to bottom.
QImage TwoColourPicture()
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}

// A 400 by 300 widget to own the images; declared before them in each test, it is destroyed after
// them.
struct Parent
{
    Parent() { widget.resize(400, 300); }
    QWidget widget;
};

// Step is the distance per 50 ms frame, speed over TimeBase times 0.05 s: the run image at 20
// pixels a second moves 20 / 1 × 0.05 = 1.0, the blink at 60 a minute 60 / 60 × 0.05 = 0.05 of a
// cycle. Period is TimeBase over speed, and 0 rather than infinite at speed 0.
TEST(AnimateImage, StepFollowsSpeedAndTimeBase)
{
    Parent parent;
    TRunImage run(&parent.widget);
    TBlinkImage blink(&parent.widget);
    EXPECT_EQ(run.TimeBase(), 1);
    EXPECT_EQ(blink.TimeBase(), 60);
    run.SetSpeed(20);
    EXPECT_DOUBLE_EQ(run.Step(), 1.0);
    blink.SetSpeed(60);
    EXPECT_DOUBLE_EQ(blink.Step(), 0.05);
    EXPECT_DOUBLE_EQ(blink.Period(), 1.0);
    blink.SetSpeed(0);
    EXPECT_DOUBLE_EQ(blink.Step(), 0.0);
    EXPECT_DOUBLE_EQ(blink.Period(), 0.0);

    // Each type keeps its own fixed units; the setter leaves them unchanged.
    run.SetSpeedUnits("что угодно");
    EXPECT_EQ(run.SpeedUnits(), "пикселей/сек");
    EXPECT_EQ(blink.SpeedUnits(), "миганий/мин");
    EXPECT_EQ(TRotaryImage().SpeedUnits(), "оборотов/мин");
    EXPECT_EQ(TPulsImage().SpeedUnits(), "пульсаций/мин");
}

// Activating an auto-sized image turns AutoSize off and Stretch on, and starts the 50 ms frame
// timer.
TEST(AnimateImage, ActiveRunsTheTimerAndStretchesThePicture)
{
    Parent parent;
    TBlinkImage image(&parent.widget);
    image.SetAutoSize(true);
    image.SetActive(true);
    EXPECT_TRUE(image.Timer()->isActive());
    EXPECT_EQ(image.Timer()->interval(), 50);
    EXPECT_FALSE(image.AutoSize());
    EXPECT_TRUE(image.Stretch());
    image.SetActive(false);
    EXPECT_FALSE(image.Timer()->isActive());
}

// At rest SetBounds moves the origin with the image; while active it moves only the bounds and the
// widget, and the origin keeps its x of 10.
TEST(AnimateImage, SetBoundsMovesOriginOnlyAtRest)
{
    Parent parent;
    TRunImage image(&parent.widget);
    image.SetBounds(10, 20, 30, 40);
    EXPECT_EQ(image.Origin().Left, 10);
    EXPECT_EQ(image.Bounds().Top, 20);
    image.SetActive(true);
    image.SetBounds(50, 60, 30, 40);
    EXPECT_EQ(image.Origin().Left, 10);
    EXPECT_EQ(image.Bounds().Left, 50);
    EXPECT_EQ(image.geometry(), QRect(50, 60, 30, 40));
}

// Speed is the length of the (horizontal, vertical) vector, 3 and 4 giving 5; a new speed scales
// both parts, 10 giving 6 and 8, while an image with no direction yet splits it evenly.
TEST(RunImage, SpeedAndItsComponents)
{
    Parent parent;
    TRunImage image(&parent.widget);
    image.SetHorzSpeed(3);
    image.SetVertSpeed(4);
    EXPECT_DOUBLE_EQ(image.Speed(), 5);
    image.SetSpeed(10);
    EXPECT_DOUBLE_EQ(image.HorzSpeed(), 6);
    EXPECT_DOUBLE_EQ(image.VertSpeed(), 8);

    TRunImage still(&parent.widget);
    still.SetSpeed(10);
    EXPECT_DOUBLE_EQ(still.HorzSpeed(), 10 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(still.VertSpeed(), 10 / std::sqrt(2.0));
}

TEST(RunImage, RunsAndReportsEveryFrameAtTheEdge)
{
    Parent parent;
    TRunImage image(&parent.widget);
    image.SetBounds(100, 100, 20, 20);
    image.SetHorzSpeed(-40); // 2 pixels per frame to the left
    int crossings = 0;
    image.OnCrossBound = [&](TAnimateImage*) { ++crossings; };
    image.Tick();
    EXPECT_EQ(image.pos(), QPoint(98, 100));
    EXPECT_EQ(crossings, 0);

    // At x 0 the image sits on its parent's left edge, so each of the three ticks reports a
    // crossing though it only moves down, 20 × 0.05 = 1 pixel a frame.
    image.SetBounds(0, 100, 20, 20);
    image.SetHorzSpeed(0);
    image.SetVertSpeed(20);
    for (int i = 0; i < 3; ++i)
        image.Tick();
    EXPECT_EQ(crossings, 3);
    EXPECT_EQ(image.pos(), QPoint(0, 103));
}

// With maBack the image travels out to the aim and back; 40 frames of 5 pixels cover 200 pixels,
// room for out, back and out again over the 50-pixel course.
TEST(StrivingImage, ShuttlesBetweenOriginAndAim)
{
    Parent parent;
    TStrivingImage image(&parent.widget);
    image.SetBounds(0, 0, 10, 10);
    image.SetAimHorz(50);
    image.SetMoveInAim(maBack);
    image.SetSpeed(100); // 5 pixels per frame
    EXPECT_DOUBLE_EQ(image.StepX(), 5);
    EXPECT_DOUBLE_EQ(image.StepY(), 0);
    std::vector<std::string> events;
    image.OnAimReached = [&](TAnimateImage*) { events.push_back("aim"); };
    image.OnHomeReached = [&](TAnimateImage*) { events.push_back("home"); };
    image.SetActive(true);
    for (int i = 0; i < 40; ++i)
        image.Tick();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "aim");
    EXPECT_EQ(events[1], "home");
    EXPECT_EQ(events[2], "aim");
    EXPECT_GE(image.x(), 0);
    EXPECT_LE(image.x(), 50);
}

// With maHome reaching the aim jumps straight back to the origin instead of travelling home.
TEST(StrivingImage, HomeJumpsBackToTheOrigin)
{
    Parent parent;
    TStrivingImage image(&parent.widget);
    image.SetBounds(10, 10, 10, 10);
    image.SetAimHorz(40);
    image.SetAimVert(10);
    image.SetMoveInAim(maHome);
    image.SetSpeed(200); // 10 pixels per frame
    image.SetActive(true);
    int aims = 0;
    image.OnAimReached = [&](TAnimateImage*) { ++aims; };
    image.Tick(); // 20: aim 40 not yet inside 20..30
    image.Tick(); // 30: 40 lies on the right edge
    EXPECT_EQ(aims, 1);
    EXPECT_EQ(image.pos(), QPoint(10, 10));
}

// An aim on the origin gives no direction, so both velocities are exactly 0 and ticks leave the
// image in place.
TEST(StrivingImage, AimOnTheOriginDoesNotMove)
{
    Parent parent;
    TStrivingImage image(&parent.widget);
    image.SetBounds(30, 40, 10, 10);
    image.SetAimHorz(30);
    image.SetAimVert(40);
    image.SetSpeed(100);
    EXPECT_EQ(image.VelocityX(), 0.0);
    EXPECT_EQ(image.VelocityY(), 0.0);
    image.SetActive(true);
    for (int i = 0; i < 5; ++i)
        image.Tick();
    EXPECT_EQ(image.pos(), QPoint(30, 40));
}

// A 90-degree turn shows the picture edge on: height 40 × cos 90° = 0, kept centred at y 10 + 40 /
// 2 = 30; at 180 the full height returns, mirrored.
TEST(RotaryImage, TurnCornerForeshortensAndMirrors)
{
    Parent parent;
    TRotaryImage image(&parent.widget);
    image.SetPicture(TwoColourPicture());
    image.SetBounds(10, 10, 40, 40);
    image.SetTurnCorner(90);
    EXPECT_EQ(image.height(), 0);
    EXPECT_EQ(image.y(), 30);

    image.SetBounds(10, 10, 40, 40);
    image.SetTurnCorner(180);
    EXPECT_EQ(image.height(), 40);
    EXPECT_TRUE(image.FlippedVert());
    // Mirrored top to bottom: the blue half is now on top.
    EXPECT_EQ(image.Picture().pixel(0, 0), qRgb(0, 0, 255));
    image.SetTurnCorner(0);
    EXPECT_FALSE(image.FlippedVert());
    EXPECT_EQ(image.Picture().pixel(0, 0), qRgb(255, 0, 0));
}

// Speed counts turns a minute: a 1 s period is 60, and 30 a minute a 2 s period. The 81 ticks
// complete two turns and begin a third, which raises nothing.
TEST(RotaryImage, PeriodAndTurnovers)
{
    Parent parent;
    TRotaryImage image(&parent.widget);
    image.SetBounds(0, 0, 20, 20);
    image.SetPeriod(1.0); // one turn in 20 frames
    EXPECT_DOUBLE_EQ(image.Speed(), 60);
    image.SetSpeed(0);
    EXPECT_DOUBLE_EQ(image.Period(), 0);
    image.SetSpeed(30); // a turn every 40 frames
    EXPECT_DOUBLE_EQ(image.Period(), 2);
    int turnovers = 0;
    image.OnTurnover = [&](TAnimateImage*) { ++turnovers; };
    image.SetActive(true);
    for (int i = 0; i < 81; ++i)
        image.Tick();
    EXPECT_EQ(turnovers, 2);
}

// A maximum ratio below 1 is raised to 1 and a minimum above 1 lowered to 1, so the original size
// lies between them.
TEST(PulsImage, RatiosAreClampedAboutOne)
{
    TPulsImage image;
    image.SetMaxRatio(0.5);
    EXPECT_EQ(image.MaxRatio(), 1.0);
    image.SetMinRatio(1.5);
    EXPECT_EQ(image.MinRatio(), 1.0);
}

// The size swings between 0.5 and 1.5 times the 40-pixel box about its centre, which drifts only
// by rounding, within 1.5 pixels.
TEST(PulsImage, PulsesAboutItsCentreAndSeesOriginalSizePassBy)
{
    Parent parent;
    TPulsImage image(&parent.widget);
    image.SetBounds(100, 100, 40, 40);
    image.SetMaxRatio(1.5);
    image.SetMinRatio(0.5);
    image.SetSpeed(7); // a step that never lands on 1.0 exactly
    image.SetActive(true);
    int maxima = 0, minima = 0, origins = 0, changes = 0;
    image.OnMaxSize = [&](TAnimateImage*) { ++maxima; };
    image.OnMinSize = [&](TAnimateImage*) { ++minima; };
    image.OnOriginSize = [&](TAnimateImage*) { ++origins; };
    image.OnStateChange = [&](TAnimateImage*) { ++changes; };
    // One pulsation lasts 60 / 7 seconds, about 171 frames.
    for (int i = 0; i < 172; ++i) {
        image.Tick();
        const QPoint centre = image.geometry().center();
        EXPECT_NEAR(centre.x(), 119.5, 1.5);
        EXPECT_NEAR(centre.y(), 119.5, 1.5);
    }
    EXPECT_EQ(minima, 1);
    EXPECT_EQ(maxima, 1);
    EXPECT_EQ(origins, 2); // passed on the way up from the minimum and down from the maximum
    EXPECT_EQ(changes, 2);
}

// With relation 2 the 20-frame period is half lit. The phase gains 0.05 a tick and turns dark at
// the 10th tick, phase 0.5, so 9 lit frames come first, then 10 dark, 10 lit, 10 dark; changes at
// ticks 10, 20, 30 and 40 make 4.
TEST(BlinkImage, WorkstationBlinkIsHalfASecondOnAndOff)
{
    Parent parent;
    TBlinkImage image(&parent.widget);
    image.SetSpeed(60);
    image.SetPulseRelation(2.0);
    EXPECT_DOUBLE_EQ(image.Period(), 1.0);
    parent.widget.show();
    image.SetActive(true);
    int changes = 0;
    image.OnStateChange = [&](TAnimateImage*) { ++changes; };
    std::string seen;
    for (int i = 0; i < 40; ++i) {
        image.Tick();
        seen += image.isVisible() ? '#' : '.';
    }
    EXPECT_EQ(seen, "#########..........##########..........#");
    EXPECT_EQ(changes, 4);
}

// Relation 4 lights a quarter of each 20-frame period, 5 frames; 200 ticks are 10 periods, 50 lit
// frames.
TEST(BlinkImage, PulseRelationFourIsLitAQuarter)
{
    Parent parent;
    TBlinkImage image(&parent.widget);
    image.SetSpeed(60);
    image.SetPulseRelation(4.0);
    image.SetActive(true);
    int lit = 0;
    for (int i = 0; i < 200; ++i) {
        image.Tick();
        lit += image.State() == bsImpulse;
    }
    EXPECT_EQ(lit, 50);
}

// Setting the state at rest moves the phase to where that state begins, 1 / 4 = 0.25 for the pause
// with relation 4 and 0 for the impulse, without raising OnStateChange.
TEST(BlinkImage, StateAtRestSetsPhaseAndRaisesNothing)
{
    Parent parent;
    TBlinkImage image(&parent.widget);
    image.SetPulseRelation(4.0);
    int changes = 0;
    image.OnStateChange = [&](TAnimateImage*) { ++changes; };
    image.SetState(bsPause);
    EXPECT_DOUBLE_EQ(image.Phase(), 0.25);
    EXPECT_TRUE(image.isHidden());
    image.Tick(); // Speed 0: nothing moves
    EXPECT_EQ(changes, 0);

    // For btBackground the pause makes the image transparent instead of hiding it.
    image.SetBlinkType(btBackground);
    image.SetState(bsImpulse);
    EXPECT_DOUBLE_EQ(image.Phase(), 0.0);
    EXPECT_TRUE(image.isHidden()); // the new type acts from this change on
    EXPECT_FALSE(image.Transparent());
    image.SetState(bsPause);
    EXPECT_TRUE(image.Transparent());
}

// Linking a companion drops its own picture and lays it over the leader; GetBitmap then gives the
// leader's picture.
TEST(CoAnimate, CompanionFollowsTheLeadersRecord)
{
    Parent parent;
    TRunImage leader(&parent.widget);
    leader.SetPicture(TwoColourPicture());
    leader.SetBounds(10, 10, 20, 20);
    TRunImage companion(&parent.widget);
    companion.SetPicture(TwoColourPicture());
    ASSERT_TRUE(leader.SetCoAnimate(&companion));
    EXPECT_TRUE(companion.Picture().isNull());
    EXPECT_EQ(companion.geometry(), leader.geometry());
    EXPECT_EQ(companion.Leader(), &leader);
    EXPECT_EQ(companion.GetBitmap(), leader.Picture());

    leader.SetHorzSpeed(20);    // one pixel right per frame
    companion.SetVertSpeed(40); // two pixels down per frame, on the leader's record
    // Both ticks move the one shared record: x gains the leader's 1 pixel and y the companion's 2,
    // so the leader ends at (11, 12).
    companion.Tick();
    leader.Tick();
    EXPECT_EQ(leader.pos(), QPoint(11, 12));

    leader.SetBounds(50, 50, 20, 20); // moves the whole chain
    EXPECT_EQ(companion.pos(), QPoint(50, 50));

    // Unlinking makes the companion its own leader again.
    ASSERT_TRUE(leader.SetCoAnimate(nullptr));
    EXPECT_EQ(companion.Leader(), &companion);
}

// Linking an image to itself, or closing a→b→c back to a, is refused; c stays without a companion
// and the chain stays as it was.
TEST(CoAnimate, ChainThatClosesOnItselfIsRefused)
{
    TRunImage a, b, c;
    EXPECT_FALSE(a.SetCoAnimate(&a));
    ASSERT_TRUE(a.SetCoAnimate(&b));
    ASSERT_TRUE(b.SetCoAnimate(&c));
    EXPECT_FALSE(c.SetCoAnimate(&a));
    EXPECT_EQ(c.CoAnimate(), nullptr);
    a.SetBounds(1, 2, 3, 4); // the walk ends
    EXPECT_EQ(c.pos(), QPoint(1, 2));
}

} // namespace
} // namespace display
