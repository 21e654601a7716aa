// A dBASE table as the plant editor or anyone may leave it: opened, every value of every
// live row read in each way the programs read them, then a row edited, one appended and
// one deleted, and the table opened again. A file that is no table is refused with a
// DbfError, nothing else.

#include "fuzz/FuzzSupport.h"
#include "platform/DbfTable.h"

#include <QDate>

namespace {

void ReadEverything(const platform::DbfTable& table)
{
    fuzz::Consume(double(table.version() + table.productionIndexFlag() + table.recordCount() +
                         table.declaredRecordCount() + table.isTruncated()));
    fuzz::Consume(table.lastUpdate().toString());
    for (int row = 0; row < table.rowCount(); ++row) {
        fuzz::Consume(double(table.recordOfRow(row)));
        for (int f = 0; f < table.fieldCount(); ++f) {
            fuzz::Consume(table.value(row, f).toString());
            fuzz::Consume(table.stringValue(row, f));
            fuzz::Consume(double(table.intValue(row, f, -1)) + table.doubleValue(row, f, -1) +
                          table.boolValue(row, f));
        }
    }
    for (const platform::DbfField& field : table.fields()) {
        fuzz::Consume(double(table.fieldIndex(field.name)));
        fuzz::Consume(double(table.locate(field.name, table.value(0, field.name))));
    }
}

// A value each type of field can hold.
QVariant ValueFor(const platform::DbfField& field)
{
    switch (field.type) {
    case 'N':
    case 'F':
        return 1;
    case 'L':
        return true;
    case 'D':
        return QDate(2024, 2, 1);
    default:
        return QStringLiteral("A");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const QString path =
        fuzz::WriteFile(fuzz::FreshFolder(QStringLiteral("dbf")) + QStringLiteral("/TABLE.DBF"),
                        fuzz::Bytes(data, size));
    try {
        platform::DbfTable table = platform::DbfTable::Open(path);
        ReadEverything(table);
        QVariantList values;
        for (const platform::DbfField& field : table.fields())
            values << ValueFor(field);
        for (int f = 0; f < table.fieldCount() && table.rowCount() > 0; ++f)
            table.setValue(0, f, values[f]);
        if (!table.isTruncated())
            table.append(values);
        if (table.rowCount() > 0)
            table.deleteRow(0);
        ReadEverything(platform::DbfTable::Open(path));
    } catch (const platform::DbfError&) {
    }
    return 0;
}
