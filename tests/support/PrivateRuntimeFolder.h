#pragma once
// A runtime folder of the test's own: where the programs a test starts and the window
// presences it makes find each other, apart from every other test run. It is made with
// mode 0700, as the programs accept no other.

#include "platform/WindowPresence.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

// Makes the folder (with its parents) for its owner alone; false where that fails.
inline bool MakePrivateRuntimeFolder(const QString& path)
{
    return QDir().mkpath(path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The same, and this process's window presences use it from now on, until
// platform::WindowPresence::SetRuntimeFolder(QString()) restores the default.
inline bool UsePrivateRuntimeFolder(const QString& path)
{
    if (!MakePrivateRuntimeFolder(path))
        return false;
    platform::WindowPresence::SetRuntimeFolder(path);
    return true;
}

} // namespace testsupport
