#pragma once
// Helpers for the dBASE tests: tables built byte by byte (independent of our writer),
// and an independent reader, Debian's python3-dbfread, run as a separate process.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "platform/DbfTable.h"
#include "support/Dbfread.h"

namespace dbftest {

struct RawField
{
    const char* name;
    char type;
    int length;
    int decimals;
};

inline QByteArray cp1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// One record: the deletion flag and each cell padded (text left, numbers as given).
inline QByteArray record(char flag, const QList<QByteArray>& cells, const QList<RawField>& fields)
{
    QByteArray out(1, flag);
    for (int i = 0; i < fields.size(); ++i)
        out += cells.value(i).leftJustified(fields[i].length, ' ', true);
    return out;
}

// A dBASE III file laid out by hand: header, descriptors, 0x0D, records, 0x1A.
inline QByteArray buildDbf(const QList<RawField>& fields, const QList<QByteArray>& records,
                           quint8 version = 0x03)
{
    QByteArray out(32, '\0');
    int recordLength = 1;
    for (const RawField& f : fields)
        recordLength += f.length;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    out[0] = char(version);
    out[1] = char(124); // 2024-05-06
    out[2] = 5;
    out[3] = 6;
    const auto put16 = [&out](int at, int v) {
        out[at] = char(v & 0xFF);
        out[at + 1] = char((v >> 8) & 0xFF);
    };
    put16(4, int(records.size()));
    put16(8, headerLength);
    put16(10, recordLength);
    int displacement = 1;
    for (const RawField& f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(f.name)), f.name);
        d[11] = f.type;
        d[12] = char(displacement);
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        displacement += f.length;
        out += d;
    }
    out += '\x0D';
    for (const QByteArray& r : records)
        out += r;
    out += '\x1A';
    return out;
}

// The table as dbfread sees it: {"fields": [[name, type, length, decimals]...],
// "records": [[value...]...], "deleted": n, "date": "YYYYMMDD" or null}.
// Dates come as "YYYYMMDD" strings.
inline QJsonObject readWithDbfread(const QString& path)
{
    static const char* script = R"(
import sys, json, datetime, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1251', char_decode_errors='strict')
def conv(v):
    if isinstance(v, datetime.date):
        return v.strftime('%Y%m%d')
    return v
out = {
    'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
    'records': [[conv(v) for v in r.values()] for r in t],
    'deleted': len(list(t.deleted)),
    'date': conv(t.date),
}
print(json.dumps(out))
)";
    return testsupport::RunDbfread(script, path).object();
}

// Every live row and field of `table` equals what dbfread read from the same file.
inline void expectSameAsDbfread(const platform::DbfTable& table, const QJsonObject& seen)
{
    const QJsonArray records = seen.value(u"records").toArray();
    ASSERT_EQ(records.size(), table.rowCount());
    const QJsonArray fields = seen.value(u"fields").toArray();
    ASSERT_EQ(fields.size(), table.fieldCount());
    for (int row = 0; row < table.rowCount(); ++row) {
        const QJsonArray theirs = records[row].toArray();
        for (int f = 0; f < table.fieldCount(); ++f) {
            SCOPED_TRACE(QStringLiteral("row %1 field %2")
                             .arg(row)
                             .arg(table.fields()[f].name)
                             .toStdString());
            const QVariant ours = table.value(row, f);
            const QJsonValue other = theirs[f];
            if (other.isNull()) {
                EXPECT_TRUE(ours.isNull()) << ours.toString().toStdString();
            } else if (other.isBool()) {
                EXPECT_EQ(ours.typeId(), QMetaType::Bool);
                EXPECT_EQ(ours.toBool(), other.toBool());
            } else if (other.isDouble()) {
                EXPECT_FALSE(ours.isNull());
                EXPECT_DOUBLE_EQ(ours.toDouble(), other.toDouble());
            } else if (ours.typeId() == QMetaType::QDate) {
                EXPECT_EQ(ours.toDate().toString(u"yyyyMMdd"), other.toString());
            } else {
                // dbfread keeps leading blanks and cuts trailing ones, as we do.
                EXPECT_EQ(ours.toString(), other.toString());
            }
        }
    }
}

} // namespace dbftest
