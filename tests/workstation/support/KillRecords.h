#pragma once
// The records the crash tests' writer posts, each derived from its number n, so that a
// test can tell what every record must read back as.

#include <QString>

namespace scada {
class TRBFieldDefs;
class TRBTable;
} // namespace scada

namespace wstest {

constexpr int kKillLogCapacity = 40;
constexpr int kKillReportCapacity = 30;
inline const QString kKillReportName = QStringLiteral("Tmax.rbf");
constexpr int kKillReportValues = 24; // S000..S023

struct KillEvent
{
    char tag;
    QString message;
    double value;
    QString comment;
    static KillEvent Of(int n);
};
// n of an event's message; 0 when it is none of ours.
int EventNumber(const QString& message);

// ZMINA, BRIGADA (rfShortInt), S000..S023 (rfDouble), C000 (rfString 17), as a report
// base of the object maxima is laid out.
void AddKillReportFields(scada::TRBFieldDefs& defs);
// Appends row n (the table open).
void WriteKillRow(scada::TRBTable& table, int n);
// n of the table's current row when every field holds what row n was given; 0 when not.
int CheckKillRow(scada::TRBTable& table);

} // namespace wstest
