// A year of hourly report rows (8 784) of 1 024 doubles (the object maxima of the largest
// plant), appended and then one month read back by time: the report-base ring file
// against SQLite with a time index, written one transaction per row as a report row is
// written. The month is read whole, record by record through the cursor, and as the
// report form reads it: one field, the ring read in large blocks.

#include "components/scada/RBDialogs.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"

#include <QApplication>
#include <QFile>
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

void AppendRbfYear()
{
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

void BM_RbfAppendYear(benchmark::State& state)
{
    for (auto _ : state)
        AppendRbfYear();
    state.counters["rows"] = kRows;
}

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// oneTransaction writes every row in one transaction (to prepare the read benchmarks
// quickly); otherwise one transaction per row.
void AppendSqliteYear(bool oneTransaction)
{
    {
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
        if (oneTransaction)
            Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int r = 0; r < kRows; ++r) {
            if (!oneTransaction)
                Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
            sqlite3_bind_double(stmt, 1, kStart + r / 24.0);
            for (int f = 0; f < kFields; ++f)
                sqlite3_bind_double(stmt, f + 2, Value(r, f));
            Check(sqlite3_step(stmt), db);
            sqlite3_reset(stmt);
            if (!oneTransaction)
                Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        }
        if (oneTransaction)
            Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}

void BM_SqliteAppendYear(benchmark::State& state)
{
    for (auto _ : state)
        AppendSqliteYear(false);
    state.counters["rows"] = kRows;
}

// The read benchmarks run alone (--benchmark_filter) find the files written here.
void EnsureFiles()
{
    static bool ready = false;
    if (ready)
        return;
    if (!QFile::exists(RbfName()))
        AppendRbfYear();
    if (!QFile::exists(QString::fromStdString(SqlName())))
        AppendSqliteYear(true);
    ready = true;
}

// A freshly opened table: the search reads the stamps of every record once.
void BM_RbfReadMonth(benchmark::State& state)
{
    EnsureFiles();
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
    EnsureFiles();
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

// One field of the month as the report form reads it: its table stays open while the
// poll appends a report row every hour through another table, and the trend is read again
// after each row. Each iteration appends one row as another writer (not timed), then
// reads the month.
void BM_RbfReadMonthField(benchmark::State& state)
{
    EnsureFiles();
    const int field = int(state.range(0));
    scada::TRBTable writer;
    writer.SetFileName(RbfName());
    writer.Open();
    scada::TRBTable t;
    t.SetFileName(RbfName());
    t.Open();
    int row = kRows;
    double sum = 0;
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Shared().clock.set(kStart + row / 24.0);
        writer.Edit();
        for (int f = 0; f < kFields; ++f)
            writer.SetFloatValue(f, Value(row, f));
        writer.Post();
        ++row;
        state.ResumeTiming();
        const scada::TRBSeries month = t.ReadSeries(kMonthFrom, kMonthTo, {field}, 0.0);
        rows = month.Times.size();
        for (double v : month.Values[0])
            sum += v;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = double(rows);
}

std::string MonthFieldQuery(int64_t field)
{
    std::string query = "SELECT t, v";
    query += std::to_string(field);
    query += " FROM report WHERE t >= ? AND t < ? ORDER BY t";
    return query;
}

// Runs the month query of one field; adds times and values to sum; the row count.
int QueryMonth(sqlite3* db, const std::string& query, double& sum)
{
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr), db);
    sqlite3_bind_double(stmt, 1, kMonthFrom - 1e-9);
    sqlite3_bind_double(stmt, 2, kMonthTo - 1e-9);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_double(stmt, 0) + sqlite3_column_double(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return rows;
}

void InsertRow(sqlite3* db, sqlite3_stmt* insert, int row)
{
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_bind_double(insert, 1, kStart + row / 24.0);
    for (int f = 0; f < kFields; ++f)
        sqlite3_bind_double(insert, f + 2, Value(row, f));
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// The same over SQLite: the reader's connection stays open, another connection inserts
// a row (not timed), the reader queries the month.
void BM_SqliteReadMonthField(benchmark::State& state)
{
    EnsureFiles();
    const std::string query = MonthFieldQuery(state.range(0));
    sqlite3* writer = nullptr;
    Check(sqlite3_open(SqlName().c_str(), &writer), writer);
    std::string insertText = "INSERT INTO report VALUES(?";
    for (int f = 0; f < kFields; ++f)
        insertText += ",?";
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(writer, (insertText + ")").c_str(), -1, &insert, nullptr), writer);
    sqlite3* db = nullptr;
    Check(sqlite3_open(SqlName().c_str(), &db), db);
    int row = kRows;
    double sum = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        InsertRow(writer, insert, row++);
        state.ResumeTiming();
        rows = QueryMonth(db, query, sum);
    }
    sqlite3_close(db);
    sqlite3_finalize(insert);
    sqlite3_close(writer);
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = rows;
}

// Both opened afresh for one read: the ring file searches its stamps for the month and
// reads only the month's rows; SQLite parses its schema.
void BM_RbfReadMonthFieldCold(benchmark::State& state)
{
    EnsureFiles();
    double sum = 0;
    for (auto _ : state) {
        scada::TRBTable t;
        t.SetFileName(RbfName());
        t.Open();
        const scada::TRBSeries month =
            t.ReadSeries(kMonthFrom, kMonthTo, {int(state.range(0))}, 0.0);
        for (double v : month.Values[0])
            sum += v;
    }
    benchmark::DoNotOptimize(sum);
}

void BM_SqliteReadMonthFieldCold(benchmark::State& state)
{
    EnsureFiles();
    const std::string query = MonthFieldQuery(state.range(0));
    double sum = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        Check(sqlite3_open(SqlName().c_str(), &db), db);
        QueryMonth(db, query, sum);
        sqlite3_close(db);
    }
    benchmark::DoNotOptimize(sum);
}

// The first field, one in the middle and the last of a row.
const std::vector<int64_t> kSampleFields = {0, kFields / 2, kFields - 1};

} // namespace

BENCHMARK(BM_RbfAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbfReadMonth)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReadMonth)->Iterations(1)->Unit(benchmark::kMillisecond);
// After the append benchmarks (the rows they append follow the year).
BENCHMARK(BM_RbfReadMonthField)
    ->ArgsProduct({kSampleFields})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReadMonthField)
    ->ArgsProduct({kSampleFields})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbfReadMonthFieldCold)->ArgsProduct({kSampleFields})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReadMonthFieldCold)->ArgsProduct({kSampleFields})->Unit(benchmark::kMillisecond);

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
    for (int64_t field : kSampleFields) {
        char what[96];
        std::snprintf(what, sizeof what,
                      "read field %d of one month, table kept open, after each new row",
                      int(field));
        const std::string arg = "/" + std::to_string(field);
        reporter.PrintRatio(what, "BM_RbfReadMonthField" + arg + "/iterations:100",
                            "BM_SqliteReadMonthField" + arg + "/iterations:100");
        std::snprintf(what, sizeof what, "read field %d of one month, freshly opened", int(field));
        reporter.PrintRatio(what, "BM_RbfReadMonthFieldCold" + arg,
                            "BM_SqliteReadMonthFieldCold" + arg);
    }
    benchmark::Shutdown();
    return 0;
}
