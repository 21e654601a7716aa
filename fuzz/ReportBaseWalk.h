#pragma once
// What a reader of a report base does with it, for the fuzz targets: browse every record
// from the oldest, read every field by its type, seek by time, and append a record with
// every field assigned, then read that record back.

namespace scada {
class TRBTable;
}

namespace fuzz {

// The table must be open. Database errors are left to the caller.
void BrowseEveryRecord(scada::TRBTable& table);
void AppendOneRecord(scada::TRBTable& table);

} // namespace fuzz
