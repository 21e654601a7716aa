#include "platform/FileWriteFault.h"

#include "platform/FileStatus.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace platform {
namespace {

enum class Fault
{
    None,
    EveryWrite, // every write and sync of the file, from the failing sync on
    OneSync     // the failing sync only
};

std::atomic<bool> faultSet{false};
std::mutex faultMutex;
Fault faultKind = Fault::None;
FileIdentity faultFile;
int faultCode = 0;
int syncsLeft = 0;  // good syncs before the failing one
bool begun = false; // the failing sync has come (at once without syncs before it)

void Set(const QString& path, int errorCode, Fault kind, int syncsBefore)
{
    const std::optional<FileIdentity> file = IdentityOfPath(path);
    const std::lock_guard lock(faultMutex);
    faultFile = file.value_or(FileIdentity{});
    faultCode = errorCode;
    syncsLeft = std::max(syncsBefore, 0);
    begun = kind == Fault::EveryWrite && syncsLeft == 0;
    faultKind = file.has_value() && errorCode != 0 ? kind : Fault::None;
    faultSet = faultKind != Fault::None;
}

void ClearLocked()
{
    faultSet = false;
    faultKind = Fault::None;
    faultCode = 0;
}

// The fault of the file open on `fd`, under the lock: none for another file.
Fault FaultOfLocked(const std::optional<FileIdentity>& file)
{
    return faultSet && file && *file == faultFile ? faultKind : Fault::None;
}

} // namespace

void SetWriteFault(const QString& path, int errorCode, int syncsBefore)
{
    Set(path, errorCode, Fault::EveryWrite, syncsBefore);
}

void SetSyncFault(const QString& path, int errorCode, int syncsBefore)
{
    Set(path, errorCode, Fault::OneSync, syncsBefore);
}

void ClearWriteFault()
{
    const std::lock_guard lock(faultMutex);
    ClearLocked();
}

int WriteFaultOf(int fd)
{
    if (!faultSet.load(std::memory_order_relaxed))
        return 0;
    const std::optional<FileIdentity> file = IdentityOfDescriptor(fd);
    const std::lock_guard lock(faultMutex);
    return FaultOfLocked(file) == Fault::EveryWrite && begun ? faultCode : 0;
}

int SyncFaultOf(int fd)
{
    if (!faultSet.load(std::memory_order_relaxed))
        return 0;
    const std::optional<FileIdentity> file = IdentityOfDescriptor(fd);
    const std::lock_guard lock(faultMutex);
    const Fault fault = FaultOfLocked(file);
    if (fault == Fault::None)
        return 0;
    if (!begun && syncsLeft > 0) {
        --syncsLeft;
        return 0;
    }
    begun = true;
    const int code = faultCode;
    if (fault == Fault::OneSync)
        ClearLocked();
    return code;
}

} // namespace platform
