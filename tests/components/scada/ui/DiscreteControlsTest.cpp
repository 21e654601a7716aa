// The discrete data-bound controls on a data bus whose inputs and outputs are bits.

#include "components/scada/DataBusFixture.h"
#include "components/scada/ui/LampButton.h"
#include "components/scada/ui/StateIndicator.h"
#include "components/scada/ui/StateLabels.h"
#include "components/scada/ui/StatePicture.h"
#include "components/scada/ui/Switch3P.h"

#include <QLabel>

namespace scada {
namespace {

// Each discrete parameter reads or writes one bit of the shared `bits` buffer: inputs in byte 0,
// outputs in byte 1 through Offset.
class DiscreteControls : public DataBusFixture
{
protected:
    // Discrete inputs on bits 0..3 of byte 0, outputs on bits 0..3 of byte 1.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            auto* input = new TDiscreteParameter(paInput);
            input->SetBuffer(bits.data(), qsizetype(bits.size()));
            input->BitNo = i;
            bus.AddDiscreteParameter(input);
            auto* output = new TDiscreteParameter(paOutput);
            output->SetBuffer(bits.data(), qsizetype(bits.size()));
            output->Offset = 1;
            output->BitNo = i;
            bus.AddDiscreteParameter(output);
        }
    }
    // Sets or clears input bit i in byte 0; SetInput(2, true) on 0 gives 0x04.
    void SetInput(int i, bool on) { bits[0] = on ? (bits[0] | (1 << i)) : (bits[0] & ~(1 << i)); }
    // Reads output bit i from byte 1, where the controls write.
    bool Output(int i) const { return bits[1] & (1 << i); }

    // An image of one colour; tests read pixel (0, 0) to tell which picture is shown.
    static QImage Filled(QColor colour, QSize size = {8, 8})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Parent of the controls under test.
    QWidget form;
};

TEST_F(DiscreteControls, StateIndicatorTakesTheColourOfItsInput)
{
    TStateIndicator lamp(&form);
    // Defaults are a 48 by 48 sphere with a 0xC0C0C0 brush.
    EXPECT_EQ(lamp.size(), QSize(48, 48));
    EXPECT_EQ(lamp.Shape(), display::stSphere);
    EXPECT_EQ(lamp.Brush().Color, 0xC0C0C0);
    lamp.SetParameterIndex(2);
    lamp.SetColorTrueState(0x0000FF);
    lamp.SetDataBus(&bus);
    SetInput(2, true);
    bus.Refresh(false);
    EXPECT_TRUE(lamp.State());
    EXPECT_EQ(lamp.Brush().Color, 0x0000FF);
    lamp.SetColorFalseState(0x00FF00); // not the present state: kept for later
    EXPECT_EQ(lamp.Brush().Color, 0x0000FF);
    SetInput(2, false);
    bus.Refresh(false);
    EXPECT_EQ(lamp.Brush().Color, 0x00FF00);

    // Index 9 has no input, so the later Refresh leaves State as it was, false.
    lamp.SetParameterIndex(9); // no such input: left alone
    SetInput(2, true);
    bus.Refresh(false);
    EXPECT_FALSE(lamp.State());
}

TEST_F(DiscreteControls, StatePictureFollowsItsEtalonUntilGivenItsOwn)
{
    TStatePicture etalon(&form);
    etalon.SetPictureFalseState(Filled(Qt::gray));
    etalon.SetPictureTrueState(Filled(Qt::green));
    TStatePicture picture(&form);
    // The own true picture is set before SetEtalon, and taking an etalon clears it.
    picture.SetPictureTrueState(Filled(Qt::red));
    picture.SetEtalon(&etalon);
    EXPECT_TRUE(picture.PictureTrueState().isNull());
    // Input 0 is false, so the etalon's false picture, grey, shows.
    EXPECT_EQ(picture.Picture().pixelColor(0, 0), QColor(Qt::gray));
    picture.SetDataBus(&bus);
    SetInput(0, true);
    bus.Refresh(false);
    EXPECT_EQ(picture.Picture().pixelColor(0, 0), QColor(Qt::green));

    // Giving the picture its own image drops the etalon.
    picture.SetPictureTrueState(Filled(Qt::blue));
    EXPECT_EQ(picture.Etalon(), nullptr);
    EXPECT_EQ(picture.Picture().pixelColor(0, 0), QColor(Qt::blue));

    etalon.SetEtalon(&picture);
    picture.SetEtalon(&etalon); // would go round in a circle: refused
    EXPECT_EQ(picture.Etalon(), nullptr);
}

TEST_F(DiscreteControls, BisStatePictureByItsTwoInputs)
{
    TBisStatePicture valve(&form);
    valve.SetPictureOffState(Filled(Qt::red));
    valve.SetPictureOnState(Filled(Qt::green));
    valve.SetPictureUnknownState(Filled(Qt::yellow));
    // Input 0 means off and input 1 means on; both or neither give bsUnknown.
    valve.SetParameterOffIndex(0);
    valve.SetParameterOnIndex(1);
    valve.SetDataBus(&bus);
    struct Case
    {
        bool off, on;
        TBisignalState state;
        QColor colour;
    };
    for (const Case& c :
         {Case{true, false, bsOff, Qt::red}, Case{false, true, bsOn, Qt::green},
          Case{true, true, bsUnknown, Qt::yellow}, Case{false, false, bsUnknown, Qt::yellow}}) {
        SetInput(0, c.off);
        SetInput(1, c.on);
        bus.Refresh(false);
        EXPECT_EQ(valve.State(), c.state);
        EXPECT_EQ(valve.Picture().pixelColor(0, 0), c.colour);
    }
}

