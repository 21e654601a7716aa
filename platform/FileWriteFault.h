#pragma once
// A disk that refuses writes, for tests: a full disk (ENOSPC) or a failing one (EIO) is
// hard to have on demand, so a test names a file and the error, and from then on every
// write and data sync of that file through this layer (WriteFileAt, SyncFileData) fails
// with it, whichever handle is used, until the fault is cleared. The programs never set
// one; with none set a write pays one relaxed load.

#include <QString>

namespace platform {

// Makes writes to the file that `path` names now (the file, not the name: one moved onto
// the name later is not affected) fail with `errorCode`. Replaces any earlier fault.
void SetWriteFault(const QString& path, int errorCode);
void ClearWriteFault();

// The error a write to the file open on `fd` is to fail with, 0 when none: for the write
// routines of this layer.
int WriteFaultOf(int fd);

} // namespace platform
