#pragma once
// Copies of a report base kept beside it: a restructured file's old rows and a damaged
// file set aside. Earlier copies are never overwritten: the first is "<name>.~rb", later
// ones "<name>.2.~rb", "<name>.3.~rb", ..., so every incident keeps its own copy.

#include <QString>

namespace scada {

// The first of those names that no file holds yet.
QString FreeBackupName(const QString& fileName);
// The last copy made, the one before FreeBackupName; empty when there is none.
QString LatestBackupName(const QString& fileName);

// Moves the file to FreeBackupName and answers that name; raises EDatabaseError when
// the file cannot be moved.
QString SetAsideRBFile(const QString& fileName);

} // namespace scada
