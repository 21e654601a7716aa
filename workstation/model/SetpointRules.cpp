/*
 * Checks values typed into the object panels and returns the first problem's message, or an empty
 * text when the value is fine. CheckSetpoints tests the range, then the order of the limits, then
 * the rise rate, then the fall rate. Each text check tests the length of the trimmed text, then
 * whether the text survives a round trip through code page 1251.
 */
#include "workstation/model/SetpointRules.h"

#include "platform/Cp1251.h"

#include <cmath>

namespace ws {

namespace {

QString RateProblem(double rate, const QString& name)
{
    // NaN fails the finiteness test. Both 0 and 100 are accepted.
    if (!std::isfinite(rate) || rate < 0.0 || rate > kMaxRate)
        return QStringLiteral("Допустимая скорость ") + name +
               QStringLiteral(" должна лежать в пределах от 0 до 100 °C/час.");
    return {};
}

// Texts go into the tables in code page 1251: a character it lacks would turn into "?".
QString Cp1251Problem(const QString& text)
{
    // Any character that code page 1251 lacks comes back changed, so the texts differ.
    if (platform::FromCp1251(platform::ToCp1251(text)) != text)
        return QStringLiteral("Текст \"") + text +
               QStringLiteral("\" содержит символы, которые нельзя сохранить.");
    return {};
}

} // namespace

QString CheckSetpoints(const Setpoints& s)
{
    // Only TMIN's lower bound and TMAX's upper bound are tested here. Together with TMIN < TMAX
    // below, both limits end up inside the range.
    if (s.TMIN < kLowestSetpoint || s.TMAX > kHighestSetpoint)
        return QStringLiteral("Температурные уставки должны лежать в пределах от %1 до %2 °C.")
            .arg(kLowestSetpoint)
            .arg(kHighestSetpoint);
    if (s.TMIN >= s.TMAX)
        return QStringLiteral("Нижняя уставка температуры должна быть меньше верхней.");
    if (QString problem = RateProblem(s.TINC, QStringLiteral("роста")); !problem.isEmpty())
        return problem;
    return RateProblem(s.TDEC, QStringLiteral("падения"));
}

QString CheckCultureName(const QString& culture)
{
    // The length is counted without surrounding spaces, but the code page check looks at the whole
    // text.
    if (culture.trimmed().size() > kCultureNameLength)
        return QStringLiteral("Название культуры не может быть длиннее %1 символов.")
            .arg(kCultureNameLength);
    return Cp1251Problem(culture);
}

QString CheckGrainClass(const QString& grainClass)
{
    if (grainClass.trimmed().size() > kGrainClassLength)
        return QStringLiteral("Класс культуры не может быть длиннее %1 символов.")
            .arg(kGrainClassLength);
    return Cp1251Problem(grainClass);
}

QString CheckLabelText(const QString& label)
{
    return Cp1251Problem(label);
}

} // namespace ws
