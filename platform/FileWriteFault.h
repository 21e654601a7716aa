#pragma once
// A disk that refuses writes, for tests: a full disk (ENOSPC) or a failing one (EIO) is
// hard to have on demand, so a test names a file and the error, and from then on every
// write and data sync of that file through this layer (WriteFileAt, SyncFileData) fails
// with it, whichever handle is used, until the fault is cleared. A disk that fails one
// flush only (a single fdatasync reporting EIO) is set apart. The programs never set
// one; with none set a write pays one relaxed load.

#include <QString>

namespace platform {

// Makes writes to the file that `path` names now (the file, not the name: one moved onto
// the name later is not affected) fail with `errorCode`; with `syncsBefore`, only from
// the sync that follows that many good syncs of it on (that sync fails, and every write
// and sync after it: a disk that fails between the steps of a write). Replaces any
// earlier fault.
void SetWriteFault(const QString& path, int errorCode, int syncsBefore = 0);
// Makes one data sync of the file that `path` names now fail with `errorCode`: the one
// after `syncsBefore` syncs of it that succeed. Every write, and every sync after it,
// succeeds. Replaces any earlier fault.
void SetSyncFault(const QString& path, int errorCode, int syncsBefore);
// Ends either fault.
void ClearWriteFault();

// The error a write to the file open on `fd` is to fail with, 0 when none: for the write
// routines of this layer.
int WriteFaultOf(int fd);
// The same for a data sync of it; a sync fault is used up by the sync it fails.
int SyncFaultOf(int fd);

} // namespace platform
