// The settings file Norvell.ini as a hand edit may leave it, read by both programs (the
// workstation's settings, the events log's capacity, the link program's ports, timings
// and device list), every key of every section read, then a key written and read back.

#include "fuzz/FuzzSupport.h"
#include "link/engine/DeviceTable.h"
#include "link/engine/LinkSettingsFile.h"
#include "platform/IniFile.h"
#include "workstation/model/WorkstationSettingsFile.h"
#include "workstation/poll/EventLog.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const QString path =
        fuzz::WriteFile(fuzz::FreshFolder(QStringLiteral("ini")) + QStringLiteral("/Norvell.ini"),
                        fuzz::Bytes(data, size));
    platform::IniFile ini(path);
    const ws::WorkstationSettings settings = ws::ReadWorkstationSettings(ini);
    fuzz::Consume(double(settings.EffectiveRequPeriod() + settings.HistoryDepth() +
                         ws::ReadEventLogCapacity(ini)));
    for (const QString& title : settings.BuildTitle)
        fuzz::Consume(title);

    const zuk::LinkStartupSettings link = zuk::LoadLinkSettings(path);
    zuk::DeviceTable devices;
    zuk::ApplyDeviceList(devices, link.devices);
    fuzz::Consume(double(link.startupPollPeriod()));
    fuzz::Consume(link.portName());

    for (const char* section : {"General", "Devices", "Reports", "ReportForm", "FactoryMap"})
        for (const QString& key : ini.ReadSection(QLatin1String(section)))
            fuzz::Consume(ini.ReadString(QLatin1String(section), key, QString()));

    // A write keeps the file a settings file: what was written reads back.
    if (ini.WriteInteger(QStringLiteral("General"), QStringLiteral("RequPeriod"), 15000) &&
        ini.ReadInteger(QStringLiteral("General"), QStringLiteral("RequPeriod"), 0) != 15000)
        std::abort();
    return 0;
}
