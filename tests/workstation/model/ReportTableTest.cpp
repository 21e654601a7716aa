// Texts of the report table's cells and the ambient temperature.

#include "workstation/model/ReportTable.h"

#include <gtest/gtest.h>

using namespace ws;

// The culture is cut so that the culture, " кл." and the grade fit together. With grade 3,
// "Пшеница продовольственная" keeps its first ten characters plus the five characters of " кл.3".
// Without a grade, the name alone is cut at fifteen characters, and an empty culture still gets
// the grade suffix.
TEST(CultureCellText, FitsFifteenCharacters)
{
    struct Case
    {
        const char* culture;
        const char* grade;
        const char* text;
    } cases[] = {
        {"Пшеница", "3", "Пшеница кл.3"},
        {"Пшеница продовольственная", "3", "Пшеница пр кл.3"},
        {"Пшеница продовольственная", "", "Пшеница продово"},
        {"", "2", " кл.2"},
        {"Рожь", "", "Рожь"},
    };
    for (const Case& c : cases) {
        const QString text =
            CultureCellText(QString::fromUtf8(c.culture), QString::fromUtf8(c.grade));
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.culture;
        EXPECT_LE(text.size(), kCultureCellWidth);
    }
}

// With 8 levels the fields form two halves of twenty. With 9 levels they form one column, ending
// with LEVEL20_L. The file name carries the level count it was given.
TEST(QRBuildFields, LayoutByLevelCount)
{
    EXPECT_EQ(QRBuildFields(8).size(), 20); // two halves of NO, CULTURE and 8 levels
    EXPECT_EQ(QRBuildFields(9).size(), 22); // one column of 20 levels
    EXPECT_EQ(QRBuildFields(1).at(10).name, QStringLiteral("NO_R"));
    EXPECT_EQ(QRBuildFields(9).last().name, QStringLiteral("LEVEL20_L"));
    EXPECT_EQ(QRBuildFileName(3), QStringLiteral("QRBuild3.dbf"));
}
