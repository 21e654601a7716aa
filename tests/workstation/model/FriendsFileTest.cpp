// Reading the report groups of Friends.dat.

#include "workstation/model/FriendsFile.h"
#include "platform/Cp1251.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// Builds a record of kFriendsRecordSize zero bytes. The description, cut to
// kFriendsDescriptionSize, goes at its start, and the three slots follow right after it as 32-bit
// little-endian numbers.
QByteArray Record(const QByteArray& description, int a, int b, int c)
{
    QByteArray record(kFriendsRecordSize, '\0');
    record.replace(0, qMin<qsizetype>(description.size(), kFriendsDescriptionSize),
                   description.left(kFriendsDescriptionSize));
    const int slots[] = {a, b, c};
    for (int t = 0; t < 3; ++t)
        qToLittleEndian<qint32>(slots[t], record.data() + kFriendsDescriptionSize + 4 * t);
    return record;
}

} // namespace

// Traced: slot 1023 is kept, but 1024 and -7 read as -1. A description that fills its field
// without a zero byte gives 84 characters, and the 60-byte partial record is dropped.
// FirstGroupSlot gives the first slot not below 0, or -1.
TEST(FriendsFile, RecordsSlotsAndDescriptions)
{
    QByteArray bytes = Record(platform::ToCp1251(QStringLiteral("Корпус 1")), 3, -1, 1023);
    bytes += Record(QByteArray(90, 'x'), 1024, 5, -7);     // description with no zero byte
    bytes += Record(QByteArray("tail"), 1, 2, 3).left(60); // a partial record
    const std::vector<TSilageGroup> groups = ParseFriends(bytes);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Description, QStringLiteral("Корпус 1"));
    EXPECT_EQ(groups[0].Slots, (std::array<int, 3>{3, -1, 1023}));
    EXPECT_EQ(groups[1].Description, QString(84, QLatin1Char('x')));
    EXPECT_EQ(groups[1].Slots, (std::array<int, 3>{-1, 5, -1}));
    EXPECT_EQ(FirstGroupSlot(groups[1]), 5);
    EXPECT_EQ(FirstGroupSlot(TSilageGroup{}), -1);
}

// A missing file gives an empty group list rather than an error.
TEST(FriendsFile, MissingFileHasNoGroups)
{
    EXPECT_TRUE(ReadFriendsFile(QStringLiteral("/no/such/Friends.dat")).empty());
}
