/*
 * Checks the map's frame rules and widgets. It first tests the pure layout functions for the frame
 * tabs, the map title, the canvas and the strip start. Then, through the MapTest fixture, it tests
 * how MapFrames shows one frame's objects, labels and picture, and how MapSelection fills the
 * read-out strip and binds the trend to a chosen object. The fixture wires a data bus whose
 * parameters read straight out of the maxima array, so a test changes a maximum and calls Refresh
 * to see it reach the strip or the trend. MapSelection reaches the frames only through the
 * callbacks set in the fixture, which record each frame switch and each cancel of the object
 * panels.
 */
#include "workstation/ui/MapFrames.h"
#include "components/scada/DataBus.h"
#include "components/scada/ui/AnalogTrend.h"
#include "workstation/model/PlantModel.h"
#include "workstation/ui/MapLabel.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/Silage.h"
#include "workstation/ui/ThermoLEDDisplay.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ws;

namespace {

TEST(MapFrameRules, FrameTabsWidthPlaceAndVisibility)
{
    // In these cases one tab is 112 wide and hidden, and each further tab adds 106, so 5 tabs give
    // 112 + 4 × 106 = 536. Left is in every case 1000 minus Width, so the tabs' right edge stays
    // on the 1000 passed in.
    const struct
    {
        int count, width, left;
        bool visible;
    } cases[] = {{1, 112, 888, false}, {2, 218, 782, true}, {5, 536, 464, true}};
    for (const auto& c : cases) {
        const FrameTabsPlace p = FrameTabsLayout(c.count, kDesignedFrameTabWidth, 1000);
        EXPECT_EQ(p.Width, c.width) << c.count;
        EXPECT_EQ(p.Left, c.left) << c.count;
        EXPECT_EQ(p.Visible, c.visible) << c.count;
    }
}

TEST(MapFrameRules, MapTitlePlacement)
{
    // The title moves into the map box when it reaches past the left of a shown warning panel (500
    // > 400), or when there are four frames; a hidden panel never pushes it. Top is 38 outside the
    // box and 2 inside, and 62 = 2 + the 60 passed in when both reasons hold.
    const struct
    {
        const char* what;
        int titleRight, warningLeft;
        bool warningVisible;
        int frames;
        bool inMapBox;
        int top;
    } cases[] = {
        {"short title, three frames", 300, 400, true, 3, false, 38},
        {"long title under a shown panel", 500, 400, true, 3, true, 2},
        {"long title under a shown panel, four frames", 500, 400, true, 4, true, 62},
        {"long title, panel hidden", 500, 400, false, 3, false, 38},
        {"four frames", 300, 400, true, 4, true, 2},
    };
    for (const auto& c : cases) {
        const MapTitlePlace p =
            MapTitlePlacement(c.titleRight, c.warningLeft, c.warningVisible, 60, c.frames);
        EXPECT_EQ(p.InMapBox, c.inMapBox) << c.what;
        EXPECT_EQ(p.Top, c.top) << c.what;
    }
    // The left of 100, plus half the bevel width, less half the item width, with both halves taken
    // by integer division: 301 / 2 = 150 and 51 / 2 = 25, giving 225.
    EXPECT_EQ(CentredOverBevel(100, 301, 51), 100 + 150 - 25);
}

TEST(MapFrameRules, FramePictureOnlyByItsFixedName)
{
    QTemporaryDir dir;
    // Frame indexes count from 0 while the file names count from 1, so index 1 finds frame2. A
    // frame with no file and a negative index both give an empty string.
    QImage(4, 4, QImage::Format_RGB32).save(dir.filePath("frame2.BMP"), "BMP");
    EXPECT_TRUE(FrameFileOf(dir.path(), 1).endsWith("frame2.BMP"));
    EXPECT_TRUE(FrameFileOf(dir.path(), 0).isEmpty());
    EXPECT_TRUE(FrameFileOf(dir.path(), -1).isEmpty());
}

// A plant of TSilage objects on a map box, an object-maxima bus over SilageMaxima with
// histories, the ten strip read-outs and the trend.
class MapTest : public testing::Test
{
protected:
    MapTest() : frames(map), selection(model)
    {
        form.resize(1024, 740);
        map.setParent(&form);
        map.setGeometry(0, 60, 1000, 600);
        maxima.fill(-128.0);
        // Each analog parameter reads one double of maxima at byte offset 8 × slot with scale 1,
        // so maxima[4] is parameter 4. All of them read -128 until a test writes a value and calls
        // bus.Refresh.
        for (int slot = 0; slot < kSilageSlotCount; ++slot) {
            auto* p = new scada::TAnalogParameter;
            p->SetBuffer(maxima.data(), qsizetype(sizeof(double) * maxima.size()));
            p->Offset = int(sizeof(double)) * slot;
            p->DataType = scada::dtDouble;
            p->Scale = 1;
            bus.AddAnalogParameter(p);
        }
        // Histories are kept so that selecting an object can hand the trend bus.GetAnalogHistory
        // of its slot.
        bus.SetMakeHistorys(true);
        frames.SetModel(&model);

        // There is one panel and one LED display per strip position, and each display reads from
        // the same bus as the trend.
        for (int p = 0; p < kLEDStripLength; ++p) {
            auto* panel = new QLabel(&form);
            auto* display = new TThermoLEDDisplay(panel);
            display->SetDataBus(&bus);
            selection.Strip.push_back({panel, display});
        }
        trend = new scada::TAnalogTrend(&form);
        trend->resize(898, 200);
        trend->SetDataBus(&bus);
        selection.Trend = trend;
        selection.TrendTitle = &trendTitle;
        selection.MapTitle = &mapTitle;
        selection.ObjectMapBtn = &objectMapBtn;
        selection.ShowLEDItem = &showLED;
        selection.ShowTrendItem = &showTrend;
        selection.SensorPropertysItem = &sensorItem;
        showTrend.setCheckable(true);
        // CurrentFrame and SwitchFrame go to the real MapFrames, so a switch the selection asks
        // for really shows the new frame and also leaves its number in switches. cancels counts
        // the calls of CancelObjectPanels.
        selection.CurrentFrame = [this] { return frames.CurrentFrame; };
        selection.SwitchFrame = [this](int f) {
            switches.push_back(f);
            frames.CurrentFrame = f;
            frames.ShowFrame();
        };
        selection.CancelObjectPanels = [this] { ++cancels; };
    }

