/*
 * Tests the synoptic window's pure helpers without any form. They cover choosing the next
 * configured address, the picture and button for each sensor type, the channel limit, which
 * channel reads concern the view, planning readout values and captions from one data record, and
 * reading a single record from the data file. The helpers Devices, Reading and Ohms build inputs
 * whose values can be traced through to the expected numbers.
 */
#include "link/ui/SynopticLogic.h"
#include "link/engine/LinkSettingsFile.h"
#include "support/NamedPipe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Builds a table the same way the settings do, from a count and a semicolon-separated address
// list, with no base numbers.
DeviceTable Devices(int count, const char* addresses)
{
    DeviceTable table;
    ApplyDeviceList(table, ParseDeviceList(count, addresses, ""));
    return table;
}

TEST(SynopticAddress, TheNextConfiguredAddressWithOneWrap)
{
    struct Case
    {
        int count;
        const char* addresses;
        int chosen;
        int shown;
    };
    // The search goes upward from the chosen address and wraps once past 247 back to 1. For
    // example, starting at 240 with only address 3 configured, 240 to 247 find nothing, the search
    // wraps and finds 3. Starting at 10 with 3 and 9 configured, it also wraps to 3.
    const Case cases[] = {
        {2, "3;9", 5, 9},
        {2, "3;9", 9, 9},
        {1, "3", 240, 3},
        {1, "3", 247, 3},
        {1, "247", 1, 247},
        {2, "3;9", 10, 3},
        {1, "3", 3, 3},
        // Nothing configured, or only refused addresses: the search stops.
        {0, "", 5, 0},
        {2, "0;300", 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextConfiguredAddress(Devices(c.count, c.addresses), c.chosen), c.shown)
            << c.addresses << " from " << c.chosen;
}

TEST(SynopticPicture, PicturesByType)
{
    EXPECT_EQ(SchemePictureFile(0), "Images/LRSchems/TS5K.bmp");
    EXPECT_EQ(SchemePictureFile(2), "Images/LRSchems/TS5K.bmp");
    EXPECT_EQ(SchemePictureFile(1), "Images/LRSchems/TS05K.bmp");
    EXPECT_EQ(SchemePictureFile(3), "Images/LRSchems/SNSR1.bmp");
    EXPECT_EQ(SchemePictureFile(4), "Images/LRSchems/TS-ZH.bmp");
    EXPECT_TRUE(SchemePictureFile(5).isEmpty());
    // Types 0 and 2 share a picture, so switching between them keeps it. The pair (6, 0) is also
    // expected to keep the picture.
    EXPECT_FALSE(SchemePictureChanges(2, 0)); // types 0 and 2 share a picture
    EXPECT_TRUE(SchemePictureChanges(1, 0));
    EXPECT_TRUE(SchemePictureChanges(4, 3));
    EXPECT_FALSE(SchemePictureChanges(6, 0));
    // Type 4 has a picture but no type button, while type 2 maps to button 2.
    EXPECT_EQ(TypeButtonFor(4), -1);
    EXPECT_EQ(TypeButtonFor(2), 2);
}

TEST(SynopticPicture, AChannelOneSingleSensorGivesThirtySixChannels)
{
    ZukMapImage map;
    // The default limit is 12 channels. A single sensor on channel 1 (types[0]) of address 5
    // raises it to 36, and address 0's record is untouched, so it stays at 12.
    EXPECT_EQ(SynopticChannelLimit(map, 5), 12);
    map.record(5)->types[0] = TypeSingle;
    EXPECT_EQ(SynopticChannelLimit(map, 5), 36);
    EXPECT_EQ(SynopticChannelLimit(map, 0), 12);
}

// The poll reads one channel after another; the view of one channel looks again only
// when the read may have changed what it shows.
TEST(SynopticReadConcernsView, ReadsOfTheShownDeviceOrSuspensionOnly)
{
    DeviceTable table;
    // Each device is added with an address and a base number. Their second channels share
    // suspension 2, which makes a read of the other device relevant.
    table.add(3, 1);
    table.add(9, 13);
    table.devices[0].channels[0].number = 1;
    table.devices[0].channels[1].number = 2;
    table.devices[1].channels[0].number = 5;
    table.devices[1].channels[1].number = 2; // the same suspension on two controllers
    struct Case
    {
        int shownAddress, shownChannel, deviceIndex, readChannel;
        bool concerns;
    };
    const Case cases[] = {
        {3, 1, 0, 0, true},  // the shown channel itself
        {3, 1, 0, 1, true},  // another channel of the shown device
        {3, 1, 1, 0, false}, // another device
        {3, 2, 1, 1, true},  // another device's channel with the shown suspension number
        {3, 3, 1, 1, false}, // the shown channel has no suspension
        {5, 1, 1, 0, false}, // an address without a device
        {9, 1, 1, 0, true},  // the second device shown
        {3, 1, 2, 0, true},  // a read the table does not know: look again
        {3, 1, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shownAddress << "/" << c.shownChannel << " read "
                                        << c.deviceIndex << "/" << c.readChannel);
        EXPECT_EQ(SynopticReadConcernsView(table, c.shownAddress, c.shownChannel, c.deviceIndex,
                                           c.readChannel),
                  c.concerns);
    }
}

// Sensor j reads 10 + j whole degrees plus a fraction of 128, which the tests below expect to add
// half a degree: 10.5 for sensor 0 and 21.5 for sensor 11.
TSBDataRecord Reading(int count)
{
    TSBDataRecord rec = ZeroRecord();
    rec.count = static_cast<uint8_t>(count);
    for (int j = 0; j < kMaxSensors; ++j) {
        rec.whole[j] = static_cast<int8_t>(10 + j);
        rec.fraction[j] = 128;
    }
    return rec;
}

// Resistances 1 to 11 are 101 to 111 ohms and slot 0 stays 0, so each expected value names its own
// slot.
Resistances Ohms()
{
    Resistances r{};
    for (int k = 1; k <= 11; ++k)
        r[k] = 100.0 + k;
    return r;
}

TEST(SynopticReadouts, TwelveSensorsShowTwelveTemperatures)
{
    // The arguments are the record, whether a channel is shown, whether the resistance view is on,
    // the sensor type, and the resistances.
    const SynopticReadouts plan = PlanSynopticReadouts(Reading(12), true, false, 0, Ohms());
    EXPECT_EQ(plan.sensors, 12);
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(plan.temperatureVisible[j], j < 12) << j;
        EXPECT_EQ(plan.temperature[j].has_value(), j < 12) << j;
    }
    EXPECT_DOUBLE_EQ(*plan.temperature[0], 10.5);
    EXPECT_DOUBLE_EQ(*plan.temperature[11], 21.5);
    for (bool visible : plan.resistanceVisible)
        EXPECT_FALSE(visible);
}

