// Appending into the ring, browsing from the oldest record, values and their errors.

#include "RBTestSupport.h"

#include "components/scada/FileServer.h"
#include "platform/LittleEndian.h"

#include <QFileInfo>
#include <atomic>
#include <limits>
#include <thread>

namespace scada::test {
namespace {

// Fixture with two views of a two-field base: what the cursor reads, and what each slot of the
// file holds. A test can then compare the browse order with the order of the slots.
class RBTableTest : public RBTest
{
protected:
    // Walks from First to Eof collecting the Count field (field 1); with Filtered set only
    // accepted records appear, and the cursor ends past the last record.
    std::vector<int> browseCounts(TRBTable& t)
    {
        std::vector<int> counts;
        for (t.First(); !t.Eof(); t.Next())
            counts.push_back(t.GetIntegerValue(1));
        return counts;
    }
    // The Count field of every slot in file order.
    std::vector<int> slotCounts(const QString& file, int capacity)
    {
        // The file is read whole on each call, so it shows whatever any table has written so far.
        const QByteArray bytes = bytesOf(file);
        std::vector<int> counts;
        // One record of the two-field base takes 18 bytes: 6 leading bytes, the 8-byte Value at
        // offset 6 and the 4-byte Count at offset 14.
        const int recordSize = 6 + 8 + 4;
        // Slot s starts at 48 + 64 + s * 18, the data start the empty-base test asserts. For slot
        // 2, Count sits at 112 + 36 + 14 = 162, and a slot never written reads 0.
        for (int s = 0; s < capacity; ++s)
            counts.push_back(
                int(platform::ReadLE<uint32_t>(reinterpret_cast<const uint8_t*>(bytes.constData()) +
                                               48 + 64 + s * recordSize + 14)));
        return counts;
    }
};

TEST_F(RBTableTest, EmptyBaseBrowsesEmptyAndTakesItsFirstRecordInTheFirstSlot)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("a"), 3);
    t.Open();
    // Right after an empty base is opened the cursor is already at Eof; Last keeps it empty, and
    // FindNext has no record to land on.
    EXPECT_TRUE(t.Eof());
    t.Last();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_FALSE(t.FindNext(clock.now()));
    appendTwoField(t, 1.5, 1);
    EXPECT_EQ(t.RecordCount(), 1);
    // The first record goes into the first slot, right after the 48 + 64 bytes that come before
    // the data.
    EXPECT_EQ(t.Header().NewestOffset, uint32_t(t.DataStart()));
    EXPECT_EQ(t.Header().NewestOffset, 48u + 64u);
}

TEST_F(RBTableTest, RingWrapsOverTheOldestAndBrowsesFromIt)
{
    // Each case posts Counts 1..posts into a ring of 3. For 5 posts, post 4 overwrote slot 0 and
    // post 5 slot 1, so the file holds 4, 5, 3 and browsing starts at slot 2 with Count 3.
    const struct
    {
        int posts;
        std::vector<int> fileOrder;
        std::vector<int> browse;
        int oldestSlot;
    } cases[] = {
        {1, {1, 0, 0}, {1}, 0},       {2, {1, 2, 0}, {1, 2}, 0},    {3, {1, 2, 3}, {1, 2, 3}, 0},
        {4, {4, 2, 3}, {2, 3, 4}, 1}, {5, {4, 5, 3}, {3, 4, 5}, 2}, {6, {4, 5, 6}, {4, 5, 6}, 0},
        {7, {7, 5, 6}, {5, 6, 7}, 1},
    };
    // Each case uses its own file name, so no case starts from another's records.
    for (const auto& c : cases) {
        const QString name = QStringLiteral("ring%1").arg(c.posts);
        TRBTable t;
        createTwoFieldBase(t, name, 3);
        t.Open();
        for (int i = 1; i <= c.posts; ++i)
            appendTwoField(t, i * 0.5, i);
        EXPECT_EQ(slotCounts(path(name + QStringLiteral(".rbf")), 3), c.fileOrder) << c.posts;
        EXPECT_EQ(browseCounts(t), c.browse) << c.posts;
        // 18 is the record size, so with 5 posts the oldest record sits at DataStart + 36.
        EXPECT_EQ(t.OldestOffset(), t.DataStart() + c.oldestSlot * 18) << c.posts;
        // The count grows with the posts up to the capacity of 3 and stays there.
        EXPECT_EQ(t.RecordCount(), std::min(c.posts, 3));

        std::vector<int> backwards;
        // Going from Last back to Bof must give the browse order reversed, across the wrap too.
        for (t.Last(); !t.Bof(); t.Prior())
            backwards.push_back(t.GetIntegerValue(1));
        EXPECT_EQ(backwards, std::vector<int>(c.browse.rbegin(), c.browse.rend())) << c.posts;

        // A second table on the same file sees the same order.
        TRBTable other;
        // A second table opened on the same file gets the ring order from what the file holds.
        other.SetFileName(path(name));
        other.Open();
        EXPECT_EQ(browseCounts(other), c.browse) << c.posts;
        // After browsing past the end, RecNo stays on the last record's number, which equals the
        // number of records browsed.
        EXPECT_EQ(other.RecNo(), int(c.browse.size()));
    }
}

