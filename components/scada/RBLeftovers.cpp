#include "components/scada/RBLeftovers.h"

#include "components/scada/RBFormat.h"
#include "platform/LittleEndian.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace scada {

namespace {

// A temporary file of ours is empty (killed before its first write) or starts with the
// header of a report base.
bool HoldsRewriteStart(const QString& path)
{
    QFile file(path);
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(2);
    if (head.isEmpty())
        return file.size() == 0;
    return head.size() == 2 &&
           platform::ReadLE<uint16_t>(reinterpret_cast<const uint8_t*>(head.constData())) ==
               kRBSignature;
}

} // namespace

QStringList RemoveRewriteLeftovers(const QString& fileName)
{
    const QFileInfo info(fileName);
    // The base itself, and its backups "<stem>.~rb", "<stem>.2.~rb", ... (RBBackupName.h),
    // each with the six characters a temporary name adds.
    const QString base = QRegularExpression::escape(info.fileName());
    const QString stem = QRegularExpression::escape(info.completeBaseName());
    const QRegularExpression own(
        QStringLiteral("^(?:%1|%2(?:\\.[0-9]+)?\\.~rb)\\.[A-Za-z0-9]{6}$").arg(base, stem));
    QStringList removed;
    const QDir dir(info.path());
    const QStringList candidates =
        dir.entryList({info.completeBaseName() + QStringLiteral(".*")},
                      QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : candidates) {
        if (!own.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (HoldsRewriteStart(path) && QFile::remove(path))
            removed.append(path);
    }
    return removed;
}

} // namespace scada
