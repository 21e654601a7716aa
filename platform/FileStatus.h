#pragma once
// What the file system says of an open file, asked only for what is needed: a query of a
// file's change time makes the next write to it stamp a fresh time on the inode, which the
// writer's next data sync must then write to disk as well (a report base appends a row
// with two syncs; the extra inode writes cost a fifth of their time).

#include <QString>
#include <cstdint>
#include <optional>

class QFileDevice;

namespace platform {

// The current size of the open file (grown or cut by any other handle as well), or -1
// when the file is not open or the size cannot be had.
int64_t OpenFileSize(const QFileDevice& file);
// The same on a descriptor.
int64_t OpenFileSize(int fd);

// Whether the descriptor is open on a regular file.
bool IsRegularDescriptor(int fd);

// Which file it is: the device and the inode, the same for every handle and name of it.
struct FileIdentity
{
    uint64_t Device = 0;
    uint64_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file open on the descriptor, or of the one the path names (symbolic
// links followed); none when it cannot be had.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);
std::optional<FileIdentity> IdentityOfPath(const QString& path);

// What a path names now, against the file open on a descriptor. A file moved onto the name
// (a restore, an editor's save) or the name removed leaves the descriptor on a file that
// the name no longer reaches: what is written through it is lost with it.
enum class PathTarget
{
    OpenFile,    // the file open on the descriptor
    AnotherFile, // some other file
    NoFile,      // nothing (or a folder on the way is gone)
    Unknown      // the system could not tell (the descriptor is not open, no rights)
};
PathTarget WhatPathNames(const QString& path, int fd);

} // namespace platform
