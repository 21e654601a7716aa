/*
 * Helpers behind the synoptic view, working without the window. They pick an address, judge
 * whether a poll read touches the shown channel, map a type to its scheme picture and button, and
 * plan the read-outs from one data-file record and the channel's resistances. They only read the
 * device table and map they are given; ReadSuspensionRecord alone touches a file.
 */
#include "link/ui/SynopticLogic.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>

namespace zuk {

int NextConfiguredAddress(const DeviceTable& table, int chosen)
{
    auto configured = [&](int a) {
        const int i = table.addressIndex[a];
        return i >= 0 && i < table.count;
    };
    // Out-of-range choices are clamped first: 0 starts the search at 1, and 300 starts it at the
    // top address.
    int a = std::clamp(chosen, 1, kMaxAddress);
    // One round over every address at the most.
    for (int k = 0; k < kMaxAddress; ++k) {
        if (configured(a))
            return a;
        // After the top address the search goes on from 1, so a configured address below the
        // chosen one is found last.
        a = a >= kMaxAddress ? 1 : a + 1;
    }
    return 0;
}

bool SynopticReadConcernsView(const DeviceTable& table, int shownAddress, int shownChannel,
                              int deviceIndex, int readChannel)
{
    if (deviceIndex < 0 || deviceIndex >= table.count || readChannel < 0 ||
        readChannel >= kMaxChannels)
        return true; // nothing known about the read: the view looks again
    const ZukDevice& read = table.devices[size_t(deviceIndex)];
    // A read of the shown device itself may change its readings, resistances or map, so the view
    // looks again.
    if (read.address == shownAddress)
        return true;
    const int number = read.channels[size_t(readChannel)].number;
    // A read of a channel without a suspension number, or a shown address or channel out of range,
    // cannot share a record with the view.
    if (number < 0 || shownAddress < 1 || shownAddress > kMaxAddress || shownChannel < 1 ||
        shownChannel > kMaxChannels)
        return false;
    const int shown = table.addressIndex[size_t(shownAddress)];
    // Two devices can name one suspension number, and a read through either rewrites the record
    // the view shows.
    return shown >= 0 && shown < table.count &&
           table.devices[size_t(shown)].channels[size_t(shownChannel - 1)].number == number;
}

QString SchemePictureFile(int type)
{
    switch (type) {
    case Type5K:
    case Type5V:
        return QStringLiteral("Images/LRSchems/TS5K.bmp");
    case Type05K:
        return QStringLiteral("Images/LRSchems/TS05K.bmp");
    case TypeSingle:
        return QStringLiteral("Images/LRSchems/SNSR1.bmp");
    case TypeCopper:
        return QStringLiteral("Images/LRSchems/TS-ZH.bmp");
    default:
        return {};
    }
}

bool SchemePictureChanges(int type, int shownType)
{
    // Type5K and Type5V share one file, so moving between them needs no load. Types without a file
    // never ask for one.
    switch (type) {
    case Type5K:
    case Type5V:
        return shownType != Type5K && shownType != Type5V;
    case Type05K:
    case TypeSingle:
    case TypeCopper:
        return shownType != type;
    default:
        return false;
    }
}

int TypeButtonFor(int type)
{
    // Tags equal the types from Type5K to TypeSingle; TypeCopper and unknown types press nothing.
    return type >= Type5K && type <= TypeSingle ? type : -1;
}

int SynopticChannelLimit(const ZukMapImage& map, int address)
{
    const ZukMapRecord* rec = map.record(address);
    return rec && rec->types[0] == TypeSingle ? 36 : 12;
}

QString TemperatureCaption()
{
    return QStringLiteral("°C");
}

QString ResistanceCaption(int number)
{
    return QStringLiteral("R") + QString::number(number) + QStringLiteral("(Ом)");
}

SynopticReadouts PlanSynopticReadouts(const TSBDataRecord& record, bool hasChannel,
                                      bool resistanceView, int type, const Resistances& r)
{
    SynopticReadouts plan;
    // The count byte of the file may hold anything up to 255; only 20 read-outs exist.
    const int n = std::min<int>(record.count, kMaxSensors);
    plan.sensors = n;
    for (int j = 0; j < kSynopticTemperatureReadouts; ++j)
        plan.temperatureVisible[j] = j < n;
    for (int j = 0; j < kSynopticResistanceReadouts; ++j)
        plan.resistanceVisible[j] = resistanceView && (j < n - 1 || (j == 0 && n == 1));
    if (!hasChannel)
        return plan;

    if (!resistanceView) {
        for (int j = 0; j < n; ++j)
            plan.temperature[j] = record.whole[j] + record.fraction[j] / 256.0;
        return plan;
    }
    if (type == TypeSingle) {
        plan.firstTemperatureCaption = ResistanceCaption(11);
        plan.firstResistanceCaption = ResistanceCaption(10);
        plan.temperature[0] = r[11];
        plan.resistance[0] = r[10];
    } else if (type == Type5K || type == Type05K || type == Type5V || type == TypeCopper) {
        plan.firstTemperatureCaption = ResistanceCaption(1);
        plan.firstResistanceCaption = ResistanceCaption(2);
        // Temperature j shows R(2j+1) and resistance j shows R(2j+2), and temperature 5 shows R11.
        // These match ApplyViewLook's captions. Other types only get visibility.
        for (int j = 0; j < 5; ++j) {
            plan.temperature[j] = r[2 * j + 1];
            plan.resistance[j] = r[2 * j + 2];
        }
        plan.temperature[5] = r[11];
    }
    return plan;
}

TSBDataRecord ZeroRecord()
{
    const std::array<uint8_t, kRecordSize> zeros{};
    return TSBDataRecord::FromBytes(zeros.data());
}

bool ReadSuspensionRecord(const QString& dataFile, int number, TSBDataRecord& record)
{
    // Cleared first, so every failure returns a record of zeros.
    record = ZeroRecord();
    if (!HasSlot(number))
        return false;
    QFile file(dataFile);
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly) || !file.seek(SlotOffset(number)))
        return false;
    std::array<uint8_t, kRecordSize> bytes{};
    // A short read, such as a slot past the end of the file, fails rather than yield half a
    // record.
    if (file.read(reinterpret_cast<char*>(bytes.data()), kRecordSize) != kRecordSize)
        return false;
    record = TSBDataRecord::FromBytes(bytes.data());
    return true;
}

} // namespace zuk