TEST(SynopticReadouts, ACountAboveTwentyFromTheFileIsCut)
{
    // A count of 255 from the file is cut to 20 sensors. The resistance slots stop one short, at
    // index 18.
    const SynopticReadouts plan = PlanSynopticReadouts(Reading(255), true, true, 0, Ohms());
    EXPECT_EQ(plan.sensors, 20);
    EXPECT_TRUE(plan.temperatureVisible[19]);
    EXPECT_TRUE(plan.resistanceVisible[18]);
}

TEST(SynopticReadouts, ResistanceViewOfAFiveSensorChain)
{
    // With type 0 and six sensors, temperature readout j shows R(2j+1) and resistance readout j
    // shows R(2j+2). For example, readout 4 shows 109 and 110, and readout 5 shows R11, 111.
    const SynopticReadouts plan = PlanSynopticReadouts(Reading(6), true, true, 0, Ohms());
    EXPECT_EQ(plan.firstTemperatureCaption, QStringLiteral("R1(Ом)"));
    EXPECT_EQ(plan.firstResistanceCaption, QStringLiteral("R2(Ом)"));
    for (int j = 0; j < 5; ++j) {
        EXPECT_DOUBLE_EQ(*plan.temperature[j], 100.0 + 2 * j + 1);
        EXPECT_DOUBLE_EQ(*plan.resistance[j], 100.0 + 2 * j + 2);
    }
    EXPECT_DOUBLE_EQ(*plan.temperature[5], 111.0);
    for (int j = 0; j < 19; ++j)
        EXPECT_EQ(plan.resistanceVisible[j], j < 5) << j;
}

