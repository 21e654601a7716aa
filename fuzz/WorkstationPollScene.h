#pragma once
// The workstation's poll path over the files of a data folder, for the fuzz targets: the
// plant loaded from SILAGES.DBF and LAVALIER.DBF, the events log opened, the poll core
// started (report bases made, alarm states read), three polls of zuk_data.dat on a
// manual clock with every object's read-outs taken, then the stop (states saved).

#include <QString>

namespace fuzz {

// The demo plant in the source tree.
QString DemoFolder();
// Copies the demo's plant tables into `folder`.
void CopyDemoTables(const QString& folder);

// Table errors (platform::DbfError) are left to the caller.
void RunWorkstationPoll(const QString& folder);

} // namespace fuzz
