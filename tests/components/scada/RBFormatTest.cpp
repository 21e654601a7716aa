// The .rbf layout as created, field-list rules and the time stamps.

#include "components/scada/RBFormat.h"

#include "RBTestSupport.h"
#include "platform/LittleEndian.h"

#include <QDir>
#include <QTimeZone>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace scada::test {
namespace {

using platform::EncodeDate;
using platform::EncodeTime;

// Little-endian bytes of v, used to build the expected header.
QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    platform::WriteLE<uint32_t>(reinterpret_cast<uint8_t*>(b.data()), v);
    return b;
}

// Two-byte little-endian counterpart of le32.
QByteArray le16(uint16_t v)
{
    QByteArray b(2, '\0');
    platform::WriteLE<uint16_t>(reinterpret_cast<uint8_t*>(b.data()), v);
    return b;
}

// One descriptor, spelled out as the layout gives it.
QByteArray descriptor(uint32_t offs, const QByteArray& name, uint8_t type, uint16_t length)
{
    // 4-byte offset, a name cut or zero-padded to 11 bytes, a type byte, a 2-byte length and 14
    // zeros: 32 bytes per descriptor.
    QByteArray d = le32(offs) + name.leftJustified(11, '\0', true) + char(type) + le16(length) +
                   QByteArray(14, '\0');
    return d;
}

class RBFormatTest : public RBTest
{
};

// Fields start after a 6-byte record prefix: Temp takes 8 bytes at 6, the string 17 at 14 and S
// one byte at 31, which gives 32 per record. The name is cut to ten characters, and both time
// stamps equal the clock's now.
TEST_F(RBFormatTest, CreatedFileMatchesTheLayoutByteForByte)
{
    TRBTable t;
    t.SetFileName(path(QStringLiteral("Tmax")));
    t.RBFieldDefs().AddField(QStringLiteral("Temp"), rfDouble);
    t.RBFieldDefs().AddField(QStringLiteral("Name12345678"), rfString, 17);
    t.RBFieldDefs().AddField(QStringLiteral("S"), rfShortInt);
    ASSERT_TRUE(t.CreateTable(2, 0));

    const uint32_t stamp = RBTimeStamp(clock.now());
    const QByteArray expected =
        // header: "RB", version 1, reserved 0, create and update time, 3 fields,
        // record size 32, capacity 2, count 0, period 0, 12 zero bytes, newest 0
        QByteArray("RB\x01\x00", 4) + le32(stamp) + le32(stamp) + le32(3) + le32(32) + le32(2) +
        le32(0) + le32(0) + QByteArray(12, '\0') + le32(0) + descriptor(6, "Temp", 7, 8) +
        descriptor(14, "Name123456", 8, 17) + descriptor(31, "S", 3, 1) + QByteArray(2 * 32, '\0');
    const QByteArray actual = bytesOf(path(QStringLiteral("Tmax.rbf")));
    // 48-byte header, three 32-byte descriptors and two zeroed 32-byte slots: 208 bytes.
    ASSERT_EQ(actual.size(), 48 + 96 + 2 * 32);
    EXPECT_EQ(actual.toHex(), expected.toHex());
}

// Codes 1..3 give 1, 4 and 5 give 2, 6 gives 4, 7 gives 8 and 8 gives 65535; 0 and 9 give 0.
TEST_F(RBFormatTest, LengthOnTypeGivesEachTypesLength)
{
    const struct
    {
        int type;
        uint16_t length;
    } cases[] = {{1, 1}, {2, 1}, {3, 1},     {4, 2}, {5, 2},
                 {6, 4}, {7, 8}, {8, 65535}, {0, 0}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LengthOnType(c.type), c.length) << c.type;
}

// .rbf is added only to a name that has no extension.
TEST_F(RBFormatTest, FileNamesGetTheExtensionOnlyWhenTheyHaveNone)
{
    EXPECT_EQ(RBCompleteFileName(QStringLiteral("Tmax")), QStringLiteral("Tmax.rbf"));
    EXPECT_EQ(RBCompleteFileName(QStringLiteral("Tmax.dat")), QStringLiteral("Tmax.dat"));
}

// With no slots, the file is the 48-byte header and one descriptor: 80 bytes.
TEST_F(RBFormatTest, CapacityZeroIsOnlyHeaderAndDescriptors)
{
    TRBTable t;
    t.SetFileName(path(QStringLiteral("empty")));
    t.RBFieldDefs().AddField(QStringLiteral("A"), rfWord);
    ASSERT_TRUE(t.CreateTable(0, 0));
    EXPECT_EQ(bytesOf(path(QStringLiteral("empty.rbf"))).size(), 48 + 32);
}

