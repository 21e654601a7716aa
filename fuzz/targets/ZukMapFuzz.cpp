// ZUK-Map.dat, the link program's device map, as the map editor or a damaged disk may
// leave it: loaded (either size), saved and loaded again to the same image; shown in
// every view of the map editor, with a cell stepped and typed into; then a poll cycle of
// the simulator over the controllers the map names (each of a model that takes its
// channels from the map), and the data file it wrote read back.

#include "fuzz/FuzzSupport.h"
#include "fuzz/WorkstationPollScene.h"
#include "link/engine/LinkContext.h"
#include "link/engine/LinkSettingsFile.h"
#include "link/engine/ModelFamily.h"
#include "link/engine/PollCycle.h"
#include "link/engine/SuspensionTable.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukMapEditor.h"
#include "link/engine/ZukMapFile.h"

#include <QDir>
#include <cstdlib>
#include <iterator>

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

    const QString plantData = fuzz::DemoFolder() + QStringLiteral("/CommonDB");
    {
        // The editor reads the map anew from the file, with the plant's tables.
        zuk::ZukMapImage edited;
        zuk::ZukMapEditor editor(edited, path, plantData);
        editor.FormCreate();
        editor.SetTypeViewsEnabled(true);
        for (zuk::MapView view : {zuk::MapView::Numbers, zuk::MapView::Silages, zuk::MapView::Types,
                                  zuk::MapView::Grads, zuk::MapView::Rc}) {
            editor.ShowView(view);
            for (int row = 0; row < zuk::kMapGridRows; ++row)
                for (int column = 0; column < zuk::kMapGridColumns; ++column)
                    fuzz::Consume(double(editor.Cell(row, column).size()));
            // A cell the input chooses: stepped (types, gradations) or typed into.
            const int row = 1 + (size > 0 ? data[0] : 0) % zuk::kMapRecords;
            const int column = 1 + (size > 1 ? data[1] : 0) % (zuk::kMapGridColumns - 1);
            editor.MapGridSelectCell(row, column);
            if (editor.Editable()) {
                editor.MapGridSetEditText(row, column, QString::number(size % 1100));
                editor.MapGridKeyPress(QLatin1Char('\r'));
            } else {
                editor.MapGridKeyPress(QLatin1Char(' '));
            }
            fuzz::Consume(double(editor.Cell(row, column).size()));
        }
    }

    // The controllers of the map's records, each of a model that takes its channels from
    // the map (or the old frame, which the simulator speaks).
    constexpr uint8_t kModels[] = {zuk::kModelN1, zuk::kModelN1_40, zuk::kModelN3,
                                   zuk::kModelThermocouple, zuk::kModelOldFrame};
    for (int address = 1; address <= zuk::kMapRecords && ctx.devices.count < zuk::kMaxDevices;
         ++address) {
        const zuk::ZukMapRecord* rec = ctx.map.record(address);
        if (!rec || rec->flag == 0xFF || rec->count == 0)
            continue;
        const int i = ctx.devices.count;
        ctx.devices.add(uint8_t(address), 1);
        ctx.devices.devices[i].model = kModels[address % std::size(kModels)];
    }
    if (ctx.devices.count == 0) {
        const zuk::LinkStartupSettings settings =
            zuk::LoadLinkSettings(fuzz::DemoFolder() + QStringLiteral("/Norvell.ini"));
        zuk::ApplyDeviceList(ctx.devices, settings.devices);
    }
    zuk::LoadSuspensionLevels(plantData, ctx.levels);
    ctx.now = [] { return 46000.5; };
    ctx.simulator.enabled = true;
    // The simulator speaks only the old frame: the other models' requests fail at once,
    // with no waits for the line's noise and no second attempts.
    ctx.settings.requestCount = 1;
    ctx.settings.waitTimeout = 1;
    ctx.settings.measureWait = 0;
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
