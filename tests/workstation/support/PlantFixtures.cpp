#include "workstation/support/PlantFixtures.h"

#include "platform/DbfTable.h"
#include "support/Dbfread.h"
#include "utils/DbfWriter.h"
#include "workstation/model/PlantTables.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace wstest {

// Creates each table empty with the model's own field list, fills it through platform::DbfTable,
// and can flag its index byte or read it back with Python's dbfread for a second reading.
QString WriteSilages(const QString& folder, const std::vector<SilageRow>& rows)
{
    // The appended values must follow the order of ws::SilagesTableFields(), including the 0
    // written for the field SilageRow has no member for.
    const QString path =
        utils::CreateDBFFile(QDir(folder).filePath("SILAGES.DBF"), ws::SilagesTableFields());
    platform::DbfTable table = platform::DbfTable::Open(path);
    for (const SilageRow& r : rows) {
        table.append({r.ID,    r.NO,    r.CNTNR_ID, r.GROUP,    r.CULTURE,  r.CLASS, r.LABEL,
                      r.BUILD, r.FRAME, r.FORM,     r.CAPACITY, r.TSBCOUNT, 0,       r.TMIN,
                      r.TMAX,  r.TDEC,  r.TINC,     r.XC,       r.YC,       r.SIZEL, r.SIZEW});
    }
    return path;
}

QString WriteLavalier(const QString& folder, const std::vector<TSBRow>& rows, bool withLevelOffset)
{
    const QString path = utils::CreateDBFFile(QDir(folder).filePath("LAVALIER.DBF"),
                                              ws::LavalierTableFields(withLevelOffset));
    platform::DbfTable table = platform::DbfTable::Open(path);
    for (const TSBRow& r : rows) {
        // A row gives ID, NO, LEVELCOUNT, then LEVEL_OFFS only if the table has it, then all
        // sensor flags and all mt values: with defaults 3 + 1 + 20 + 20 = 44.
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
    // Only byte 28 of the header is overwritten; a failed open ends the function through
    // ASSERT_TRUE.
    file.seek(28);
    file.write("\x01", 1);
}

QVariantMap ReadWithDbfread(const QString& path)
{
    // Text is decoded as cp1251, and default=str turns values JSON cannot hold into strings.
    const char* script = R"(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1251')
print(json.dumps({'mdx': t.header.mdx_flag, 'rows': [dict(r) for r in t]}, default=str))
)";
    return testsupport::RunDbfread(script, path).toVariant().toMap();
}

} // namespace wstest
