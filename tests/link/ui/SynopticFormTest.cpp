/*
 * Tests the synoptic window against a real main form whose settings name two controllers, at
 * addresses 3 and 9 with base numbers 1 and 13. The fixture builds a fresh form and window for
 * each test. Each test then adjusts device models, channel numbers or map records through the main
 * form's context, drives the window through its edits and handlers, and checks the shown address,
 * the buttons, the readouts or the files written.
 */
#include "link/ui/SynopticForm.h"
#include "TwoDeviceForm.h"
#include "components/display/SpinEdit.h"
#include "components/scada/ui/AnalogLEDDisplay.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukMapFile.h"
#include "link/ui/SynopticLogic.h"
#include "link/ui/ZUKInterfaceForm.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// The members are destroyed in reverse order: the window goes first, then the form, then place_
// restores the default registry and runtime folder, and dir_ goes last.
class SynopticFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main_ = linktest::MakeTwoDeviceForm(dir_);
        // The window is built on the already-created main form and reads its devices, map and data
        // file.
        synoptic_ = std::make_unique<TSynopticForm>(*main_);
    }

    QTemporaryDir dir_;
    linktest::PrivateLinkPlace place_{dir_};
    std::unique_ptr<TZUKInterfaceForm> main_;
    std::unique_ptr<TSynopticForm> synoptic_;
};

TEST_F(SynopticFormTest, AnUnconfiguredAddressMovesToTheNextConfiguredOne)
{
    // Address 5 is not configured, so the change handler moves on to the next configured address,
    // 9, and also writes 9 back into the edit.
    synoptic_->DeviceAddrEdit()->SetValue(5);
    synoptic_->DeviceAddrChange();
    EXPECT_EQ(synoptic_->ShownAddress(), 9);
    EXPECT_EQ(synoptic_->DeviceAddrEdit()->AcceptedValue(), 9.0);
}

// Device 0 is the controller at address 3. Model 160 switches off both the type buttons and the
// resistance view.
TEST_F(SynopticFormTest, AnOldModelDisablesTypesAndResistances)
{
    main_->context().devices.devices[0].model = 160;
    synoptic_->DeviceAddrEdit()->SetValue(3);
    synoptic_->DeviceAddrChange();
    EXPECT_FALSE(synoptic_->TypeButtonsEnabled());
    EXPECT_FALSE(synoptic_->ResistanceView());

    main_->context().devices.devices[0].model = 229;
    // The edit still holds 3, so calling the handler again re-reads the model, and the new model
    // 229 turns the type buttons back on.
    synoptic_->DeviceAddrChange();
    EXPECT_TRUE(synoptic_->TypeButtonsEnabled());
}

