#pragma once
// The report field of a data-bus input: its name, or "A" / "D" and its number when it
// has none; "!" keeps an input out of single-parameter rows.

#include "components/scada/BusParameters.h"

#include <QString>

namespace scada {

inline QString ReportFieldName(const TAnalogParameter& input, int i)
{
    return input.Name.isEmpty() ? QStringLiteral("A") + QString::number(i) : input.Name;
}

inline QString ReportFieldName(const TDiscreteParameter& input, int i)
{
    return input.Name.isEmpty() ? QStringLiteral("D") + QString::number(i) : input.Name;
}

inline bool ExcludedFromReport(const QString& name)
{
    return name == QStringLiteral("!");
}

} // namespace scada
