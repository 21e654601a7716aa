#include "platform/FileWriteFault.h"

#include "platform/FileStatus.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace platform {
namespace {

std::atomic<bool> faultSet{false};
std::mutex faultMutex;
FileIdentity faultFile;
int faultCode = 0;

} // namespace

void SetWriteFault(const QString& path, int errorCode)
{
    const std::optional<FileIdentity> file = IdentityOfPath(path);
    const std::lock_guard lock(faultMutex);
    faultFile = file.value_or(FileIdentity{});
    faultCode = errorCode;
    faultSet = file.has_value() && errorCode != 0;
}

void ClearWriteFault()
{
    const std::lock_guard lock(faultMutex);
    faultSet = false;
    faultCode = 0;
}

int WriteFaultOf(int fd)
{
    if (!faultSet.load(std::memory_order_relaxed))
        return 0;
    const std::optional<FileIdentity> file = IdentityOfDescriptor(fd);
    const std::lock_guard lock(faultMutex);
    return faultSet && file && *file == faultFile ? faultCode : 0;
}

} // namespace platform
