/*
 * Finds a plain file name in a folder ignoring case: the exact spelling is tried first, then the
 * folder's files are scanned in name order for the first case-insensitive match.
 */
#include "platform/FileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString FindFileCaseInsensitive(const QString& folder, const QString& name)
{
    // Names with separators, "." or ".." are refused.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." ||
        name == u"..")
        return {};
    // An empty folder means the current directory.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.isFile())
        return exact.filePath();
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace platform
