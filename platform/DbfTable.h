#pragma once
// dBASE III tables: reading, editing in place, appending, and writing new empty tables.
//
// A table is read whole when opened (the plant tables are small) and addressed by live
// rows: row 0 .. rowCount()-1 are the records not marked deleted, in file order. Each
// setValue() and append() is checked completely first and then written to the file at
// once, in place; the header layout on disk is checked again before every write, so a
// failing write leaves the file as it was. An index file (.mdx) beside the table and the
// index flag in the header are never touched.
//
// A file cut short inside its records opens: the whole records are readable and
// isTruncated() tells; appending to such a file is refused. Anything else that does not
// look like a dBASE III table throws DbfError.
//
// Text in character fields is code page 1251.
//
// DbfTable is a value: each copy holds its own snapshot of the records, and a write
// through one copy is not seen by the others until the table is opened again.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

class QFile;

namespace platform {

class DbfError : public std::runtime_error
{
public:
    // The message names the file: "<file>: <what>". The texts are the user's (Russian).
    DbfError(const QString& fileName, const QString& what);
    QString fileName() const { return fileName_; }
    QString message() const { return QString::fromUtf8(std::runtime_error::what()); }
    // What is wrong, without the file's name.
    QString reason() const { return reason_; }

private:
    QString fileName_;
    QString reason_;
};

// One field descriptor. Types C, N, F, L, D are understood; others are read as raw text.
struct DbfField
{
    QString name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

class DbfTable
{
public:
    // Opens the table; the file name of `path` is looked up ignoring case in its folder.
    static DbfTable Open(const QString& path);

    // Writes a new empty table (through a temporary file and a rename) and returns the
    // path written. Names: 1..10 characters of A-Z, a-z, 0-9, _, unique ignoring case.
    // C: length 1..254; N, F: length 1..20, decimals 0 or up to length-2; L and D take
    // their fixed lengths 1 and 8. An existing file whose name matches ignoring case is
    // replaced under its own name.
    static QString Create(const QString& path, const QList<DbfField>& fields);

    QString path() const { return path_; }
    quint8 version() const { return version_; }
    QDate lastUpdate() const;
    bool productionIndexFlag() const { return indexFlag_ != 0; }

    const QList<DbfField>& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    int fieldIndex(const QString& name) const; // ignoring case; -1 when absent

    int recordCount() const { return recordCount_; } // whole records, deleted ones too
    qint64 declaredRecordCount() const { return declaredCount_; }
    bool isTruncated() const { return declaredCount_ > recordCount_; }
    int rowCount() const { return int(rows_.size()); } // live records
    int recordOfRow(int row) const; // physical record number of a live row; -1 when none

    // The field's value: C and unknown types QString with trailing blanks cut; N, F
    // double when the field has decimals or the text has a point, else qint64; L bool;
    // D QDate. Blank (or unreadable) numbers, logicals and dates, and a row or field out
    // of range, give a null QVariant; blank text is an empty QString.
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& fieldName) const;
    QString stringValue(int row, int field) const;
    // Numbers rounded to the nearest integer (halves away from zero); `def` for null, for
    // an absent field, for text that is no number and for a number beyond int.
    int intValue(int row, int field, int def = 0) const;
    int intValue(int row, const QString& fieldName, int def = 0) const;
    double doubleValue(int row, int field, double def = 0.0) const;
    double doubleValue(int row, const QString& fieldName, double def = 0.0) const;
    bool boolValue(int row, int field, bool def = false) const;
    bool boolValue(int row, const QString& fieldName, bool def = false) const;

    // The first live row whose field equals `value`: C trimmed and ignoring case, N and F
    // as numbers, L as bool, D as date; a null `value` finds a blank field. -1 when none
    // or the field is absent.
    int locate(const QString& fieldName, const QVariant& value) const;

    // Writes one field of a live row to the file. Numbers right-aligned with the field's
    // decimals, text left-aligned and blank-padded, L as T/F, D as YYYYMMDD, null as
    // blanks. Throws DbfError, writing nothing, when the value does not fit or convert.
    void setValue(int row, int field, const QVariant& value);
    void setValue(int row, const QString& fieldName, const QVariant& value);

    // Marks a live row deleted (the record stays in the file, flagged '*'); the rows
    // after it move up by one. Throws DbfError, writing nothing, for a row that is none.
    void deleteRow(int row);

    // Adds a live record at the end with `values` in field order (missing ones blank),
    // keeps the 0x1A end marker, and updates the record count and the date in the header.
    // Returns the new row.
    int append(const QVariantList& values);

private:
    DbfTable() = default;
    void parse(const QByteArray& data);
    QByteArray fieldBytes(int record, int field) const;
    QByteArray formatValue(int field, const QVariant& value) const;
    QByteArray checkFileLayout(QFile& file, qint64 needRecords) const; // the header
    [[noreturn]] void fail(const QString& what) const;

    QString path_;
    quint8 version_ = 0;
    quint8 updateYear_ = 0, updateMonth_ = 0, updateDay_ = 0;
    quint8 indexFlag_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;
    qint64 declaredCount_ = 0;
    int recordCount_ = 0;
    QList<DbfField> fields_;
    QList<int> offsets_; // of each field in a record, after the deletion flag
    QByteArray records_; // recordCount_ whole records
    QList<int> rows_;    // physical record number of each live row
};

} // namespace platform
