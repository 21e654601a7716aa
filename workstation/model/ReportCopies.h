#pragma once
// Saved copies of the two report bases in the data folder's "Reports": a pair
// "Tmax_<stamp>_<dd-mm-yy_hh-mm>.rbf" and "TLmax_<stamp>_<dd-mm-yy_hh-mm>.rbf", the stamp
// being the save time as 8 upper-case hexadecimal digits of the report bases' seconds.

#include <QString>
#include <optional>

namespace ws {

inline const QString kReportsFolderName = QStringLiteral("Reports");

struct ReportCopyPair
{
    QString Folder;
    QString Suffix; // "_XXXXXXXX_dd-mm-yy_hh-mm"
    QString TmaxPath() const;
    QString TLmaxPath() const;
    // "dd/mm/yy hh:mm" of the save.
    QString TimeText() const;
};

// The names of a save at `dateTime` (the platform's day count, local time).
ReportCopyPair MakeReportCopyNames(const QString& folder, double dateTime);

// The pair a chosen file belongs to: only the file's own name counts (a folder may hold
// "_"), and it must be "Tmax_" or "TLmax_", 8 hexadecimal digits, "_", "dd-mm-yy_hh-mm"
// and ".rbf". Empty for any other name.
std::optional<ReportCopyPair> ParseReportCopyName(const QString& path);

// Copies the two live bases to the pair's names, replacing older files, and checks both
// copies against their sources. Empty on success; otherwise the message naming the file
// that failed, and no lone half of the pair is left behind.
QString CopyReportPair(const QString& tmaxSource, const QString& tlmaxSource,
                       const ReportCopyPair& names);

} // namespace ws
