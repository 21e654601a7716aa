// The object map offscreen: the picture rendered and probed (a level in its legend
// colour, the hottest place's leader line, no outline for a zero size), the level strip
// and its pages, objects without levels, the read-outs' settings, the keys and the
// mouse, and the property panels with their password, write-back and cancel.

#include "workstation/support/PlantFixtures.h"

#include "components/display/LEDDisplay.h"
#include "platform/IniFile.h"
#include "support/WidgetProbes.h"
#include "utils/AdminPassword.h"
#include "utils/ModalResult.h"
#include "utils/gui/ColorNumber.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PasswordInput.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"
#include "workstation/poll/PlantBuses.h"
#include "workstation/ui/LevelStrip.h"
#include "workstation/ui/ObjectMapView.h"
#include "workstation/ui/ObjectTempDisplay.h"
#include "workstation/ui/SensorPropertyDialog.h"
#include "workstation/ui/TSBMapForm.h"
#include "workstation/ui/TSBPropertyPanel.h"
#include "workstation/ui/Thermometer.h"
#include "workstation/ui/TrendLocatorPanels.h"
#include "workstation/ui/TrendLook.h"

#include "components/display/LEDTimeDisplay.h"
#include "components/display/data/GraphHistory.h"
#include "support/FileBytes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace ws;
using namespace wstest;

// Pure red in the layout Pixel packs: red in the low byte, blue in the high byte.
constexpr int kRed = 0x0000FF;

class TSBMapFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        saved_ = QDir::currentPath();
        // The form and the tests open the ini file by a relative name, so the temporary directory
        // must be the current one.
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        QFile ini(dir_.filePath("Norvell.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\r\n");
        // The ini holds only an empty [General] section, so every setting the form reads takes its
        // default.
        ini.close();
        // "1": three suspensions of 6 sensors on a 6 x 6 plan; "2": one of 15 sensors;
        // "3": two suspensions without sensors; "4": no plan size.
        std::vector<SilageRow> objects(4);
        for (int i = 0; i < 4; ++i) {
            objects[size_t(i)].ID = i;
            objects[size_t(i)].NO = QString::number(i + 1);
            objects[size_t(i)].SIZEL = 6;
            objects[size_t(i)].SIZEW = 6;
        }
        objects[0].TSBCOUNT = 3;
        objects[2].TSBCOUNT = 2;
        objects[3].SIZEL = 0;
        WriteSilages(dir_.path(), objects);
        // Each row's second value is the suspension number and its third the sensor count: object
        // 1's suspensions are 10, 11 and 12 with 6 sensors each, object 2 has one of 15, and
        // object 3 has two with none.
        lavalier_ = WriteLavalier(dir_.path(), {{0, 10, 6},
                                                {1, 11, 6},
                                                {2, 12, 6},
                                                {100, 20, 15},
                                                {200, 30, 0},
                                                {201, 31, 0},
                                                {300, 40, 6}});
        LoadSilages(model_, dir_.filePath("SILAGES.DBF"));
        LoadTSBs(model_, lavalier_);
        buses_.BuildParameters(BusSettings{});
        // Every modal dialog the form opens is answered by Answer instead of waiting for a user;
        // TearDown removes the hook.
        utils::SetModalDialogHook([this](QDialog& dialog) { return Answer(dialog); });
        form_ = std::make_unique<TTSBMapForm>();
        form_->SetPlant(&model_, &buses_, lavalier_);
        form_->FormCreate();
    }
    void TearDown() override
    {
        // The form is destroyed before the hook is cleared and the directory restored, so any
        // dialog it raises while closing is still answered and any file it writes lands in the
        // temporary directory.
        form_.reset();
        utils::SetModalDialogHook({});
        QDir::setCurrent(saved_);
    }

    // Password prompts get password_ and OK and are counted in passwordsAsked_; message boxes have
    // their text kept in messages_; every other dialog answers Yes, so confirmations go through.
    int Answer(QDialog& dialog)
    {
        if (auto* password = dynamic_cast<utils::TPasswordForm*>(&dialog)) {
            ++passwordsAsked_;
            password->Edit()->setText(password_);
            return utils::mrOk;
        }
        if (auto* message = dynamic_cast<utils::TMsgDlgForm*>(&dialog))
            messages_ << message->NonInteractiveText();
        return utils::mrYes;
    }

    // Sensor j of suspension i of an object reads `degrees` (-128: no data).
    void Read(int slot, int i, int j, double degrees)
    {
        // The object maps suspension i, sensor j to its bus input, so tests name a sensor by its
        // place rather than its input number.
        const int input = model_.ObjectAt(slot)->GetSensorInput(i, j);
        // A value of -128 or below writes kSensorNoData; anything else is stored in 1/256-degree
        // steps, e.g. 41.0 becomes 10496.
        model_.SensorRaw[size_t(input)] =
            degrees <= -128 ? kSensorNoData : int16_t(std::lround(degrees * 256));
    }
    void Evaluate(int slot)
    {
        // The bus is refreshed first, then the object's readings, then the form's LEDs, so each
        // step reads what the step before it produced.
        buses_.DataBus1.Refresh(false);
        model_.ObjectAt(slot)->UpdateReadings();
        form_->UpdateSilageLEDs();
    }
    QImage Picture() const { return form_->Map()->grab().toImage(); }
    int Pixel(const QImage& image, QPoint p) const
    {
        const QColor c = image.pixelColor(p);
        // Packs the colour as red | green << 8 | blue << 16, the same layout as kRed and as
        // TemperatureColor's value, so the test compares plain ints.
        return c.red() | c.green() << 8 | c.blue() << 16;
    }
    void Click(Qt::MouseButton button, QPoint p, bool release = true)
    {
        QMouseEvent press(QEvent::MouseButtonPress, p, form_->Map()->mapToGlobal(p), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(form_->Map(), &press);
        if (!release)
            return;
        QMouseEvent up(QEvent::MouseButtonRelease, p, form_->Map()->mapToGlobal(p), button,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form_->Map(), &up);
    }
    void Key(int key)
    {
        // Only a key release is sent; the selection tests show that the form acts on releases.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(form_.get(), &release);
    }
    int VisibleRows() const
    {
        int n = 0;
        // isVisibleTo(strip) counts the rows shown inside the strip, whether or not the offscreen
        // form itself is on screen.
        for (const TLevelStrip::Row& row : form_->Strip()->Rows())
            n += row.Display->isVisibleTo(form_->Strip()) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir_;
    QString saved_;
    QString lavalier_;
    PlantModel model_;
    PlantBuses buses_{model_};
    std::unique_ptr<TTSBMapForm> form_;
    QString password_ = QStringLiteral("demo");
    int passwordsAsked_ = 0;
    QStringList messages_;
};

TEST_F(TSBMapFormTest, LevelIsFilledInItsLegendColour)
{
    // Suspension 1, level 2 reads 41; level 0 gets no reading and is expected in the
    // no-temperature colour.
    Read(0, 1, 2, 41.0);
    Evaluate(0);
    form_->SetSilage(model_.ObjectAt(0));
    form_->ShowMap(1);
    const QImage image = Picture();
    const MapRect level = form_->LevelRectsShown()[2];
    // The probe sits 2 pixels below the level's top, in its horizontal middle, clear of its
    // outline.
    const QPoint probe((level.Left + level.Right) / 2, level.Top + 2);
    EXPECT_EQ(Pixel(image, probe), int(TemperatureColor(41.0)));
    const MapRect cold = form_->LevelRectsShown()[0];
    EXPECT_EQ(Pixel(image, QPoint((cold.Left + cold.Right) / 2, cold.Top + 2)),
              int(TemperatureColor(kNoTemperature)));
    // The red leader runs from the maximum's read-out to the hottest level.
    const QPoint end = SectionLeaderEnd(level, true);
    // 3 pixels before the leader's end is still on the line and clear of the level's fill.
    EXPECT_EQ(Pixel(image, end - QPoint(3, 0)), kRed);
    EXPECT_DOUBLE_EQ(form_->TmaxLEDDisplay()->Value(), 41.0);
    EXPECT_EQ(form_->Thermometer()->Position(), TThermometer::kMeterMin) << "level 0 has no data";
    // Selecting level 2 moves both the thermometer and the local read-out to its 41 degrees.
    form_->SelectLevel(2);
    EXPECT_EQ(form_->Thermometer()->Position(), 41);
    EXPECT_DOUBLE_EQ(form_->LocalLEDDisplay()->Value(), 41.0);
    EXPECT_EQ(form_->LocalLEDDisplay()->ColorLED(), kRed) << "above TMAX 35";
}

TEST_F(TSBMapFormTest, HottestLeaderEndsAtItsSuspension)
{
    Read(0, 0, 0, 10.0);
    // Suspension 2, sensor 4 at 30 degrees is the maximum over 10 and 5, so only its point may
    // have a red leader end.
    Read(0, 2, 4, 30.0);
    Read(0, 1, 0, 5.0);
    Evaluate(0);
    form_->SetSilage(model_.ObjectAt(0));
    form_->ShowMap(2);
    const std::vector<QPoint>& points = form_->TSBPointsShown();
    ASSERT_EQ(points.size(), 3u);
    QImage image = Picture();
    // The probe sits two pixels short of each plan leader end: red only at the hottest
    // suspension's point.
    const QPoint hot = PlanLeaderEnd(points[2], true);
    EXPECT_EQ(Pixel(image, hot - QPoint(2, 0)), kRed);
    for (int i : {0, 1}) {
        const QPoint other = PlanLeaderEnd(points[size_t(i)], true);
        EXPECT_NE(Pixel(image, other - QPoint(2, 0)), kRed) << i;
    }
    // No reading any more: no line to the stale place.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 6; ++j)
            Read(0, i, j, -128);
    // With every sensor at no data, neither the old hottest end nor the point at kMaxLeaderReach,
    // midway in height between it and y 100, may stay red.
    Evaluate(0);
    image = Picture();
    EXPECT_NE(Pixel(image, hot - QPoint(2, 0)), kRed);
    EXPECT_NE(Pixel(image, QPoint(kMaxLeaderReach, (hot.y() + 100) / 2)), kRed);
}

TEST_F(TSBMapFormTest, FifteenLevelsArePagedByTheScrollButton)
{
    // Object 2's single suspension has 15 levels, more than the 11 rows one page shows, so the
    // scroll button appears.
    form_->SetSilage(model_.ObjectAt(1));
    EXPECT_TRUE(form_->Strip()->ScrollLEDBtn()->isVisibleTo(form_->Strip()));
    EXPECT_EQ(VisibleRows(), 11);
    const auto& rows = form_->Strip()->Rows();
    EXPECT_EQ(rows[0].Number->text(), "1");
    EXPECT_GT(rows[0].Display->y(), rows[10].Display->y()) << "the lowest level at the bottom";
    EXPECT_EQ(rows[0].Display->ParameterIndex(), model_.ObjectAt(1)->GetSensorInput(0, 0));
    // The second page shows the remaining 4 levels, 12 to 15, in rows 0 to 3; scrolling again
    // wraps to the first page.
    form_->ScrollLED();
    EXPECT_EQ(VisibleRows(), 4);
    EXPECT_EQ(rows[0].Number->text(), "12");
    EXPECT_EQ(rows[3].Number->text(), "15");
    form_->ScrollLED();
    EXPECT_EQ(VisibleRows(), 11);
    EXPECT_EQ(rows[0].Number->text(), "1");
}

TEST_F(TSBMapFormTest, SuspensionsWithoutSensorsHaveNoLevels)
{
    form_->SetSilage(model_.ObjectAt(2));
    form_->ShowMap(3);
    EXPECT_TRUE(form_->LevelRectsShown().empty());
    EXPECT_EQ(VisibleRows(), 0);
    EXPECT_FALSE(form_->Strip()->ScrollLEDBtn()->isVisibleTo(form_->Strip()));
    // On an object without levels, scrolling and an Up key must leave zero rows and not fail.
    form_->ScrollLED();
    Key(Qt::Key_Up);
    EXPECT_EQ(VisibleRows(), 0);
    Picture(); // paints without a level
    // The second meter panel stays hidden when there is no level to show.
    EXPECT_FALSE(form_->MeterPanel2()->isVisibleTo(form_->Map()));
}

TEST_F(TSBMapFormTest, NoPlanOutlineWithoutASize)
{
    form_->SetSilage(model_.ObjectAt(3));
    form_->ShowMap(2);
    const QImage image = Picture();
    // Object 4 has SIZEL 0, so points 60 pixels right of and above the plan's centre must match
    // the background at (5, 5): no outline was drawn.
    const QPoint c = form_->Picture().PlanCenter;
    const QColor background = image.pixelColor(5, 5);
    EXPECT_EQ(image.pixelColor(c + QPoint(60, 0)), background);
    EXPECT_EQ(image.pixelColor(c + QPoint(0, -60)), background);
}

TEST_F(TSBMapFormTest, DefaultSettingsShowTheMaximumAlone)
{
    EXPECT_FALSE(form_->TminLEDDisplay()->isVisibleTo(form_.get()));
    EXPECT_FALSE(form_->TaveLEDDisplay()->isVisibleTo(form_.get()));
    // With only the maximum shown it sits at y 155; showing the minimum moves it up to 98 and
    // places the minimum at 236.
    EXPECT_EQ(form_->TmaxLEDDisplay()->y(), 155);
    const platform::IniFile ini(QStringLiteral("Norvell.ini"));
    EXPECT_FALSE(ini.ReadBool("Components", "TminDisplay", true));
    // The defaults are written back to the ini as well: reading with a default of true still
    // yields false.
    EXPECT_FALSE(ini.ReadBool("Components", "TaveDisplay", true));
    // Triggering the menu item shows the minimum and saves the new setting at once.
    form_->TminItem()->trigger();
    EXPECT_TRUE(form_->TminLEDDisplay()->isVisibleTo(form_.get()));
    EXPECT_EQ(form_->TmaxLEDDisplay()->y(), 98);
    EXPECT_EQ(form_->TminLEDDisplay()->y(), 236);
    EXPECT_TRUE(platform::IniFile("Norvell.ini").ReadBool("Components", "TminDisplay", false));
    // An object reading out of the sensors' range shows no data.
    form_->TmaxLEDDisplay()->SetValue(-128);
    EXPECT_FALSE(form_->TmaxLEDDisplay()->Active());
    form_->TmaxLEDDisplay()->SetValue(24.5);
    EXPECT_TRUE(form_->TmaxLEDDisplay()->Active());
}

TEST_F(TSBMapFormTest, KeysAndMouseSelect)
{
    form_->SetSilage(model_.ObjectAt(0));
    form_->ShowMap(3);
    EXPECT_EQ(form_->SelLevel(), 0);
    Key(Qt::Key_Down);
    // Down on level 0 and Up past the highest level (5 of 6) are clamped, not wrapped.
    EXPECT_EQ(form_->SelLevel(), 0) << "Down on level 0";
    Key(Qt::Key_Up);
    EXPECT_EQ(form_->SelLevel(), 1);
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Up);
    EXPECT_EQ(form_->SelLevel(), 5) << "Up on the highest level";

    const QPoint second = form_->TSBPointsShown()[1];
    // Clicking a suspension's point selects that suspension and switches the local read-out's tag;
    // after that, keys leave the tag alone.
    Click(Qt::LeftButton, second);
    EXPECT_EQ(form_->SelTSB(), 1);
    EXPECT_EQ(form_->LocalTag(), 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(form_->LocalTag(), 2) << "keys only move a selected level";
    const MapRect level = form_->LevelRectsShown()[3];
    // The click lands inside level 3's rectangle, one pixel above its bottom, and selects the
    // level without changing the suspension.
    Click(Qt::LeftButton, QPoint(level.Left, level.Bottom - 1));
    EXPECT_EQ(form_->SelLevel(), 3);
    EXPECT_EQ(form_->LocalTag(), 1);
    EXPECT_EQ(form_->SelTSB(), 1) << "the strip stays on the chosen suspension";
}

TEST(TrendTimePanelPos, RightAndAboveNearTheLeftEdgeElseLeftOfTheLocator)
{
    const QSize panel(90, 44);
    struct Case
    {
        QPoint locator;
        QPoint expected;
    };
    // Below the limit the panel goes 2 pixels right and its height plus 5 above: 40 + 2 = 42 and
    // 100 - 44 - 5 = 51. At or past the limit it goes 2 pixels left at the same height: 130 - 90 -
    // 2 = 38 and 600 - 90 - 2 = 508.
    const Case cases[] = {
        {{40, 100}, {42, 51}},   // nearer the edge than the limit 130
        {{129, 100}, {131, 51}}, // just inside
        {{130, 100}, {38, 100}}, // at the limit: left of it
        {{600, 20}, {508, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrendTimePanelPos(c.locator, 130, panel), c.expected) << c.locator.x();
}

TEST_F(TSBMapFormTest, TrendLocatorShowsTheValueAndTimeBesideIt)
{
    form_->SetSilage(model_.ObjectAt(0));
    form_->ShowMap(3);
    TTrendLocatorPanels* panels = form_->TrendPanels();
    scada::TAnalogTrend* trend = form_->Trend();
    // Sends a press and a release at the trend's centre with the given button, as a real click
    // would.
    auto press = [trend](Qt::MouseButton button) {
        const QPointF at(trend->width() / 2, trend->height() / 2);
        QMouseEvent down(QEvent::MouseButtonPress, at, trend->mapToGlobal(at), button, button,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(trend, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, trend->mapToGlobal(at), button, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(trend, &up);
    };
    EXPECT_FALSE(panels->LocatorPanel()->isVisible());
    // A left click stores a marker, and the locator panels stay shown after the release.
    press(Qt::LeftButton);
    EXPECT_TRUE(trend->StoredMarker());
    EXPECT_TRUE(panels->LocatorPanel()->isVisible()) << "stays after the release";
    EXPECT_TRUE(panels->TimePanel()->isVisible());
    EXPECT_EQ(trend->Locator(), panels->LocatorPanel());

    // 12:30 with 23.4 degrees, far from the left edge: the time left of the locator.
    panels->TrendLocation(12.5 * 3600, 23.4, 500, 100);
    EXPECT_TRUE(panels->TrendLocator()->Active());
    EXPECT_DOUBLE_EQ(panels->TrendLocator()->Value(), 23.4);
    // Time is given in seconds and shown as a fraction of a day: 12.5 hours is 12.5 / 24.
    EXPECT_DOUBLE_EQ(panels->TrendTime()->Value(), 12.5 / 24);
    // At x 500, well past the left limit, the time panel sits 2 pixels left of the locator at the
    // same height.
    EXPECT_EQ(panels->TimePanel()->pos(), QPoint(500 - 2 - panels->TimePanel()->width(), 100));
    // No value under the locator near the left edge: the read-out goes dark, the time
    // goes right of it and above.
    const int left = trend->DrawingRect().Left;
    // kGraphNoValue darkens the value read-out, and 5 pixels from the plot's left edge puts the
    // time panel 2 pixels right of the locator and 5 pixels above its top.
    panels->TrendLocation(13 * 3600, display::kGraphNoValue, left + 5, 100);
    EXPECT_FALSE(panels->TrendLocator()->Active());
    EXPECT_EQ(panels->TimePanel()->pos(),
              QPoint(left + 7, 100 - panels->TimePanel()->height() - 5));

    // A right click removes the marker and hides both panels.
    press(Qt::RightButton);
    EXPECT_FALSE(trend->StoredMarker());
    EXPECT_FALSE(panels->LocatorPanel()->isVisible());
    EXPECT_FALSE(panels->TimePanel()->isVisible());
}

TEST_F(TSBMapFormTest, MinimisingTheMapMinimisesTheProgram)
{
    QWidget mainForm;
    mainForm.show();
    // hiddenForm is never shown; it checks that minimising the map shows no hidden window.
    QWidget hiddenForm;
    form_->SetSilage(model_.ObjectAt(0));
    form_->ShowMap(3);
    // Minimising the map also minimises the other visible top-level window.
    form_->showMinimized();
    EXPECT_TRUE(mainForm.isMinimized());
    EXPECT_TRUE(form_->isMinimized());
    EXPECT_FALSE(hiddenForm.isVisible()) << "a hidden form is not shown by it";
}

TEST_F(TSBMapFormTest, SuspensionPanelKeepsItsUnusedFieldsHidden)
{
    for (const char* name : {"TSB_R", "TSB_A"}) {
        // Fields are looked up by object name; both must exist and be hidden and disabled.
        auto* field = form_->TSBPropertys()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->isHidden());
        EXPECT_FALSE(field->isEnabled());
    }
}

TEST(TSBPropertyPanel, ShowsTheControllerModelsNameAndTheSuspensionsType)
{
    TTSBPropertyPanel panel;
    TTSBRecord record;
    record.Number = 12;
    record.Address = 4;
    record.Model = 228;
    record.Channel = 3;
    record.Type = 2;
    // Fill shows the controller model's name from Model and the suspension type from Type, while
    // the address and channel appear as plain numbers.
    panel.Fill(record);
    EXPECT_EQ(panel.DeviceType()->text(), QStringLiteral("ЗУК-Н1-40"));
    EXPECT_EQ(panel.TSBType()->text(), QStringLiteral("ТС-5В"));
    EXPECT_EQ(panel.DeviceNo()->text(), QStringLiteral("4"));
    EXPECT_EQ(panel.CanalNo()->text(), QStringLiteral("3"));
    // An unknown model leaves the device type empty instead of keeping the previous name.
    record.Model = 162; // no controller reports it
    panel.Fill(record);
    EXPECT_EQ(panel.DeviceType()->text(), QString());
}

TEST_F(TSBMapFormTest, BackgroundPictureIsStretchedOverThePictureArea)
{
    // Without a picture file, ObjectMapPicture returns a null image.
    EXPECT_TRUE(ObjectMapPicture(dir_.path()).isNull()) << "none: a plain fill";
    // Found in any letter case, as the plant's other pictures.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("images")));
    QImage picture(8, 4, QImage::Format_RGB32);
    const QColor colour(0x12, 0x34, 0x56);
    picture.fill(colour);
    // The picture is saved as "images/objectmap.BMP" with mixed case, so loading it shows the
    // lookup ignores letter case.
    ASSERT_TRUE(picture.save(dir_.filePath(QStringLiteral("images/objectmap.BMP")), "BMP"));
    const QImage loaded = ObjectMapPicture(dir_.path());
    ASSERT_FALSE(loaded.isNull());
    form_->Map()->SetBackground(loaded);
    form_->ShowMap(3);
    const QImage image = Picture();
    // Two corners and the middle of the map all show the picture's colour, so the small 8 x 4
    // image covers the whole area.
    for (const QPoint p : {QPoint(3, 3), QPoint(image.width() - 4, image.height() - 4),
                           QPoint(image.width() / 2, image.height() / 2)})
        EXPECT_EQ(image.pixelColor(p), colour) << p.x() << "," << p.y();
}

TEST_F(TSBMapFormTest, SuspensionPanelRenumbersBehindThePassword)
{
    // Installs "demo" as the admin password in the ini; the fixture's password_ answers the prompt
    // with the same text.
    ASSERT_TRUE(utils::InstallAdminPassword("Norvell.ini", "demo"));
    form_->SetSilage(model_.ObjectAt(0));
    form_->ShowMap(3);
    // A right click on the second suspension's point opens its property panel, filled with its
    // number 11.
    Click(Qt::RightButton, form_->TSBPointsShown()[1]);
    TTSBPropertyPanel* panel = form_->TSBPropertys();
    ASSERT_TRUE(panel->isVisibleTo(form_.get()));
    EXPECT_EQ(panel->TSB_No()->text(), "11");
    EXPECT_TRUE(panel->TSB_Online()->isChecked());

    // The selection moves on while the panel is open: the change stays with suspension 11.
    Click(Qt::LeftButton, form_->TSBPointsShown()[2]);
    EXPECT_EQ(form_->SelTSB(), 2);
    // Non-numeric text is refused before any password is asked.
    panel->TSB_No()->setText("abc");
    panel->OkButton()->click();
    EXPECT_TRUE(panel->isVisibleTo(form_.get())) << "a bad number keeps the panel open";
    EXPECT_EQ(passwordsAsked_, 0);
    // A decimal is refused by the field, never cut to suspension 12.
    panel->TSB_No()->setText("12,5");
    panel->OkButton()->click();
    EXPECT_TRUE(panel->isVisibleTo(form_.get()));
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_TRUE(messages_.last().contains("\"12,5\" не является целым числом !"))
        << messages_.last().toStdString();
    EXPECT_EQ(passwordsAsked_, 0);
    // 1024 is refused as well, and the panel stays open.
    panel->TSB_No()->setText("1024");
    panel->OkButton()->click();
    EXPECT_TRUE(panel->isVisibleTo(form_.get()));

    panel->TSB_No()->setText("77");
    // A valid number asks for the password once, changes only suspension 1 (the one the panel
    // opened on, not the now-selected 2), and writes NO 77 into row 1 of the suspensions table.
    panel->OkButton()->click();
    EXPECT_FALSE(panel->isVisibleTo(form_.get()));
    EXPECT_EQ(passwordsAsked_, 1);
    EXPECT_EQ(model_.ObjectAt(0)->GetTSB(1)->Number, 77);
    EXPECT_EQ(model_.ObjectAt(0)->GetTSB(2)->Number, 12);
    EXPECT_EQ(ReadWithDbfread(lavalier_).value("rows").toList()[1].toMap().value("NO").toInt(), 77);
}

TEST_F(TSBMapFormTest, SuspensionPanelWithoutChangesOrWithAWrongPasswordWritesNothing)
{
    ASSERT_TRUE(utils::InstallAdminPassword("Norvell.ini", "demo"));
    const QByteArray before = testsupport::ReadFileBytes(lavalier_);
    form_->SetSilage(model_.ObjectAt(0));
    // OpenTSBPanel opens the panel for the current suspension without a click.
    form_->OpenTSBPanel();
    form_->TSBPropertys()->OkButton()->click();
    EXPECT_EQ(passwordsAsked_, 0) << "OK without changes asks nothing";

    form_->OpenTSBPanel();
    form_->TSBPropertys()->TSB_Online()->setChecked(false);
    // Cancel discards the cleared check box without asking for a password.
    form_->TSBPropertys()->CancelButton()->click();
    EXPECT_EQ(passwordsAsked_, 0);

    // A wrong answer to the password prompt must give a message, leave the table file unchanged
    // byte for byte and keep the sensor enabled in the model.
    password_ = QStringLiteral("wrong");
    form_->OpenTSBPanel();
    form_->TSBPropertys()->TSB_Online()->setChecked(false);
    form_->TSBPropertys()->OkButton()->click();
    EXPECT_EQ(passwordsAsked_, 1);
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_TRUE(messages_.last().contains("Указанный пароль не является паролем администратора."));
    EXPECT_EQ(testsupport::ReadFileBytes(lavalier_), before);
    EXPECT_EQ(model_.ObjectAt(0)->GetTSB(0)->Enabled[0], 1);
}

TEST_F(TSBMapFormTest, SensorPanelSwitchesOffAndCorrects)
{
    ASSERT_TRUE(utils::InstallAdminPassword("Norvell.ini", "demo"));
    form_->SetSilage(model_.ObjectAt(1));
    form_->ShowMap(3);
    QString shownTitle;
    // RunSensorDialog replaces the modal run of the sensor dialog; the lambda fills and closes the
    // dialog and returns its result.
    form_->RunSensorDialog = [&](TSensorPropertyDialog& dialog) {
        shownTitle = dialog.Title()->text();
        EXPECT_TRUE(dialog.SensorOnline()->isChecked());
        // A step adds to what was typed and leaves one decimal; a typed offset is kept
        // with the two decimals of its column.
        dialog.MT()->setText("1.26");
        dialog.MT()->Button()->OnUpClick(dialog.MT()->Button());
        EXPECT_EQ(dialog.MT()->text(), QStringLiteral("1,4"));
        // The typed 2,26 with a comma is accepted as 2.26 when OK is pressed.
        dialog.MT()->setText("2,26");
        dialog.OkButton()->click();
        return dialog.result();
    };
    // Row 3 of the strip shows level 4.
    QWidget* display = form_->Strip()->Rows()[3].Display;
    // A right-button release on a strip row opens the sensor dialog for that row's level.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), display->mapToGlobal(QPointF(5, 5)),
                   Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(display, &up);
    EXPECT_EQ(shownTitle, " Подвеска №2,  Уровень 4");
    const TTSBRecord* r = model_.ObjectAt(1)->GetTSB(0);
    // The correction goes to the record's MT, to the bus input's Shift and to column MT4 of row 3
    // of the table, as 2.26 in all three.
    EXPECT_DOUBLE_EQ(r->MT[3], 2.26);
    EXPECT_DOUBLE_EQ(buses_.DataBus1.GetAnalogInput(r->Input[3])->Shift, 2.26);
    EXPECT_DOUBLE_EQ(
        ReadWithDbfread(lavalier_).value("rows").toList()[3].toMap().value("MT4").toDouble(), 2.26);

    // Cancelled: no password, nothing changes.
    form_->RunSensorDialog = [](TSensorPropertyDialog& dialog) {
        dialog.SensorOnline()->setChecked(false);
        dialog.CancelButton()->click();
        return dialog.result();
    };
    // Opened directly for level index 3; passwordsAsked_ stays at the single prompt of the
    // accepted change.
    form_->OpenSensorPanel(3, display);
    EXPECT_EQ(passwordsAsked_, 1);
    EXPECT_EQ(r->Enabled[3], 1);

    // A correction out of range is refused in the panel itself.
    form_->RunSensorDialog = [](TSensorPropertyDialog& dialog) {
        dialog.MT()->setText("60");
        dialog.OkButton()->click();
        // 60 is out of range, so OK leaves the dialog open with result 0.
        EXPECT_EQ(dialog.result(), 0) << "still open";
        // -0,5 is accepted by the dialog, and the sensor is switched off along with it.
        dialog.MT()->setText("-0,5");
        dialog.SensorOnline()->setChecked(false);
        dialog.OkButton()->click();
        return dialog.result();
    };
    form_->OpenSensorPanel(3, display);
    // Enabled drops to 0 in the model, and SENSOR4 in row 3 of the table turns false.
    EXPECT_EQ(r->Enabled[3], 0);
    EXPECT_DOUBLE_EQ(r->MT[3], 2.26) << "a switched-off sensor keeps its correction";
    EXPECT_FALSE(
        ReadWithDbfread(lavalier_).value("rows").toList()[3].toMap().value("SENSOR4").toBool());
}

TEST_F(TSBMapFormTest, NoStoredPasswordRefusesEveryChange)
{
    // No password is installed in this test's ini, so the change must be refused with the
    // not-installed message and the table left as it was, byte for byte.
    const QByteArray before = testsupport::ReadFileBytes(lavalier_);
    form_->SetSilage(model_.ObjectAt(0));
    form_->OpenTSBPanel();
    form_->TSBPropertys()->TSB_Online()->setChecked(false);
    form_->TSBPropertys()->OkButton()->click();
    ASSERT_FALSE(messages_.isEmpty());
    // Only the first line of the not-installed text is required in the message.
    EXPECT_TRUE(messages_.last().contains(
        utils::AdminPasswordNotInstalledText().section(QLatin1Char('\n'), 0, 0)))
        << messages_.last().toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(lavalier_), before);
}

TEST_F(TSBMapFormTest, NoObjectShowsNothing)
{
    // With no object the form still titles the map, sets the thermometer's colour starts to -15
    // and 35, darkens the local read-out and opens no panel; painting must not fail either.
    form_->SetSilage(nullptr);
    EXPECT_EQ(form_->MapTitle()->text(), "Объект не выбран");
    EXPECT_EQ(form_->Thermometer()->StartColor2(), -15);
    EXPECT_EQ(form_->Thermometer()->StartColor3(), 35);
    EXPECT_FALSE(form_->LocalLEDDisplay()->Active());
    form_->OpenTSBPanel();
    EXPECT_FALSE(form_->TSBPropertys()->isVisibleTo(form_.get()));
    Picture();
}

} // namespace

namespace {

// The trend of the selected level has a time axis marked every half hour in hours and
// minutes and a temperature axis, both labelled, the unit in the title above the
// temperature labels, no scroll bar, and draws a known reading in its place.
TEST_F(TSBMapFormTest, TrendHasLabelledTimeAndTemperatureAxes)
{
    // A fixed size gives the plot room for both axis bands and the unit title.
    form_->resize(1024, 740);
    form_->SetSilage(model_.ObjectAt(0));
    form_->ShowMap(3);
    scada::TAnalogTrend& trend = *form_->Trend();
    ASSERT_GE(trend.ParameterIndex(), 0);
    const display::TAxis& time = *trend.ArgAxis();
    EXPECT_DOUBLE_EQ(time.Step(), 1800);
    // The first half-hour mark at or after the window's start; its label must read hh:00 or hh:30.
    const double mark = std::ceil(trend.ScrollPosToArg() / time.Step()) * time.Step();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:[03]0$")).match(time.Label(mark)).hasMatch())
        << time.Label(mark).toStdString();
    EXPECT_FALSE(trend.ArgScroll());
    EXPECT_FALSE(trend.FuncScroll());

    const QImage shot = trend.grab().toImage();
    const display::GraphRect plot = trend.DrawingRect();
    const int margin = trend.FrameMargin();
    // The plot starts more than 10 pixels right of the frame margin and ends more than 10 pixels
    // above the bottom, leaving room for the labels, and it reaches nearly to the right edge.
    EXPECT_GT(plot.Left, margin + 10);
    EXPECT_GT(trend.height() - plot.Bottom, 10);
    EXPECT_GE(plot.Right, trend.width() - 2 * margin - 1);
    // The time band under the plot and the temperature band left of it must each hold drawing in
    // their axis's scale colour.
    EXPECT_TRUE(testsupport::AreaDrawn(
        shot, QRect(plot.Left, plot.Bottom + 2, plot.Right - plot.Left, kTrendTimeBand - 4),
        utils::ColorFromNumber(time.ScaleBarColor())));
    EXPECT_TRUE(testsupport::AreaDrawn(
        shot, QRect(margin, plot.Top, plot.Left - margin - 1, plot.Bottom - plot.Top),
        utils::ColorFromNumber(trend.FuncAxis()->ScaleBarColor())));
    // The limit lines of the object: TMAX in red across the plot.
    const int tmaxY = trend.FuncToY(model_.ObjectAt(0)->TMAX());
    ASSERT_GT(tmaxY, plot.Top);
    EXPECT_TRUE(
        testsupport::ColorNear(shot, QPoint((plot.Left + plot.Right) / 2, tmaxY), 1, Qt::red));

    // A known reading: twenty minutes of history from 12:00, the newest 20 degrees. The
    // window starts at the oldest point, half a minute a pixel: the newest stands 40
    // pixels right of the plot's left edge, the 12:30 mark 60 pixels.
    display::TGraphHistory* history = trend.ExternalHistory();
    ASSERT_NE(history, nullptr);
    history->Clear();
    const double start = 12 * 3600;
    // 41 points 30 seconds apart: 40 steps span 1200 seconds, with the last point at 20 and the
    // others cycling through 10, 11 and 12.
    for (int i = 0; i <= 40; ++i)
        history->Add(start + i * 30, i == 40 ? 20 : 10 + i % 3);
    trend.ShowExternalHistory();
    const QImage known = trend.grab().toImage();
    const QColor curve = utils::ColorFromNumber(trend.DrawColor());
    // CalibrY is degrees per pixel, so 20 degrees stands (20 - BaseValue) / CalibrY pixels above
    // the plot's bottom.
    const int y20 = plot.Bottom - int(std::lround((20 - trend.BaseValue()) / trend.CalibrY()));
    EXPECT_TRUE(testsupport::ColorNear(known, QPoint(plot.Left + 40, y20), 1, curve));
    // 6 pixels right of the newest point, 3 minutes later at half a minute a pixel, must hold no
    // curve, since the history ends there.
    EXPECT_FALSE(testsupport::ColorNear(known, QPoint(plot.Left + 46, y20), 2, curve));
    EXPECT_EQ(time.Label(start + 1800), QStringLiteral("12:30"));
    // 12:30 is 1800 seconds after the 12:00 start, which is 60 pixels in at half a minute a pixel.
    const int markX = plot.Left + 60;
    EXPECT_TRUE(testsupport::ColorNear(known, QPoint(markX, plot.Bottom + 2), 1,
                                       utils::ColorFromNumber(time.FontScale()->Color())));
    EXPECT_TRUE(testsupport::AreaDrawn(known, QRect(markX - 15, plot.Bottom + 6, 30, 12),
                                       utils::ColorFromNumber(time.ScaleBarColor())));

    auto* unit = form_->TrendTitle()->findChild<QLabel*>(QStringLiteral("TrendFuncUnits"));
    ASSERT_NE(unit, nullptr);
    // The unit label's rectangle in form coordinates, to compare with the plot's left edge mapped
    // the same way.
    const QRect unitOnForm(unit->mapTo(form_.get(), QPoint()), unit->size());
    // Its text ends before the plot begins.
    EXPECT_LE(unitOnForm.left() + unit->fontMetrics().horizontalAdvance(unit->text()),
              trend.mapTo(form_.get(), QPoint(plot.Left, 0)).x());
    // The label's bottom must not pass the trend's top, so the unit stands above the plot.
    EXPECT_LE(unitOnForm.bottom(), trend.y());
    EXPECT_TRUE(testsupport::LabelShowsAllText(*unit));
}

} // namespace
