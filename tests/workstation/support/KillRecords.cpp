/*
 * Derives every field of a crash-test record from its number n, so a reader can recompute what
 * each must hold; WriteKillRow posts row n into a table laid out by AddKillReportFields, and
 * CheckKillRow recovers n from the culture text and accepts the row only when all other fields
 * match.
 */
#include "workstation/support/KillRecords.h"

#include "components/scada/TRBTable.h"

namespace wstest {

namespace {
const QString kEventPrefix = QStringLiteral("Событие записи №");
const QString kCulturePrefix = QStringLiteral("Пшеница ");

double Value(int n, int k)
{
    // Eighths are exact in a double, so CheckKillRow can compare with !=; n=3, k=5 gives 3.625.
    return n + k / 8.0;
}
} // namespace

KillEvent KillEvent::Of(int n)
{
    // Odd n gets tag 'T', even n 'A'; n=3 gives value 1.5.
    return KillEvent{n % 2 ? 'T' : 'A', kEventPrefix + QString::number(n), n * 0.5,
                     QStringLiteral("°C  строка %1").arg(n)};
}

int EventNumber(const QString& message)
{
    if (!message.startsWith(kEventPrefix))
        return 0;
    // A prefix followed by no number also yields 0.
    return message.mid(kEventPrefix.size()).toInt();
}

void AddKillReportFields(scada::TRBFieldDefs& defs)
{
    defs.AddField(QStringLiteral("ZMINA"), scada::rfShortInt);
    defs.AddField(QStringLiteral("BRIGADA"), scada::rfShortInt);
    for (int k = 0; k < kKillReportValues; ++k)
        defs.AddField(QStringLiteral("S%1").arg(k, 3, 10, QLatin1Char('0')), scada::rfDouble);
    defs.AddField(QStringLiteral("C000"), scada::rfString, 17);
}

void WriteKillRow(scada::TRBTable& table, int n)
{
    table.Edit();
    // Indices follow AddKillReportFields: 0 ZMINA, 1 BRIGADA, 2..25 the values, 26 C000; n=5 gives
    // ZMINA 3, BRIGADA 2.
    table.SetIntegerValue(0, n % 3 + 1);
    table.SetIntegerValue(1, n % 4 + 1);
    for (int k = 0; k < kKillReportValues; ++k)
        table.SetFloatValue(2 + k, Value(n, k));
    table.SetStringValue(2 + kKillReportValues, kCulturePrefix + QString::number(n));
    table.Post();
}

int CheckKillRow(scada::TRBTable& table)
{
    const QString culture = table.GetStringValue(2 + kKillReportValues);
    // A culture text not written here, or an incomplete record, gives 0 before any number is
    // parsed.
    if (!culture.startsWith(kCulturePrefix) || !table.RecordComplete())
        return 0;
    const int n = culture.mid(kCulturePrefix.size()).toInt();
    if (table.GetIntegerValue(0) != n % 3 + 1 || table.GetIntegerValue(1) != n % 4 + 1)
        return 0;
    for (int k = 0; k < kKillReportValues; ++k)
        if (table.FieldIsNull(2 + k) || table.GetFloatValue(2 + k) != Value(n, k))
            return 0;
    return n;
}

} // namespace wstest
