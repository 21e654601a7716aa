/*
 * Writes a byte range at an absolute offset with pwrite, repeating until every byte is written; an
 * injected write fault fails the call before any byte is written.
 */
#include "platform/FileWriteAt.h"

#include "platform/FileWriteFault.h"

#include <QFileDevice>

#include <cerrno>
#include <unistd.h>

namespace platform {

int64_t WriteFileAt(QFileDevice& file, int64_t offset, const void* buffer, int64_t count)
{
    return WriteFileAt(file.handle(), offset, buffer, count);
}

int64_t WriteFileAt(int fd, int64_t offset, const void* buffer, int64_t count)
{
    if (fd < 0 || offset < 0 || count < 0)
        return -1;
    if (const int fault = WriteFaultOf(fd)) {
        errno = fault;
        return -1;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    int64_t done = 0;
    // Each pass resumes at offset + done, so after 100 of 300 bytes the next pass writes 200 bytes
    // at offset + 100.
    while (done < count) {
        const ssize_t n = ::pwrite(fd, bytes + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO; // no progress and no error: the write cannot go on
        if (n <= 0)
            return -1;
        done += n;
    }
    return done;
}

} // namespace platform
