/*
 * Turns a requested face name into a family to use. A fixed table of lower-case names is checked
 * first, then the name itself if the font database has it, and otherwise DejaVu Sans is used.
 * MakeFont builds a QFont of that family with a style hint chosen from the family.
 */
#include "utils/gui/FontMap.h"

#include <QFontDatabase>

namespace utils {
namespace {

constexpr auto kSans = "Liberation Sans";
constexpr auto kSerif = "Liberation Serif";
constexpr auto kMono = "Liberation Mono";
constexpr auto kWide = "DejaVu Sans";

struct FontAlias
{
    // Entries must be lower case, because MapFontFamily compares them with the lowered key.
    const char* windowsName; // lower case
    const char* family;
};

// Metric-compatible faces first; the wider Windows UI faces (Tahoma, Verdana) and the
// raster system fonts go to DejaVu Sans, whose proportions are closest to them.
constexpr FontAlias kAliases[] = {
    {"arial", kSans},
    {"arial cyr", kSans},
    {"arial narrow", kSans},
    {"arial black", kSans},
    {"helvetica", kSans},
    {"ms sans serif", kSans},
    {"microsoft sans serif", kSans},
    {"ms shell dlg", kSans},
    {"ms shell dlg 2", kSans},
    {"segoe ui", kSans},
    {"small fonts", kSans},
    {"times new roman", kSerif},
    {"times new roman cyr", kSerif},
    {"times", kSerif},
    {"ms serif", kSerif},
    {"georgia", kSerif},
    {"courier new", kMono},
    {"courier new cyr", kMono},
    {"courier", kMono},
    {"lucida console", kMono},
    {"consolas", kMono},
    {"fixedsys", kMono},
    {"terminal", kMono},
    {"tahoma", kWide},
    {"verdana", kWide},
    {"system", kWide},
};

// Only the two Liberation families named here get a serif or monospace hint. Liberation Sans,
// DejaVu Sans and any installed family kept as asked all get SansSerif, even a monospace one.
QFont::StyleHint HintFor(const QString& family)
{
    if (family == QLatin1String(kSerif))
        return QFont::Serif;
    if (family == QLatin1String(kMono))
        return QFont::Monospace;
    return QFont::SansSerif;
}

} // namespace

QString MapFontFamily(const QString& windowsName)
{
    const QString key = windowsName.trimmed().toLower();
    for (const FontAlias& alias : kAliases) {
        if (key == QLatin1String(alias.windowsName))
            return QString::fromLatin1(alias.family);
    }
    // A blank name skips the database lookup and falls through to DejaVu Sans. The lookup and the
    // result use the trimmed name in its original case.
    if (!key.isEmpty() && QFontDatabase::hasFamily(windowsName.trimmed()))
        return windowsName.trimmed();
    return QString::fromLatin1(kWide);
}

QFont MakeFont(const QString& windowsName, int pointSize, bool bold, bool italic)
{
    const QString family = MapFontFamily(windowsName);
    QFont font(family);
    // The hint lets Qt substitute a similar face when the family is not available.
    font.setStyleHint(HintFor(family));
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace utils
