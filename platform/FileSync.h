#pragma once
// Waiting until a file's written data is on disk, so a power cut cannot lose it.

class QFileDevice;

namespace platform {

// fdatasync of the open file (its data and what is needed to read it back, not every
// time stamp); false when the disk reports a failure or the file is not open.
bool SyncFileData(QFileDevice& file);

} // namespace platform
