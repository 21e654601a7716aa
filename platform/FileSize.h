#pragma once
// The size of an open file, asked of the file system without its times.

#include <cstdint>

class QFileDevice;

namespace platform {

// The current size of the open file (grown or cut by any other handle as well), or -1
// when the file is not open or the size cannot be had. Only the size is asked for: a
// query of the file's change time makes the next write to it stamp a fresh time on the
// inode, which each later data sync must then write to disk as well.
int64_t OpenFileSize(const QFileDevice& file);

} // namespace platform
