// A year of hourly report rows (8 784) of 1 024 doubles (the object maxima of the largest
// plant), appended and then one month read back by time: the report-base ring file
// against SQLite with a time index, written one transaction per row as a report row is
// written. The month is read whole, record by record through the cursor, and as the
// report form reads it: one field, the ring read in large blocks.
//
// SQLite is measured as shipped (rollback journal, one wide row per hour), as a user
// would set it up for this job (write-ahead log with synchronous=FULL: one sync per
// commit, the same protection as the ring's), and with a table laid out by
// (field, time, value) under a primary key (field, time), which reads one field as a
// range of the key. The ring's append is also set against its floor: the same bytes
// written to the same places with the same two fdatasync a row, and nothing else.

#include "components/scada/RBDialogs.h"
#include "components/scada/RBFormat.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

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

std::string WalName()
{
    return Shared().dir.filePath(QStringLiteral("year-wal.sqlite")).toStdString();
}

std::string TallName()
{
    return Shared().dir.filePath(QStringLiteral("year-tall.sqlite")).toStdString();
}

void CreateRbf()
{
    scada::TRBTable t;
    t.SetFileName(RbfName());
    for (int f = 0; f < kFields; ++f)
        t.RBFieldDefs().AddField(QStringLiteral("T%1").arg(f), scada::rfDouble);
    t.CreateTable(kRows, 0);
    // The file it replaced is unlinked by the rename, after the new one's sync: the freeing
    // of its blocks goes into the file system's next journal commit, which must not fall
    // into the timed appends (the floor's file is truncated before its sync).
    ::sync();
}

// Appends row r, its values set in one call as the data bus sets a report row's.
void AppendRbfRow(scada::TRBTable& t, int r)
{
    static const std::vector<int> fields = [] {
        std::vector<int> all(kFields);
        for (int f = 0; f < kFields; ++f)
            all[size_t(f)] = f;
        return all;
    }();
    static std::vector<double> values(kFields);
    for (int f = 0; f < kFields; ++f)
        values[size_t(f)] = Value(r, f);
    Shared().clock.set(kStart + r / 24.0);
    t.Edit();
    t.SetFloatValues(fields, values);
    t.Post();
}

// Appends the year to the empty file CreateRbf made.
void AppendRbfYear()
{
    scada::TRBTable t;
    t.SetFileName(RbfName());
    t.Open();
    for (int r = 0; r < kRows; ++r)
        AppendRbfRow(t, r);
}

void BM_RbfAppendYear(benchmark::State& state)
{
    for (auto _ : state) {
        // Making the file (its ring written whole and synced) is not the append's.
        state.PauseTiming();
        CreateRbf();
        state.ResumeTiming();
        AppendRbfYear();
    }
    state.counters["rows"] = kRows;
}

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// A fresh database file; with wal, the write-ahead log with one sync per commit.
sqlite3* OpenFresh(const std::string& name, bool wal)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((name + suffix).c_str());
    sqlite3* db = nullptr;
    Check(sqlite3_open(name.c_str(), &db), db);
    if (wal) {
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=FULL");
    }
    return db;
}

