// The single sensor's change: the correction bounded, the bus input following it (a raw
// no-data word stays no data), the record written to LAVALIER.DBF and read back by
// python3-dbfread; the strip's colours and scrolling; help contexts up the parents.

#include "workstation/support/PlantFixtures.h"

#include "workstation/model/HelpContexts.h"
#include "workstation/model/LEDStripRules.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"
#include "workstation/poll/PlantBuses.h"
#include "workstation/poll/SensorChange.h"

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;
using namespace wstest;

namespace {

// Writes one object "Д1" of group "Датчик" with a single one-level suspension record (NO 7) to
// SILAGES.DBF and the lavalier file. It loads both into the model, builds the bus parameters from
// default settings and keeps a pointer to that record.
class SensorChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        SilageRow sensor;
        sensor.ID = 0;
        sensor.NO = QStringLiteral("Д1");
        sensor.GROUP = QStringLiteral("Датчик");
        WriteSilages(dir_.path(), {sensor});
        TSBRow row;
        row.ID = 0;
        row.NO = 7;
        row.LEVELCOUNT = 1;
        lavalier_ = WriteLavalier(dir_.path(), {row});
        LoadSilages(model_, dir_.filePath("SILAGES.DBF"));
        LoadTSBs(model_, lavalier_);
        buses_.BuildParameters(BusSettings{});
        record_ = model_.SilageSlots[0]->GetTSB(0);
        ASSERT_NE(record_, nullptr);
    }

    // The sensor's reading for a raw word.
    double Reading(int16_t raw)
    {
        // A raw word counts 1/256 of a degree, so 20 × 256 reads 20.0. An input flagged OutOfRange
        // reads as NoTemperature.
        model_.SensorRaw[size_t(record_->Input[0])] = raw;
        scada::TAnalogParameter* input = buses_.DataBus1.GetAnalogInput(record_->Input[0]);
        const double v = input->GetValue();
        return input->OutOfRange ? NoTemperature : v;
    }

    // Reads back the lavalier file's first row, or an empty map if there is no row.
    QVariantMap Row() { return ReadWithDbfread(lavalier_).value("rows").toList().value(0).toMap(); }

    QTemporaryDir dir_;
    QString lavalier_;
    WorkstationSettings settings_;
    // The declaration order builds settings_ first, then model_ from it, then buses_ from model_.
    PlantModel model_{settings_};
    PlantBuses buses_{model_};
    TTSBRecord* record_ = nullptr;
};

// The 1.5 correction is added to the next reading, so 20.0 becomes 21.5. It is also stored in
// MT[0] and in the MT1 field, with SENSOR1 set.
TEST_F(SensorChangeTest, ACorrectionAppliesFromTheNextReadingAndIsStored)
{
    EXPECT_DOUBLE_EQ(Reading(20 * 256), 20.0);
    ASSERT_TRUE(ApplySensorChange(*record_, true, 1.5, &buses_.DataBus1, lavalier_).isEmpty());
    EXPECT_DOUBLE_EQ(Reading(20 * 256), 21.5);
    EXPECT_DOUBLE_EQ(record_->MT[0], 1.5);
    EXPECT_DOUBLE_EQ(Row().value("MT1").toDouble(), 1.5);
    EXPECT_TRUE(Row().value("SENSOR1").toBool());
}

TEST_F(SensorChangeTest, NoDataStaysNoDataWhateverTheCorrection)
{
    // The word 0x8000 stays NoTemperature at every correction, while a valid reading shifts by it:
    // 10 + (-50) reads -40.
    for (double mt : {-50.0, 0.5, 50.0}) {
        ASSERT_TRUE(ApplySensorChange(*record_, true, mt, &buses_.DataBus1, lavalier_).isEmpty());
        EXPECT_EQ(Reading(int16_t(0x8000)), NoTemperature) << mt;
        EXPECT_DOUBLE_EQ(Reading(10 * 256), 10.0 + mt) << mt;
    }
}

// ±50 is accepted, as the test above shows, but 50.5, -80 and NaN each return an error text. The
// file bytes and the reading stay as they were.
TEST_F(SensorChangeTest, OutOfBoundsIsRefusedAndChangesNothing)
{
    const QByteArray before = ReadBytes(lavalier_);
    for (double mt : {50.5, -80.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(ApplySensorChange(*record_, true, mt, &buses_.DataBus1, lavalier_).isEmpty());
    EXPECT_EQ(ReadBytes(lavalier_), before);
    EXPECT_DOUBLE_EQ(Reading(20 * 256), 20.0);
}

// Switching the sensor off ignores the 9.0 and keeps the stored 2.0.
TEST_F(SensorChangeTest, SwitchingOffKeepsTheCorrection)
{
    ASSERT_TRUE(ApplySensorChange(*record_, true, 2.0, &buses_.DataBus1, lavalier_).isEmpty());
    ASSERT_TRUE(ApplySensorChange(*record_, false, 9.0, &buses_.DataBus1, lavalier_).isEmpty());
    EXPECT_EQ(record_->Enabled[0], 0);
    EXPECT_DOUBLE_EQ(record_->MT[0], 2.0);
    EXPECT_FALSE(Row().value("SENSOR1").toBool());
    EXPECT_DOUBLE_EQ(Row().value("MT1").toDouble(), 2.0);
}

// Only a maximum strictly above TMAX takes the above colour, so 35.0 stays normal when TMAX is 35.
// -128.0 and -127.6 get the normal colour even though they are below TMIN.
TEST(LEDStripRulesTest, ColourFollowsTheLimits)
{
    WorkstationSettings settings;
    PlantModel model(settings);
    PlantObject o(model);
    o.TMIN = -15;
    o.TMAX = 35;
    const struct
    {
        double max;
        uint32_t colour;
    } cases[] = {{36.0, LEDAboveTMAXColor},  {35.0, LEDNormalColor},   {20.0, LEDNormalColor},
                 {-16.0, LEDBelowTMINColor}, {-128.0, LEDNormalColor}, {-127.6, LEDNormalColor}};
    for (const auto& c : cases) {
        o.MaxTemp = c.max;
        EXPECT_EQ(LEDDisplayColor(o), c.colour) << c.max;
    }
}

// A negative position gives 0 in both directions.
TEST(LEDStripRulesTest, ScrollStarts)
{
    EXPECT_EQ(LEDScrollUpStart(7), 0);
    EXPECT_EQ(LEDScrollUpStart(-1), 0);
    EXPECT_EQ(LEDScrollUpStart(25), 15);
    EXPECT_EQ(LEDScrollDownStart(1023), 0);
    EXPECT_EQ(LEDScrollDownStart(-1), 0);
    EXPECT_EQ(LEDScrollDownStart(40), 41);
}

// The nearest ancestor that has a context wins, so setting the panel's context (165) overrides the
// form's. With no context anywhere, or a null object, the result is 0. The topic path ends in the
// context number plus ".html".
TEST(HelpContextsTest, TheNearestContextUpThroughTheParents)
{
    QObject form;
    QObject panel(&form);
    QObject edit(&panel);
    EXPECT_EQ(FindHelpContext(&edit), 0);
    SetHelpContext(&form, HelpContext::Form);
    EXPECT_EQ(FindHelpContext(&edit), HelpContext::Form);
    SetHelpContext(&panel, HelpContext::SetpointsPanel);
    EXPECT_EQ(FindHelpContext(&edit), 165);
    EXPECT_EQ(FindHelpContext(nullptr), 0);
    EXPECT_TRUE(HelpTopicPath("/x/help", 165).endsWith("help/165.html"));
}

} // namespace
