/*
 * Tests MapFontFamily, which turns a Windows face name into an installed family. It ignores case
 * and surrounding blanks, sends unknown or empty names to DejaVu Sans and passes names that are
 * already installed through. MakeFont builds a font of the mapped family with the given size, bold
 * and italic.
 */
#include "utils/gui/FontMap.h"

#include "utils/PrintQString.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using utils::MakeFont;
using utils::MapFontFamily;

TEST(FontMapTest, WindowsNamesMapToInstalledFamilies)
{
    struct Case
    {
        const char* windowsName;
        const char* family;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"  arial ", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"COURIER NEW", "Liberation Mono"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"System", "DejaVu Sans"},
        {"No Such Face 123", "DejaVu Sans"},
        {"", "DejaVu Sans"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapFontFamily(QString::fromUtf8(c.windowsName)), QString::fromUtf8(c.family))
            << c.windowsName;
}

// The mapped families must really be there, or Qt would silently substitute another face
// with other metrics and the components' layouts would shift.
TEST(FontMapTest, MappedFontsResolveToThemselves)
{
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Tahoma"}) {
        // The third and fourth arguments ask for bold and italic, and QFontInfo reports what the
        // font system actually matched.
        const QFont font = MakeFont(QString::fromLatin1(name), 10, true, true);
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), MapFontFamily(QString::fromLatin1(name))) << name;
        EXPECT_EQ(font.pointSize(), 10);
        EXPECT_TRUE(info.bold()) << name;
        EXPECT_TRUE(info.italic()) << name;
    }
    // Courier New must map to a fixed-pitch face.
    EXPECT_TRUE(QFontInfo(MakeFont(QStringLiteral("Courier New"), 9)).fixedPitch());
}
