// Fills a plant's report bases with a history of hourly rows ending now, for looking at
// the report form's trends by hand: the object maxima (Tmax.rbf) and the level maxima
// (TLmax.rbf) in the data folder are emptied, keeping their fields and size, and get one
// row an hour with a daily swing that differs by object and level. Run it while the
// workstation is stopped, after it has made the bases once.
//
//   fill-report-history <data folder> <hours>

#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// A temperature of slot `slot` (and `level`, -1 for the object) at hour `hour`.
double Reading(int slot, int level, int hour)
{
    const double day = std::sin(2 * std::numbers::pi * hour / 24.0);
    const double drift = hour / 240.0; // slow self-heating
    return 12 + slot % 7 + std::max(level, 0) * 0.8 + 4 * day + drift;
}

bool Refill(const QString& path, int hours, double now)
{
    scada::TRBTable table;
    table.SetFileName(path);
    if (!QFile::exists(path + QStringLiteral(".rbf"))) {
        std::fprintf(stderr, "no report base %s\n", qPrintable(path));
        return false;
    }
    table.Open();
    const int capacity = table.GetMaxRecordCount();
    const int period = table.GetPeriod();
    struct Field
    {
        QString name;
        scada::TRBFieldType type;
        uint16_t length;
    };
    std::vector<Field> fields;
    for (int i = 0; i < table.RBFieldDefs().Count(); ++i)
        fields.push_back({table.RBFieldDefs().GetFieldName(i), table.RBFieldDefs().GetFieldType(i),
                          table.RBFieldDefs().GetFieldLength(i)});
    table.Close();
    table.RBFieldDefs().Clear();
    for (const Field& f : fields)
        table.RBFieldDefs().AddField(f.name, f.type, f.length);
    if (!table.CreateTable(capacity, period))
        return false;

    static const QRegularExpression name(QStringLiteral("^S(\\d{3,4})(?:L(\\d{2}))?$"));
    platform::ManualClock clock(now - hours / 24.0);
    platform::SetDefaultClock(&clock);
    table.Open();
    for (int h = 0; h <= hours; ++h) {
        table.Edit();
        for (int i = 0; i < int(fields.size()); ++i) {
            const QRegularExpressionMatch m = name.match(fields[size_t(i)].name);
            if (m.hasMatch())
                table.SetFloatValue(i, Reading(m.captured(1).toInt(),
                                               m.captured(2).isEmpty() ? -1 : m.captured(2).toInt(),
                                               h));
        }
        table.Post();
        clock.advanceMs(3600'000);
    }
    table.Close();
    platform::SetDefaultClock(nullptr);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fill-report-history <data folder> <hours>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int hours = std::atoi(argv[2]);
    const double now = platform::Now();
    bool ok = true;
    for (const char* base : {"Tmax", "TLmax"})
        ok = Refill(folder.filePath(QString::fromLatin1(base)), hours, now) && ok;
    return ok ? 0 : 1;
}
