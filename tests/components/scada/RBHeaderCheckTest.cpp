// Opening checks the whole header: a damaged file is refused and left as it was.

#include "RBTestSupport.h"

#include "platform/LittleEndian.h"
#include "support/LongFieldsRBFile.h"

namespace scada::test {
namespace {

// The fixture adds nothing; the tests use the paths, byte readers and two-field base builders from
// RBTestSupport.h.
class RBHeaderCheckTest : public RBTest
{
};

// Writes v as four little-endian bytes at byte offset at, in place and without a bounds check, so
// at + 4 must lie inside b. The cases use it on the header's 32-bit fields at 12 (field count), 16
// (record size), 20 (capacity), 24 (record count) and 44 (newest record's offset).
void put32(QByteArray& b, int at, uint32_t v)
{
    platform::WriteLE<uint32_t>(reinterpret_cast<uint8_t*>(b.data()) + at, v);
}

TEST_F(RBHeaderCheckTest, DamagedHeadersAreNotReportBases)
{
    // A sound base: fields double + integer (record 18 bytes), capacity 3, two records.
    TRBTable maker;
    createTwoFieldBase(maker, QStringLiteral("good"), 3);
    maker.Open();
    appendTwoField(maker, 1, 1);
    appendTwoField(maker, 2, 2);
    maker.Close();
    const QByteArray good = bytesOf(path(QStringLiteral("good.rbf")));
    // The data area follows the 48-byte header and two 32-byte field descriptors. Its 18-byte
    // slots start at 112, and the three-slot ring ends at 112 + 54 = 166, which is where the file
    // ends, since chopping one byte truncates the ring.
    const int dataStart = 48 + 64;

    // Worked numbers for the cases. 0x08000000 descriptors of 32 bytes are exactly 2^32 bytes,
    // which is 0 in 32-bit arithmetic. Capacity 4 needs 72 ring bytes where 54 exist. 0xFFFFFFFF
    // slots of 18 bytes overflow 32 bits. dataStart + 5 is not a multiple of 18 from the ring's
    // start. dataStart + 54 is the first byte past slot 2.
    const struct
    {
        const char* what;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"signature", [](QByteArray& b) { b[1] = 'X'; }},
        {"shorter than a header", [](QByteArray& b) { b.truncate(40); }},
        {"field count beyond the file", [](QByteArray& b) { put32(b, 12, 0x08000000); }},
        {"field count one too many", [](QByteArray& b) { put32(b, 12, 3); }},
        {"record size not the field sum", [](QByteArray& b) { put32(b, 16, 19); }},
        {"unknown type code", [](QByteArray& b) { b[48 + 15] = 9; }},
        {"wrong length for a double", [](QByteArray& b) { put32(b, 48 + 16, 4); }},
        {"field offsets not end to end", [](QByteArray& b) { put32(b, 48 + 32, 15); }},
        {"ring beyond the file", [](QByteArray& b) { put32(b, 20, 4); }},
        {"huge capacity", [](QByteArray& b) { put32(b, 20, 0xFFFFFFFF); }},
        {"count above capacity", [](QByteArray& b) { put32(b, 24, 4); }},
        {"newest before the ring", [](QByteArray& b) { put32(b, 44, 48); }},
        {"newest off the slot grid", [=](QByteArray& b) { put32(b, 44, dataStart + 5); }},
        {"newest past the ring", [=](QByteArray& b) { put32(b, 44, dataStart + 3 * 18); }},
        {"truncated ring", [](QByteArray& b) { b.chop(1); }},
    };
    const QString file = path(QStringLiteral("bad.rbf"));
    for (const auto& c : cases) {
        // Each case damages a fresh copy of the sound bytes, so exactly one fault is present when
        // Open runs.
        QByteArray bad = good;
        c.damage(bad);
        testsupport::WriteFileBytes(file, bad);
        TRBTable t;
        t.SetFileName(file);
        // Every kind of damage must give the same message, naming the file.
        EXPECT_EQ(errorText([&] { t.Open(); }),
                  QStringLiteral("Файл \"") + file +
                      QStringLiteral("\" не является файлом базы отчёта"))
            << c.what;
        // A refused Open leaves the table inactive.
        EXPECT_FALSE(t.Active()) << c.what;
        // Open must not write: the damaged bytes stay as they were, byte for byte.
        EXPECT_EQ(bytesOf(file), bad) << c.what;
    }

