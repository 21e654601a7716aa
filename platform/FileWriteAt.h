#pragma once
// Writing an open file at a given offset in one call, without moving its position.

#include <cstdint>

class QFileDevice;

namespace platform {

// pwrite of `count` bytes at `offset` (repeated until all are written): the number
// written, or -1 when the file is not open or the write fails (errno then says why). The file must
// be unbuffered, or its buffer flushed, since the bytes bypass it.
int64_t WriteFileAt(QFileDevice& file, int64_t offset, const void* buffer, int64_t count);
// The same on a descriptor.
int64_t WriteFileAt(int fd, int64_t offset, const void* buffer, int64_t count);

} // namespace platform
