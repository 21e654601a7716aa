#include "platform/FileStatus.h"

#include <QFileDevice>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {
namespace {

// The size and the type of the file open on fd, asked for `mask` only; false when they
// cannot be had. A kernel without statx is asked with fstat.
bool Query(int fd, unsigned mask, int64_t& size, mode_t& mode)
{
    struct statx st = {};
    if (::statx(fd, "", AT_EMPTY_PATH, mask, &st) == 0 && (st.stx_mask & mask) == mask) {
        size = int64_t(st.stx_size);
        mode = st.stx_mode;
        return true;
    }
    struct stat plain = {};
    if (::fstat(fd, &plain) != 0)
        return false;
    size = int64_t(plain.st_size);
    mode = plain.st_mode;
    return true;
}

} // namespace

int64_t OpenFileSize(const QFileDevice& file)
{
    return OpenFileSize(file.handle());
}

int64_t OpenFileSize(int fd)
{
    int64_t size = -1;
    mode_t mode = 0;
    return fd >= 0 && Query(fd, STATX_SIZE, size, mode) ? size : -1;
}

bool IsRegularDescriptor(int fd)
{
    int64_t size = -1;
    mode_t mode = 0;
    return fd >= 0 && Query(fd, STATX_TYPE, size, mode) && S_ISREG(mode);
}

} // namespace platform
