#include "workstation/ui/CellTextFit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <optional>

namespace ws {

namespace {

constexpr double kSizeStep = 0.5;

// The longest start of `text` that fits into `width`, ending at a space when `atSpace`.
qsizetype FittingStart(const QString& text, const QFontMetricsF& metrics, double width,
                       bool atSpace)
{
    qsizetype best = 0;
    for (qsizetype end = 1; end <= text.size(); ++end) {
        if (atSpace && (end == text.size() || text.at(end) != QLatin1Char(' ')))
            continue;
        if (metrics.horizontalAdvance(text.left(end)) > width)
            break;
        best = end;
    }
    return best;
}

// The text on two lines of `width`, broken at a space where one fits, else inside a word;
// none when the rest does not fit on the second line.
std::optional<QStringList> TwoLines(const QString& text, const QFontMetricsF& metrics, double width)
{
    for (const bool atSpace : {true, false}) {
        const qsizetype end = FittingStart(text, metrics, width, atSpace);
        if (end == 0)
            continue;
        const QString rest = text.mid(end).trimmed();
        if (metrics.horizontalAdvance(rest) <= width)
            return QStringList{text.left(end).trimmed(), rest};
    }
    return std::nullopt;
}

} // namespace

CellText FitCellText(const QString& text, const QFont& font, QSizeF room, QPaintDevice* device)
{
    QFont sized = font;
    double size = std::max(font.pointSizeF(), kSmallestCellPt);
    for (;;) {
        sized.setPointSizeF(size);
        const QFontMetricsF metrics(sized, device);
        if (metrics.horizontalAdvance(text) <= room.width())
            return {size, {text}};
        const bool twoFit = 2 * metrics.height() <= room.height();
        if (twoFit) {
            if (std::optional<QStringList> lines = TwoLines(text, metrics, room.width()))
                return {size, *lines};
        }
        if (size <= kSmallestCellPt) {
            // The smallest size: what fits, the rest shortened.
            const auto elided = [&](const QString& s) {
                return metrics.elidedText(s, Qt::ElideRight, room.width());
            };
            if (!twoFit)
                return {size, {elided(text)}};
            qsizetype end = FittingStart(text, metrics, room.width(), true);
            if (end == 0)
                end = FittingStart(text, metrics, room.width(), false);
            return {size, {text.left(end).trimmed(), elided(text.mid(end).trimmed())}};
        }
        size = std::max(kSmallestCellPt, size - kSizeStep);
    }
}

} // namespace ws
