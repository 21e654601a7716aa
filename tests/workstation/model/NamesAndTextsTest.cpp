// Parameter names, model and type names, report time texts and event phrases.

#include "utils/ControllerModels.h"
#include "workstation/model/EventTexts.h"
#include "workstation/model/ModelNames.h"
#include "workstation/model/ParamNames.h"

#include <gtest/gtest.h>
#include <map>

using namespace ws;

// A slot is padded to three digits and wider numbers are written whole; a level is padded to two
// digits after L.
TEST(ParamNames, Format)
{
    EXPECT_EQ(SilageParamName(0), QStringLiteral("S000"));
    EXPECT_EQ(SilageParamName(99), QStringLiteral("S099"));
    EXPECT_EQ(SilageParamName(1000), QStringLiteral("S1000"));
    EXPECT_EQ(LevelParamName(12, 3), QStringLiteral("S012L03"));
    EXPECT_EQ(LevelParamName(1023, 19), QStringLiteral("S1023L19"));
}

// Traced: letters are taken in either case and the kind comes back upper case, and a name without
// L gives level -1. A missing number, a trailing or unknown letter, or an empty name gives no
// result. The closing loop checks that every name LevelParamName makes parses back to its parts.
TEST(ParamNames, ParseTable)
{
    struct Case
    {
        const char* name;
        bool ok;
        char kind;
        int slot, level;
    } cases[] = {
        {"S007", true, 'S', 7, -1},
        {"S007L03", true, 'S', 7, 3},
        {"S123L19", true, 'S', 123, 19},
        {"S1000", true, 'S', 1000, -1},
        {"S1000L03", true, 'S', 1000, 3},
        {"S1023L19", true, 'S', 1023, 19},
        {"C000", true, 'C', 0, -1},
        {"C1000", true, 'C', 1000, -1},
        {"C1023", true, 'C', 1023, -1},
        {"s012l05", true, 'S', 12, 5},
        {"S", false, 0, 0, 0},
        {"SL03", false, 0, 0, 0},
        {"S007L", false, 0, 0, 0},
        {"S007X03", false, 0, 0, 0},
        {"S007L03x", false, 0, 0, 0},
        {"T007", false, 0, 0, 0},
        {"RecordTime", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto parts = ParseParamName(QString::fromLatin1(c.name));
        ASSERT_EQ(parts.has_value(), c.ok) << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(parts->kind, QLatin1Char(c.kind)) << c.name;
        EXPECT_EQ(parts->slot, c.slot) << c.name;
        EXPECT_EQ(parts->level, c.level) << c.name;
    }
    // Every name we make parses back.
    for (int slot : {0, 7, 999, 1000, 1023})
        for (int level : {0, 9, 19})
            EXPECT_EQ(ParseParamName(LevelParamName(slot, level)),
                      (ParamNameParts{QLatin1Char('S'), slot, level}));
}

// All 256 byte values are tried: only the eleven listed codes name a model, and every other code
// gives an empty string.
TEST(ModelNames, EveryByteNamesItsModelOrNothing)
{
    const std::map<int, const char*> names = {
        {160, "ЗУК-А1(В)"}, {161, "ЗУК-А1"},    {163, "ЗУК-А1-30"}, {165, "ЗУК-А1-50"},
        {177, "ЗУК-А2"},    {209, "ЗУК-Е5-1"},  {225, "ЗУК-Н1"},    {226, "ЗУК-Н1-20"},
        {228, "ЗУК-Н1-40"}, {229, "ЗУК-Н1-50"}, {241, "ЗУК-Н3-00"}};
    for (int code = 0; code <= 255; ++code) {
        const auto named = names.find(code);
        EXPECT_EQ(utils::ModelName(static_cast<uint8_t>(code)),
                  named == names.end() ? QString() : QString::fromUtf8(named->second))
            << code;
    }
}

// Type numbers 0, 3 and 6 have names and 7 has none.
TEST(ModelNames, DevicesAndTypes)
{
    EXPECT_EQ(utils::ModelName(160), QStringLiteral("ЗУК-А1(В)"));
    EXPECT_EQ(utils::ModelName(209), QStringLiteral("ЗУК-Е5-1"));
    EXPECT_EQ(utils::ModelName(241), QStringLiteral("ЗУК-Н3-00"));
    EXPECT_EQ(utils::ModelName(0), QString());
    EXPECT_EQ(utils::ModelName(162), QString());
    EXPECT_EQ(TSBTypeName(0), QStringLiteral("ТС-5К"));
    EXPECT_EQ(TSBTypeName(3), QStringLiteral("Д"));
    EXPECT_EQ(TSBTypeName(6), QStringLiteral("ТС-Н"));
    EXPECT_EQ(TSBTypeName(7), QString());
}

// The date and time come from the file name's last two parts, so 07-03-05 and 14-30 become
// 07/03/05 14:30; a name without them gives an empty text.
TEST(ModelNames, ReportTimeText)
{
    EXPECT_EQ(ReportTimeText(QStringLiteral("Tmax_5F3A21C0_07-03-05_14-30.rbf")),
              QStringLiteral("07/03/05 14:30"));
    EXPECT_EQ(ReportTimeText(QStringLiteral("x.rbf")), QString());
}

// The phrase depends on kind and group together. Силос gives phrases only with kind 2 and Ящик
// only with kind 1, other pairs give empty ones, and a Канал of kind 1 has a sensor phrase but no
// suspension phrase.
TEST(EventTexts, PlacePhrasesAndTitles)
{
    struct Case
    {
        int kind;
        const char* group;
        const char* sensorPlace;
        const char* tsbPlace;
    } cases[] = {
        {1, "Канал", "канале №", ""},
        {1, "Ящик", "ящике №", "ящике №"},
        {1, "Чан", "чане №", "чане №"},
        {2, "Силос", "силосе №", "силосе №"},
        {3, "Сектор ТП", "секторе ТП №", "секторе ТП №"},
        {1, "Силос", "", ""},
        {2, "Ящик", "", ""},
    };
    for (const Case& c : cases) {
        const ObjectPlace object{c.kind, QString::fromUtf8(c.group), {}, {}};
        EXPECT_EQ(SensorPlacePhrase(object), QString::fromUtf8(c.sensorPlace)) << c.group;
        EXPECT_EQ(TSBPlacePhrase(object), QString::fromUtf8(c.tsbPlace)) << c.group;
    }
    // With 2 as the second argument the title is the number; with 1 it is the given text.
    EXPECT_EQ(TSBTitle(57, 2, QStringLiteral("12")), QStringLiteral("57"));
    EXPECT_EQ(TSBTitle(57, 1, QStringLiteral("12")), QStringLiteral("12"));
}

TEST(EventTexts, Phrases)
{
    const ObjectPlace silo{2, QStringLiteral("Силос"), QStringLiteral("12"), {}};
    const ObjectPlace box{1, QStringLiteral("Ящик"), QStringLiteral("3"), {}};
    const ObjectPlace ambient{1, QStringLiteral("Датчик ТОС"), QStringLiteral("5"),
                              QStringLiteral("Улица")};
    const ObjectPlace sensor{1, QStringLiteral("Датчик"), QStringLiteral("6"),
                             QStringLiteral("Вход")};
    const QString p = QStringLiteral("Обрыв");

    // Index 2 becomes the ordinal 3-го in the silo phrase, while an ambient sensor is quoted by
    // its label instead of a place.
    EXPECT_EQ(SensorEventText(p, silo, 2),
              QStringLiteral("Обрыв 3-го датчика термоподвески в силосе №12"));
    EXPECT_EQ(SensorEventText(p, box, 0), QStringLiteral("Обрыв датчика в ящике №3"));
    EXPECT_EQ(SensorEventText(p, ambient, 0), QStringLiteral("Обрыв датчика \"Улица\""));
    EXPECT_EQ(TSBEventText(p, silo), QStringLiteral("Обрыв термоподвески в силосе №12"));
    // An ambient sensor is named by its number in suspension phrases.
    EXPECT_EQ(TSBEventText(p, ambient), QStringLiteral("Обрыв датчика в 5"));
    EXPECT_EQ(TSBEventText(p, sensor), QStringLiteral("Обрыв датчика \"Вход\""));
    // true reports lost contact and false restored contact; the silo is addressed as a suspension,
    // the box and the named sensor as a sensor.
    EXPECT_EQ(TSBContactText(true, silo),
              QStringLiteral("Нет контакта с термоподвеской в силосе №12"));
    EXPECT_EQ(TSBContactText(false, box),
              QStringLiteral("Восстановлен контакт с датчиком в ящике №3"));
    EXPECT_EQ(TSBContactText(true, sensor), QStringLiteral("Нет контакта с датчиком \"Вход\""));
}
