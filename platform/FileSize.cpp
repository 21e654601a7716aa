#include "platform/FileSize.h"

#include <QFileDevice>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

int64_t OpenFileSize(const QFileDevice& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return -1;
    struct statx st = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_SIZE, &st) == 0 && (st.stx_mask & STATX_SIZE))
        return int64_t(st.stx_size);
    // A kernel without statx, or one that did not give the size.
    struct stat plain = {};
    return ::fstat(fd, &plain) == 0 ? int64_t(plain.st_size) : -1;
}

} // namespace platform