    // Makes an object in the given slot and frame (-1 for every frame), with tsbCount suspensions
    // of Count 6 each. TMAX 30 reappears as the trend's upper norm value, and XC steps by 10 per
    // slot, so slot 4 sits at 90.
    TSilage* Add(int slot, int frame, int tsbCount, const QString& number)
    {
        TSilageDeclare d;
        d.ID = slot;
        d.NO = number;
        d.GROUP = "Силос";
        d.FORM = 1;
        d.BUILD = 1;
        d.TSBCOUNT = int16_t(tsbCount);
        d.TMIN = 0;
        d.TMAX = 30;
        d.SIZEL = 3;
        d.SIZEW = 3;
        d.MapScale = 18;
        d.FRAME = int16_t(frame);
        d.XC = int16_t(50 + slot * 10);
        d.YC = 100;
        auto* s = new TSilage(&map, model, d);
        for (int i = 0; i < tsbCount; ++i)
            s->GetTSB(i)->Count = 6;
        return s;
    }

    PlantModel model; // outlives the objects on the map
    std::array<double, kSilageSlotCount> maxima{};
    QWidget form;
    // map is destroyed before form, and as a QObject it removes itself from form's children when
    // it goes, so form does not delete it a second time.
    QWidget map;
    MapFrames frames;
    MapSelection selection;
    scada::TDataBus bus;
    scada::TAnalogTrend* trend = nullptr;
    QLabel trendTitle, mapTitle;
    QPushButton objectMapBtn;
    QAction showLED{"Показать температуру"}, showTrend{"Показать график"}, sensorItem{"Датчик"};
    std::vector<int> switches;
    int cancels = 0;
};

TEST_F(MapTest, ShowFrameShowsTheObjectsAndLabelsOfTheFrameAndOfEveryFrame)
{
    TSilage* a = Add(0, 0, 1, "1");
    TSilage* b = Add(1, 2, 1, "2");
    TSilage* all = Add(2, -1, 1, "3");
    auto* la = new TMapLabel(&map);
    la->Frame = 2;
    auto* lall = new TMapLabel(&map);
    lall->Frame = -1;
    frames.SetLabels({la, lall});
    form.show();

    // Frame 5 holds no object of its own, so only the objects and labels with frame -1 stay shown
    // there, along with the map itself.
    for (int frame : {0, 2, 5}) {
        frames.CurrentFrame = frame;
        frames.ShowFrame();
        EXPECT_EQ(a->isVisible(), frame == 0) << frame;
        EXPECT_EQ(b->isVisible(), frame == 2) << frame;
        EXPECT_TRUE(all->isVisible()) << frame;
        EXPECT_EQ(la->isVisible(), frame == 2) << frame;
        EXPECT_TRUE(lall->isVisible()) << frame;
        EXPECT_TRUE(map.isVisible());
    }
}

// The frame picture, whatever its kind of bitmap, paints on a ground of every shade exactly
// what drawing the picture as it was loaded paints.
TEST(MapPicture, PaintsWhatDrawingTheLoadedPicturePaints)
{
    // The left half is fully opaque, and the right half has alpha 40 + 5y, from 40 at the top to
    // 185 at y = 29, so the see-through formats really blend with the ground.
    QImage colours(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x)
            colours.setPixel(x, y, qRgba(x * 6, y * 8, (x ^ y) * 5, x < 20 ? 255 : 40 + 5 * y));
    // opaque drops the alpha for the formats that have none.
    const QImage opaque = colours.convertToFormat(QImage::Format_RGB32);
    const std::pair<const char*, QImage> pictures[] = {
        {"8-bit", opaque.convertToFormat(QImage::Format_Indexed8)},
        {"8-bit, see-through colours", colours.convertToFormat(QImage::Format_Indexed8)},
        {"1-bit", opaque.convertToFormat(QImage::Format_Mono)},
        {"24-bit", opaque.convertToFormat(QImage::Format_RGB888)},
        {"16-bit", opaque.convertToFormat(QImage::Format_RGB16)},
        {"32-bit with alpha", colours},
    };
    // A patterned ground makes any pixel that the picture fails to cover, or blends wrongly,
    // differ from the expected image.
    const auto ground = [](QImage::Format format) {
        QImage image(48, 36, format);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, 90));
        return image;
    };
    // Both ground formats are tried: one without alpha and one premultiplied.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const auto& [name, picture] : pictures) {
            SCOPED_TRACE(name);
            TMapPicture widget;
            widget.SetPicture(picture);
            QImage painted = ground(format);
            // Rendering at (3, 2) into a 48 × 36 ground leaves a border of ground on every side of
            // the 40 × 30 picture.
            widget.render(&painted, QPoint(3, 2), QRegion(), QWidget::RenderFlags());
            QImage expected = ground(format);
            QPainter(&expected).drawImage(3, 2, picture);
            EXPECT_EQ(painted, expected);
            EXPECT_EQ(widget.Picture(), picture); // kept as it was loaded
        }
    }
}

