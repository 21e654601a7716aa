// The plant tables as the plant editor (or a damaged disk) may leave them: SILAGES.DBF
// and LAVALIER.DBF loaded into the plant model, then polled with readings on every
// suspension, every object's read-outs taken. A table that cannot be read is refused
// with a DbfError, nothing else. The input holds the two tables in that order.

#include "fuzz/FuzzSupport.h"
#include "fuzz/WorkstationPollScene.h"
#include "link/engine/SuspensionTable.h"
#include "link/engine/ZukDataFile.h"
#include "platform/DbfTable.h"

#include <QDir>

namespace {

// Every controller answering and every suspension with 20 sensors at 20.5 °C.
void WriteHealthyDataFile(const QString& path)
{
    zuk::DataFileWriter writer;
    zuk::CreateDataFile(path);
    writer.open(path);
    for (int n = 0; n < zuk::kSlotCount; ++n) {
        zuk::TSBDataRecord r = zuk::TSBDataRecord::Initial();
        r.address = uint8_t(1 + n / 12);
        r.channel = uint8_t(1 + n % 12);
        r.number = int16_t(n);
        r.time = 45323.375;
        r.count = 20;
        r.state = 0;
        r.whole.fill(20);
        r.fraction.fill(128);
        writer.writeRecord(n, r);
    }
    zuk::HeaderImage header;
    header.fill(0);
    writer.writeHeader(header);
    writer.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const std::vector<QByteArray> tables = fuzz::SplitParts(fuzz::Bytes(data, size), 2);
    const QDir folder(fuzz::FreshFolder(QStringLiteral("plant")));
    fuzz::WriteFile(folder.filePath(QStringLiteral("SILAGES.DBF")), tables[0]);
    fuzz::WriteFile(folder.filePath(QStringLiteral("LAVALIER.DBF")), tables[1]);
    WriteHealthyDataFile(folder.filePath(QLatin1String(zuk::kDataFileName)));
    // The link program reads the suspensions' level counts from the same table.
    zuk::SuspensionLevels levels;
    zuk::LoadSuspensionLevels(folder.path(), levels);
    for (int count : levels.levelCount)
        fuzz::Consume(double(count));
    try {
        fuzz::RunWorkstationPoll(folder.path());
    } catch (const platform::DbfError&) {
    }
    return 0;
}
