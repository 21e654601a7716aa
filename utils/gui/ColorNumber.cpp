#include "utils/gui/ColorNumber.h"

#include <QGuiApplication>
#include <QPalette>

namespace utils {
namespace {

struct SystemColorRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Index of the system colour (low byte) to the palette role that plays its part.
constexpr SystemColorRole kSystemColors[] = {
    {QPalette::Active, QPalette::Midlight},        // 0 scroll bar
    {QPalette::Active, QPalette::Dark},            // 1 desktop
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Active, QPalette::Mid},             // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Window},          // 10 active border
    {QPalette::Active, QPalette::Window},          // 11 inactive border
    {QPalette::Active, QPalette::Mid},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlighted text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Disabled, QPalette::WindowText},    // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 hint text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 hint background
    {QPalette::Active, QPalette::Button},          // 25 (unused index)
    {QPalette::Active, QPalette::Link},            // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
    {QPalette::Active, QPalette::Mid},             // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},       // 29 highlighted menu item
    {QPalette::Active, QPalette::Window},          // 30 menu bar
};

QPalette CurrentPalette()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                        : QPalette();
}

} // namespace

bool IsSystemColor(uint32_t number)
{
    const uint32_t high = number >> 24;
    return high == 0x80 || high == 0xFF;
}

QColor ColorFromNumber(uint32_t bbggrr)
{
    if (bbggrr == clNone)
        return QColor(Qt::transparent);
    if (IsSystemColor(bbggrr)) {
        const uint32_t index = bbggrr & 0x00FFFFFF;
        if (index >= std::size(kSystemColors))
            return QColor(Qt::black);
        const SystemColorRole& entry = kSystemColors[index];
        QColor c = CurrentPalette().color(entry.group, entry.role);
        c.setAlpha(255);
        return c;
    }
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

uint32_t ColorToNumber(const QColor& color)
{
    if (!color.isValid())
        return 0;
    if (color.alpha() == 0)
        return clNone;
    const QColor rgb = color.toRgb();
    return uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16);
}

uint32_t ResolveColorNumber(uint32_t number)
{
    if (number == clNone)
        return clNone;
    if (IsSystemColor(number))
        return ColorToNumber(ColorFromNumber(number));
    return number & 0x00FFFFFF;
}

} // namespace utils
