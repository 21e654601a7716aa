/*
 * Reads a byte range at an absolute offset with pread, repeating until the count is met or end of
 * file; the QFileDevice overload passes its descriptor to the descriptor overload.
 */
#include "platform/FileReadAt.h"

#include <QFileDevice>

#include <cerrno>
#include <unistd.h>

namespace platform {

int64_t ReadFileAt(QFileDevice& file, int64_t offset, void* buffer, int64_t count)
{
    return ReadFileAt(file.handle(), offset, buffer, count);
}

int64_t ReadFileAt(int fd, int64_t offset, void* buffer, int64_t count)
{
    if (fd < 0 || offset < 0 || count < 0)
        return -1;
    auto* bytes = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, bytes + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // A zero return means end of file, so the short count read so far is returned rather than
        // -1.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

} // namespace platform
