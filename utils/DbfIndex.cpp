/*
 * Keeps a dBASE table's index definitions in a TableIndexes value and produces row orders from
 * them in memory, never touching the .mdx file. CheckProductionIndex looks for the .mdx beside the
 * table and, when there is none, zeroes header byte 28. EnsureIndex adds a definition and makes it
 * current, and RepairIndexes rebuilds the list through EnsureIndex. IndexOrder sorts row numbers
 * with a comparator built either from the definition's field list or from its key function.
 */
#include "utils/DbfIndex.h"

#include "platform/DbfTable.h"
#include "platform/FileLookup.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace utils {
namespace {

// The header is 32 bytes long; a shorter file is left alone.
constexpr qint64 kIndexFlagOffset = 28;
constexpr qint64 kHeaderSize = 32;

const IndexDef* FindIndex(const TableIndexes& indexes, const QString& name)
{
    for (const IndexDef& def : indexes.definitions) {
        // Names match ignoring case, so "Name" and "NAME" are one index, and the first match wins.
        if (def.name.toUpper() == name.toUpper())
            return &def;
    }
    return nullptr;
}

QString IndexFileOf(const QString& tableFile)
{
    const QFileInfo info(tableFile);
    // Only the last suffix is replaced ("plant.data.dbf" gives "plant.data.mdx"), and the result
    // has no folder, so callers search the table's own folder.
    return info.completeBaseName() + QStringLiteral(".mdx");
}

// -1, 0, 1 comparing two field values of one kind.
int CompareValues(const QVariant& a, const QVariant& b, bool numeric, bool ignoreCase)
{
    if (numeric) {
        // Blank numbers sort first, as blanks do in a character key.
        const bool an = a.isNull(), bn = b.isNull();
        // When a is blank and b is not, the result is -1, which puts blanks first; two blanks
        // compare equal.
        if (an || bn)
            return int(bn) - int(an);
        const double x = a.toDouble(), y = b.toDouble();
        return (x > y) - (x < y);
    }
    return QString::compare(a.toString(), b.toString(),
                            ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace

QString TableFileName(const QString& databaseName, const QString& tableName)
{
    // "plant" becomes "plant.dbf"; a name that already holds a dot, such as "plant.DBF", is kept
    // as it is.
    QString name = databaseName.isEmpty() ? tableName : QDir(databaseName).filePath(tableName);
    if (!tableName.contains(QLatin1Char('.')))
        name += QStringLiteral(".dbf");
    return name;
}

bool CheckProductionIndex(const QString& tableFile)
{
    const QFileInfo info(tableFile);
    // With an .mdx present the table file is not even opened.
    if (!platform::FindFileCaseInsensitive(info.path(), IndexFileOf(tableFile)).isEmpty())
        return true;
    QString path = platform::FindFileCaseInsensitive(info.path(), info.fileName());
    if (path.isEmpty())
        return false;
    QFile file(path);
    // The file is opened for writing because the flag byte may be cleared; if it cannot be opened
    // or is shorter than a header, the result is false and nothing changes.
    if (!platform::OpenRegularFile(file, QIODevice::ReadWrite) || file.size() < kHeaderSize)
        return false;
    char flag = 0;
    // The byte is written only when it is nonzero, so a table whose flag is already clear is not
    // modified.
    if (file.seek(kIndexFlagOffset) && file.getChar(&flag) && flag != 0) {
        file.seek(kIndexFlagOffset);
        file.putChar('\0');
    }
    return false;
}

bool EnsureIndex(TableIndexes& indexes, const QString& name, const QString& fields,
                 uint32_t options, const IndexKey& key)
{
    const bool add = FindIndex(indexes, name) == nullptr;
    if (add)
        indexes.definitions.append(IndexDef{name, fields, options, key});
    // The index is looked up again after the append, so the current name takes the stored
    // spelling: "name" selects an existing "NAME".
    indexes.current = FindIndex(indexes, name)->name;
    return add;
}

void RepairIndexes(TableIndexes& indexes)
{
    // The list is copied before it is cleared because EnsureIndex appends to that same list.
    // Re-adding in order keeps the order and drops later names that repeat one ignoring case.
    const QList<IndexDef> remembered = indexes.definitions;
    const QString current = indexes.current;
    indexes.definitions.clear();
    CheckProductionIndex(indexes.tableFile);
    for (const IndexDef& def : remembered)
        EnsureIndex(indexes, def.name, def.fields, def.options, def.key);
    // Every EnsureIndex call selected its own index, so the remembered current index is restored
    // afterwards.
    indexes.current = current;
}

QList<int> IndexOrder(const platform::DbfTable& table, const TableIndexes& indexes,
                      const QString& name)
{
    QList<int> rows(table.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    const QString wanted = name.isEmpty() ? indexes.current : name;
    if (wanted.isEmpty())
        return rows;
    const IndexDef* def = FindIndex(indexes, wanted);
    if (def == nullptr)
        throw platform::DbfError(table.path(), QStringLiteral("нет индекса %1").arg(wanted));
    const bool ignoreCase = def->options & ixCaseInsensitive;
    const bool descending = def->options & ixDescending;

    std::function<int(int, int)> compare;
    if (def->options & ixExpression) {
        if (!def->key)
            throw platform::DbfError(table.path(),
                                     QStringLiteral("индекс %1: выражение %2 не вычисляется")
                                         .arg(def->name, def->fields));
        // Keys are computed once per row before sorting and stored by row number; this works
        // because rows starts as 0..n-1.
        QList<QString> keys;
        for (int row : rows)
            keys.append(def->key(table, row));
        compare = [keys, ignoreCase](int a, int b) {
            return CompareValues(keys[a], keys[b], false, ignoreCase);
        };
    } else {
        QList<int> columns;
        QList<bool> numeric;
        // "CODE; NAME" gives two trimmed columns, compared left to right; empty parts are skipped.
        for (const QString& field : def->fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int column = table.fieldIndex(field.trimmed());
            if (column < 0)
                throw platform::DbfError(
                    table.path(),
                    QStringLiteral("индекс %1: нет поля %2").arg(def->name, field.trimmed()));
            columns.append(column);
            const char type = table.fields()[column].type;
            numeric.append(type == 'N' || type == 'F');
        }
        // The table is captured by reference; the comparator is used only by the sort below,
        // within this call.
        compare = [&table, columns, numeric, ignoreCase](int a, int b) {
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const int c = CompareValues(table.value(a, columns[i]), table.value(b, columns[i]),
                                            numeric[i], ignoreCase);
                if (c != 0)
                    return c;
            }
            return 0;
        };
    }
    // The stable sort keeps equal keys in table order, also when descending, because c > 0 is
    // false for equal keys.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    return rows;
}

} // namespace utils
