#include "platform/FileSync.h"

#include <QFileDevice>

#include <cerrno>
#include <unistd.h>

namespace platform {

bool SyncFileData(QFileDevice& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
    int rc = 0;
    do
        rc = ::fdatasync(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

} // namespace platform
