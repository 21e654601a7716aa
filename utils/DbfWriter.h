#pragma once
// Writing new empty dBASE III tables from a list of field descriptors. Calling order:
// AddDBFField once per field in field order, CreateDBFFile, then open the file as a table
// (platform::DbfTable::Open).

#include <QList>
#include <QString>
#include <cstdint>

namespace utils {

// One field descriptor as it goes into the file.
struct DBF_FIELD
{
    QString name;         // as stored: the first 10 characters of the given name
    QString givenName;    // as given, for messages
    char type = 'C';      // C character, D date, L logical, N numeric; others are refused
    int displacement = 1; // of the field in the record; 1 for the first field
    int length = 0;       // C and N as given, D 8, L 1, other types 0
    int decimals = 0;     // N as given, 0 for the other types
};

using DbfFieldList = QList<DBF_FIELD>;

// Appends a descriptor; lengths and decimals follow the type as described at DBF_FIELD.
void AddDBFField(DbfFieldList& list, const QString& name, char type, uint8_t length,
                 uint8_t decimals);

// Writes an empty dBASE III table (version 3, today's date, no records, header byte 28
// -- the production-index flag -- zero) and returns the path written. ".dbf" is appended
// to a file name without a dot. An existing file (found ignoring case) is kept beside the
// new one as ".bak" (replacing an older copy) once the new file is in place. The table is
// written to a temporary file and renamed, so on any failure the old file stays as it was.
//
// Throws platform::DbfError, writing nothing, for: no fields; a type other than C, D, L,
// N; a C or N field of length 0; N decimals not below the length; two names equal
// (ignoring case) after the cut to 10 characters; and whatever else the table layer
// refuses (names other than A-Z, a-z, 0-9, _; C longer than 254; N longer than 20 or
// with decimals above length - 2).
QString CreateDBFFile(const QString& fileName, const DbfFieldList& fields);

// Empties the list.
void FreeDBFFields(DbfFieldList& list);

} // namespace utils
