/*
 * Helpers for workstation tests that write plant tables as dBase files and read them back.
 * WriteSilages and WriteLavalier declare the fields with AddDBFField, create the file with
 * CreateDBFFile and append rows through DbfTable in field order. SetIndexFlag patches the header
 * of a written file. ReadBytes loads the result raw, and ReadWithDbfread loads it through Python's
 * dbfread library for comparison.
 */
#include "PlantFixtures.h"

#include "platform/DbfTable.h"
#include "utils/DbfWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace wstest {

QString WriteSilages(const QString& folder, const std::vector<SilageRow>& rows)
{
    utils::DbfFieldList f;
    utils::AddDBFField(f, "ID", 'N', 5, 0);
    utils::AddDBFField(f, "NO", 'C', 6, 0);
    utils::AddDBFField(f, "CNTNR_ID", 'N', 5, 0);
    utils::AddDBFField(f, "GROUP", 'C', 12, 0);
    utils::AddDBFField(f, "CULTURE", 'C', 15, 0);
    utils::AddDBFField(f, "CLASS", 'C', 2, 0);
    utils::AddDBFField(f, "LABEL", 'C', 20, 0);
    utils::AddDBFField(f, "BUILD", 'N', 3, 0);
    utils::AddDBFField(f, "FRAME", 'N', 3, 0);
    utils::AddDBFField(f, "FORM", 'N', 2, 0);
    utils::AddDBFField(f, "CAPACITY", 'N', 8, 0);
    utils::AddDBFField(f, "TSBCOUNT", 'N', 3, 0);
    utils::AddDBFField(f, "LEVELCOUNT", 'N', 3, 0);
    utils::AddDBFField(f, "TMIN", 'N', 4, 0);
    utils::AddDBFField(f, "TMAX", 'N', 4, 0);
    utils::AddDBFField(f, "TDEC", 'N', 6, 2);
    utils::AddDBFField(f, "TINC", 'N', 6, 2);
    utils::AddDBFField(f, "XC", 'N', 5, 0);
    utils::AddDBFField(f, "YC", 'N', 5, 0);
    utils::AddDBFField(f, "SIZEL", 'N', 4, 0);
    utils::AddDBFField(f, "SIZEW", 'N', 4, 0);
    // The file is named SILAGES.DBF inside folder, and the path CreateDBFFile returns is the one
    // opened and returned.
    const QString path = utils::CreateDBFFile(QDir(folder).filePath("SILAGES.DBF"), f);
    platform::DbfTable table = platform::DbfTable::Open(path);
    for (const SilageRow& r : rows) {
        // Values go in field order. LEVELCOUNT is always written as 0, whatever the row holds.
        table.append({r.ID,    r.NO,    r.CNTNR_ID, r.GROUP,    r.CULTURE,  r.CLASS, r.LABEL,
                      r.BUILD, r.FRAME, r.FORM,     r.CAPACITY, r.TSBCOUNT, 0,       r.TMIN,
                      r.TMAX,  r.TDEC,  r.TINC,     r.XC,       r.YC,       r.SIZEL, r.SIZEW});
    }
    return path;
}

QString WriteLavalier(const QString& folder, const std::vector<TSBRow>& rows, bool withLevelOffset)
{
    utils::DbfFieldList f;
    utils::AddDBFField(f, "ID", 'N', 6, 0);
    utils::AddDBFField(f, "NO", 'N', 5, 0);
    utils::AddDBFField(f, "LEVELCOUNT", 'N', 3, 0);
    // LEVEL_OFFS is optional, so tests can write tables with and without it. When present, it sits
    // between LEVELCOUNT and the sensor flags.
    if (withLevelOffset)
        utils::AddDBFField(f, "LEVEL_OFFS", 'N', 5, 0);
    for (int j = 1; j <= 20; ++j)
        utils::AddDBFField(f, QStringLiteral("SENSOR%1").arg(j), 'L', 1, 0);
    for (int j = 1; j <= 20; ++j)
        utils::AddDBFField(f, QStringLiteral("MT%1").arg(j), 'N', 6, 2);
    const QString path = utils::CreateDBFFile(QDir(folder).filePath("LAVALIER.DBF"), f);
    platform::DbfTable table = platform::DbfTable::Open(path);
    for (const TSBRow& r : rows) {
        // Values follow the field order: ID, NO, LEVELCOUNT, the optional offset, then sensors and
        // mt. The last two are matched to SENSORn and MTn by position.
        QVariantList values{r.ID, r.NO, r.LEVELCOUNT};
        if (withLevelOffset)
            values << r.levelOffset;
        for (bool s : r.sensors)
            values << s;
        for (double m : r.mt)
            values << m;
        table.append(values);
    }
    return path;
}

void SetIndexFlag(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Byte 28 of a dBase header is the production index (MDX) flag, which dbfread reports as
    // mdx_flag. If the file cannot be opened, ASSERT_TRUE returns from this helper before anything
    // is written.
    file.seek(28);
    file.write("\x01", 1);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariantMap ReadWithDbfread(const QString& path)
{
    // The script decodes text as cp1251 and prints one JSON object holding the header's mdx flag
    // and every row as a dict. default=str turns values JSON cannot hold, such as dates, into
    // strings.
    const char* script = R"(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1251')
print(json.dumps({'mdx': t.header.mdx_flag, 'rows': [dict(r) for r in t]}, default=str))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // A run past 30 seconds or a non-zero exit records a test failure with Python's stderr and
    // returns an empty map.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "dbfread failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).toVariant().toMap();
}

} // namespace wstest