// A reader's visit of records by number: from the oldest, across the ring's end, with the
// getters reading the visited record; numbers outside the ring are skipped, and the
// header read again counts another writer's records.
TEST_F(RBTableTest, VisitRecordsFollowsTheRingFromTheOldest)
{
    TRBTable writer, reader;
    createTwoFieldBase(writer, QStringLiteral("visit"), 5);
    writer.Open();
    for (int i = 1; i <= 8; ++i) // the ring holds 4 .. 8, the oldest in the fourth slot
        appendTwoField(writer, i * 0.5, i);
    reader.SetFileName(path(QStringLiteral("visit")));
    reader.Open();
    // Collects recNo * 100 + Count for each visited record, so 104 means record number 1 holds
    // Count 4.
    const auto visit = [&reader](int64_t first, int64_t count) {
        std::vector<int> seen;
        reader.VisitRecords(first, count, [&](int64_t recNo, const uint8_t* record) {
            // The raw bytes given to the callback and the table's getters must describe the same
            // record; Count is at offset 14.
            EXPECT_EQ(platform::ReadLE<uint32_t>(record + 14), uint32_t(reader.GetIntegerValue(1)));
            seen.push_back(int(recNo) * 100 + reader.GetIntegerValue(1));
            return true;
        });
        return seen;
    };
    // Number 1 is the oldest (Count 4, in the fourth slot). Numbers 4 and 5 wrap to the first
    // slots, which hold 7 and 8.
    EXPECT_EQ(visit(1, 5), (std::vector<int>{104, 205, 306, 407, 508}));
    EXPECT_EQ(visit(2, 3), (std::vector<int>{205, 306, 407}));
    // Numbers -1 and 0 lie before the ring and are skipped, leaving numbers 1 and 2 of the four
    // asked for.
    EXPECT_EQ(visit(-1, 4), (std::vector<int>{104, 205}));
    // Of the ten numbers asked for, only 5 exists; anything past the newest yields nothing.
    EXPECT_EQ(visit(5, 10), (std::vector<int>{508}));
    EXPECT_TRUE(visit(6, 3).empty());

    // Post 9 lands in the fourth slot. The reader, still on its old header, maps number 5 to the
    // third slot, which still holds 8.
    appendTwoField(writer, 4.5, 9);
    EXPECT_EQ(visit(5, 1), (std::vector<int>{508})); // the header as last read
    // With the header read again, the oldest is Count 5 in the fifth slot, and number 5 is the new
    // post 9.
    reader.ReadHeader();
    EXPECT_EQ(visit(1, 5), (std::vector<int>{105, 206, 307, 408, 509}));
    // Stopping early.
    int visited = 0;
    // The callback returns false on its second call, which ends the visit there.
    reader.VisitRecords(1, 5, [&](int64_t, const uint8_t*) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

// Tables of two threads open, read and close local files at once, as a viewer reading a
// log in the background does beside the writer.
TEST_F(RBTableTest, TablesOfTwoThreadsOpenAndCloseFilesAtOnce)
{
    TRBTable writer;
    createTwoFieldBase(writer, QStringLiteral("threads"), 16);
    writer.Open();
    for (int i = 1; i <= 16; ++i)
        appendTwoField(writer, i, i);
    const QString file = path(QStringLiteral("threads"));
    // Atomic because both threads count into it; a wrong sum or any exception counts as a failure.
    std::atomic<int> failures{0};
    const auto readMany = [&] {
        for (int round = 0; round < 300; ++round) {
            try {
                TRBTable t;
                t.SetFileName(file);
                t.Open();
                int sum = 0;
                // Counts 1..16 fill the ring of 16 exactly, so a complete visit sums to 136.
                t.VisitRecords(1, 16, [&](int64_t, const uint8_t*) {
                    sum += t.GetIntegerValue(1);
                    return true;
                });
                if (sum != 136)
                    ++failures;
            } catch (...) {
                ++failures;
            }
        }
    };
    // One loop runs on a new thread while the same loop runs here, so the 300 opens and closes on
    // each side overlap.
    std::thread other(readMany);
    readMany();
    other.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(RBTableTest, RecordsOfAnotherWriterAreSeenAtLastAndFirst)
{
    TRBTable reader, writer;
    createTwoFieldBase(writer, QStringLiteral("shared"), 4);
    reader.SetFileName(path(QStringLiteral("shared")));
    // The reader opens before the writer's first append, so what it knows of the file says there
    // are no records.
    reader.Open();
    writer.Open();
    appendTwoField(writer, 2.0, 7);
    reader.Last(); // the in-memory count was 0: Last must read the header first
    ASSERT_FALSE(reader.IsEmpty());
    EXPECT_EQ(reader.GetIntegerValue(1), 7);
}

// Two writers on one file take turns: each append reads the header the other left, so
// the records land slot after slot around the ring, and the file keeps its size.
TEST_F(RBTableTest, WritersTakingTurnsFillTheRingInTurn)
{
    TRBTable first, second;
    createTwoFieldBase(first, QStringLiteral("turns"), 4);
    const QString file = path(QStringLiteral("turns.rbf"));
    // Size taken right after creation; the appends that follow must leave it unchanged.
    const qint64 size = QFileInfo(file).size();
    second.SetFileName(path(QStringLiteral("turns")));
    first.Open();
    second.Open();
    // Odd posts go through the first table and even posts through the second. With capacity 4,
    // posts 5 and 6 overwrite the first two slots, giving 5, 6, 3, 4 in the file.
    for (int i = 1; i <= 6; ++i)
        appendTwoField(i % 2 ? first : second, i * 0.5, i);
    EXPECT_EQ(slotCounts(file, 4), (std::vector<int>{5, 6, 3, 4}));
    EXPECT_EQ(browseCounts(first), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(browseCounts(second), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(QFileInfo(file).size(), size);
}

// A ring cut short under an open table is no report base any more: the next append is
// refused before it writes, and the file stays as it was cut.
TEST_F(RBTableTest, AppendToARingCutShortIsRefusedAndWritesNothing)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("cut"), 4);
    t.Open();
    appendTwoField(t, 1.0, 1);
    const QString file = path(QStringLiteral("cut.rbf"));
    // The file is cut to one byte short of DataEnd while the table stays open on it.
    const QByteArray cut = bytesOf(file).left(int(t.DataEnd() - 1));
    testsupport::WriteFileBytes(file, cut);
    // The append must fail with the not-a-report-base text naming the file, and the comparison
    // after it shows no byte was written.
    EXPECT_EQ(errorText([&] { appendTwoField(t, 2.0, 2); }),
              QStringLiteral("Файл \"") + t.FileName() +
                  QStringLiteral("\" не является файлом базы отчёта"));
    EXPECT_EQ(bytesOf(file), cut);
}

TEST_F(RBTableTest, CompleteFlagAndNullFields)
{
    TRBTable t;
    t.SetFileName(path(QStringLiteral("log")));
    t.RBFieldDefs().AddField(QStringLiteral("Temp"), rfDouble);
    t.RBFieldDefs().AddField(QStringLiteral("Text"), rfString, 20);
    // Field 0 is the double Temp and field 1 a 20-wide text, in a ring of 4.
    ASSERT_TRUE(t.CreateTable(4, 0));
    t.Open();

    // Every field assigned, the text one included: a genuine 0.0 is a value.
    t.Edit();
    t.SetFloatValue(0, 0.0);
    t.SetStringValue(1, QStringLiteral("Пуск"));
    t.Post();
    // Both fields were assigned, so the record is complete and its 0.0 counts as a value.
    EXPECT_TRUE(t.RecordComplete());
    EXPECT_FALSE(t.FieldIsNull(0));
    EXPECT_EQ(t.GetStringValue(1), QStringLiteral("Пуск"));
    // FieldIsNull takes base field indices, where 0 is Temp, while Fields(i) counts dataset fields
    // with RecordTime first, so Fields(1) is the text.
    EXPECT_FALSE(t.Fields(1)->IsNull());

    // The text left out: the zero temperature reads as null.
    t.Edit();
    t.SetFloatValue(0, 0.0);
    t.Post();
    // Only Temp was assigned, so the record is incomplete. Its zero Temp then reads as null, and
    // so does the text that was never set.
    EXPECT_FALSE(t.RecordComplete());
    EXPECT_TRUE(t.FieldIsNull(0));
    EXPECT_TRUE(t.FieldIsNull(1));
    EXPECT_FALSE(t.Fields(0)->IsNull()); // RecordTime is never null
}

TEST_F(RBTableTest, SettersStoreByTypeAndRefuseOverflow)
{
    TRBTable t;
    t.SetFileName(path(QStringLiteral("types")));
    // Field k gets type types[k]; the expected error texts name these fields F2, F5 and F7 for
    // fields 1, 4 and 6.
    const TRBFieldType types[] = {rfBoolean,  rfByte,    rfShortInt, rfWord,
                                  rfSmallInt, rfInteger, rfDouble};
    for (TRBFieldType type : types)
        t.RBFieldDefs().AddField(QStringLiteral("F%1").arg(int(type)), type);
    // A 5-wide text field at index 7.
    t.RBFieldDefs().AddField(QStringLiteral("S"), rfString, 5);
    ASSERT_TRUE(t.CreateTable(2, 0));
    t.Open();

    // Each case sets one value in a record of its own; text is what the posted record reads back.
    const struct
    {
        int field;
        std::function<void(TRBTable&)> set;
        QString text;  // GetStringValue afterwards
        QString error; // empty: no error
    } cases[] = {
        {1, [](TRBTable& t) { t.SetIntegerValue(1, 300); }, "0",
         "Значение 300 переполняет поле \"F2\""},
        {1, [](TRBTable& t) { t.SetIntegerValue(1, -200); }, "56", ""},
        {2, [](TRBTable& t) { t.SetIntegerValue(2, -100); }, "-100", ""},
        {3, [](TRBTable& t) { t.SetFloatValue(3, 65535.4); }, "65535", ""},
        {4, [](TRBTable& t) { t.SetIntegerValue(4, 40000); }, "0",
         "Значение 40000 переполняет поле \"F5\""},
        {5, [](TRBTable& t) { t.SetFloatValue(5, -2.5); }, "-3", ""},
        {5, [](TRBTable& t) { t.SetIntegerValue(5, INT32_MIN); }, "-2147483648", ""},
        {5, [](TRBTable& t) { t.SetStringValue(5, "-2147483648"); }, "-2147483648", ""},
        {6, [](TRBTable& t) { t.SetStringValue(6, "12.25"); }, "12.25", ""},
        {0, [](TRBTable& t) { t.SetStringValue(0, "0"); }, "0", ""},
        {0, [](TRBTable& t) { t.SetStringValue(0, "да"); }, "1", ""},
        {7, [](TRBTable& t) { t.SetIntegerValue(7, 123456); }, "*****", ""},
        {7, [](TRBTable& t) { t.SetIntegerValue(7, 1234); }, "1234", ""},
        {7, [](TRBTable& t) { t.SetBoolValue(7, true); }, "1", ""},
        {1, [](TRBTable& t) { t.SetStringValue(1, "x1"); }, "0",
         "Значение \"x1\" в поле F2\n не представляет целое число"},
        {6, [](TRBTable& t) { t.SetStringValue(6, "abc"); }, "0",
         "Значение \"abc\" в поле F7\n не представляет число"},
    };
    // Traced cases: -200 in the byte reads 56 (-200 + 256), 65535.4 in the word reads 65535, and
    // -2.5 in the integer reads -3. 123456 fills the 5-wide text with stars, and a refused value
    // leaves its field reading 0.
    for (const auto& c : cases) {
        // Each case edits and posts a fresh record, so no value carries over from the case before;
        // Post runs after a refusal too.
        t.Edit();
        EXPECT_EQ(errorText([&] { c.set(t); }), c.error) << c.text.toStdString();
        t.Post();
        // Read back from the posted record, where a refused value shows as 0.
        EXPECT_EQ(t.GetStringValue(c.field), c.text) << c.field;
    }
}

// A row set in one call stores what setting its values one by one stores: the same record
// bytes, the same values and nulls read back field by field, the fields left out null, and
// a value its field cannot hold refused with the values before it kept.
TEST_F(RBTableTest, RowSetInOneCallStoresWhatValueByValueStores)
{
    // Nine fields, the last a 12-wide text; both tables get this layout and a ring of 8.
    const TRBFieldType types[] = {rfBoolean, rfByte,   rfShortInt, rfWord,  rfSmallInt,
                                  rfInteger, rfDouble, rfDouble,   rfString};
    const auto make = [&](TRBTable& t, const QString& name) {
        t.SetFileName(path(name));
        for (size_t k = 0; k < std::size(types); ++k)
            t.RBFieldDefs().AddField(QStringLiteral("F%1").arg(k), types[k],
                                     types[k] == rfString ? 12 : 0);
        ASSERT_TRUE(t.CreateTable(8, 0));
        t.Open();
    };
    TRBTable one;
    TRBTable each;
    make(one, QStringLiteral("one"));
    make(each, QStringLiteral("each"));
    int changes = 0;
    // Counts RecordChanged from the table set in one call: one signal per non-empty call, and none
    // for an empty call.
    QObject::connect(&one, &TDataSet::RecordChanged, [&] { ++changes; });

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        std::vector<int> fields;
        std::vector<double> values;
        QString error;
    } cases[] = {
        {"every field",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         {2.0, 255.0, -100.4, 65535.4, -2.5, -2147483648.0, 21.375, -0.0, 12.25},
         ""},
        {"bits of odd doubles", {6, 7, 8}, {nan, -inf, 1e20}, ""},
        {"no-data fields left out, the rest in any order", {7, 2, 6}, {1e300, 5.0, 4.9e-324}, ""},
        {"zero values among no-data fields", {6, 0}, {0.0, 0.0}, ""},
        {"no value at all", {}, {}, ""},
        {"a value its field cannot hold",
         {6, 1, 7},
         {3.5, 300.0, 4.0},
         "Значение 300 переполняет поле \"F1\""},
    };
    for (const auto& c : cases) {
        // The clock moves once per case, before both posts, so both records share a stamp and the
        // two files can be compared byte for byte.
        clock.set(clock.now() + 1.0 / 24);
        each.Edit();
        // Values set one by one. In the last case this stops at the refused 300, so later values
        // stay unset.
        EXPECT_EQ(errorText([&] {
                      for (size_t k = 0; k < c.fields.size(); ++k)
                          each.SetFloatValue(c.fields[k], c.values[k]);
                  }),
                  c.error)
            << c.name;
        each.Post();
        one.Edit();
        changes = 0;
        // The same fields and values in one call must give the same refusal text.
        EXPECT_EQ(errorText([&] { one.SetFloatValues(c.fields, c.values); }), c.error) << c.name;
        EXPECT_EQ(changes, c.fields.empty() ? 0 : 1) << c.name;
        one.Post();

        // Completeness, nulls and the text of every field must match between the two ways of
        // setting.
        EXPECT_EQ(one.RecordComplete(), each.RecordComplete()) << c.name;
        for (int i = 0; i < int(std::size(types)); ++i) {
            EXPECT_EQ(one.FieldIsNull(i), each.FieldIsNull(i)) << c.name << " " << i;
            EXPECT_EQ(one.GetStringValue(i), each.GetStringValue(i)) << c.name << " " << i;
        }
    }
    // In the last row, 3.5 went into field 6 before the refusal; field 1 stayed null and field 7
    // was never reached.
    EXPECT_TRUE(one.FieldIsNull(1)); // the last row stopped at its refused value
    EXPECT_EQ(one.GetFloatValue(6), 3.5);
    EXPECT_EQ(bytesOf(path(QStringLiteral("one.rbf"))), bytesOf(path(QStringLiteral("each.rbf"))));

    one.Edit();
    EXPECT_EQ(errorText([&] {
                  // A count of values that differs from the count of fields is refused with its
                  // own text; index 9 is one past the nine fields.
                  one.SetFloatValues({0, 1}, {1.0});
              }),
              QStringLiteral("Число значений не совпадает с числом полей"));
    EXPECT_EQ(errorText([&] {
                  one.SetFloatValues({6, 9}, {1.0, 2.0});
              }),
              QStringLiteral("В таблице нет поля с индексом 9"));
    // Cancel drops the half-set record; after Close the call is refused because the table is not
    // in edit state.
    one.Cancel();
    one.Close();
    EXPECT_EQ(
        errorText([&] { one.SetFloatValues({0}, {1.0}); }),
        QStringLiteral(
            "Для изменения значения поля таблица должнабыть  переведена  в  состояние  dsEdit"));
}

TEST_F(RBTableTest, RefusalsCarryTheirTexts)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("e"), 2);
    // On an inactive table this getter returns 0 without error, while the record count and
    // creation time are refused.
    EXPECT_EQ(t.GetFloatValue(0), 0.0); // inactive: silent
    EXPECT_EQ(errorText([&] { t.GetRecordCount(); }),
              QStringLiteral("Количество записей неизвестно у неактивной базы отчёта"));
    EXPECT_EQ(errorText([&] { t.GetCreateTime(); }),
              QStringLiteral("Время создания неизвестно у неактивной базы отчёта"));
    t.Open();
    appendTwoField(t, 1.0, 1);
    // These run on an open base holding one record, in browse state. Setting the name the table
    // already has is accepted, and only another name is refused. Fields(0) is RecordTime, which
    // the table sets itself.
    const struct
    {
        std::function<void()> action;
        QString text;
    } cases[] = {
        {[&] { t.SetFloatValue(0, 1.0); },
         "Для изменения значения поля таблица должнабыть  переведена  в  состояние  dsEdit"},
        {[&] { t.SetStringValue(0, "1"); },
         "Для изменения значения поля таблица должнабыть  переведена  в  состояние  dsEdit"},
        {[&] { t.GetIntegerValue(2); }, "В таблице нет поля с индексом 2"},
        {[&] { t.SetFileName(path("other")); }, "Нельзя изменять имя файла у активной таблицы"},
        {[&] { t.SetFileName(path("e")); }, ""},
        {[&] { t.Delete(); }, "Операция не применяется к файлам базы отчёта"},
        {[&] { t.CreateTable(3, 0); },
         "Создание или  реструктуризация таблицы\nвозможны только в неактивном состоянии"},
        {[&] { t.SetPeriod(5); }, "Изменить период записи можно\nтолько  у  неактивной  таблицы"},
        {[&] { t.Fields(0)->SetAsFloat(1.0); },
         "Дата и время записи устанавливаются автоматически"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorText(c.action), c.text);
    // In edit state both the record time and the search are refused, since each needs browse
    // state.
    t.Edit();
    EXPECT_EQ(errorText([&] { t.GetRecordTime(); }),
              QStringLiteral("Время записи можно получить только в состоянии dsBrowse"));
    EXPECT_EQ(errorText([&] { t.FindNext(0); }),
              QStringLiteral("Поиск возможен только в состоянии dsBrowse"));
}

TEST_F(RBTableTest, CapacityZeroRefusesAppendingAndLeavesTheFile)
{
    TRBTable t;
    // Capacity 0: the file has no slot for a record.
    createTwoFieldBase(t, QStringLiteral("zero"), 0);
    const QByteArray before = bytesOf(path(QStringLiteral("zero.rbf")));
    t.Open();
    // Edit is refused at once with the no-room text, the table stays in browse, and the file is
    // unchanged after Close.
    EXPECT_EQ(errorText([&] { t.Edit(); }), QStringLiteral("В файле базы отчёта \"") +
                                                path(QStringLiteral("zero.rbf")) +
                                                QStringLiteral("\" нет места для записей"));
    EXPECT_EQ(t.State(), dsBrowse);
    t.Close();
    EXPECT_EQ(bytesOf(path(QStringLiteral("zero.rbf"))), before);
}

TEST_F(RBTableTest, CancelOfAnAppendRestoresTheCountAtOnce)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("c"), 3);
    t.Open();
    appendTwoField(t, 1.0, 1);
    // Edit already counts the record being appended, so the count is 2 before any Post.
    t.Edit();
    EXPECT_EQ(t.RecordCount(), 2);
    // Cancel takes it back at once: the count returns to 1 and the cursor to record 1.
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.GetIntegerValue(1), 1);
    EXPECT_EQ(browseCounts(t), std::vector<int>{1});
}