TEST_F(SynopticFormTest, LeavingAResistiveControllersOhmsViewGivesDegreesBack)
{
    // Model 228 at address 3 offers resistances, while the controller at address 9 gets model 160,
    // which does not.
    main_->context().devices.devices[0].model = 228;
    main_->context().devices.devices[1].model = 160;
    synoptic_->DeviceAddrEdit()->SetValue(3);
    synoptic_->DeviceAddrChange();
    // The button is found by its caption because the window gives it no other handle.
    QPushButton* ohms = nullptr;
    for (QPushButton* b : synoptic_->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Показывать сопротивления"))
            ohms = b;
    ASSERT_NE(ohms, nullptr);
    ohms->click();
    ASSERT_TRUE(synoptic_->ResistanceView());
    ASSERT_EQ(synoptic_->TemperatureReadout(0)->Text(), QStringLiteral("R1(Ом)"));

    synoptic_->DeviceAddrEdit()->SetValue(9); // a controller without resistances
    synoptic_->DeviceAddrChange();
    EXPECT_FALSE(synoptic_->ResistanceView());
    // All 20 readouts go back to degrees: the "°C" caption with four digits, one of them after the
    // point.
    for (int j = 0; j < 20; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(synoptic_->TemperatureReadout(j)->Text(), QStringLiteral("°C"));
        EXPECT_EQ(synoptic_->TemperatureReadout(j)->NumDigits(), 4);
        EXPECT_EQ(synoptic_->TemperatureReadout(j)->FractionDigits(), 1);
    }
}

TEST_F(SynopticFormTest, ACopperChainPressesNoTypeButton)
{
    main_->context().devices.devices[1].model = 229;
    // In the map record for address 9, channel 1 is set to Type05K and channel 2 to copper.
    ZukMapRecord* rec = main_->context().map.record(9);
    rec->types[1] = TypeCopper;
    rec->types[0] = Type05K;
    synoptic_->DeviceAddrEdit()->SetValue(9);
    synoptic_->DeviceAddrChange();
    EXPECT_EQ(synoptic_->PressedType(), 1);
    synoptic_->CanalNoEdit()->SetValue(2);
    synoptic_->CanalNoChange();
    // A copper channel leaves no type button pressed (-1) but still sets the picture tag to the
    // copper type.
    EXPECT_EQ(synoptic_->PressedType(), -1);
    EXPECT_EQ(synoptic_->PictureTag(), TypeCopper);
}

TEST_F(SynopticFormTest, TheReadingsOfTheShownChannelComeFromTheDataFile)
{
    // One timer tick runs the simulator's first poll cycle, which fills the data file.
    main_->poll().Timer1OnTick(); // the simulator's first cycle
    synoptic_->DeviceAddrEdit()->SetValue(3);
    synoptic_->DeviceAddrChange();
    // Without a suspension table the controllers report no levels.
    EXPECT_FALSE(synoptic_->TemperatureReadout(0)->isVisibleTo(synoptic_.get()));

    // Show leaves the degree caption on readout 0 even though the readout stays hidden.
    synoptic_->ShowBtnClick();
    EXPECT_EQ(synoptic_->TemperatureReadout(0)->Text(), QStringLiteral("°C"));
}

TEST_F(SynopticFormTest, EachChannelReadShowsWhatConcernsTheView)
{
    main_->poll().Timer1OnTick(); // the simulator's first cycle
    LinkContext& ctx = main_->context();
    // Device 0's first channel is given suspension 1 and device 1's first channel suspension 13,
    // which the reads below are checked against.
    ctx.devices.devices[0].channels[0].number = 1;
    ctx.devices.devices[1].channels[0].number = 13;
    synoptic_->DeviceAddrEdit()->SetValue(3);
    synoptic_->DeviceAddrChange();

    // A channel number typed in the edit is taken at the next read, whichever it is.
    synoptic_->CanalNoEdit()->SetValue(2);
    // A read of device 1, channel 0 is enough for the typed channel 2 to be adopted as the shown
    // channel.
    synoptic_->ChannelRead(1, 0);
    EXPECT_EQ(synoptic_->ShownChannel(), 2);

    // The shown channel gets a suspension: the next read of any device shows its record.
    synoptic_->CanalNoEdit()->SetValue(1);
    synoptic_->ChannelRead(1, 0);
    ASSERT_EQ(synoptic_->ShownChannel(), 1);
    ASSERT_FALSE(synoptic_->TemperatureReadout(0)->isVisibleTo(synoptic_.get()));
    TSBDataRecord record = ZeroRecord();
    record.count = 3;
    // A record with three sensors is written straight into slot 2 of the main form's data file,
    // outside the poll.
    DataFileWriter file;
    ASSERT_TRUE(file.open(main_->dataFilePath()));
    ASSERT_TRUE(file.writeRecord(2, record));
    file.close();
    // Once the shown channel points at suspension 2, the next read shows that record: readouts 0
    // to 2 become visible and readout 3 stays hidden.
    ctx.devices.devices[0].channels[0].number = 2;
    synoptic_->ChannelRead(1, 0);
    EXPECT_TRUE(synoptic_->TemperatureReadout(2)->isVisibleTo(synoptic_.get()));
    EXPECT_FALSE(synoptic_->TemperatureReadout(3)->isVisibleTo(synoptic_.get()));
}

TEST_F(SynopticFormTest, AnExplicitTypeOrGradationChangeMakesTheMapFile)
{
    const QString map = main_->mapFilePath();
    // No map file exists until the user changes a type or a gradation explicitly.
    ASSERT_FALSE(QFile::exists(map));
    main_->context().devices.devices[0].model = 229;
    synoptic_->DeviceAddrEdit()->SetValue(3);
    synoptic_->DeviceAddrChange();

    synoptic_->TypeBtnClick(1);
    ASSERT_TRUE(QFile::exists(map)) << "kept across a restart";
    // The first type click writes the whole map file, which has a fixed size.
    EXPECT_EQ(QFileInfo(map).size(), 59774);
    synoptic_->GradBtnClick(2);
    ZukMapImage back;
    // Channel 1 of address 3 is map index 0, so reloading the file shows both the type click and
    // the gradation click.
    LoadZUKMap(back, map);
    EXPECT_EQ(back.record(3)->types[0], 1);
    EXPECT_EQ(back.record(3)->grads[0], 2);
}

} // namespace
