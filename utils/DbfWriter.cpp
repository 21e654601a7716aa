/*
 * Builds field descriptors and writes a new empty dBASE table from them, keeping any file already
 * at that path as a ".bak" backup. AddDBFField derives each field's stored name, length and offset
 * from the field before it. CreateDBFFile validates the whole list first, copies the old file into
 * a temporary file, has platform::DbfTable::Create write the table, and only then renames the copy
 * to the backup name.
 */
#include "utils/DbfWriter.h"

#include "platform/DbfTable.h"
#include "platform/FileLookup.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace utils {
namespace {

constexpr int kMaxNameLength = 10;

// Returns an empty string for a valid list; otherwise it returns the message of the first problem,
// which CreateDBFFile throws.
QString CheckFields(const DbfFieldList& fields)
{
    if (fields.isEmpty())
        return QStringLiteral("a table needs at least one field");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const DBF_FIELD& f = fields[i];
        const QString type(QLatin1Char(f.type));
        switch (f.type) {
        case 'C':
        case 'N':
            if (f.length == 0)
                return QStringLiteral("field %1 (%2) has length 0").arg(f.givenName, type);
            // Decimals must be below the length: length 5 with 5 decimals is refused, while 4
            // passes this check.
            if (f.type == 'N' && f.decimals >= f.length)
                return QStringLiteral("numeric field %1 cannot hold %2 decimals in %3 characters")
                    .arg(f.givenName)
                    .arg(f.decimals)
                    .arg(f.length);
            break;
        case 'D':
        case 'L':
            break;
        default:
            return QStringLiteral("field %1 has the unknown type '%2'").arg(f.givenName, type);
        }
        for (qsizetype j = 0; j < i; ++j) {
            // The check runs on the cut names, so "TEMPERATURE1" and "TEMPERATURE2" both become
            // "TEMPERATUR" and are refused.
            if (fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                return QStringLiteral("fields %1 and %2 both become %3 in the file")
                    .arg(fields[j].givenName, f.givenName, f.name);
        }
    }
    return {};
}

QString WithDefaultExtension(const QString& fileName)
{
    // The dot is looked for in the file name only, so "data.v2/plant" still gets ".dbf".
    if (QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        return fileName;
    return fileName + QStringLiteral(".dbf");
}

QString BackupNameOf(const QString& path)
{
    const QFileInfo info(path);
    // The backup goes beside the file with its last suffix replaced: "plant.dbf" gives
    // "plant.bak".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
}

} // namespace

void AddDBFField(DbfFieldList& list, const QString& name, char type, uint8_t length,
                 uint8_t decimals)
{
    DBF_FIELD f;
    f.givenName = name;
    f.name = name.left(kMaxNameLength);
    f.type = type;
    // Each field starts where the one before it ends: a C field of 10 followed by an N field of 5
    // gives displacements 1 and 11.
    f.displacement = list.isEmpty() ? 1 : list.last().displacement + list.last().length;
    switch (type) {
    case 'C':
        f.length = length;
        break;
    case 'N':
        f.length = length;
        f.decimals = decimals;
        break;
    case 'D':
        f.length = 8;
        break;
    case 'L':
        f.length = 1;
        break;
    default:
        // An unknown type is kept with length 0; CheckFields refuses it when the table is created.
        f.length = 0;
    }
    list.append(f);
}

QString CreateDBFFile(const QString& fileName, const DbfFieldList& fields)
{
    const QString path = WithDefaultExtension(fileName);
    // The list is checked before any file is touched, so an invalid list writes nothing.
    const QString problem = CheckFields(fields);
    if (!problem.isEmpty())
        throw platform::DbfError(path, problem);

    QList<platform::DbfField> layout;
    for (const DBF_FIELD& f : fields)
        layout.append(platform::DbfField{f.name, f.type, f.length, f.decimals});

    // Copy the old table aside first and give the copy its ".bak" name only once the new
    // table is in place: a failed write keeps both the table and the older backup.
    const QFileInfo info(path);
    const QString existing = platform::FindFileCaseInsensitive(info.path(), info.fileName());
    // The copy is made in the table's own folder, where it will later be renamed to the backup
    // name.
    QTemporaryFile copy(info.dir().filePath(QStringLiteral("dbfbak_XXXXXX")));
    if (!existing.isEmpty()) {
        QFile old(existing);
        // The number of bytes written is compared with the old file's size, so a short copy throws
        // before the table is written.
        if (!copy.open() || !platform::OpenRegularFile(old, QIODevice::ReadOnly) ||
            copy.write(old.readAll()) != old.size() || !copy.flush())
            throw platform::DbfError(path, QStringLiteral("cannot keep a copy of the old table: ") +
                                               copy.errorString());
        copy.close();
    }

    // If this throws, the temporary copy still has auto-remove set and is deleted during
    // unwinding; no existing backup has been touched yet.
    const QString written = platform::DbfTable::Create(path, layout);

    if (!existing.isEmpty()) {
        const QString backup = BackupNameOf(written);
        const QFileInfo backupInfo(backup);
        const QString oldBackup =
            platform::FindFileCaseInsensitive(backupInfo.path(), backupInfo.fileName());
        // The older backup is removed first because QFile's rename does not replace an existing
        // file.
        if (!oldBackup.isEmpty())
            QFile::remove(oldBackup);
        if (!copy.rename(backup))
            throw platform::DbfError(written,
                                     QStringLiteral("the table is written, but its old copy could "
                                                    "not be kept as ") +
                                         backup);
        // Without this, destroying the temporary file object would delete the renamed backup.
        copy.setAutoRemove(false);
        // Temporary files are created with owner-only permissions, so the backup is given the new
        // table's permissions instead.
        QFile::setPermissions(backup, QFile::permissions(written));
    }
    return written;
}

void FreeDBFFields(DbfFieldList& list)
{
    list.clear();
}

} // namespace utils
