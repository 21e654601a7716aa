// ZUK-Map.dat, the link program's device map, as the map editor or a damaged disk may
// leave it: loaded (either size), saved and loaded again to the same image, then a poll
// cycle of the simulator over the demo plant's controllers with that map, and the data
// file it wrote read back.

#include "fuzz/FuzzSupport.h"
#include "fuzz/WorkstationPollScene.h"
#include "link/engine/LinkContext.h"
#include "link/engine/LinkSettingsFile.h"
#include "link/engine/PollCycle.h"
#include "link/engine/SuspensionTable.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukMapFile.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const QDir folder(fuzz::FreshFolder(QStringLiteral("map")));
    const QString path =
        fuzz::WriteFile(folder.filePath(QLatin1String(zuk::kMapFileName)), fuzz::Bytes(data, size));

    zuk::LinkContext ctx;
    if (zuk::LoadZUKMap(ctx.map, path) == zuk::MapLoadResult::Loaded) {
        const QByteArray image = zuk::MapImageToBytes(ctx.map);
        const QString copy = folder.filePath(QStringLiteral("copy.dat"));
        zuk::ZukMapImage again;
        if (!zuk::SaveZUKMap(ctx.map, copy, true).written ||
            zuk::LoadZUKMap(again, copy) != zuk::MapLoadResult::Loaded ||
            zuk::MapImageToBytes(again) != image)
            std::abort();
    }

    const zuk::LinkStartupSettings settings =
        zuk::LoadLinkSettings(fuzz::DemoFolder() + QStringLiteral("/Norvell.ini"));
    zuk::ApplyDeviceList(ctx.devices, settings.devices);
    zuk::LoadSuspensionLevels(fuzz::DemoFolder() + QStringLiteral("/CommonDB"), ctx.levels);
    ctx.now = [] { return 46000.5; };
    ctx.simulator.enabled = true;
    zuk::PollCycle cycle(ctx);
    const QString dataFile = folder.filePath(QLatin1String(zuk::kDataFileName));
    zuk::CreateDataFile(dataFile);
    cycle.setDataFilePath(dataFile);
    cycle.setNotifier([] {});
    cycle.StopBtnClick();
    cycle.Timer1OnTick();
    zuk::DataFileImage read;
    if (!zuk::ReadDataFile(dataFile, read))
        std::abort();
    for (const zuk::TSBDataRecord& r : read.records)
        fuzz::Consume(double(r.count + r.state));
    return 0;
}
