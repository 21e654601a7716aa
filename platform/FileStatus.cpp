#include "platform/FileStatus.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// The identity, asked for the inode only (the device comes with every answer); dirFd and
// flags as statx takes them.
std::optional<FileIdentity> Identity(int dirFd, const char* path, int flags)
{
    struct statx st = {};
    if (::statx(dirFd, path, flags, STATX_INO, &st) == 0) {
        if (st.stx_mask & STATX_INO)
            return FileIdentity{uint64_t(makedev(st.stx_dev_major, st.stx_dev_minor)), st.stx_ino};
        errno = ENODATA; // answered, but not with what was asked
        return std::nullopt;
    }
    if (errno != ENOSYS)
        return std::nullopt;
    struct stat plain = {};
    const int rc = (flags & AT_EMPTY_PATH) ? ::fstat(dirFd, &plain) : ::stat(path, &plain);
    if (rc != 0)
        return std::nullopt;
    return FileIdentity{uint64_t(plain.st_dev), uint64_t(plain.st_ino)};
}

} // namespace

std::optional<FileIdentity> IdentityOfDescriptor(int fd)
{
    if (fd < 0)
        return std::nullopt;
    return Identity(fd, "", AT_EMPTY_PATH);
}

std::optional<FileIdentity> IdentityOfPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return Identity(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

PathTarget WhatPathNames(const QString& path, int fd)
{
    const std::optional<FileIdentity> open = IdentityOfDescriptor(fd);
    if (!open)
        return PathTarget::Unknown;
    const std::optional<FileIdentity> named = IdentityOfPath(path);
    if (!named)
        return errno == ENOENT || errno == ENOTDIR ? PathTarget::NoFile : PathTarget::Unknown;
    return *named == *open ? PathTarget::OpenFile : PathTarget::AnotherFile;
}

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
