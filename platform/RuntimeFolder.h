#pragma once

#include <QString>

namespace platform {

// Folder where this user's programs register their window titles as local sockets.
// In order: the path given to SetRuntimeFolderOverride, else $ZUK_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/zernoskop, else the user's cache folder's zernoskop
// ($XDG_CACHE_HOME/zernoskop or ~/.cache/zernoskop): never a name in a folder that other
// users may write, where one of them could make it first.
QString RuntimeFolderPath();

// Replaces the folder for the whole process (tests); an empty path restores the default.
void SetRuntimeFolderOverride(const QString& path);

// True when the folder is a real directory (not a link) owned by this user that neither
// group nor others may write, short enough for its sockets' addresses. With create set, a
// missing folder is made with mode 0700 (and the folders above it as needed). On refusal,
// why (if given) receives, in Russian, the folder and what is wrong with it.
bool CheckRuntimeFolder(const QString& path, bool create, QString* why = nullptr);

// File name of a title's socket: a digest of the title's UTF-8 bytes, so blanks, Cyrillic,
// slashes or ".." in a title never reach the file system.
QString SocketFileName(const QString& title);

// Full path of a title's socket inside RuntimeFolderPath().
QString SocketPathForTitle(const QString& title);

} // namespace platform
