/*
 * Tests how a single map object paints itself and reacts to its readings. A fixture places one
 * silo on a 400 x 300 map box and wires its two suspensions to sensor bus inputs. Read writes raw
 * values into the model and makes the silo recompute, and each test then grabs the silo's picture
 * and probes pixels against the colour legend. The global legend is swapped for the installation
 * one in SetUp and put back in TearDown, so expected colours come from the same table the silo
 * paints with. Standalone tests cover the mapping from form to shape and objects far larger than
 * the map.
 */
#include "workstation/model/ColorLegend.h"
#include "workstation/ui/Silage.h"

#include "support/SensorInput.h"
#include "utils/gui/ColorNumber.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// A map box with one silo of two suspensions (3 sensors each) on sensor bus inputs 1..6.
class PaintedSilo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The legend is a global shared with every other test, so it is saved here and must be put
        // back afterwards.
        savedLegend = ColorLegend;
        ColorLegend = InstallationColorLegend();
        map.resize(400, 300);
        TSilageDeclare d;
        d.ID = 0;
        d.NO = "17";
        d.GROUP = "Силос";
        d.FORM = 1;
        d.BUILD = 1;
        d.TSBCOUNT = 2;
        d.TMIN = 0;
        d.TMAX = 30;
        d.SIZEL = 5;
        d.SIZEW = 5;
        d.MapScale = 18.0;
        d.XC = 200;
        d.YC = 150;
        silo = new TSilage(&map, model, d);
        // Input 0 is registered as well, so the bus holds inputs 0..6 while the suspensions use
        // 1..6.
        AddInput(0);
        for (int i = 0; i < 2; ++i) {
            TTSBRecord* r = silo->GetTSB(i);
            r->Count = 3;
            for (int j = 0; j < 3; ++j) {
                // Suspension i, sensor j reads input 1 + 3i + j: suspension 0 gets 1..3 and
                // suspension 1 gets 4..6, e.g. i = 1, j = 2 gives 6.
                r->Input[j] = int16_t(1 + 3 * i + j);
                AddInput(1 + 3 * i + j);
            }
        }
        silo->SetDataBus(&bus);
        map.show();
        silo->show();
    }
    void TearDown() override { ColorLegend = savedLegend; }

    void AddInput(int i) { testsupport::AddSensorInput(bus, model.SensorRaw, i); }

    void Read(std::vector<double> values)
    {
        // Every input is first reset to no data, so a shorter list leaves the later sensors
        // without a reading instead of keeping the previous case's values.
        std::fill(model.SensorRaw.begin(), model.SensorRaw.end(), kSensorNoData);
        for (size_t k = 0; k < values.size(); ++k)
            model.SensorRaw[k + 1] = int16_t(std::lround(values[k] * 256));
        // Recomputes the silo's readings from the raw values just written; every test grabs the
        // picture only after this call.
        silo->UpdateReadings();
    }

    QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

    TColorLegend savedLegend;
    PlantModel model;
    scada::TDataBus bus;
    QWidget map;
    TSilage* silo = nullptr;
};

} // namespace

TEST_F(PaintedSilo, FilledWithTheLegendColourOfItsMaximum)
{
    // At scale 18 a 5-unit side is 90 pixels, centred on (200, 150): the left edge is 200 - 45 =
    // 155 and the top is 150 - 45 = 105.
    EXPECT_EQ(silo->geometry(), QRect(155, 105, 90, 90));
    struct Case
    {
        std::vector<double> values;
        double max;
    };
    // The fill must follow the largest reading across both suspensions: 12 from the first
    // suspension in one case, and 42 in the other, which lies above TMAX 30.
    const Case cases[] = {{{10, 12, 11, 4, 5, 6}, 12}, {{40, 41, 42, 20, 21, 22}, 42}};
    for (const Case& c : cases) {
        Read(c.values);
        const QImage image = silo->grab().toImage();
        const QColor expected = utils::ColorFromNumber(TemperatureColor(c.max));
        // Two probes, one at the middle of the left edge and one towards the right, must both show
        // the fill colour.
        EXPECT_EQ(At(image, 10, 60), expected) << c.max;
        EXPECT_EQ(At(image, 80, 40), expected) << c.max;
    }
}