TEST(SynopticReadouts, ResistanceViewOfASingleSensor)
{
    // Type 3 (single sensor) shows R11 first and R10 in the resistance readout.
    const SynopticReadouts plan = PlanSynopticReadouts(Reading(1), true, true, 3, Ohms());
    EXPECT_EQ(plan.firstTemperatureCaption, QStringLiteral("R11(Ом)"));
    EXPECT_EQ(plan.firstResistanceCaption, QStringLiteral("R10(Ом)"));
    EXPECT_DOUBLE_EQ(*plan.temperature[0], 111.0);
    EXPECT_DOUBLE_EQ(*plan.resistance[0], 110.0);
    EXPECT_TRUE(plan.resistanceVisible[0]);
    EXPECT_FALSE(plan.resistanceVisible[1]);
}

TEST(SynopticReadouts, NoChannelShowsNoValues)
{
    const SynopticReadouts plan = PlanSynopticReadouts(ZeroRecord(), false, false, 0, Ohms());
    EXPECT_EQ(plan.sensors, 0);
    for (int j = 0; j < 20; ++j) {
        EXPECT_FALSE(plan.temperatureVisible[j]);
        EXPECT_FALSE(plan.temperature[j]);
    }
    // Types without resistances show nothing in the resistance view.
    const SynopticReadouts digital = PlanSynopticReadouts(Reading(4), true, true, 6, Ohms());
    EXPECT_FALSE(digital.temperature[0]);
    EXPECT_FALSE(digital.firstTemperatureCaption);
}

TEST(SynopticRecord, OneSlotIsReadFromTheDataFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    ASSERT_TRUE(CreateDataFile(path));
    TSBDataRecord rec = Reading(7);
    rec.number = 42;
    {
        DataFileWriter w;
        ASSERT_TRUE(w.open(path));
        ASSERT_TRUE(w.writeRecord(42, rec));
        w.close();
    }
    TSBDataRecord read;
    // A record written to slot 42 is read back exactly as it was written.
    ASSERT_TRUE(ReadSuspensionRecord(path, 42, read));
    EXPECT_EQ(read, rec);
    // Slot 1024 or a missing file returns false and clears the output to a zero record.
    EXPECT_FALSE(ReadSuspensionRecord(path, 1024, read));
    EXPECT_EQ(read, ZeroRecord());
    EXPECT_FALSE(ReadSuspensionRecord(dir.filePath("missing.dat"), 1, read));
    // A file cut short gives zeros for the slots it lacks.
    QFile::resize(path, 512 + 77 * 10);
    EXPECT_FALSE(ReadSuspensionRecord(path, 42, read));
    EXPECT_EQ(read, ZeroRecord());
}

// The synoptic view reads one record of the data file: a named pipe in the file's place
// reads as no record at once.
TEST(SynopticRecord, ANamedPipeInTheDataFilesPlaceReadsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    ASSERT_TRUE(testsupport::MakeNamedPipe(path));
    TSBDataRecord record;
    // read starts as true, so the false result shows that the call finished and refused the pipe.
    // ReturnsWithin checks that the call did not block on it.
    bool read = true;
    EXPECT_TRUE(
        testsupport::ReturnsWithin(path, [&] { read = ReadSuspensionRecord(path, 3, record); }));
    EXPECT_FALSE(read);
}

} // namespace
