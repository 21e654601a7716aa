/*
 * Maps suspension type codes to display names, and turns the timestamp at the end of a report
 * file's name into display text.
 */
#include "workstation/model/ModelNames.h"

namespace ws {

QString TSBTypeName(uint8_t typeCode)
{
    switch (typeCode) {
    case 0:
        return QStringLiteral("ТС-5К");
    case 1:
        return QStringLiteral("ТС-05К");
    case 2:
        return QStringLiteral("ТС-5В");
    case 3:
        return QStringLiteral("Д");
    case 4:
        return QStringLiteral("ТС-Ж");
    case 5:
        return QStringLiteral("ТС-Л");
    case 6:
        return QStringLiteral("ТС-Н");
    default:
        return {};
    }
}

QString ReportTimeText(const QString& fileName)
{
    constexpr int Length = 14; // "dd-mm-yy_hh-mm"
    constexpr int Suffix = 4;  // ".rbf"
    if (fileName.size() < Length + Suffix)
        return {};
    // The characters between the separators are kept as they are, so the name's format is never
    // checked; only positions 2, 5, 8 and 11 are overwritten.
    QString text = fileName.mid(fileName.size() - Suffix - Length, Length);
    text[2] = QLatin1Char('/');
    text[5] = QLatin1Char('/');
    text[8] = QLatin1Char(' ');
    text[11] = QLatin1Char(':');
    return text;
}

} // namespace ws