TEST_F(PaintedSilo, NoReadingIsGrey)
{
    // Read({}) already leaves every input without data; the explicit fill and update that follow
    // repeat this, so the picture shows the no-data state whatever Read does.
    Read({});
    std::fill(model.SensorRaw.begin(), model.SensorRaw.end(), kSensorNoData);
    silo->UpdateReadings();
    const QImage image = silo->grab().toImage();
    EXPECT_EQ(At(image, 10, 60), utils::ColorFromNumber(kNoDataColor));
}

TEST_F(PaintedSilo, StateCircleShowsAnyHotSuspension)
{
    struct Case
    {
        std::vector<double> values;
        uint32_t circle;
    };
    // A reading above TMAX 30 in either suspension changes the circle, while exactly 30 in the
    // last one keeps the other colour, so the comparison is pinned as strictly above.
    const Case cases[] = {
        {{31, 20, 20, 10, 10, 10}, 0x0000C0}, // the first suspension is hot, the last not
        {{10, 10, 10, 20, 20, 31}, 0x0000C0},
        {{10, 10, 10, 20, 20, 30}, 0x008000},
    };
    for (const Case& c : cases) {
        Read(c.values);
        const QImage image = silo->grab().toImage();
        // (45, 45) is the centre of the 90 x 90 silo, where the state circle is probed.
        EXPECT_EQ(At(image, 45, 45), utils::ColorFromNumber(c.circle)) << c.values[0];
    }
}

TEST_F(PaintedSilo, SelectionFrameIsBlue)
{
    Read({10, 10, 10, 10, 10, 10});
    silo->Select();
    const QImage image = silo->grab().toImage();
    // Columns 0 and 89 are the left and right edges of the 90-pixel silo at mid height, where the
    // selection frame is drawn.
    EXPECT_EQ(At(image, 0, 45), utils::ColorFromNumber(0xFF0000));
    EXPECT_EQ(At(image, 89, 45), utils::ColorFromNumber(0xFF0000));
}

TEST(SilageForm, ShapeAndContrastFollowTheEffectiveForm)
{
    struct Case
    {
        int form, build;
        display::TShape3DType shape;
        int contrast;
    };
    const Case cases[] = {
        {1, 1, display::stRectangleCone, 0},
        {2, 1, display::stCapsule, 0},
        {3, 1, display::stHorzCylinder, 5},
        {4, 1, display::stVertCylinder, 5},
        {5, 1, display::stRhombus, 0},
        {0, 2, display::stRhombus, 0},        // building 2's default form
        {0, 40, display::stRectangleCone, 0}, // beyond the buildings: rectangular
        {9, 1, display::stRectangleCone, 5},  // no such form: the shape as made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " " << c.build);
        WorkstationSettings settings;
        // Form 0 takes its form from this per-building table: the value 5 here gives the
        // building-2 case the rhombus of form 5.
        settings.SilagesForm[1] = 5;
        PlantModel model(settings);
        QWidget map;
        TSilageDeclare d;
        d.FORM = int16_t(c.form);
        d.BUILD = int16_t(c.build);
        TSilage silo(&map, model, d);
        // Only forms 3 and 4 and the unknown form 9 expect contrast 5; every other case expects 0.
        EXPECT_EQ(silo.Shape(), c.shape);
        EXPECT_EQ(silo.Contrast(), c.contrast);
    }
}

