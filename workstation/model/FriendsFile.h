#pragma once
// The report groups of Friends.dat: 100-byte records of a description (84 bytes, zero
// terminated, code page 1251) and the object slots of up to three trends (signed 32-bit
// little-endian). No part of the system writes the file; it is prepared by hand.

#include <QString>
#include <array>
#include <vector>

namespace ws {

constexpr int kFriendsRecordSize = 100;
constexpr int kFriendsDescriptionSize = 84;
constexpr int kGroupTrendCount = 3;

struct TSilageGroup
{
    QString Description;
    std::array<int, kGroupTrendCount> Slots{-1, -1, -1}; // -1: no object for that trend
    bool operator==(const TSilageGroup&) const = default;
};

// The groups of the file's whole records (a partial last record is ignored). A slot
// outside 0..1023 reads as -1. A missing or unreadable file gives no groups.
std::vector<TSilageGroup> ReadFriendsFile(const QString& path);
// The same from the file's bytes.
std::vector<TSilageGroup> ParseFriends(const QByteArray& bytes);

// The first slot of the group that is not -1; -1 when the group has none.
int FirstGroupSlot(const TSilageGroup& group);

} // namespace ws
