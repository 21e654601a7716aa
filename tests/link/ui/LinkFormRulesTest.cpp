/*
 * Checks the rules behind the link program's main form: where each device box sits in the row, its
 * colour and model tag, where a box's text goes, what closing the window does, the admin password
 * check, the window caption and the deferred poll flag. Most tests call a free function with fixed
 * inputs and compare the result with expected values. One test paints a whole device row into an
 * image and samples the pixels inside chosen boxes.
 */
#include "link/ui/LinkFormRules.h"
#include "link/engine/LinkSettingsFile.h"
#include "link/ui/DeviceRow.h"
#include "platform/Cp1251.h"
#include "utils/AdminPassword.h"
#include "utils/ControllerModels.h"
#include "utils/ui/PasswordInput.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// The label the device row is laid out against: first-row boxes are expected to start at x 160,
// two pixels right of its right edge, and every later row starts at its left edge, x 8.
const QRect kLabel3(8, 9, 150, 16); // left 8, right edge (left + width) 158

// With 20 devices, boxes 0 to 15 step 28 pixels along the first row at y 3, and box 16 wraps to
// (8, 33), so box 17 lands at (36, 33).
TEST(DeviceRow, TwentyDevicesFillSixteenBoxesThenStartUnderTheLabel)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(DeviceBoxOrigin(i, 20, kLabel3), QPoint(160 + 28 * i, 3)) << i;
    for (int i = 16; i < 20; ++i)
        EXPECT_EQ(DeviceBoxOrigin(i, 20, kLabel3), QPoint(8 + 28 * (i - 16), 33)) << i;
}

// The wrap at 16 boxes only starts from 20 devices, so with 19 devices box 18 is still on the
// first row at x 160 + 504 = 664.
TEST(DeviceRow, UpToNineteenDevicesStayOnOneRow)
{
    EXPECT_EQ(DeviceBoxOrigin(18, 19, kLabel3), QPoint(160 + 28 * 18, 3));
    // With 56 devices the fourth row starts at box 48.
    EXPECT_EQ(DeviceBoxOrigin(48, 56, kLabel3), QPoint(8, 93));
    // Later rows also hold 16 boxes and are 30 pixels apart: rows start at boxes 16, 32 and 48, at
    // y 33, 63 and 93, so box 55 is the eighth box of the fourth row.
    EXPECT_EQ(DeviceBoxOrigin(55, 56, kLabel3), QPoint(8 + 28 * 7, 93));
}

// The colours are ints in 0xBBGGRR order, as the painting test shows: 0x0000FF paints red and
// 0x00FFFF paints yellow. Negative states give red, states with the 0x1000 bit give yellow, and
// other states, including 0 and 4, give green.
TEST(DeviceRow, ColoursAndTags)
{
    EXPECT_EQ(DeviceBoxColor(-1), 0x0000FF);
    EXPECT_EQ(DeviceBoxColor(-3), 0x0000FF);
    EXPECT_EQ(DeviceBoxColor(0x1000), 0x00FFFF);
    EXPECT_EQ(DeviceBoxColor(0x1004), 0x00FFFF);
    EXPECT_EQ(DeviceBoxColor(0x0004), 0x00FF00);
    EXPECT_EQ(DeviceBoxColor(0), 0x00FF00);
    // Each model byte that has a tag, plus 0, 2 and 242, which are expected to give an empty tag.
    const std::pair<int, const char*> tags[] = {{0, ""},     {1, "E1"},   {160, "Д"},  {161, "Д1"},
                                                {163, "А3"}, {165, "А5"}, {177, "А2"}, {209, "ТП"},
                                                {225, "Н1"}, {226, "Н2"}, {228, "Н4"}, {229, "Н5"},
                                                {241, "Н3"}, {2, ""},     {242, ""}};
    for (const auto& [model, tag] : tags)
        EXPECT_EQ(utils::ModelTag(model), QString::fromUtf8(tag)) << model;
    // Every other byte has no tag.
    for (int model = 0; model <= 255; ++model) {
        // Models already checked through the table are skipped, so each byte from 0 to 255 is
        // tested exactly once.
        if (std::any_of(std::begin(tags), std::end(tags),
                        [&](const auto& row) { return row.first == model; }))
            continue;
        EXPECT_EQ(utils::ModelTag(model), QString()) << model;
    }
}

// Every model tag and address stands whole inside its box's border, the tag clear of the
// address, whatever the address's width.
TEST(DeviceRow, TagAndAddressStayInsideTheBox)
{
    // The address and the tag use different fonts, so each text is measured with its own metrics.
    const QFontMetrics addressFont(DeviceAddressFont());
    const QFontMetrics tagFont(DeviceTagFont());
    const QPoint box(160, 3);
    // The box shrunk by one pixel on every side: the area inside its one-pixel border.
    const QRect inside(box + QPoint(1, 1), QSize(kDeviceBoxSize - 2, kDeviceBoxSize - 2));
    for (const char* tag : {"Д", "Д1", "Н4", "ТП", "А3", "E1"}) {
        // Addresses of one, two and three digits make sure a wide address still leaves room for
        // the tag.
        for (const int address : {1, 12, 255}) {
            SCOPED_TRACE(testing::Message() << tag << " " << address);
            const QString tagText = QString::fromUtf8(tag);
            const QString addressText = QString::number(address);
            const DeviceBoxText place =
                PlaceDeviceBoxText(box, addressText, addressFont, tagText, tagFont);
            // tightBoundingRect is relative to the text's baseline origin, so moving it by the
            // returned point gives the ink as it would actually be drawn.
            const QRect tagInk = tagFont.tightBoundingRect(tagText).translated(place.Tag);
            const QRect addressInk =
                addressFont.tightBoundingRect(addressText).translated(place.Address);
            EXPECT_TRUE(inside.contains(tagInk));
            EXPECT_TRUE(inside.contains(addressInk));
            EXPECT_FALSE(tagInk.intersects(addressInk));
        }
    }
}

