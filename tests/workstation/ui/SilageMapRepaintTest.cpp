// A map box of overlapping objects, recoloured the way a poll does: what the window shows
// after the event loop has painted the changed objects must be exactly what a full paint
// of the box draws (each object painted in its place in the stacking order, its number tag
// and frames included).

#include "workstation/model/ColorLegend.h"
#include "workstation/ui/Silage.h"

#include "support/EventWait.h"
#include "support/SensorInput.h"

#include <QImage>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

using namespace ws;

namespace {

constexpr int kObjects = 24;

class RecolouredMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedLegend = ColorLegend;
        ColorLegend = InstallationColorLegend();
        map.resize(420, 260);
        for (int k = 0; k < kObjects; ++k)
            AddInput(k + 1);
        // Neighbours overlap by a third, every form and one selected object among them.
        for (int k = 0; k < kObjects; ++k) {
            TSilageDeclare d;
            d.ID = k;
            d.NO = QString::number(k + 1);
            d.GROUP = "Силос";
            d.FORM = 1 + k % 5;
            d.BUILD = 1;
            d.TSBCOUNT = 1;
            d.TMIN = 0;
            d.TMAX = 30;
            d.SIZEL = 4;
            d.SIZEW = 4;
            d.MapScale = 18.0;
            d.XC = 40 + 48 * (k % 8);
            d.YC = 40 + 60 * (k / 8) + 10 * (k % 2);
            auto* silo = new TSilage(&map, model, d);
            TTSBRecord* r = silo->GetTSB(0);
            r->Count = 1;
            r->Input[0] = int16_t(k + 1);
            silo->SetDataBus(&bus);
            silo->show();
            silos.push_back(silo);
        }
        silos[9]->Select();
        map.show();
        Read(0);
        PaintPending();
    }
    void TearDown() override { ColorLegend = savedLegend; }

    void AddInput(int i) { testsupport::AddSensorInput(bus, model.SensorRaw, i); }

    // Every object's reading from `base` up in steps that cross the legend's colours.
    void Read(double base)
    {
        for (int k = 0; k < kObjects; ++k)
            model.SensorRaw[k + 1] = int16_t(std::lround((base + 3.5 * (k % 12)) * 256));
        for (TSilage* silo : silos)
            silo->UpdateReadings();
    }

    // Lets the event loop paint whatever is pending into the window (however long a loaded
    // machine takes to get there).
    static void PaintPending() { testing_support::DeliverPendingEvents(); }

    QImage Shown() const
    {
        return map.screen()
            ->grabWindow(map.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage FullPaint() { return map.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TColorLegend savedLegend;
    PlantModel model;
    scada::TDataBus bus;
    QWidget map;
    std::vector<TSilage*> silos;
};

} // namespace

TEST_F(RecolouredMap, PaintedChangesMatchAFullPaint)
{
    ASSERT_EQ(Shown().size(), map.size());
    EXPECT_EQ(Shown(), FullPaint());
    for (double base : {7.0, 14.0, -3.0, 7.0}) {
        Read(base);
        PaintPending();
        EXPECT_EQ(Shown(), FullPaint()) << "after the readings from " << base;
    }
}