// A read that returns fewer bytes than asked (a file cut short, a remote server that
// answers with less) is an error, not a partial success.
TEST_F(RBTableTest, ShortReadIsAnError)
{
    const QString file = path(QStringLiteral("short.bin"));
    testsupport::WriteFileBytes(file, QByteArray(40, 'x')); // room for one descriptor and a bit
    // The file is opened with the raw helper rather than a table and read as two field
    // descriptors, which 40 bytes cannot hold.
    const int handle = RBFileOpen(file, kRBOpenReadWriteShared, nullptr);
    TRBFieldDefs defs;
    // The short read must throw the read-error text rather than return with partial descriptors.
    EXPECT_EQ(errorText([&] { defs.LoadFromFile(handle, 2); }),
              QStringLiteral("Ошибка при чтении файла базы отчёта!"));
    RBFileClose(handle, nullptr);
}

TEST_F(RBTableTest, FindNextLandsOnTheFirstRecordNotEarlier)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("find"), 4);
    t.Open();
    std::vector<double> times;
    for (int i = 1; i <= 6; ++i) { // wraps: records 3..6 remain
        appendTwoField(t, i, i);
        // times[i] is the stamp of record i + 1, and each append moves the clock a minute.
        times.push_back(t.GetRecordTime());
    }
    // One second in days, the unit the clock and stamps use.
    const double second = 1.0 / 86400;
    // times[0] belongs to record 1, already overwritten, so the search lands on record 3, the
    // oldest kept. 20 seconds before record 4 lands on 4, not 3, and two seconds past the newest
    // finds nothing, leaving the cursor on 6.
    const struct
    {
        double when;
        bool found;
        int count;
    } cases[] = {
        {times[0], true, 3},               // before the oldest kept record
        {times[3] - 20 * second, true, 4}, // between records 3 and 4
        {times[3], true, 4},               // exactly a record's time
        {times[5], true, 6},
        {times[5] + 2 * second, false, 6}, // after the newest: cursor on the newest
    };
    // The cases run in order on one cursor, each time later than the one before.
    for (const auto& c : cases) {
        EXPECT_EQ(t.FindNext(c.when), c.found) << c.count;
        EXPECT_EQ(t.GetIntegerValue(1), c.count);
    }
}

