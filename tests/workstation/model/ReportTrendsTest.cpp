// The report form's trends for an object or a group, and their colours in the settings.

#include "workstation/model/ReportTrends.h"
#include "platform/IniFile.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/TrendRange.h"
#include "workstation/model/WorkstationSettingsFile.h"
#include "workstation/support/PollFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace ws;
using wstest::ObjectSpec;
using wstest::PlantScene;

namespace {

// The tests below reach these objects through ObjectAt(0), ObjectAt(3) and ObjectAt(7), so those
// are the slots every case refers to.
std::vector<ObjectSpec> Objects()
{
    ObjectSpec a(0, {6}, 0);
    ObjectSpec b(3, {6, 6}, 1);
    ObjectSpec bare(7, {}, 0); // an object without suspensions
    return {a, b, bare};
}

} // namespace

TEST(ReportTrends, ItemsOfAnObjectAndOfGroups)
{
    PlantScene scene(Objects());
    PlantModel& model = scene.Model();
    const QString a = model.ObjectAt(0)->HintText();
    const QString b = model.ObjectAt(3)->HintText();
    const QString bare = model.ObjectAt(7)->HintText();
    ASSERT_FALSE(a.isEmpty());
    // A default item stands for an empty trend slot in the expected triples.
    const ReportTrendItem none;
    // Each case gives the object shown, an optional group of three slots, the three expected
    // items, and the index FirstSelectableItem must return, which is -1 when no item can be
    // selected.
    struct Case
    {
        const char* name;
        int object;
        std::optional<std::array<int, 3>> group;
        ReportTrendItems items;
        int first;
    } cases[] = {
        {"one object", 0, std::nullopt, {{{0, a, true}, none, none}}, 0},
        {"object without suspensions", 7, std::nullopt, {{{7, bare, false}, none, none}}, -1},
        {"no object", -1, std::nullopt, {{none, none, none}}, -1},
        {"group of three",
         0,
         std::array{3, 0, 7},
         {{{3, b, true}, {0, a, true}, {7, bare, false}}},
         0},
        {"group of two", 0, std::array{0, 3, -1}, {{{0, a, true}, {3, b, true}, none}}, 0},
        // Slot 5 holds no object: no trend, and the level trend cannot follow it.
        {"empty slots", 3, std::array{5, -1, 3}, {{none, none, {3, b, true}}}, 2},
        {"group without objects", -1, std::array{5, -1, 9}, {{none, none, none}}, -1},
    };
    for (const Case& c : cases) {
        // A group is passed only when the case has one; otherwise the pointer is null and the
        // items come from the single object. A negative index gives no object, so all three items
        // stay empty.
        TSilageGroup group;
        if (c.group)
            group.Slots = *c.group;
        // With a group, the items follow its slots in order: 3, 0, 7 gives b, a, bare. An empty
        // slot, or a slot holding no object, gives the default item. An object without suspensions
        // gets false as its last field, which FirstSelectableItem then skips.
        const ReportTrendItems items =
            MakeReportTrendItems(model, model.ObjectAt(c.object), c.group ? &group : nullptr);
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_EQ(FirstSelectableItem(items), c.first) << c.name;
    }
}

// Colours are written as 0x plus eight upper-case hex digits and must read back through the
// workstation settings as the same numbers.
TEST(ReportTrends, ColoursWrittenAsHexReadBackBySettings)
{
    QTemporaryDir dir;
    const QString ini = QDir(dir.path()).filePath("Norvell.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts with a decimal colour for the first trend and an unrelated key. This checks
    // that a write replaces the one value and keeps the other key.
    file.write("[Reports]\nTrend1Color=255\nTmaxInterval=60\n");
    file.close();
    struct Case
    {
        int trend;
        uint32_t color;
        const char* text;
    } cases[] = {
        {0, 0x0080FF, "0x000080FF"},
        {1, 0xFFFFFF, "0x00FFFFFF"},
        {2, 0x000000, "0x00000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrendColorText(c.color), QString::fromLatin1(c.text));
        ASSERT_TRUE(WriteTrendColor(ini, c.trend, c.color));
        EXPECT_EQ(platform::IniFile(ini).ReadString("Reports", TrendColorKey(c.trend), {}),
                  QString::fromLatin1(c.text));
    }
    // After the three writes, the whole settings read the colours in trend order. The decimal 255
    // written at the start has been replaced.
    const WorkstationSettings read = ReadWorkstationSettings(platform::IniFile(ini));
    EXPECT_EQ(read.TrendColor, (std::array<uint32_t, 3>{0x0080FF, 0xFFFFFF, 0x000000}));
    // The other keys of the section stay.
    EXPECT_EQ(platform::IniFile(ini).ReadInteger("Reports", "TmaxInterval", 0), 60);
}

// ArgumentDays turns minutes and hours into days. For example, 1440 × 46000.5 minutes gives
// 46000.5 days, and days pass through unchanged.
TEST(ReportTrends, MarkerArgumentsAsDays)
{
    struct Case
    {
        double arg;
        ArgUnit unit;
        double days;
    } cases[] = {
        {1440.0 * 46000.5, ArgUnit::Minutes, 46000.5},
        {24.0 * 46000.25, ArgUnit::Hours, 46000.25},
        {46000.75, ArgUnit::Days, 46000.75},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ArgumentDays(c.arg, c.unit), c.days) << int(c.unit);
}
