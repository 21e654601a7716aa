// A year of hourly report rows (8 784) of 1 024 doubles, appended and then one month
// read back by time: the report-base ring file against SQLite with a time index,
// written one transaction per row as a report row is written.

#include "components/scada/RBDialogs.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kRows = 8784;
constexpr int kFields = 1024;
const double kStart = platform::EncodeDate(2024, 1, 1);
const double kMonthFrom = platform::EncodeDate(2024, 6, 1);
const double kMonthTo = platform::EncodeDate(2024, 7, 1);

double Value(int row, int field)
{
    return row * 0.01 + field;
}

struct Files
{
    QTemporaryDir dir;
    platform::ManualClock clock{kStart};
    Files()
    {
        platform::SetDefaultClock(&clock);
        scada::SetRBDialogHandlers([](const QString&) { return true; }, [](const QString&) {});
    }
    ~Files() { platform::SetDefaultClock(nullptr); }
};

Files& Shared()
{
    static Files files;
    return files;
}

QString RbfName()
{
    return Shared().dir.filePath(QStringLiteral("year.rbf"));
}

std::string SqlName()
{
    return Shared().dir.filePath(QStringLiteral("year.sqlite")).toStdString();
}

void BM_RbfAppendYear(benchmark::State& state)
{
    for (auto _ : state) {
        scada::TRBTable t;
        t.SetFileName(RbfName());
        for (int f = 0; f < kFields; ++f)
            t.RBFieldDefs().AddField(QStringLiteral("T%1").arg(f), scada::rfDouble);
        t.CreateTable(kRows, 0);
        t.Open();
        for (int r = 0; r < kRows; ++r) {
            Shared().clock.set(kStart + r / 24.0);
            t.Edit();
            for (int f = 0; f < kFields; ++f)
                t.SetFloatValue(f, Value(r, f));
            t.Post();
        }
    }
    state.counters["rows"] = kRows;
}

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_SqliteAppendYear(benchmark::State& state)
{
    for (auto _ : state) {
        std::remove(SqlName().c_str());
        sqlite3* db = nullptr;
        Check(sqlite3_open(SqlName().c_str(), &db), db);
        std::string create = "CREATE TABLE report(t REAL";
        std::string insert = "INSERT INTO report VALUES(?";
        for (int f = 0; f < kFields; ++f) {
            create += ", v" + std::to_string(f) + " REAL";
            insert += ",?";
        }
        Check(sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), db);
        Check(sqlite3_exec(db, "CREATE INDEX report_t ON report(t)", nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt* stmt = nullptr;
        Check(sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &stmt, nullptr), db);
        for (int r = 0; r < kRows; ++r) {
            Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
            sqlite3_bind_double(stmt, 1, kStart + r / 24.0);
            for (int f = 0; f < kFields; ++f)
                sqlite3_bind_double(stmt, f + 2, Value(r, f));
            Check(sqlite3_step(stmt), db);
            sqlite3_reset(stmt);
            Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    state.counters["rows"] = kRows;
}

// A freshly opened table: the search reads the stamps of every record once.
void BM_RbfReadMonth(benchmark::State& state)
{
    double sum = 0;
    int rows = 0;
    for (auto _ : state) {
        scada::TRBTable t;
        t.SetFileName(RbfName());
        t.Open();
        rows = 0;
        if (t.FindNext(kMonthFrom)) {
            for (; !t.Eof() && t.GetRecordTime() < kMonthTo - 1e-9; t.Next(), ++rows)
                for (int f = 0; f < kFields; ++f)
                    sum += t.GetFloatValue(f);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = rows;
}

void BM_SqliteReadMonth(benchmark::State& state)
{
    double sum = 0;
    int rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        Check(sqlite3_open(SqlName().c_str(), &db), db);
        sqlite3_stmt* stmt = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT * FROM report WHERE t >= ? AND t < ? ORDER BY t", -1,
                                 &stmt, nullptr),
              db);
        sqlite3_bind_double(stmt, 1, kMonthFrom - 1e-9);
        sqlite3_bind_double(stmt, 2, kMonthTo - 1e-9);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int f = 0; f < kFields; ++f)
                sum += sqlite3_column_double(stmt, f + 1);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_RbfAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbfReadMonth)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReadMonth)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps each run's real time beside the usual console output, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            seconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    void PrintRatio(const char* what, const std::string& ring, const std::string& sqlite)
    {
        if (seconds.count(ring) && seconds.count(sqlite) && seconds[ring] > 0)
            std::printf("%s: SQLite takes %.2f times as long as the ring file\n", what,
                        seconds[sqlite] / seconds[ring]);
    }
    std::map<std::string, double> seconds;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("append a year of hourly rows", "BM_RbfAppendYear/iterations:1",
                        "BM_SqliteAppendYear/iterations:1");
    reporter.PrintRatio("read one month by time", "BM_RbfReadMonth/iterations:1",
                        "BM_SqliteReadMonth/iterations:1");
    benchmark::Shutdown();
    return 0;
}