    // Without records the newest offset is not looked at.
    QByteArray empty = good;
    // Count 0 with newest offset 12345, which lies past the 166-byte file and off the grid. Open
    // still succeeds, so that offset is checked only when records exist.
    put32(empty, 24, 0);
    put32(empty, 44, 12345);
    testsupport::WriteFileBytes(file, empty);
    TRBTable t;
    t.SetFileName(file);
    // An empty error text means Open raised nothing.
    EXPECT_EQ(errorText([&] { t.Open(); }), QString());
}

TEST_F(RBHeaderCheckTest, RecordsAboveOneMegabyteAreRefusedBeforeAnyBufferIsMade)
{
    // Every header value agrees with the descriptors; only the record size is absurd.
    const struct
    {
        // LongFieldsRBFile builds each file with its header and descriptors agreeing. Capacity 0
        // keeps the refused files small, so only the record size can be what refuses them.
        uint32_t fields, capacity;
        bool opens;
    } cases[] = {
        {16, 1, true},     // 1 048 566 bytes: the largest record that passes
        {17, 0, false},    // just above 1 MB
        {16385, 0, false}, // a 1 GB record buffer from a 512 KB file
        {32769, 0, false}, // a record size beyond 2^31 from a 1 MB file
    };
    const QString file = path(QStringLiteral("long.rbf"));
    for (const auto& c : cases) {
        // Each case overwrites the same file, so no earlier case's bytes remain.
        testsupport::WriteFileBytes(file, testsupport::LongFieldsRBFile(c.fields, c.capacity));
        TRBTable t;
        t.SetFileName(file);
        EXPECT_EQ(errorText([&] { t.Open(); }),
                  c.opens ? QString()
                          : QStringLiteral("Файл \"") + file +
                                QStringLiteral("\" не является файлом базы отчёта"))
            << c.fields;
        EXPECT_EQ(t.Active(), c.opens) << c.fields;
        // Only the 16-field, one-slot case opens. It then writes and reads the last field, index
        // 15, to show that a record at the bound survives Post and a fresh read.
        if (c.opens) {
            // The largest record is read and written like any other.
            t.Edit();
            t.SetStringValue(15, QStringLiteral("последнее поле"));
            t.Post();
            t.First();
            EXPECT_EQ(t.GetStringValue(15), QStringLiteral("последнее поле"));
        }
    }
}

TEST_F(RBHeaderCheckTest, HeaderDamagedWhileOpenIsRefusedAtTheNextRead)
{
    // The table stays open while its file is changed behind it.
    TRBTable t;
    createTwoFieldBase(t, QStringLiteral("live"), 3);
    t.Open();
    appendTwoField(t, 1, 1);
    QByteArray bytes = bytesOf(path(QStringLiteral("live.rbf")));
    // Record count 9 in a three-slot ring, written while the table is open.
    put32(bytes, 24, 9);
    testsupport::WriteFileBytes(path(QStringLiteral("live.rbf")), bytes);
    // Last must read the header again and refuse it, rather than rely on what Open checked.
    EXPECT_EQ(errorText([&] { t.Last(); }),
              QStringLiteral("Файл \"") + path(QStringLiteral("live.rbf")) +
                  QStringLiteral("\" не является файлом базы отчёта"));
}

// An append reads the header again and checks it against the field list found sound at
// opening: any change of the layout under an open table refuses the append, and the file
// stays as it was damaged.
TEST_F(RBHeaderCheckTest, LayoutChangedUnderAnOpenTableRefusesTheAppend)
{
    const struct
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"signature", [](QByteArray& b) { b[0] = 'X'; }},
        {"one field fewer", [](QByteArray& b) { put32(b, 12, 1); }},
        {"one field more", [](QByteArray& b) { put32(b, 12, 3); }},
        {"record size one larger", [](QByteArray& b) { put32(b, 16, 19); }},
        {"record size zero", [](QByteArray& b) { put32(b, 16, 0); }},
        {"capacity beyond the file", [](QByteArray& b) { put32(b, 20, 4); }},
        {"count above the capacity", [](QByteArray& b) { put32(b, 24, 4); }},
        {"newest off the slot grid", [](QByteArray& b) { put32(b, 44, 48 + 64 + 5); }},
        // Rings that are sound by themselves, of another layout.
        {"half the record size, twice the slots",
         [](QByteArray& b) {
             // 9-byte records in 6 slots fill the same 54 ring bytes as 18-byte records in 3.
             put32(b, 16, 9);
             put32(b, 20, 6);
         }},
        {"no fields, the newest still on the grid",
         [](QByteArray& b) {
             // With no descriptors the data area starts at 48. An offset of 112 is then 64 = 4 ×
             // 16 bytes in, on the 16-byte grid.
             put32(b, 12, 0);
             put32(b, 16, 16);
         }},
    };
    for (const auto& c : cases) {
        // &c - cases is the case's index, so each case gets its own file, layout_0, layout_1 and
        // so on.
        const QString name = QStringLiteral("layout_%1").arg(&c - cases);
        TRBTable t;
        createTwoFieldBase(t, name, 3);
        t.Open();
        // One record is appended before the damage, so the table has opened and written under the
        // sound layout.
        appendTwoField(t, 1, 1);
        QByteArray bytes = bytesOf(path(name + QStringLiteral(".rbf")));
        c.damage(bytes);
        testsupport::WriteFileBytes(path(name + QStringLiteral(".rbf")), bytes);
        // The second append must raise the not-a-base message naming the file.
        EXPECT_EQ(errorText([&] { appendTwoField(t, 2, 2); }),
                  QStringLiteral("Файл \"") + t.FileName() +
                      QStringLiteral("\" не является файлом базы отчёта"))
            << c.name;
        // The refused append writes nothing: the file keeps the damaged bytes.
        EXPECT_EQ(bytesOf(path(name + QStringLiteral(".rbf"))), bytes) << c.name;
    }
}

TEST_F(RBHeaderCheckTest, MissingFileAndMissingNameAreRefused)
{
    TRBTable t;
    // A table with no file name is refused with its own message before any file is tried.
    EXPECT_EQ(errorText([&] { t.Open(); }), QStringLiteral("Не установлено имя файла базы отчёта"));
    t.SetFileName(path(QStringLiteral("none")));
    // The message names none.rbf, so .rbf is added to a bare name before opening.
    EXPECT_EQ(errorText([&] { t.Open(); }), QStringLiteral("Ошибка окрытия файла базы отчёта \"") +
                                                path(QStringLiteral("none.rbf")) +
                                                QStringLiteral("\"!"));
}

} // namespace
} // namespace scada::test
