#pragma once
// Production indexes of dBASE tables (.mdx files beside them).
//
// We have no index engine: .mdx files are never read, written or deleted here, since the
// plant tables' editor keeps its own indexes in them and we could not rebuild what we
// removed. What is kept is the part the programs see:
// - CheckProductionIndex tells whether a table has an .mdx and, when it has none, clears
//   the header's production-index flag (byte 28) so that a dBASE engine opens the table
//   without looking for the missing file;
// - EnsureIndex and RepairIndexes keep the table's index definitions in a TableIndexes
//   value, select the current one, and IndexOrder gives the rows in that index's order.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {
class DbfTable;
}

namespace utils {

// Index options as the table component declares them.
enum IndexOption : uint32_t
{
    ixPrimary = 0x01,
    ixUnique = 0x02,
    ixDescending = 0x04,
    ixCaseInsensitive = 0x08,
    ixExpression = 0x10,
};

// The key of one live row under an expression index (the expression's value).
using IndexKey = std::function<QString(const platform::DbfTable& table, int row)>;

struct IndexDef
{
    QString name;
    QString fields;       // field names separated by ';', or the expression text
    uint32_t options = 0; // IndexOption bits
    IndexKey key;         // evaluates the expression of an ixExpression index
};

// The indexes of one table and the one currently selected.
struct TableIndexes
{
    QString tableFile;
    QList<IndexDef> definitions;
    QString current; // empty: the table's natural order
};

// The database folder, "/" and the table name (the table name alone with an empty
// folder); ".dbf" is added when the table name holds no dot.
QString TableFileName(const QString& databaseName, const QString& tableName);

// True when the table's .mdx file exists (found ignoring case); the table is then left
// alone. Otherwise header byte 28 of the table file is set to zero and the result is false;
// a table file that cannot be opened or is shorter than a header is left as it is.
bool CheckProductionIndex(const QString& tableFile);

// Adds the index unless one of that name (ignoring case) is defined, then selects it as
// the current index. An expression index needs its key function. Returns whether it was
// added.
bool EnsureIndex(TableIndexes& indexes, const QString& name, const QString& fields,
                 uint32_t options, const IndexKey& key = {});

// Defines the table's indexes again from its definitions (names, fields, options in
// order) and clears the header flag when no .mdx exists; the current index is kept.
// The .mdx file is not touched (see above).
void RepairIndexes(TableIndexes& indexes);

// The live rows of the table in the order of the named index (the current one when
// `name` is empty; natural order when none is current): keys compared as numbers for N
// and F fields, as text otherwise (ignoring case with ixCaseInsensitive), descending with
// ixDescending, equal keys in table order. Throws platform::DbfError for an unknown index
// or field, and for an expression index without a key function.
QList<int> IndexOrder(const platform::DbfTable& table, const TableIndexes& indexes,
                      const QString& name = {});

} // namespace utils
