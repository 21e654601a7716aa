// Readings around an object's upper limit through the real poll path: zuk_data.dat is
// composed byte by byte from its layout, the poll turns it into degrees, and a reading
// equal to TMAX must not count as above it anywhere the dispatcher looks: the object's
// alarm, the read-out and state circle colours, the events log and the printed report.

#include "workstation/model/LEDStripRules.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/ReportBuild.h"
#include "workstation/support/LayoutPollRig.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ws;
using namespace wstest;

namespace {

constexpr int kTmax = 24;

struct LimitCase
{
    int8_t whole;
    uint8_t fraction;
    uint16_t word;  // the raw word the poll stores
    double degrees; // the object's maximum
    bool above;
    const char* cell; // the printed report's cell
};

// Object slot i (number i + 1) reads case i at its first sensor; its second sensor reads 10.
const LimitCase kCases[] = {
    {23, 255, 0x17FF, 23 + 255 / 256.0, false, " 24"},
    {24, 0, 0x1800, 24.0, false, " 24"},
    {24, 1, 0x1801, 24 + 1 / 256.0, true, "!24"},
    {25, 0, 0x1900, 25.0, true, "!25"},
};

class NoticeView : public ReportBuildView
{
public:
    void ShowBuildNotice() override {}
    void HideBuildNotice() override {}
};

std::vector<ObjectSpec> Objects()
{
    std::vector<ObjectSpec> specs;
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        ObjectSpec spec(i, {2}, i);
        spec.tmax = kTmax;
        specs.push_back(spec);
    }
    return specs;
}

class ReadingAtTheLimit : public ::testing::Test
{
protected:
    LayoutPollRig rig{Objects()};
    LayoutDataFile& file = rig.file;
    PlantScene& scene = rig.scene;
};

} // namespace

TEST_F(ReadingAtTheLimit, AReadingEqualToTheLimitIsNotAboveIt)
{
    file.SetHeaderWord(5, 0);
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        file.SetSuspension(i, 5, 2);
        file.SetSensor(i, 0, kCases[i].whole, kCases[i].fraction);
        file.SetSensor(i, 1, 10, 0);
    }
    rig.Start();
    // Four ticks: DataBus1's fifth update, at the last one, writes a row of each report
    // base; the printed report is built from that moment.
    for (int tick = 0; tick < 4; ++tick)
        rig.Tick();

    const std::vector<EventRow> events =
        ReadEventRows(QDir(scene.Folder()).filePath("EventLog.rbf"));
    NoticeView view;
    ReportTableBuilder builder(scene.Model(), rig.core->Reports.ReportTable1,
                               rig.core->Reports.ReportTable2, rig.core->ReportBuilding, &view);
    const ReportMoment moment = builder.Build(rig.clock.now() - 1.0 / 86400, {1}, scene.Folder());
    ASSERT_EQ(moment.Builds.size(), 1u);
    const QVariantList rows =
        ReadWithDbfread(QDir(scene.Folder()).filePath(QRBuildFileName(1))).value("rows").toList();
    ASSERT_EQ(rows.size(), 2); // objects 1, 2 on the left, 3, 4 on the right

    for (int i = 0; i < int(std::size(kCases)); ++i) {
        const LimitCase& c = kCases[i];
        SCOPED_TRACE(testing::Message() << int(c.whole) << " + " << int(c.fraction) << "/256");
        PlantObject& o = *scene.Model().SilageSlots[size_t(i)];
        const TTSBRecord& r = *o.GetTSB(0);
        EXPECT_EQ(uint16_t(scene.Model().SensorRaw[size_t(r.Input[0])]), c.word);
        EXPECT_DOUBLE_EQ(o.MaxTemp(), c.degrees);
        EXPECT_EQ(o.AlarmState().Contains(saAboveTMAX), c.above);
        EXPECT_EQ(LEDDisplayColor(o) == kLEDAboveTMAXColor, c.above);
        EXPECT_EQ(o.StateCircleColor(),
                  c.above ? PlantObject::kStateAlarmColor : PlantObject::kStateNormalColor);
        const QString title = QStringLiteral("Силос №%1 - ").arg(i + 1);
        int aboveEvents = 0;
        for (const EventRow& e : events)
            if (e.message.startsWith(title + QStringLiteral("Температура выше допустимой")))
                ++aboveEvents;
        EXPECT_EQ(aboveEvents, c.above ? 1 : 0);
        const QVariantMap row = rows[i % 2].toMap();
        const QString side = i < 2 ? QStringLiteral("_L") : QStringLiteral("_R");
        EXPECT_EQ(row.value(QStringLiteral("NO") + side).toString(), QString::number(i + 1));
        EXPECT_EQ(row.value(QStringLiteral("LEVEL1") + side).toString(),
                  QString::fromLatin1(c.cell));
    }
    EXPECT_EQ(rig.core->Alarms.ConditionCount(), 2);
}

TEST_F(ReadingAtTheLimit, OnlyTheReadingThatWouldBeTheNoDataWordIsMovedUp)
{
    struct Word
    {
        int8_t whole;
        uint8_t fraction;
        uint16_t word;
    } words[] = {{-128, 0, 0x8001}, {-128, 1, 0x8001}, {-128, 128, 0x8080},
                 {0, 0, 0x0000},    {-1, 0, 0xFF00},   {127, 255, 0x7FFF}};
    file.SetHeaderWord(5, 0);
    file.SetSuspension(0, 5, 2);
    file.SetSuspension(1, 5, 2);
    rig.Start();
    for (const Word& w : words) {
        SCOPED_TRACE(testing::Message() << int(w.whole) << " + " << int(w.fraction) << "/256");
        file.SetSensor(0, 0, w.whole, w.fraction);
        rig.Tick();
        const TTSBRecord& r = *scene.Model().SilageSlots[0]->GetTSB(0);
        EXPECT_EQ(uint16_t(scene.Model().SensorRaw[size_t(r.Input[0])]), w.word);
    }
}
