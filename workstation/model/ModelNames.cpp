#include "workstation/model/ModelNames.h"

namespace ws {

QString DeviceModelName(uint8_t modelCode)
{
    switch (modelCode) {
    case 160:
        return QStringLiteral("ЗУК-А1(В)");
    case 161:
        return QStringLiteral("ЗУК-А1");
    case 163:
        return QStringLiteral("ЗУК-А1-30");
    case 165:
        return QStringLiteral("ЗУК-А1-50");
    case 177:
        return QStringLiteral("ЗУК-А2");
    case 209:
        return QStringLiteral("ЗУК-Е5-1");
    case 225:
        return QStringLiteral("ЗУК-Н1");
    case 226:
        return QStringLiteral("ЗУК-Н1-20");
    case 228:
        return QStringLiteral("ЗУК-Н1-40");
    case 229:
        return QStringLiteral("ЗУК-Н1-50");
    case 241:
        return QStringLiteral("ЗУК-Н3-00");
    default:
        return {};
    }
}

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
    QString text = fileName.mid(fileName.size() - Suffix - Length, Length);
    text[2] = QLatin1Char('/');
    text[5] = QLatin1Char('/');
    text[8] = QLatin1Char(' ');
    text[11] = QLatin1Char(':');
    return text;
}

} // namespace ws