// When the clock went back, the stamps are not in order; the search still answers what
// walking the cursor from the oldest record answers.
TEST_F(RBTableTest, FindNextByStampsAgreesWithTheCursorWalk)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("jumps"), 5);
    t.Open();
    // Minutes past start for posts 0..6. A ring of 5 keeps posts 2..6, whose stamps at 5, 30, 15,
    // 25 and 40 minutes are out of order.
    const int minutes[] = {10, 20, 5, 30, 15, 25, 40};
    const double start = clock.now();
    for (int i = 0; i < 7; ++i) {
        clock.set(start + minutes[i] / 1440.0);
        t.Edit();
        t.SetFloatValue(0, i);
        t.SetIntegerValue(1, i);
        t.Post();
    }
    bool acceptAll = true;
    // Points every 3 minutes from 0 to 45 fall before, between and after all kept stamps.
    for (int m = 0; m <= 45; m += 3) {
        const double when = start + m / 1440.0;
        t.Filtered = false;
        // The unfiltered search comes first; whether it found a record, and which one it landed
        // on, are the reference.
        const bool found = t.FindNext(when);
        const int landed = t.GetIntegerValue(1);
        t.Filtered = true;
        // The same search with a filter that accepts every record must then find the same and land
        // on the same record.
        t.FilterProc = [&](TRBTable*, const uint8_t*, bool& ok) { ok = acceptAll; };
        EXPECT_EQ(t.FindNext(when), found) << m;
        EXPECT_EQ(t.GetIntegerValue(1), landed) << m;
    }
}

