#pragma once
// Waiting until a file's written data is on disk, so a power cut cannot lose it.

class QFileDevice;

namespace platform {

// fdatasync of the open file (its data and what is needed to read it back, not every
// time stamp); false when the disk reports a failure (errno then says which) or the file
// is not open.
bool SyncFileData(QFileDevice& file);
// The same on a descriptor.
bool SyncFileData(int fd);

// Makes every later SyncFileData only report success, for a process whose files are all
// scratch (the fuzz targets write thousands of short-lived files, and a sync each would
// make waiting for the disk most of their work). The programs never call it.
void SkipFileSync();

} // namespace platform
