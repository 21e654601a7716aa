// Reading many records of a report base at once: the same records, times and values as
// walking the cursor, across block boundaries and the ring's wrap, with another writer's
// rows, null values and the filter; a range read by a freshly opened table (found by
// searching the stamps) as well as by one that keeps what it read, over gaps, equal
// stamps, a ring not yet full, the record a killed post left and a clock set back.

#include "RBTestSupport.h"

#include "platform/LittleEndian.h"

#include <QFile>
#include <limits>

namespace scada::test {
namespace {

constexpr double kNull = -1e300;
// Wide enough records (8 198 bytes) that a block holds only a few dozen of them.
constexpr int kWideFields = 1024;

class RBSeriesTest : public RBTest
{
protected:
    void createWide(TRBTable& t, const QString& name, int capacity)
    {
        t.SetFileName(path(name));
        for (int f = 0; f < kWideFields; ++f)
            t.RBFieldDefs().AddField(QStringLiteral("S%1").arg(f, 4, 10, QLatin1Char('0')),
                                     rfDouble);
        ASSERT_TRUE(t.CreateTable(capacity, 0));
    }
    void appendWide(TRBTable& t, int row)
    {
        clock.set(clock.now() + 1.0 / 24);
        t.Edit();
        for (int f = 0; f < kWideFields; ++f)
            t.SetFloatValue(f, row * 1000.0 + f);
        t.Post();
    }
    // What walking the cursor from `from` (or the oldest record) up to `to` reads; times
    // are compared as stored, in whole seconds.
    TRBSeries walk(TRBTable& t, const std::vector<int>& fields, double from = -1, double to = -1)
    {
        TRBSeries series;
        series.Values.resize(fields.size());
        if (from < 0)
            t.First();
        else if (!t.FindNext(from))
            return series;
        for (; !t.Eof(); t.Next()) {
            if (to >= 0 && RBTimeStamp(t.GetRecordTime()) >= RBTimeStamp(to))
                break;
            series.Times.push_back(t.GetRecordTime());
            for (size_t k = 0; k < fields.size(); ++k)
                series.Values[k].push_back(t.FieldIsNull(fields[k]) ? kNull
                                                                    : t.GetFloatValue(fields[k]));
        }
        return series;
    }
    // A two-field base under `name` with a reader and a writer open on it.
    void openReaderAndWriter(TRBTable& reader, TRBTable& writer, const QString& name, int capacity)
    {
        createTwoFieldBase(reader, name, capacity);
        reader.Open();
        writer.SetFileName(path(name));
        writer.Open();
    }
    // A range read by a table opened for it alone, as a trend read right after opening.
    TRBSeries readFresh(const QString& name, double from, double to, const std::vector<int>& fields)
    {
        TRBTable t;
        t.SetFileName(path(name));
        t.Open();
        return t.ReadSeries(from, to, fields, kNull);
    }
    static void expectSame(const TRBSeries& read, const TRBSeries& walked, const QString& what)
    {
        EXPECT_EQ(read.Times, walked.Times) << what.toStdString();
        EXPECT_EQ(read.Values, walked.Values) << what.toStdString();
    }
};

TEST_F(RBSeriesTest, WholeAndRangeReadsAgreeWithTheCursorAcrossBlocksAndTheWrap)
{
    const std::vector<int> fields = {0, 517, kWideFields - 1};
    // A block holds 31 of these records; the ring holds 70.
    for (int posts : {0, 1, 30, 31, 32, 69, 70, 71, 100, 163}) {
        const QString name = QStringLiteral("wide%1").arg(posts);
        TRBTable t;
        createWide(t, name, 70);
        t.Open();
        for (int r = 1; r <= posts; ++r)
            appendWide(t, r);
        expectSame(t.ReadSeries(fields, kNull), walk(t, fields), name);
        ASSERT_EQ(t.ReadSeries(fields, kNull).Times.size(), size_t(std::min(posts, 70)));
        if (posts == 0)
            continue;
        const double newest = t.GetLastUpdate();
        const double hour = 1.0 / 24;
        // A range from before the oldest, ranges inside, one past the newest.
        for (double back : {200.0, 65.5, 40.0, 3.0, 0.0}) {
            for (double span : {0.5, 1.0, 31.0, 400.0}) {
                const double from = newest - back * hour;
                const double to = from + span * hour;
                const QString what = name + QStringLiteral(" back %1 span %2").arg(back).arg(span);
                const TRBSeries walked = walk(t, fields, from, to);
                expectSame(t.ReadSeries(from, to, fields, kNull), walked, what);
                expectSame(readFresh(name + QStringLiteral(".rbf"), from, to, fields), walked,
                           what + QStringLiteral(" fresh"));
            }
        }
        EXPECT_TRUE(t.ReadSeries(newest + hour, newest + 2 * hour, fields, kNull).Times.empty());
    }
}

// The reader keeps what it read and takes only the rows appended since; when the writer
// went round the whole ring in between, it reads everything again.
TEST_F(RBSeriesTest, RowsOfAnotherWriterAreReadBetweenReads)
{
    TRBTable reader, writer;
    openReaderAndWriter(reader, writer, QStringLiteral("shared"), 10);
    EXPECT_TRUE(reader.ReadSeries({0, 1}, kNull).Times.empty());
    int written = 0;
    // Rows appended between two reads: within the ring, up to its end, over the oldest,
    // exactly once round, and more than once round.
    for (int batch : {1, 2, 5, 1, 1, 3, 10, 13, 0, 27}) {
        for (int i = 0; i < batch; ++i, ++written)
            appendTwoField(writer, written * 1.5, written);
        const QString what = QStringLiteral("after %1").arg(written);
        expectSame(reader.ReadSeries({1, 0}, kNull), walk(writer, {1, 0}), what);
        // A column asked for the first time is read whole.
        expectSame(reader.ReadSeries({0}, kNull), walk(writer, {0}), what);
        EXPECT_EQ(reader.ReadSeries({1}, kNull).Values[0].back(), written - 1);
    }
}

// Stamps as the clock gave them: minutes between posts (0: the same second as the one
// before, negative: the clock set back), into a two-field ring of `capacity`.
struct StampCase
{
    const char* name;
    int capacity;
    std::vector<int> steps;
    bool killedPost = false; // a post cut between its record and the header
};

// The record a post writes before its header, in the slot after the newest, with a
// stamp a minute after the newest: what a post killed in between leaves.
void WriteUncountedRecord(const QString& file, const TRBHeader& h)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    int64_t slot = int64_t(h.NewestOffset) + h.RecordSize;
    if (slot >= h.dataEnd())
        slot = h.dataStart();
    ASSERT_TRUE(f.seek(h.NewestOffset));
    QByteArray record = f.read(h.RecordSize);
    auto* bytes = reinterpret_cast<uint8_t*>(record.data());
    platform::WriteLE<uint32_t>(bytes, platform::ReadLE<uint32_t>(bytes) + 60);
    platform::WriteLE<double>(bytes + 6, -1.0);
    ASSERT_TRUE(f.seek(slot));
    ASSERT_EQ(f.write(record), record.size());
}

// Every range from each stamp, and half a minute either side, over spans from none to
// past the newest, read fresh, read by a table that keeps what it read, and walked.
TEST_F(RBSeriesTest, RangesAgreeWithTheCursorOverGapsEqualStampsAKilledPostAndAClockSetBack)
{
    const std::vector<StampCase> cases = {
        {"not yet full", 40, std::vector<int>(25, 60)},
        {"full, wrapped", 20, std::vector<int>(47, 60)},
        {"wrapped to the last slot", 20, std::vector<int>(40, 60)},
        {"one record", 5, {60}},
        {"gaps", 30, {60, 60, 600, 60, 60, 3000, 1, 1, 60, 60, 9000, 60, 60, 60}},
        {"equal stamps", 30, {60, 0, 0, 60, 60, 0, 60, 0, 0, 0, 0, 60, 60, 0, 60}},
        {"killed post, full ring", 12, std::vector<int>(30, 60), true},
        {"killed post, wrapped to the last slot", 12, std::vector<int>(24, 60), true},
        {"clock set back", 40, {60, 60, 60, 60, 60, 60, -200, 60, 60, 60, 60, 60, 60, 60}},
    };
    const double minute = 1.0 / 1440;
    const std::vector<int> fields = {0, 1};
    for (const StampCase& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString file = QStringLiteral("%1.rbf").arg(QString::number(qHash(name)));
        TRBTable t;
        createTwoFieldBase(t, file, c.capacity);
        t.Open();
        std::vector<double> times;
        int n = 0;
        for (int step : c.steps) {
            clock.set(clock.now() + (step - 1) * minute); // appendTwoField adds a minute
            appendTwoField(t, n * 1.5, n);
            times.push_back(t.GetLastUpdate());
            ++n;
        }
        if (c.killedPost) {
            WriteUncountedRecord(path(file), t.Header());
            times.push_back(t.GetLastUpdate() + minute);
        }
        // Where the clock went back, a bound between the first stamp after and the last
        // before is found among records in different places by the walk and the search.
        double backFrom = 1e9, backTo = -1e9;
        for (size_t k = 1; k < c.steps.size(); ++k)
            if (c.steps[k] < 0) {
                backFrom = times[k];
                backTo = times[k - 1];
            }
        std::vector<double> bounds = {times.front() - 1, times.back() + 1};
        for (double time : times)
            for (double shift : {-0.5, 0.0, 0.5})
                bounds.push_back(time + shift * minute);
        TRBTable kept;
        kept.SetFileName(path(file));
        kept.Open();
        for (double from : bounds) {
            if (from > backFrom + minute / 4 && from < backTo + minute / 4)
                continue;
            for (double span : {-60.0, 0.0, 1.0, 90.0, 700.0, 1e6}) {
                const double to = from + span * minute;
                const QString what = name + QStringLiteral(" from %1 span %2")
                                                .arg((from - times.front()) / minute)
                                                .arg(span);
                const TRBSeries walked = walk(t, fields, from, to);
                expectSame(readFresh(file, from, to, fields), walked, what + " fresh");
                expectSame(kept.ReadSeries(from, to, fields, kNull), walked, what + " kept");
            }
        }
        expectSame(kept.ReadSeries(fields, kNull), walk(t, fields), name + " whole");
    }
}

// Another writer appends while a table that keeps what it read reads ranges: each read
// has the rows appended before it, exactly as a fresh table and the cursor have them.
TEST_F(RBSeriesTest, RangesTakeRowsAnotherWriterAppendedBetweenReads)
{
    TRBTable reader, writer;
    openReaderAndWriter(reader, writer, QStringLiteral("ranges"), 15);
    const double start = clock.now();
    const double minute = 1.0 / 1440;
    int written = 0;
    for (int batch : {1, 3, 6, 2, 9, 15, 1, 31}) {
        for (int i = 0; i < batch; ++i, ++written)
            appendTwoField(writer, written * 1.5, written);
        for (double back : {2.5, 8.0, 14.0, 40.0}) {
            const double from = clock.now() - back * minute;
            const double to = clock.now() + minute;
            const QString what = QStringLiteral("after %1 back %2").arg(written).arg(back);
            const TRBSeries walked = walk(writer, {1, 0}, from, to);
            expectSame(reader.ReadSeries(from, to, {1, 0}, kNull), walked, what);
            expectSame(readFresh(QStringLiteral("ranges.rbf"), from, to, {1, 0}), walked,
                       what + " fresh");
        }
        // The newest row is in the range that reaches it.
        EXPECT_EQ(reader.ReadSeries(start, clock.now() + minute, {1}, kNull).Values[0].back(),
                  written - 1);
    }
}

// A table's own appends are read as well; more columns than are kept still read right.
TEST_F(RBSeriesTest, OwnRowsAndManyColumns)
{
    TRBTable t;
    createWide(t, QStringLiteral("many"), 40);
    t.Open();
    for (int r = 1; r <= 45; ++r) {
        appendWide(t, r);
        std::vector<int> fields;
        for (int k = 0; k < 5; ++k)
            fields.push_back((r * 37 + k * 101) % kWideFields);
        expectSame(t.ReadSeries(fields, kNull), walk(t, fields), QString::number(r));
    }
    t.Edit();
    EXPECT_FALSE(errorText([&] { t.ReadSeries({0}, kNull); }).isEmpty());
    t.Cancel();
}

// A base created anew under the same name (a new file: the open reader keeps the old
// one) is read anew once the reader opens it.
TEST_F(RBSeriesTest, RecreatedBaseIsReadAnew)
{
    TRBTable reader, writer;
    openReaderAndWriter(reader, writer, QStringLiteral("again"), 5);
    appendTwoField(writer, 1.0, 1);
    appendTwoField(writer, 2.0, 2);
    EXPECT_EQ(reader.ReadSeries({0}, kNull).Values[0], (std::vector<double>{1.0, 2.0}));
    writer.Close();

    clock.set(clock.now() + 1.0);
    TRBTable other;
    createTwoFieldBase(other, QStringLiteral("again"), 5);
    other.Open();
    appendTwoField(other, 7.0, 7);
    appendTwoField(other, 8.0, 8);
    EXPECT_EQ(reader.ReadSeries({0}, kNull).Values[0], (std::vector<double>{1.0, 2.0}));
    reader.Close();
    reader.Open();
    EXPECT_EQ(reader.ReadSeries({0}, kNull).Values[0], (std::vector<double>{7.0, 8.0}));
}

TEST_F(RBSeriesTest, NullValuesFieldsOutsideTheTableAndTheFilter)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("nulls"), 10);
    t.Open();
    appendTwoField(t, 2.5, 1);
    clock.set(clock.now() + 1.0 / 1440);
    t.Edit(); // Count left out: the record is incomplete, its zero Count is null
    t.SetFloatValue(0, 3.5);
    t.Post();
    appendTwoField(t, 4.5, 3);

    const TRBSeries read = t.ReadSeries({0, 1, 2, -1}, kNull);
    EXPECT_EQ(read.Values[0], (std::vector<double>{2.5, 3.5, 4.5}));
    EXPECT_EQ(read.Values[1], (std::vector<double>{1, kNull, 3}));
    EXPECT_EQ(read.Values[2], (std::vector<double>(3, kNull)));
    EXPECT_EQ(read.Values[3], (std::vector<double>(3, kNull)));

    t.FilterProc = [](TRBTable* sender, const uint8_t*, bool& ok) {
        ok = sender->GetFloatValue(0) != 3.5;
    };
    t.Filtered = true;
    EXPECT_EQ(t.ReadSeries({0}, kNull).Values[0], (std::vector<double>{2.5, 4.5}));
    // The cursor stayed where it was.
    EXPECT_EQ(t.GetIntegerValue(1), 3);
}

TEST_F(RBSeriesTest, ClosedTableRefuses)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("closed"), 3);
    EXPECT_FALSE(errorText([&] { t.ReadSeries({0}, kNull); }).isEmpty());
}

} // namespace
} // namespace scada::test
