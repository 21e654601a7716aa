/*
 * Syncs a file's data with fdatasync, retrying on EINTR, after first asking the test fault
 * registry whether this sync is to fail with an injected error.
 */
#include "platform/FileSync.h"

#include "platform/FileWriteFault.h"

#include <QFileDevice>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> syncSkipped{false};

} // namespace

void SkipFileSync()
{
    syncSkipped = true;
}

bool SyncFileData(QFileDevice& file)
{
    return SyncFileData(file.handle());
}

bool SyncFileData(int fd)
{
    if (fd < 0)
        return false;
    if (const int fault = SyncFaultOf(fd)) {
        errno = fault;
        return false;
    }
    // Checked after the fault, so an injected sync fault still fails when syncing is skipped.
    if (syncSkipped)
        return true;
    int rc = 0;
    do
        rc = ::fdatasync(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

} // namespace platform