TEST_F(RBTableTest, FilterOffersEachRecordAndReadsItsValues)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("filter"), 10);
    t.Open();
    // Counts 1..7 fit the ring of 10 without wrapping.
    for (int i = 1; i <= 7; ++i)
        appendTwoField(t, i * 1.5, i);
    // The filter reads the Count of the offered record through the sender's getters and keeps even
    // counts.
    t.FilterProc = [](TRBTable* sender, const uint8_t*, bool& ok) {
        ok = sender->GetIntegerValue(1) % 2 == 0;
    };
    t.Filtered = true;
    EXPECT_EQ(browseCounts(t), (std::vector<int>{2, 4, 6}));
    std::vector<int> backwards;
    for (t.Last(); !t.Bof(); t.Prior())
        backwards.push_back(t.GetIntegerValue(1));
    EXPECT_EQ(backwards, (std::vector<int>{6, 4, 2}));
    // One bookmark for each record the filter accepted.
    EXPECT_EQ(t.BrowseBookmarks().size(), 3u);
}

TEST_F(RBTableTest, ScrollEventsTellTheirAction)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("ev"), 3);
    t.Open();
    std::vector<int> actions;
    // Each action is stored as an int so the sequence can be compared with the enum values.
    t.BeforeScroll = [&](TRBTable*, TRBScrollAction a, double) { actions.push_back(a); };
    appendTwoField(t, 1, 1); // no records yet: no events for the first append
    appendTwoField(t, 2, 2);
    t.First();
    t.FindNext(0);
    // The second append reports saAppend, First reports saScroll and FindNext reports saFindNext;
    // nothing else is reported.
    EXPECT_EQ(actions, (std::vector<int>{saAppend, saScroll, saFindNext}));
}

