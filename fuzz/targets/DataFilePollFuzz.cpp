// zuk_data.dat as the workstation may find it (written half, by another version, garbled)
// with the persisted equipment states beside it, through the whole poll path of the demo
// plant: three polls, every object's read-outs, report rows and events, the stop.
// The input holds three files in this order: zuk_data.dat, DeviceStates.dat, TSBStates.dat.

#include "fuzz/FuzzSupport.h"
#include "fuzz/WorkstationPollScene.h"
#include "workstation/poll/EquipmentStates.h"
#include "workstation/poll/SharedDataFile.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const std::vector<QByteArray> files = fuzz::SplitParts(fuzz::Bytes(data, size), 3);
    const QDir folder(fuzz::FreshFolder(QStringLiteral("poll")));
    fuzz::CopyDemoTables(folder.path());
    fuzz::WriteFile(folder.filePath(ws::kDataFileName), files[0]);
    fuzz::WriteFile(folder.filePath(ws::kDeviceStatesFileName), files[1]);
    fuzz::WriteFile(folder.filePath(ws::kTSBStatesFileName), files[2]);
    fuzz::RunWorkstationPoll(folder.path());
    return 0;
}
