/*
 * Parses the hand-made report-group file into TSilageGroup values, one for each whole 100-byte
 * record. Each record gives a code page 1251 description and three trend slots that are read as
 * little-endian integers at offsets 84, 88 and 92. Bytes 96 to 99 of each record are not read.
 * FirstGroupSlot then picks the first slot of a group that is present.
 */
#include "workstation/model/FriendsFile.h"

#include "platform/Cp1251.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QtEndian>

namespace ws {

namespace {

constexpr int kSlotCount = 1024;

int SlotAt(const char* record, int offset)
{
    const qint32 slot = qFromLittleEndian<qint32>(record + offset);
    // Any value outside 0..1023, negative or too large, becomes -1, meaning no object for that
    // trend.
    return slot >= 0 && slot < kSlotCount ? int(slot) : -1;
}

} // namespace

std::vector<TSilageGroup> ParseFriends(const QByteArray& bytes)
{
    std::vector<TSilageGroup> groups;
    // Integer division drops a partial record: a 250-byte file gives 2 groups.
    const qsizetype count = bytes.size() / kFriendsRecordSize;
    for (qsizetype r = 0; r < count; ++r) {
        const char* record = bytes.constData() + r * kFriendsRecordSize;
        // The description stops at its zero or at the end of its 84 bytes.
        int length = 0;
        // The scan stops at 84 bytes, so a description with no terminating zero cannot run into
        // the slot bytes.
        while (length < kFriendsDescriptionSize && record[length] != '\0')
            ++length;
        TSilageGroup group;
        group.Description = platform::FromCp1251(record, length);
        for (int t = 0; t < kGroupTrendCount; ++t)
            group.Slots[t] = SlotAt(record, kFriendsDescriptionSize + 4 * t);
        groups.push_back(group);
    }
    return groups;
}

std::vector<TSilageGroup> ReadFriendsFile(const QString& path)
{
    QFile file(path);
    // An unopenable file gives an empty list, the same as a file with no whole record.
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly))
        return {};
    return ParseFriends(file.readAll());
}

int FirstGroupSlot(const TSilageGroup& group)
{
    // Example: slots {-1, 7, 3} give 7.
    for (int slot : group.Slots)
        if (slot >= 0)
            return slot;
    return -1;
}

} // namespace ws