TEST_F(MapTest, FramePictureIsDrawnUnderTheObjectsAndAMissingOneGivesAnEmptyFrame)
{
    QTemporaryDir dir;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(dir.filePath("Frame1.bmp"), "BMP"));
    frames.FrameFile = FrameFileOf(dir.path(), 0);
    // FrameFileOf(dir, 0) names Frame1.bmp, and (20, 20) lies inside the 200 × 100 blue picture on
    // the grab.
    frames.ShowFrame();
    EXPECT_EQ(frames.MapStaticImage()->Picture().size(), QSize(200, 100));
    const QImage shot = map.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(0, 0, 255));

    // A file that does not exist and an empty name both leave a null picture, not the blue one
    // shown before.
    for (const QString& file : {dir.filePath("Frame9.bmp"), QString()}) {
        frames.FrameFile = file;
        frames.ShowFrame(); // never fails
        EXPECT_TRUE(frames.MapStaticImage()->Picture().isNull());
    }
}

TEST_F(MapTest, LayoutFrameTabsFollowsTheTabCount)
{
    QTabBar tabs(&form);
    tabs.addTab("Силкорпус №1");
    // The 900-wide picture gives the right edge that the tabs line up with. Five tabs are 536
    // wide, as in FrameTabsWidthPlaceAndVisibility, so x is 900 - 536 = 364.
    frames.MapStaticImage()->SetPicture(QImage(900, 500, QImage::Format_RGB32));
    frames.LayoutFrameTabs(tabs);
    EXPECT_EQ(frames.FrameCount, 1);
    EXPECT_TRUE(tabs.isHidden());
    for (int i = 2; i <= 5; ++i)
        tabs.addTab(QStringLiteral("Экран %1").arg(i));
    frames.LayoutFrameTabs(tabs);
    EXPECT_EQ(frames.FrameCount, 5);
    EXPECT_FALSE(tabs.isHidden());
    EXPECT_EQ(tabs.width(), 536);
    EXPECT_EQ(tabs.x() + tabs.width(), 900); // right edge on the picture's right edge
}