// oneTransaction writes every row in one transaction (to prepare the read benchmarks
// quickly); otherwise one transaction per row.
void AppendSqliteYear(bool oneTransaction, const std::string& name = SqlName(), bool wal = false)
{
    {
        sqlite3* db = OpenFresh(name, wal);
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

void BM_SqliteWalAppendYear(benchmark::State& state)
{
    for (auto _ : state)
        AppendSqliteYear(false, WalName(), true);
    state.counters["rows"] = kRows;
}

// (field, time, value) rows, the key (field, time): an hour is 1 024 rows in one
// transaction. (Appending a year this way is not measured: every hour writes a page of
// each field's range, some 4 MB a commit.)
void InsertTallHour(sqlite3* db, sqlite3_stmt* insert, int row)
{
    Exec(db, "BEGIN");
    for (int f = 0; f < kFields; ++f) {
        sqlite3_bind_int(insert, 1, f);
        sqlite3_bind_double(insert, 2, kStart + row / 24.0);
        sqlite3_bind_double(insert, 3, Value(row, f));
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    Exec(db, "COMMIT");
}

sqlite3_stmt* PrepareTallInsert(sqlite3* db)
{
    sqlite3_stmt* insert = nullptr;
    Check(
        sqlite3_prepare_v2(db, "INSERT INTO report(f, t, v) VALUES(?, ?, ?)", -1, &insert, nullptr),
        db);
    return insert;
}

// Writes the file the floor appends to as the ring's file is made: every byte written and
// synced, so that the appends find their blocks allocated (a sparse file would make each
// sync commit new blocks as well).
void MakeFloorFile(const std::string& name, int64_t size)
{
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    const std::vector<char> zeros(1 << 20, 0);
    for (int64_t left = size; fd >= 0 && left > 0; left -= int64_t(zeros.size()))
        if (::write(fd, zeros.data(), size_t(std::min<int64_t>(left, int64_t(zeros.size())))) <= 0)
            throw std::runtime_error("floor file");
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::runtime_error("floor file");
}

// The floor of the ring's append: a file made as the ring's is, and for every row the
// record's bytes written to its slot, fdatasync, the header's bytes to the start,
// fdatasync: what the ring must do at the least.
// The floor's file and its row: the ring's bytes, the record to its slot and the header to
// the start, each synced.
struct Floor
{
    Floor()
    {
        scada::TRBFieldDefs defs;
        for (int f = 0; f < kFields; ++f)
            defs.AddField(QStringLiteral("T%1").arg(f), scada::rfDouble);
        recordSize = defs.RecordSize();
        dataStart = scada::kRBHeaderSize + int64_t(scada::kRBFieldDefSize) * defs.Count();
        record.assign(size_t(recordSize), 1);
    }
    ~Floor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    void Make()
    {
        MakeFloorFile(name, dataStart + recordSize * kRows);
        fd = ::open(name.c_str(), O_RDWR);
        if (fd < 0)
            throw std::runtime_error("floor file");
    }
    void Row(int r)
    {
        if (::pwrite(fd, record.data(), record.size(), dataStart + r * recordSize) !=
                ssize_t(record.size()) ||
            ::fdatasync(fd) != 0 ||
            ::pwrite(fd, header.data(), header.size(), 0) != ssize_t(header.size()) ||
            ::fdatasync(fd) != 0)
            throw std::runtime_error("floor write");
    }
    const std::string name = Shared().dir.filePath(QStringLiteral("floor.bin")).toStdString();
    int64_t recordSize = 0;
    int64_t dataStart = 0;
    std::vector<char> record;
    std::vector<char> header = std::vector<char>(scada::kRBHeaderSize, 2);
    int fd = -1;
};

void BM_AppendFloor(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Floor floor;
        floor.Make();
        state.ResumeTiming();
        for (int r = 0; r < kRows; ++r)
            floor.Row(r);
    }
    state.counters["rows"] = kRows;
}

// The ring and its floor a day of rows each in turn, so that both meet the disk at the same
// moments: the ratio of their summed times does not swing with what else is written to
// the disk, as the ratio of separate runs does. With the argument 1 the ring's table is
// opened for each row and closed after it, as the data bus writes a row to a table it
// keeps closed (the workstation's report bases).
void BM_RingAgainstFloorByDay(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool reopened = state.range(0) != 0;
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CreateRbf();
        scada::TRBTable t;
        t.SetFileName(RbfName());
        t.SetActive(!reopened);
        Floor floor;
        floor.Make();
        state.ResumeTiming();
        Clock::duration ring{}, floorTime{};
        for (int day = 0; day < kRows / 24; ++day) {
            const Clock::time_point start = Clock::now();
            for (int r = day * 24; r < day * 24 + 24; ++r) {
                t.Open();
                AppendRbfRow(t, r);
                t.SetActive(!reopened);
            }
            const Clock::time_point middle = Clock::now();
            for (int r = day * 24; r < day * 24 + 24; ++r)
                floor.Row(r);
            ring += middle - start;
            floorTime += Clock::now() - middle;
        }
        ratio = std::chrono::duration<double>(ring) / std::chrono::duration<double>(floorTime);
    }
    state.counters[reopened ? "reopened_to_floor" : "ring_to_floor"] = ratio;
}

// The read benchmarks run alone (--benchmark_filter) find the files written here.
void EnsureFiles()
{
    static bool ready = false;
    if (ready)
        return;
    if (!QFile::exists(RbfName())) {
        CreateRbf();
        AppendRbfYear();
    }
    if (!QFile::exists(QString::fromStdString(SqlName())))
        AppendSqliteYear(true);
    if (!QFile::exists(QString::fromStdString(TallName()))) {
        sqlite3* db = OpenFresh(TallName(), true);
        Exec(db, "CREATE TABLE report(f INTEGER, t REAL, v REAL, PRIMARY KEY(f, t)) WITHOUT ROWID");
        sqlite3_stmt* insert = PrepareTallInsert(db);
        // In the key's order, so that the year is written once, page after page.
        Exec(db, "BEGIN");
        for (int f = 0; f < kFields; ++f)
            for (int r = 0; r < kRows; ++r) {
                sqlite3_bind_int(insert, 1, f);
                sqlite3_bind_double(insert, 2, kStart + r / 24.0);
                sqlite3_bind_double(insert, 3, Value(r, f));
                Check(sqlite3_step(insert), db);
                sqlite3_reset(insert);
            }
        Exec(db, "COMMIT");
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    // Everything just written on disk before any read is timed: its write-back would
    // stall whichever read comes first.
    ::sync();
    ready = true;
}

// A reader kept open has read the month before: one row appended and the month read once,
// untimed, before the rounds that are timed (the first read fills the ring table's cache
// and has SQLite read its schema).
template <class Append, class Read> void WarmUp(const Append& append, const Read& read)
{
    append();
    read();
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
    const auto append = [&] {
        AppendRbfRow(writer, row);
        ++row;
    };
    const auto read = [&] {
        const scada::TRBSeries month = t.ReadSeries(kMonthFrom, kMonthTo, {field}, 0.0);
        rows = month.Times.size();
        for (double v : month.Values[0])
            sum += v;
    };
    WarmUp(append, read);
    for (auto _ : state) {
        state.PauseTiming();
        append();
        state.ResumeTiming();
        read();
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

// Steps a prepared month query of (time, value) rows to its end and finalizes it; adds
// times and values to sum; the row count.
int SumMonthRows(sqlite3_stmt* stmt, double& sum)
{
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_double(stmt, 0) + sqlite3_column_double(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Runs the month query of one field; adds times and values to sum; the row count.
int QueryMonth(sqlite3* db, const std::string& query, double& sum)
{
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr), db);
    sqlite3_bind_double(stmt, 1, kMonthFrom - 1e-9);
    sqlite3_bind_double(stmt, 2, kMonthTo - 1e-9);
    return SumMonthRows(stmt, sum);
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
    WarmUp([&] { InsertRow(writer, insert, row++); }, [&] { rows = QueryMonth(db, query, sum); });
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

// One field of the month from the (field, time, value) table: a range of its key. The
// reader stays open while another connection inserts the next hour (not timed).
const char* kTallMonthQuery = "SELECT t, v FROM report WHERE f = ? AND t >= ? AND t < ? ORDER BY t";

int QueryTallMonth(sqlite3* db, int64_t field, double& sum)
{
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, kTallMonthQuery, -1, &stmt, nullptr), db);
    sqlite3_bind_int64(stmt, 1, field);
    sqlite3_bind_double(stmt, 2, kMonthFrom - 1e-9);
    sqlite3_bind_double(stmt, 3, kMonthTo - 1e-9);
    return SumMonthRows(stmt, sum);
}

void BM_SqliteTallReadMonthField(benchmark::State& state)
{
    EnsureFiles();
    sqlite3* writer = nullptr;
    Check(sqlite3_open(TallName().c_str(), &writer), writer);
    Exec(writer, "PRAGMA synchronous=FULL");
    sqlite3_stmt* insert = PrepareTallInsert(writer);
    sqlite3* db = nullptr;
    Check(sqlite3_open(TallName().c_str(), &db), db);
    // The hours follow each other across the runs of every field: the key takes each once.
    static int row = kRows;
    double sum = 0;
    int rows = 0;
    WarmUp([&] { InsertTallHour(writer, insert, row++); },
           [&] { rows = QueryTallMonth(db, state.range(0), sum); });
    for (auto _ : state) {
        state.PauseTiming();
        InsertTallHour(writer, insert, row++);
        state.ResumeTiming();
        rows = QueryTallMonth(db, state.range(0), sum);
    }
    sqlite3_close(db);
    sqlite3_finalize(insert);
    sqlite3_close(writer);
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = rows;
}

void BM_SqliteTallReadMonthFieldCold(benchmark::State& state)
{
    EnsureFiles();
    double sum = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        Check(sqlite3_open(TallName().c_str(), &db), db);
        QueryTallMonth(db, state.range(0), sum);
        sqlite3_close(db);
    }
    benchmark::DoNotOptimize(sum);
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

// The disk is shared: a sync's time swings with what else is written at the moment. The
// ring, its floor and WAL/FULL are run in three rounds, one after the other in each (the
// same names again), and the ratios use each one's fastest run.
BENCHMARK(BM_RbfAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWalAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWalAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbfAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWalAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbfAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAppendYear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingAgainstFloorByDay)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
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
// Fewer rounds: each hour inserted touches a page of every field's range.
BENCHMARK(BM_SqliteTallReadMonthField)
    ->ArgsProduct({kSampleFields})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbfReadMonthFieldCold)->ArgsProduct({kSampleFields})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteTallReadMonthFieldCold)
    ->ArgsProduct({kSampleFields})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReadMonthFieldCold)->ArgsProduct({kSampleFields})->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time (the fastest of its runs under one name, without a
// repetition count) beside the usual console output, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.benchmark_name();
            if (const size_t at = name.find("/repeats:"); at != std::string::npos)
                name.erase(at);
            const double time =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto known = seconds.find(name);
            if (known == seconds.end() || time < known->second)
                seconds[name] = time;
            const double cpu =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (const auto c = run.counters.find("ring_to_floor"); c != run.counters.end())
                ringToFloorByDay = c->second.value;
            if (const auto c = run.counters.find("reopened_to_floor"); c != run.counters.end())
                reopenedToFloorByDay = c->second.value;
            const auto knownCpu = cpuSeconds.find(name);
            if (knownCpu == cpuSeconds.end() || cpu < knownCpu->second)
                cpuSeconds[name] = cpu;
        }
    }
    void PrintRatio(const char* what, const std::string& ring, const std::string& sqlite,
                    const char* other = "SQLite")
    {
        if (seconds.count(ring) && seconds.count(sqlite) && seconds[ring] > 0)
            std::printf("%s: %s takes %.2f times as long as the ring file\n", what, other,
                        seconds[sqlite] / seconds[ring]);
    }
    std::map<std::string, double> seconds;
    // The same for the CPU time, which the disk's other writers do not swing.
    std::map<std::string, double> cpuSeconds;
    double ringToFloorByDay = 0;
    double reopenedToFloorByDay = 0;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string append = "BM_RbfAppendYear/iterations:1";
    reporter.PrintRatio("append a year of hourly rows", append, "BM_SqliteAppendYear/iterations:1");
    reporter.PrintRatio("append a year of hourly rows", append,
                        "BM_SqliteWalAppendYear/iterations:1", "SQLite WAL/FULL");
    if (reporter.seconds.count("BM_AppendFloor/iterations:1") && reporter.seconds.count(append))
        std::printf("append a year of hourly rows: the ring takes %.2f times its floor (goal at "
                    "most 1.2)\n",
                    reporter.seconds[append] / reporter.seconds["BM_AppendFloor/iterations:1"]);
    if (reporter.cpuSeconds.count("BM_AppendFloor/iterations:1") &&
        reporter.cpuSeconds.count(append))
        std::printf("append a year of hourly rows: the ring's CPU time is %.2f times its floor's\n",
                    reporter.cpuSeconds[append] /
                        reporter.cpuSeconds["BM_AppendFloor/iterations:1"]);
    if (reporter.ringToFloorByDay > 0)
        std::printf("append a year of hourly rows, the ring and its floor a day each in turn: the "
                    "ring takes %.2f times its floor (goal at most 1.2)\n",
                    reporter.ringToFloorByDay);
    if (reporter.reopenedToFloorByDay > 0)
        std::printf("append a year of hourly rows, the table opened for each row, and the floor "
                    "a day each in turn: the ring takes %.2f times its floor\n",
                    reporter.reopenedToFloorByDay);
    // Two ordered syncs a row against one a commit: the best the ring can do against WAL.
    const std::string floor = "BM_AppendFloor/iterations:1";
    const std::string wal = "BM_SqliteWalAppendYear/iterations:1";
    if (reporter.seconds.count(floor) && reporter.seconds.count(wal) && reporter.seconds[wal] > 0)
        std::printf("append a year of hourly rows: the floor (two ordered syncs a row) takes %.2f "
                    "times as long as SQLite WAL/FULL (one sync a commit)\n",
                    reporter.seconds[floor] / reporter.seconds[wal]);
    reporter.PrintRatio("read one month by time", "BM_RbfReadMonth/iterations:1",
                        "BM_SqliteReadMonth/iterations:1");
    for (int64_t field : kSampleFields) {
        char what[96];
        std::snprintf(what, sizeof what,
                      "read field %d of one month, table kept open, after each new row",
                      int(field));
        // Appended to a string that already holds the slash: GCC mis-reads a literal
        // prepended to a temporary as an overlapping copy (-Wrestrict).
        std::string arg = "/";
        arg += std::to_string(field);
        reporter.PrintRatio(what, "BM_RbfReadMonthField" + arg + "/iterations:100",
                            "BM_SqliteReadMonthField" + arg + "/iterations:100");
        reporter.PrintRatio(what, "BM_RbfReadMonthField" + arg + "/iterations:100",
                            "BM_SqliteTallReadMonthField" + arg + "/iterations:20",
                            "SQLite (field, time, value) (goal at least 5)");
        std::snprintf(what, sizeof what, "read field %d of one month, freshly opened", int(field));
        reporter.PrintRatio(what, "BM_RbfReadMonthFieldCold" + arg,
                            "BM_SqliteReadMonthFieldCold" + arg);
        reporter.PrintRatio(what, "BM_RbfReadMonthFieldCold" + arg,
                            "BM_SqliteTallReadMonthFieldCold" + arg, "SQLite (field, time, value)");
    }
    benchmark::Shutdown();
    return 0;
}
