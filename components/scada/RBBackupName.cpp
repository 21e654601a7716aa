#include "components/scada/RBBackupName.h"

#include "components/scada/DatabaseError.h"

#include <QFile>
#include <QFileInfo>

namespace scada {

namespace {

// A folder cannot hold more copies than this of one base; the first free number wins.
constexpr int kMaxBackupNumber = 9999;

// Copy n of the base: 1 is "<stem>.~rb", n > 1 "<stem>.<n>.~rb".
QString BackupName(const QString& fileName, int n)
{
    const QFileInfo info(fileName);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    if (n == 1)
        return stem + QStringLiteral(".~rb");
    return stem + QLatin1Char('.') + QString::number(n) + QStringLiteral(".~rb");
}

// The number FreeBackupName gives, kMaxBackupNumber + 1 when every one is taken.
int FreeBackupNumber(const QString& fileName)
{
    int n = 1;
    while (n <= kMaxBackupNumber && QFileInfo::exists(BackupName(fileName, n)))
        ++n;
    return n;
}

} // namespace

QString LatestBackupName(const QString& fileName)
{
    const int free = FreeBackupNumber(fileName);
    return free > 1 ? BackupName(fileName, free - 1) : QString();
}

QString FreeBackupName(const QString& fileName)
{
    if (const int free = FreeBackupNumber(fileName); free <= kMaxBackupNumber)
        return BackupName(fileName, free);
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