TEST(LEDStrip, SlotsOfObjectsWithSuspensions)
{
    PlantModel model;
    std::vector<std::unique_ptr<PlantObject>> objects;
    auto add = [&](int slot, int tsb) {
        TSilageDeclare d;
        d.ID = slot;
        d.TSBCOUNT = int16_t(tsb);
        objects.push_back(std::make_unique<PlantObject>(model, d));
    };
    // The strip takes, in slot order from the given slot, up to ten objects that have suspensions,
    // and pads the rest with -1. From 0 that gives 2, 5, 9 and 1019, from 1020 nothing is left,
    // and from 6 the first is 9.
    add(2, 1);
    add(3, 0); // no suspensions: skipped
    add(5, 2);
    add(9, 1);
    add(1019, 1);
    const std::array<int, 10> fromZero{2, 5, 9, 1019, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(LEDStripSlots(model, 0), fromZero);
    const std::array<int, 10> none{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(LEDStripSlots(model, 1020), none);
    EXPECT_EQ(LEDStripSlots(model, 6)[0], 9);
}

TEST_F(MapTest, StripShowsTheMaximaOfItsObjects)
{
    Add(2, 0, 1, "12");
    Add(5, 0, 2, "15");
    Add(7, 0, 0, "17"); // a group without suspensions is not in the strip
    maxima[2] = 21.5;
    maxima[5] = 36.0;
    bus.Refresh(false);
    selection.FillLEDStrip(0);
    // Only slots 2 and 5 fill positions 0 and 1. Position 2 stays empty, with Tag -1 on its panel
    // and ParameterIndex -1 on its display.
    EXPECT_EQ(selection.StripSlot(0), 2);
    EXPECT_EQ(selection.StripSlot(1), 5);
    EXPECT_EQ(selection.StripSlot(2), -1);
    // A filled panel shows the object's number and carries its slot as Tag on both the panel and
    // the display.
    EXPECT_EQ(selection.Strip[0].Panel->text(), "12");
    EXPECT_EQ(selection.Strip[1].Panel->text(), "15");
    EXPECT_EQ(selection.Strip[1].Panel->property("Tag").toInt(), 5);
    EXPECT_EQ(selection.Strip[1].Display->property("Tag").toInt(), 5);
    EXPECT_EQ(selection.Strip[2].Panel->property("Tag").toInt(), -1);
    EXPECT_EQ(selection.Strip[2].Display->ParameterIndex(), -1);
    EXPECT_DOUBLE_EQ(selection.Strip[0].Display->Value(), 21.5);
    EXPECT_DOUBLE_EQ(selection.Strip[1].Display->Value(), 36.0);
    // The displays stay bound after FillLEDStrip, so a new maximum and a Refresh alone change what
    // they show.
    maxima[5] = 37.25;
    bus.Refresh(false);
    EXPECT_DOUBLE_EQ(selection.Strip[1].Display->Value(), 37.25);
}

TEST_F(MapTest, SelectingAnObjectBindsTheTrendToItsHistoryAndSwitchesItsFrame)
{
    TSilage* a = Add(0, 0, 1, "1");
    TSilage* b = Add(4, 2, 2, "4");
    b->SetHint("Силос №4");
    maxima[4] = 25.0;
    bus.Refresh(false);
    showTrend.setChecked(true);

    // a lies on frame 0, already the current frame, so selecting it asks for no switch and no
    // cancel. b lies on frame 2, so selecting it cancels the object panels once and switches to
    // frame 2.
    selection.SelectSilage(a);
    EXPECT_EQ(cancels, 0);
    selection.SelectSilage(b);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(switches, std::vector<int>{2});
    EXPECT_EQ(frames.CurrentFrame, 2);
    EXPECT_EQ(selection.SelectedSilage(), b);
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(mapTitle.text(), "Выбран: Силос №4");
    EXPECT_TRUE(objectMapBtn.isEnabled()); // several suspensions
    EXPECT_FALSE(sensorItem.isVisible());
    // The trend is bound to b's slot 4 and to the bus's own history for it, with its norm line at
    // b's TMAX of 30.
    EXPECT_EQ(trend->ParameterIndex(), 4);
    EXPECT_EQ(trend->ExternalHistory(), bus.GetAnalogHistory(4));
    EXPECT_TRUE(trend->Active());
    EXPECT_TRUE(trend->ShowLimitLines());
    EXPECT_EQ(trend->MaxNormValue(), 30);
    EXPECT_TRUE(trendTitle.text().endsWith(": максимальная температура"));

    selection.SelectSilage(b); // the same object again: nothing happens
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(switches.size(), 1u);

    // Clearing the selection disables the object-map button and the trend item and empties the map
    // title.
    selection.SelectSilage(nullptr);
    EXPECT_EQ(selection.SelectedSilage(), nullptr);
    EXPECT_FALSE(b->Selected());
    EXPECT_FALSE(objectMapBtn.isEnabled());
    EXPECT_FALSE(showTrend.isEnabled());
    EXPECT_TRUE(mapTitle.text().isEmpty());

    // BindTrend(nullptr) unbinds the trend without any selection: the index becomes -1 and the
    // trend goes inactive.
    selection.BindTrend(nullptr);
    EXPECT_EQ(trend->ParameterIndex(), -1);
    EXPECT_FALSE(trend->Active());
}

TEST_F(MapTest, MenuItemsFollowTheKindOfTheSelectedObject)
{
    TSilage* single = Add(1, 0, 1, "1");
    single->GetTSB(0)->Count = 1;
    TSilage* empty = Add(2, 0, 0, "2");
    // With one suspension of Count 1, the object map is disabled and the sensor item appears
    // instead. An object with no suspensions has neither LED nor trend to show.
    selection.SelectSilage(single);
    EXPECT_FALSE(objectMapBtn.isEnabled());
    EXPECT_TRUE(sensorItem.isVisible());
    EXPECT_TRUE(showLED.isEnabled());
    selection.SelectSilageBySlot(2);
    EXPECT_EQ(selection.SelectedSilage(), empty);
    EXPECT_FALSE(showLED.isEnabled());
    EXPECT_FALSE(showTrend.isEnabled());
    selection.SelectSilageBySlot(77); // an empty slot: nothing
    EXPECT_EQ(selection.SelectedSilage(), empty);
}

} // namespace

TEST(MapFrameRules, CanvasTakesThePictureSize)
{
    struct Case
    {
        const char* name;
        QSize picture;
        QRect objects;
        QSize canvas;
    };
    // The canvas is the picture size, widened to reach each object's x + width and y + height: 750
    // + 80 = 830 and 500 + 80 = 580 go beyond 780 × 560. Without a picture, the objects' far edges
    // get a margin of 20 (310 + 20 and 210 + 20), and with nothing at all the canvas is 1 × 1.
    const Case cases[] = {
        {"picture holds every object", {780, 560}, {100, 100, 60, 60}, {780, 560}},
        {"an object beyond the picture", {780, 560}, {750, 500, 80, 80}, {830, 580}},
        {"no picture: objects and a margin", {}, {10, 10, 300, 200}, {330, 230}},
        {"nothing at all", {}, {}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapCanvasSize(c.picture, c.objects), c.canvas) << c.name;
}

TEST_F(MapTest, TheStripFollowsTheShownScreen)
{
    struct Case
    {
        int frame;
        int firstShown; // slot at strip position 0
        int selected;   // slot of the selected object afterwards (-1 none)
    };
    Add(0, 0, 1, "101");
    Add(1, 0, 1, "102");
    Add(5, 1, 0, "Корпус 2"); // no suspensions of its own
    Add(6, 1, 1, "201");
    Add(9, -1, 1, "Д-ОС");  // on every screen
    Add(12, 2, 0, "Склад"); // a screen whose only object has no suspensions
    // Screen 2 starts the strip at its object without suspensions: nothing from there on
    // has any. Screen 3 has no object of its own and leaves the strip as it was.
    const Case cases[] = {{1, 6, 6}, {0, 0, 0}, {2, -1, -1}, {3, -1, -1}};
    // The cases run in order, so frame 3 sees the strip and the selection that frame 2 left. On
    // frame 1, slot 5 has no suspensions, so both the strip and the selection go to slot 6.
    for (const Case& c : cases) {
        frames.CurrentFrame = c.frame;
        frames.ShowFrame();
        selection.FrameShown(c.frame);
        EXPECT_EQ(selection.StripSlot(0), c.firstShown) << c.frame;
        PlantObject* selected = selection.SelectedSilage();
        EXPECT_EQ(selected ? selected->Slot() : -1, c.selected) << c.frame;
    }
    // An object shown on every screen stays selected when the screen changes.
    selection.SelectSilageBySlot(9);
    // Without the every-screen rule, FrameShown(1) would select slot 6, as the first case shows.
    selection.FrameShown(1);
    EXPECT_EQ(selection.SelectedSilage()->Slot(), 9);
}

TEST(MapFrameRules, FrameStripSlotStopsAtTheFirstObjectWithSuspensions)
{
    PlantModel model;
    std::vector<std::unique_ptr<PlantObject>> objects;
    auto add = [&](int slot, int frame, int tsb) {
        TSilageDeclare d;
        d.ID = slot;
        d.FRAME = int16_t(frame);
        d.TSBCOUNT = int16_t(tsb);
        objects.push_back(std::make_unique<PlantObject>(model, d));
    };
    add(3, 1, 0);
    add(4, 1, 2);
    add(8, 1, 1);
    add(10, 2, 0);
    add(11, 2, 0);
    struct Case
    {
        int frame, fill, stop;
    };
    // Frame 1 passes over slot 3, which has no suspensions, and both Fill and Stop are 4, its
    // first object with some. Frame 2 has none, so Stop is -1 while Fill is 11. Frame 0 holds no
    // object and gives -1 for both.
    for (const Case& c : {Case{1, 4, 4}, Case{2, 11, -1}, Case{0, -1, -1}}) {
        const FrameStripStart start = FrameStripSlot(model, c.frame);
        EXPECT_EQ(start.Fill, c.fill) << c.frame;
        EXPECT_EQ(start.Stop, c.stop) << c.frame;
    }
}
