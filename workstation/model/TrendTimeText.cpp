/*
 * Formats a count of seconds as its time of day.
 */
#include "workstation/model/TrendTimeText.h"

#include <QTime>

#include <cmath>

namespace ws {

QString TrendTimeText(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral(" --:-- ");
    constexpr double kDay = 86400.0;
    double ofDay = std::fmod(seconds, kDay);
    // fmod keeps the sign of its input, so -60 seconds becomes 86340, which reads 23:59.
    if (ofDay < 0)
        ofDay += kDay;
    return QTime(0, 0).addSecs(int(ofDay)).toString(QStringLiteral(" hh:mm "));
}

} // namespace ws
