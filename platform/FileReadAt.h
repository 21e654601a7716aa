#pragma once
// Reading an open file at a given offset in one call, without moving its position.

#include <cstdint>

class QFileDevice;

namespace platform {

// pread of up to `count` bytes at `offset`: the number read (short only at the end of
// the file), or -1 when the file is not open or the read fails.
int64_t ReadFileAt(QFileDevice& file, int64_t offset, void* buffer, int64_t count);
// The same on a descriptor.
int64_t ReadFileAt(int fd, int64_t offset, void* buffer, int64_t count);

} // namespace platform
