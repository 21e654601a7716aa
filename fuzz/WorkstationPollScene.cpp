/*
 * Runs the workstation's poll path over a data folder on a fixed, manually advanced clock.
 * RunWorkstationPoll installs a ManualClock as the default clock and restores it on exit, loads
 * the plant tables, opens the events log, starts the poll core and stops its timer. It then drives
 * three polls itself, each moving the clock 30 s, and takes every object's read-outs after each
 * poll before stopping the core. CopyDemoTables supplies the two plant tables from the demo folder
 * for targets that fuzz other files.
 */
#include "fuzz/WorkstationPollScene.h"

#include "fuzz/FuzzSupport.h"
#include "platform/DateTime.h"
#include "utils/ScopeGuard.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"

#include <QDir>
#include <QFile>

namespace fuzz {

QString DemoFolder()
{
    return QStringLiteral(ZUK_SOURCE_DIR "/demo");
}

void CopyDemoTables(const QString& folder)
{
    for (const char* name : {"SILAGES.DBF", "LAVALIER.DBF"}) {
        const QString to = QDir(folder).filePath(QLatin1String(name));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(to);
        QFile::copy(DemoFolder() + QStringLiteral("/CommonDB/") + QLatin1String(name), to);
        // Owner read and write is set so the copy stays writable whatever permissions the source
        // had.
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

namespace {

void TakeReadouts(const ws::PlantModel& model)
{
    for (ws::PlantObject* object : model.SilageSlots) {
        if (!object)
            continue;
        object->UpdateReadings();
        Consume(object->HintText());
        for (int level = 0; level < object->GetLevelCount(); ++level)
            Consume(object->GetLevelMax(level));
        for (int i = 0; i < object->TSBCount(); ++i) {
            Consume(object->GetTSBMax(i));
            // When GetTSB returns null its sensors are skipped, but its maximum is still read.
            if (const ws::TTSBRecord* tsb = object->GetTSB(i))
                for (int j = 0; j < tsb->Count; ++j)
                    Consume(object->SensorValue(i, j));
        }
    }
}

} // namespace

void RunWorkstationPoll(const QString& folder)
{
    platform::ManualClock clock(platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 0, 0, 0));
    platform::SetDefaultClock(&clock);
    // Uninstalls the stack clock on every exit, including DbfError thrown by the loads below.
    utils::ScopeGuard restoreClock([] { platform::SetDefaultClock(nullptr); });

    ws::PlantModel model;
    ws::LoadSilages(model, QDir(folder).filePath(QStringLiteral("SILAGES.DBF")));
    ws::LoadTSBs(model, QDir(folder).filePath(QStringLiteral("LAVALIER.DBF")));
    ws::EventLog log(16);
    log.Open(folder);
    ws::BusSettings settings;
    settings.TmaxInterval = 1;
    settings.TlmaxInterval = 1;
    settings.TmaxCapacity = 8;
    settings.TlmaxCapacity = 8;
    ws::PollCore core(model, &log, settings);
    core.Start(folder, folder);
    core.StartPolling();
    core.DataBusTimer().stop(); // the scene ticks, on its own clock
    for (int poll = 0; poll < 3; ++poll) {
        // Three polls move the clock 90 s in all, from 09:00:00 to 09:01:30.
        clock.advanceMs(30000);
        core.DataBusTimerTimer();
        core.ZukDataMessage();
        TakeReadouts(model);
    }
    core.Stop(folder);
}

} // namespace fuzz