TEST_F(DiscreteControls, StateLabelsShowWhileTheirInputIsTrue)
{
    TStateLabels labels(&form);
    EXPECT_EQ(labels.size(), QSize(185, 25));
    labels.SetBounds(10, 20, 100, 30);
    std::vector<std::unique_ptr<QLabel>> owned;
    for (int i = 0; i < 17; ++i) {
        owned.push_back(std::make_unique<QLabel>(QStringLiteral("label %1").arg(i), &form));
        owned.back()->move(50, 60);
        // At most 16 labels are accepted, so the 17th is refused; label i watches input i % 4.
        EXPECT_EQ(labels.AddLabel(owned.back().get(), i % 4), i < 16);
    }
    EXPECT_EQ(labels.LabelsCount(), 16);
    EXPECT_EQ(labels.GetLabel(16), nullptr);
    EXPECT_EQ(labels.GetParameterIndex(5), 1);
    // An out-of-range label index yields 0.
    EXPECT_EQ(labels.GetParameterIndex(-1), 0);

    labels.SetLabelsAlignment(laLeftBound);
    // Left bound moves only x, to the bounds' 10; y stays 60.
    EXPECT_EQ(owned[0]->pos(), QPoint(10, 60));
    labels.SetLabelsAlignment(laTopBound);
    // Top bound then sets y to 20, and x keeps 10.
    EXPECT_EQ(owned[0]->pos(), QPoint(10, 20));
    labels.SetLabelsAlignment(laAllBounds);
    labels.SetBounds(5, 6, 70, 20);
    // All bounds gives each label the whole bounds rectangle, and a later SetBounds moves the
    // labels with it.
    EXPECT_EQ(owned[3]->geometry(), QRect(5, 6, 70, 20));

    labels.SetDataBus(&bus);
    // With input 1 true, labels 1, 5, 9 and 13 (i % 4 == 1) show and the rest are hidden.
    SetInput(1, true);
    bus.Refresh(false);
    EXPECT_TRUE(owned[1]->isVisibleTo(&form));
    EXPECT_TRUE(owned[5]->isVisibleTo(&form));
    EXPECT_FALSE(owned[0]->isVisibleTo(&form));
}

TEST_F(DiscreteControls, ButtonsDriveTheirOutputsWhileDown)
{
    TLampButton lamp(&form);
    EXPECT_TRUE(lamp.Caption().isEmpty());
    EXPECT_EQ(lamp.LuminousModes(), 0u);
    // The lamp button writes output 1 while down and lights from input 3; the control button
    // writes output 2.
    lamp.SetButtonParamIndex(1);
    lamp.SetLampParamIndex(3);
    TControlButton control(&form);
    EXPECT_EQ(control.Style(), display::ssLowered);
    control.SetParameterIndex(2);
    lamp.SetDataBus(&bus);
    control.SetDataBus(&bus);

    SetInput(3, true);
    lamp.SetState(display::bsDown);
    bus.Refresh(false);
    EXPECT_TRUE(lamp.Light());
    // While lit, the lamp glows in both the up and down modes.
    EXPECT_EQ(lamp.LuminousModes(),
              display::LuminousModeBit(display::lmUp) | display::LuminousModeBit(display::lmDown));
    EXPECT_TRUE(Output(1));
    EXPECT_FALSE(Output(2));

    // Releasing clears output 1 on the next Refresh, and output 2 now follows the control button.
    lamp.SetState(display::bsUp);
    control.SetState(display::bsDown);
    SetInput(3, false);
    bus.Refresh(false);
    EXPECT_FALSE(lamp.Light());
    EXPECT_EQ(lamp.LuminousModes(), 0u);
    EXPECT_FALSE(Output(1));
    EXPECT_TRUE(Output(2));
}

TEST_F(DiscreteControls, SwitchDrivesTheOutputOfItsPosition)
{
    TSwitch3P sw(&form);
    EXPECT_EQ(sw.size(), QSize(32, 32));
    EXPECT_EQ(sw.Position(), spNeutral);
    sw.SetPictureLeft(Filled(Qt::red, {40, 20}));
    sw.SetPictureNeutral(Filled(Qt::gray, {30, 30}));
    sw.SetPictureRight(Filled(Qt::green, {20, 10}));
    // The switch takes the widest and tallest of its pictures: 40 from the left one and 30 from
    // the neutral one.
    EXPECT_EQ(sw.size(), QSize(40, 30));

    sw.SetLeftParamIndex(0);
    sw.SetNeutralParamIndex(-1); // not driven
    sw.SetRightParamIndex(3);
    sw.SetDataBus(&bus);
    // Presets output bit 1, which none of the switch's indexes drives, so it stays set.
    bits[1] = 0x02;
    // Right drives output 3 and clears the left output, 0.
    sw.SetPosition(spRight);
    bus.Refresh(false);
    EXPECT_FALSE(Output(0));
    EXPECT_TRUE(Output(1));
    EXPECT_TRUE(Output(3));
    sw.SetPosition(spLeft);
    bus.Refresh(false);
    EXPECT_TRUE(Output(0));
    EXPECT_FALSE(Output(3));

    QImage shot(sw.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    sw.render(&shot, {}, {}, QWidget::DrawChildren);
    // The left picture, 40 by 20, covers (35, 5) but not (35, 25) of the 40 by 30 switch.
    EXPECT_EQ(shot.pixelColor(35, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(35, 25), QColor(Qt::white));
}

} // namespace
} // namespace scada
