#pragma once
// Small plant description tables for the tests, written with our dBASE writer in the
// layout the plant editor uses.

#include "workstation/model/PlantModel.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace wstest {

struct SilageRow
{
    int ID = 0;
    QString NO;
    int CNTNR_ID = 0;
    QString GROUP = QStringLiteral("Силос");
    int BUILD = 1;
    int FRAME = 0;
    int FORM = 1;
    int TSBCOUNT = 1;
    int TMIN = -15;
    int TMAX = 35;
    int XC = 100;
    int YC = 100;
    int SIZEL = 3;
    int SIZEW = 3;
    QString CULTURE;
    QString CLASS;
    QString LABEL;
    int CAPACITY = 0;
    double TDEC = 0.0;
    double TINC = 0.25;
};

struct TSBRow
{
    int ID = 0;
    int NO = 0;
    int LEVELCOUNT = 6;
    std::vector<bool> sensors = std::vector<bool>(20, true);
    std::vector<double> mt = std::vector<double>(20, 0.0);
    int levelOffset = 0; // written only to tables with LEVEL_OFFS
};

// Writes SILAGES.DBF into `folder`; returns its path.
QString WriteSilages(const QString& folder, const std::vector<SilageRow>& rows);
// Writes LAVALIER.DBF, with or without the optional LEVEL_OFFS field.
QString WriteLavalier(const QString& folder, const std::vector<TSBRow>& rows,
                      bool withLevelOffset = true);
// Sets the production-index flag in a table's header, as the editor leaves it.
void SetIndexFlag(const QString& path);

// The rows of a table as Debian's python3-dbfread reads them: one JSON object per row,
// plus "mdx" (the header's index flag) in the result's first element.
QVariantMap ReadWithDbfread(const QString& path);

} // namespace wstest
