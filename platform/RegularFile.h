#pragma once
// Opening a file only when it is a plain file on disk. A named pipe, a device or a folder
// under a data file's name would otherwise block the open (a pipe waits for a writer) or
// feed the reader something that is not the file; such a name is refused at once, as a
// file that cannot be read.

#include <QFile>

namespace platform {

// Whether the path names a regular file (symbolic links followed).
bool IsRegularFile(const QString& path);

// Opens `file` (by its file name) with `mode` when it names a regular file; false, and
// the file left closed, otherwise or when the open fails; `error`, when given, then says
// why, and errno is the open's when the open itself failed. The open never waits for a
// peer. An existing file only: it is never made, and
// never cut short by the open.
bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);

// The same for a file that is written (a log): a missing file is made first, empty. With
// Truncate an existing plain file is cut to nothing, with Append writes go to its end.
bool OpenOrMakeRegularFile(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);

#ifdef Q_OS_UNIX
// The same as a bare descriptor (blocking, closed on exec), -1 on failure; the caller
// closes it. Opening a QFile on a descriptor asks for all of the file's status, times
// included; a file written with data syncs right after it is opened does without.
int OpenRegularDescriptor(const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);
#endif

} // namespace platform