TEST(DeviceRow, PaintedBoxesCarryTheirStateColour)
{
    DeviceTable table;
    // Twenty consecutive addresses, so the row wraps: boxes 16 to 19 go on the second row.
    ApplyDeviceList(table,
                    ParseDeviceList(20, "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20", ""));
    // Every box starts at state 0 (green), and then one red box and one yellow box are set, one on
    // each row.
    for (int i = 0; i < 20; ++i)
        table.devices[i].state = 0;
    table.devices[17].state = -1;
    table.devices[3].state = 0x1000;
    // The image is wide enough for sixteen boxes from x 160 and tall enough for two rows, on white
    // so that unpainted areas can be told apart.
    QImage image(735, 130, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        PaintDeviceRow(p, table, kLabel3);
    }
    // The pixel 22 right and 21 down from a box's origin is inside the fill and away from the
    // address and tag text.
    auto probe = [&](int i) {
        const QPoint o = DeviceBoxOrigin(i, 20, kLabel3);
        // Inside the box, clear of the digits (top right corner area).
        return image.pixelColor(o.x() + 22, o.y() + 21);
    };
    EXPECT_EQ(probe(0), QColor(0, 255, 0));
    // State 0x1000 becomes 0x00FFFF, which reads as red 255, green 255, blue 0 once the 0xBBGGRR
    // order is unpacked.
    EXPECT_EQ(probe(3), QColor(255, 255, 0));
    EXPECT_EQ(probe(17), QColor(255, 0, 0));
    EXPECT_EQ(probe(19), QColor(0, 255, 0));
    // Nothing beyond the last device.
    EXPECT_EQ(image.pixelColor(8 + 28 * 4 + 12, 33 + 12), QColor(Qt::white));
}

// When the program was not started standalone, a running workstation hides the window regardless
// of polling. Otherwise the program ends, and it waits for the current cycle to finish if polling
// is under way.
TEST(CloseRules, HideWhileTheWorkstationRunsElseEnd)
{
    struct Case
    {
        bool standalone, workstation, polling;
        CloseDecision decision;
    };
    const Case cases[] = {
        {false, true, false, CloseDecision::HideToTray},
        {false, true, true, CloseDecision::HideToTray},
        {false, false, false, CloseDecision::EndNow},
        {false, false, true, CloseDecision::EndAfterCycle},
        {true, false, false, CloseDecision::EndNow},
        // A workstation started after a standalone link program does not keep it alive.
        {true, true, false, CloseDecision::EndNow},
        {true, true, true, CloseDecision::EndAfterCycle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideClose(c.standalone, c.workstation, c.polling), c.decision)
            << c.standalone << c.workstation << c.polling;
}

TEST(AdminLogin, OnlyTheInstalledPasswordOpensTheMode)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Norvell.ini");
    // Typed text goes through CP1251 conversion and then ScrambleText, the same way a dialog's
    // input reaches CheckAdminLogin.
    auto typed = [](const char* text) {
        return utils::ScrambleText(platform::ToCp1251(QString::fromUtf8(text)));
    };

    // Nothing installed: told so, never granted, not even for an empty password.
    AdminLogin none = CheckAdminLogin(ini, typed("anything"));
    EXPECT_FALSE(none.granted);
    EXPECT_EQ(none.message, utils::AdminPasswordNotInstalledText());
    // Even an empty entry is refused when no password is installed.
    EXPECT_FALSE(CheckAdminLogin(ini, QByteArray()).granted);

    ASSERT_TRUE(utils::InstallAdminPassword(ini, QStringLiteral("Пароль7")));
    EXPECT_TRUE(CheckAdminLogin(ini, typed("Пароль7")).granted);
    // Only the case of the first letter differs, and that is enough to refuse. A wrong password
    // gets an empty message, unlike the "not installed" case.
    const AdminLogin wrong = CheckAdminLogin(ini, typed("пароль7"));
    EXPECT_FALSE(wrong.granted);
    EXPECT_TRUE(wrong.message.isEmpty());
    // A cancelled dialog gives no bytes: no mode and no message.
    const AdminLogin cancelled = CheckAdminLogin(ini, QByteArray());
    EXPECT_FALSE(cancelled.granted);
    EXPECT_TRUE(cancelled.message.isEmpty());
}

TEST(MainCaption, TheSimulatedShortCircuitIsMarked)
{
    EXPECT_EQ(MainFormCaption(false), QStringLiteral("Интерфейс с ЗУК"));
    // Simulating a short circuit appends its marker to the normal caption.
    EXPECT_EQ(MainFormCaption(true), QStringLiteral("Интерфейс с ЗУК - имитация КЗ подвески"));
}

// request(false) means no cycle is running: the poll runs now and nothing stays pending. Requests
// made during a cycle return false and collapse into one pending poll, which takePending hands out
// only once.
TEST(DeferredPoll, APollAskedForDuringACycleRunsOnceAfterIt)
{
    DeferredPoll d;
    EXPECT_TRUE(d.request(false));
    EXPECT_FALSE(d.takePending());
    EXPECT_FALSE(d.request(true));
    EXPECT_FALSE(d.request(true));
    EXPECT_TRUE(d.takePending());
    EXPECT_FALSE(d.takePending());
}

} // namespace
