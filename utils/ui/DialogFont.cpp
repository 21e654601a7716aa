/*
 * Uses the mapped MS Sans Serif family at a fixed pixel size, so screen dpi does not change it.
 */
#include "utils/ui/DialogFont.h"

#include "utils/gui/FontMap.h"

namespace utils {

QFont DialogFormFont()
{
    QFont font(MapFontFamily(QStringLiteral("MS Sans Serif")));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace utils