// Declining the one replace question leaves the file as it was, and CreateTable returns false.
TEST_F(RBFormatTest, DecliningTheReplacementLeavesTheFile)
{
    const QString file = path(QStringLiteral("keep.rbf"));
    testsupport::WriteFileBytes(file, "precious");
    answerYes = false;
    TRBTable t;
    t.SetFileName(file);
    t.RBFieldDefs().AddField(QStringLiteral("A"), rfWord);
    EXPECT_FALSE(t.CreateTable(5, 0));
    EXPECT_EQ(bytesOf(file), QByteArray("precious"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Файл \"") + file +
                                QStringLiteral("\" уже существует !\nЗаменить его ?"));
}

// 17 text fields of 65535 bytes plus the prefix make 1114101 bytes, above 1 MB. One such field in
// 65541-byte slots times 70000 is about 4.59e9 bytes, past 4 GiB. Each is refused before any file
// is made.
TEST_F(RBFormatTest, LayoutsTheFormatCannotHoldAreRefusedWithoutAFile)
{
    const struct
    {
        const char* what;
        int textFields;
        int capacity;
        QString error;
    } cases[] = {
        {"record above 1 MB", 17, 1, QStringLiteral("\" длиннее 1048576 байт")},
        {"ring beyond 4 GiB", 1, 70000, QStringLiteral("\" на 70000 записей превысил бы 4 ГБ")},
        {"the largest capacity", 1, 2147483647,
         QStringLiteral("\" на 2147483647 записей превысил бы 4 ГБ")},
    };
    const QString file = path(QStringLiteral("big.rbf"));
    for (const auto& c : cases) {
        TRBFieldDefs defs;
        for (int i = 0; i < c.textFields; ++i)
            defs.AddField(QStringLiteral("T%1").arg(i), rfString, 65535);
        const QString text = errorText([&] { CreateRBFile(file, defs, c.capacity, 0); });
        EXPECT_TRUE(text.endsWith(c.error)) << c.what << ": " << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file)) << c.what;
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Holds the process's file size limit low, as a full disk would stop a write.
class FileSizeLimit
{
public:
    // Lowers only the soft limit. Ignoring SIGXFSZ makes a write past the limit fail with an error
    // instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // a write past it fails instead
        rlimit low = saved_;
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    // Restores the limit before the handler, undoing the constructor in reverse order.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// Slots are 6 + 8 = 14 bytes, so 100000 of them make 1.4 MB against a 64 KiB limit. The failed
// write must leave the old bytes, and the directory listing shows no half-written file beside
// them.
TEST_F(RBFormatTest, CreationThatFailsMidwayLeavesTheOldFileAndNoPartOfTheNew)
{
    const QString file = path(QStringLiteral("kept.rbf"));
    TRBFieldDefs defs;
    defs.AddField(QStringLiteral("A"), rfDouble);
    ASSERT_TRUE(CreateRBFile(file, defs, 2, 0));
    const QByteArray old = bytesOf(file);

    QString text;
    {
        FileSizeLimit limit(64 * 1024);
        // 100 000 slots of 14 bytes: far past the limit.
        text = errorText([&] { CreateRBFile(file, defs, 100000, 0); });
    }
    EXPECT_EQ(text, QStringLiteral("Ошибка при записи в файл базы отчёта!"));
    EXPECT_EQ(bytesOf(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.rbf")});

    // Without a file before, nothing at all is left.
    const QString fresh = path(QStringLiteral("fresh.rbf"));
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(CreateRBFile(fresh, defs, 100000, 0), EDatabaseError);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.rbf")});
}

// A write the system refuses names the base's file and the system's cause, whether the
// base is being made or rewritten with another field list; the file stays as it was and
// nothing is left beside it.
TEST_F(RBFormatTest, AWriteTheSystemRefusesNamesTheFileAndItsCause)
{
    // The error carries the file name and EFBIG from the system, whether the file is made anew or
    // restructured.
    const QString file = path(QStringLiteral("refused.rbf"));
    TRBFieldDefs defs;
    defs.AddField(QStringLiteral("A"), rfDouble);
    ASSERT_TRUE(CreateRBFile(file, defs, 100000, 0)); // 1.4 MB, far past the limit below
    const QByteArray old = bytesOf(file);
    struct Case
    {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"made anew", [&] { CreateRBFile(file, defs, 200000, 0); }},
        {"rewritten with another field list",
         [&] {
             TRBTable t;
             t.SetFileName(file);
             t.RBFieldDefs().AddField(QStringLiteral("A"), rfDouble);
             t.RBFieldDefs().AddField(QStringLiteral("B"), rfDouble);
             t.Restructure();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<EFileWriteError> refused;
        {
            FileSizeLimit limit(64 * 1024);
            try {
                c.write();
            } catch (const EFileWriteError& e) {
                refused = e;
            }
        }
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->message(), QStringLiteral("Ошибка при записи в файл базы отчёта!"));
        EXPECT_EQ(refused->FileName(), file);
        EXPECT_EQ(refused->SystemError(), EFBIG);
        EXPECT_EQ(bytesOf(file), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("refused.rbf")});
    }
}

// 250000 slots of 14 bytes are 3.5e6 bytes. Calls come at 0, 1, 2 and 3 MiB, before each block,
// then at the total; 4 << 20 exceeds the total, so min gives it.
TEST_F(RBFormatTest, CreationTellsHowFarTheRingIsWritten)
{
    const QString file = path(QStringLiteral("large.rbf"));
    TRBFieldDefs defs;
    defs.AddField(QStringLiteral("A"), rfDouble); // 14-byte slots
    const int64_t total = 250000 * int64_t(defs.RecordSize());
    std::vector<std::pair<int64_t, int64_t>> heard;
    ASSERT_TRUE(CreateRBFile(file, defs, 250000, 0, [&](int64_t written, int64_t of) {
        heard.emplace_back(written, of);
    }));
    // 3.5 MB in 1 MB blocks: before each block, then once the file is in place.
    ASSERT_EQ(heard.size(), 5u);
    for (size_t k = 0; k < heard.size(); ++k) {
        EXPECT_EQ(heard[k].second, total);
        EXPECT_EQ(heard[k].first, std::min<int64_t>(int64_t(k) << 20, total)) << k;
    }
}

// A double at 6, a 17-byte string at 14 and a byte at 31 make 32. Shortening the string to 5 moves
// C to 19; making A two bytes moves B to 8, for a record of 14. Name lookups ignore case.
TEST_F(RBFormatTest, FieldListKeepsFieldsEndToEndAfterChanges)
{
    TRBFieldDefs defs;
    defs.AddField(QStringLiteral("A"), rfDouble);
    defs.AddField(QStringLiteral("B"), rfString, 17);
    defs.AddField(QStringLiteral("C"), rfShortInt);
    EXPECT_EQ(defs.GetFieldOffs(2), 31u);
    EXPECT_EQ(defs.RecordSize(), 32);
    defs.SetFieldLength(1, 5);
    EXPECT_EQ(defs.GetFieldOffs(2), 19u);
    defs.SetFieldType(0, rfSmallInt);
    EXPECT_EQ(defs.GetFieldOffs(1), 8u);
    EXPECT_EQ(defs.RecordSize(), 6 + 2 + 5 + 1);
    EXPECT_EQ(defs.GetFieldNo(QStringLiteral("c")), 2);
    EXPECT_EQ(defs.GetFieldNo(QStringLiteral("none")), -1);
    // Lookups follow every change of the list: a rename, a new field, a cleared list.
    defs.SetFieldName(2, QStringLiteral("Renamed"));
    EXPECT_EQ(defs.GetFieldNo(QStringLiteral("c")), -1);
    EXPECT_EQ(defs.GetFieldNo(QStringLiteral("RENAMED")), 2);
    defs.AddField(QStringLiteral("A"), rfDouble); // the first of equal names wins
    EXPECT_EQ(defs.GetFieldNo(QStringLiteral("a")), 0);
    defs.AddField(QStringLiteral("D"), rfDouble);
    EXPECT_EQ(defs.GetFieldNo(QStringLiteral("d")), 4);
    defs.Clear();
    EXPECT_EQ(defs.GetFieldNo(QStringLiteral("a")), -1);
    defs.AddField(QStringLiteral("A"), rfSmallInt);
    defs.AddField(QStringLiteral("B"), rfString, 17);
    defs.AddField(QStringLiteral("C"), rfShortInt);

    // A fixed-length type refuses a new length, and its message names the type code; an index past
    // the three fields throws the range message.
    EXPECT_EQ(errorText([&] { defs.SetFieldLength(0, 4); }),
              QStringLiteral("Нельзя изменять длину поля типа 5"));
    EXPECT_EQ(errorText([&] { defs.SetFieldName(3, QStringLiteral("X")); }),
              QStringLiteral("Индекс поля должен быть в диапазоне 0..2"));
    EXPECT_EQ(defs.GetFieldName(7), QString());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Индекс поля должен быть в диапазоне 0..2")});
}

// After the length change, C follows B at 19 and the record is 20.
TEST_F(RBFormatTest, AFieldAddedGoesAfterTheOthersWhateverTheListWentThrough)
{
    TRBFieldDefs defs;
    defs.AddField(QStringLiteral("A"), rfDouble);
    defs.AddField(QStringLiteral("B"), rfString, 17);
    defs.SetFieldLength(1, 5);
    defs.AddField(QStringLiteral("C"), rfShortInt);
    EXPECT_EQ(defs.GetFieldOffs(2), 19u);
    EXPECT_EQ(defs.RecordSize(), 20);

    // A list as a file held it, with a gap between its fields, is laid out again when a
    // field is added.
    TRBFieldDefs loaded;
    // The first four bytes of each descriptor are its offset, so this byte sets the third field's
    // offset to 40.
    QByteArray image = defs.Image();
    image[2 * kRBFieldDefSize] = char(40);
    loaded.SetImage(image);
    EXPECT_EQ(loaded.GetFieldOffs(2), 40u);
    // Adding a field lays out every field end to end again, closing the gap: C at 19, D at 20,
    // record 22.
    loaded.AddField(QStringLiteral("D"), rfSmallInt);
    EXPECT_EQ(loaded.GetFieldOffs(2), 19u);
    EXPECT_EQ(loaded.GetFieldOffs(3), 20u);
    EXPECT_EQ(loaded.RecordSize(), 22);

    // After Clear, the first field starts right after the prefix.
    loaded.Clear();
    loaded.AddField(QStringLiteral("E"), rfShortInt);
    EXPECT_EQ(loaded.GetFieldOffs(0), uint32_t(kRBRecordPrefix));
    EXPECT_EQ(loaded.RecordSize(), kRBRecordPrefix + 1);
}

// Stamps count seconds from epoch, rounded half up: 0.5 s gives 1 and 0.4 s gives 0. The bias is
// added, so UTC+3 (-10800) takes three hours off. Stamps are unsigned: 2147483648 at 2038 and
// 4294967295 at 2106. The way back matches to within 0.6 s.
TEST_F(RBFormatTest, TimeStampsRoundHalvesAwayAndStayRightPast2038)
{
    const double epoch = 25569.0;
    const struct
    {
        double dateTime;
        int bias;
        uint32_t stamp;
    } cases[] = {
        {epoch, 0, 0u},
        {epoch + 0.5 / 86400, 0, 1u}, // half rounds up
        {epoch + 0.4 / 86400, 0, 0u},
        {EncodeDate(2020, 1, 1) + EncodeTime(12, 0, 0, 0), 0, 1577880000u},
        {EncodeDate(2020, 1, 1) + EncodeTime(12, 0, 0, 0), -10800, 1577869200u}, // UTC+3
        {EncodeDate(2038, 1, 19) + EncodeTime(3, 14, 8, 0), 0, 2147483648u},     // past int32
        {EncodeDate(2040, 1, 1), 0, 2208988800u},
        {EncodeDate(2106, 2, 7) + EncodeTime(6, 28, 15, 0), 0, 4294967295u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RBTimeStamp(c.dateTime, c.bias), c.stamp) << c.dateTime;
        EXPECT_NEAR(RBStampToDateTime(c.stamp, c.bias), c.dateTime, 0.6 / 86400) << c.stamp;
    }
}

// The bias is the standard offset: the same in winter and summer. Wall-clock times on
// either side of a daylight-saving change therefore differ by their wall-clock distance.
TEST_F(RBFormatTest, BiasIgnoresDaylightSaving)
{
    // Berlin's standard offset gives -3600 in January and July alike.
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(TimeZoneBias(berlin, winter), -3600);
    EXPECT_EQ(TimeZoneBias(berlin, summer), -3600);

    const int bias = TimeZoneBias(berlin, winter);
    // 01:30 and 03:30 are two wall-clock hours apart, so the stamps differ by 7200, and the way
    // back returns the wall-clock time.
    const double day = EncodeDate(2024, 3, 31); // clocks go from 02:00 to 03:00
    const uint32_t before = RBTimeStamp(day + EncodeTime(1, 30, 0, 0), bias);
    const uint32_t after = RBTimeStamp(day + EncodeTime(3, 30, 0, 0), bias);
    EXPECT_EQ(after - before, 7200u);
    EXPECT_NEAR(RBStampToDateTime(after, bias), day + EncodeTime(3, 30, 0, 0), 1e-9);
}

} // namespace
} // namespace scada::test