TEST_F(PaintedSilo, LedReadsTheMaximumInItsAlarmColour)
{
    silo->SetShowLED(true);
    ASSERT_NE(silo->LED(), nullptr);
    // The LED is 80 x 32 and centred on the silo's centre (200, 150): 200 - 40 = 160 and 150 - 16
    // = 134.
    EXPECT_EQ(silo->LED()->geometry(), QRect(160, 134, 80, 32));
    Read({31, 20, 20, 10, 10, 10});
    EXPECT_TRUE(silo->LED()->Active());
    EXPECT_EQ(silo->LED()->ColorLED(), 0x0000FF);
    // Clearing every input must turn the LED inactive rather than leave a stale maximum shown.
    std::fill(model.SensorRaw.begin(), model.SensorRaw.end(), kSensorNoData);
    silo->UpdateReadings();
    EXPECT_FALSE(silo->LED()->Active());
    silo->SetShowLED(false);
    EXPECT_EQ(silo->LED(), nullptr);
}

TEST_F(PaintedSilo, LeavesItsSlotWhenDestroyed)
{
    // The object's ID is 0, so its destructor must clear slot 0 and leave the model no pointer to
    // the deleted widget.
    delete silo;
    EXPECT_EQ(model.SilageSlots[0], nullptr);
}

// The size columns of SILAGES.DBF hold four digits and a sign (-999..9999): at the map's
// scale an object can be many times the map's size. It paints only what the map shows, in
// work bounded by that: the map's picture is taken (before, the bands of the whole object
// were painted, minutes for one object), and the object's middle, deep inside its bands,
// shows its own colour.
TEST(SilageSize, AnySizeTheTableHoldsPaintsOnlyWhatTheMapShows)
{
    // The legend is switched as in the fixture and restored at the end of the test.
    const TColorLegend savedLegend = ColorLegend;
    ColorLegend = InstallationColorLegend();
    struct Case
    {
        const char* name;
        int16_t sizeL, sizeW;
    };
    // 9999 and -999 are the column's extremes, and each is tried on the long side, the wide side
    // and both.
    const Case cases[] = {{"long", 9999, 4},
                          {"wide", 4, 9999},
                          {"both", 9999, 9999},
                          {"negative", -999, -999},
                          {"long, negative width", 9999, -999}};
    // Each of the five forms gives a different shape (see SilageForm), so each one is tried with
    // every size.
    for (int form = 1; form <= 5; ++form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "form " << form << ", " << c.name);
            PlantModel model;
            QWidget map;
            map.resize(400, 300);
            TSilageDeclare d;
            d.NO = "17";
            d.GROUP = "Силос";
            d.FORM = int16_t(form);
            d.BUILD = 1;
            d.SIZEL = c.sizeL;
            d.SIZEW = c.sizeW;
            d.MapScale = 18.0;
            d.XC = 200;
            d.YC = 150;
            // No sensor inputs are wired, so the silo has no readings and its brush is the no-data
            // colour probed below.
            auto* silo = new TSilage(&map, model, d);
            map.show();
            silo->show();
            // The grab must finish and yield the map's 400 x 300 picture, whatever the object's
            // size.
            const QImage image = map.grab().toImage();
            ASSERT_EQ(image.size(), QSize(400, 300));
            const QRect bounds = silo->geometry();
            // Only objects at least 1000 pixels on a side are probed; a 4-unit side at scale 18 is
            // just 72 pixels, while 9999 units go far beyond 1000.
            if (std::max(bounds.width(), bounds.height()) < 1000)
                continue; // a small object: painted whole, as ever
            // 60 pixels from the middle along the object's long side: a band near the
            // centre, in the brush colour itself.
            const QPoint probe =
                bounds.width() >= bounds.height() ? QPoint(260, 150) : QPoint(200, 210);
            // The probe lies 60 pixels right of (200, 150) for an object at least as wide as it is
            // tall, and otherwise 60 pixels below.
            EXPECT_EQ(QColor(image.pixel(probe)), utils::ColorFromNumber(kNoDataColor));
        }
    }
    ColorLegend = savedLegend;
}
