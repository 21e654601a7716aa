#pragma once
// What the file system says of an open file, asked only for what is needed: a query of a
// file's change time makes the next write to it stamp a fresh time on the inode, which the
// writer's next data sync must then write to disk as well (a report base appends a row
// with two syncs; the extra inode writes cost a fifth of their time).

#include <cstdint>

class QFileDevice;

namespace platform {

// The current size of the open file (grown or cut by any other handle as well), or -1
// when the file is not open or the size cannot be had.
int64_t OpenFileSize(const QFileDevice& file);
// The same on a descriptor.
int64_t OpenFileSize(int fd);

// Whether the descriptor is open on a regular file.
bool IsRegularDescriptor(int fd);

} // namespace platform
