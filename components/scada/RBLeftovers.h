#pragma once
// What an interrupted rewrite of a report base leaves beside it. A restructure writes the
// new file under a temporary name and renames it over the base only when it is complete,
// and the backup copy of the old rows is written the same way; a kill or a power cut
// before the rename leaves the temporary file behind (as large as the base), which
// nothing else would ever remove.

#include <QString>
#include <QStringList>

namespace scada {

// Removes the temporary files of those two writes for the base `fileName`: files named
// "<base name>.XXXXXX" or "<backup name>.XXXXXX" (six letters or digits, as the writes
// name them) that are empty or begin as a report base does. Anything else is left alone.
// Answers the names removed.
QStringList RemoveRewriteLeftovers(const QString& fileName);

} // namespace scada