TEST_F(RBTableTest, BookmarksReturnToTheirRecord)
{
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("bm"), 3);
    t.Open();
    // After five posts the ring of 3 holds Counts 3, 4 and 5.
    for (int i = 1; i <= 5; ++i)
        appendTwoField(t, i, i);
    t.First();
    t.Next();
    // First then Next is the second oldest: Count 4, record number 2.
    const TBookmark mark = t.GetBookmark();
    t.Last();
    t.GotoBookmark(mark);
    EXPECT_EQ(t.GetIntegerValue(1), 4);
    EXPECT_EQ(t.RecNo(), 2);
    // The lower-case name still finds the Value field.
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("value"))->AsFloat(), 4.0);
}

// The dataset fields are made when first asked for, from the file open at the time: a
// table reopened over another file shows that file's fields, names and types, and a value
// error names the field of the file now open.
TEST_F(RBTableTest, DatasetFieldsFollowTheFileOpenWhenFirstAskedFor)
{
    TRBTable other;
    other.SetFileName(path(QStringLiteral("other")));
    other.RBFieldDefs().AddField(QStringLiteral("Уровень"), rfByte);
    other.RBFieldDefs().AddField(QStringLiteral("Имя"), rfString, 4);
    // The other base has a byte field, a 4-wide text and a double.
    other.RBFieldDefs().AddField(QStringLiteral("Темп"), rfDouble);
    ASSERT_TRUE(other.CreateTable(2, 0));

    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("fields"), 3);
    // Before any open the table has no dataset fields.
    EXPECT_EQ(t.FieldCount(), 0);
    int countInAfterOpen = -1;
    // AfterOpen already sees three: RecordTime plus the two base fields.
    t.AfterOpen = [&](TDataSet* d) { countInAfterOpen = d->FieldCount(); };
    t.Open();
    EXPECT_EQ(countInAfterOpen, 3);
    appendTwoField(t, 2.5, 7);
    t.Close();
    // Close drops the dataset fields again.
    EXPECT_EQ(t.FieldCount(), 0);

    // Each case reopens the same table over a file. Dataset field 0 is always RecordTime, followed
    // by the file's fields in order; a byte field shows as ftWord and a double as ftFloat.
    const struct
    {
        QString file;
        std::vector<std::pair<QString, TFieldType>> fields;
    } cases[] = {
        {QStringLiteral("fields"),
         {{"RecordTime", ftDateTime}, {"Value", ftFloat}, {"Count", ftInteger}}},
        {QStringLiteral("other"),
         {{"RecordTime", ftDateTime}, {"Уровень", ftWord}, {"Имя", ftString}, {"Темп", ftFloat}}},
        {QStringLiteral("fields"),
         {{"RecordTime", ftDateTime}, {"Value", ftFloat}, {"Count", ftInteger}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        t.AfterOpen = nullptr;
        t.SetFileName(path(c.file));
        t.Open();
        ASSERT_EQ(t.FieldCount(), int(c.fields.size()));
        for (int i = 0; i < t.FieldCount(); ++i) {
            EXPECT_EQ(t.Fields(i)->FieldName(), c.fields[size_t(i)].first);
            EXPECT_EQ(t.Fields(i)->DataType(), c.fields[size_t(i)].second);
            // FieldNo equals the field's position in the list.
            EXPECT_EQ(t.Fields(i)->FieldNo(), i);
        }
        // FindField with the name in upper case still finds the last field.
        EXPECT_EQ(t.FindField(c.fields.back().first.toUpper()), t.Fields(t.FieldCount() - 1));
        t.Close();
    }

    t.SetFileName(path(QStringLiteral("fields")));
    t.Open();
    // Reopened on the first file, the cursor reads its one posted record, 2.5.
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("value"))->AsFloat(), 2.5);
    t.Close();
    t.SetFileName(path(QStringLiteral("other")));
    t.Open();
    t.Edit();
    try {
        // Base field 0 of the other file is its byte field, dataset field 1, so 300 overflows and
        // the text names that field, not Value.
        t.SetIntegerValue(0, 300);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Значение 300 переполняет поле \"Уровень\""));
    }
    // Cancel drops the edit the refusal left open.
    t.Cancel();
}

} // namespace
} // namespace scada::test
