#include "components/scada/RBBackupName.h"

#include "components/scada/DatabaseError.h"

#include <QFile>
#include <QFileInfo>

namespace scada {

namespace {

// A folder cannot hold more copies than this of one base; the first free number wins.
constexpr int kMaxBackupNumber = 9999;

} // namespace

QString FreeBackupName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString first = stem + QStringLiteral(".~rb");
    if (!QFileInfo::exists(first))
        return first;
    for (int n = 2; n <= kMaxBackupNumber; ++n) {
        const QString name = stem + QLatin1Char('.') + QString::number(n) + QStringLiteral(".~rb");
        if (!QFileInfo::exists(name))
            return name;
    }
    throw EDatabaseError(QStringLiteral("Нет свободного имени для копии файла \"") + fileName +
                         QStringLiteral("\""));
}

QString SetAsideRBFile(const QString& fileName)
{
    const QString backup = FreeBackupName(fileName);
    if (!QFile::rename(fileName, backup))
        throw EDatabaseError(QStringLiteral("Ошибка переименования файла \"") + fileName +
                             QStringLiteral("\""));
    return backup;
}

} // namespace scada
