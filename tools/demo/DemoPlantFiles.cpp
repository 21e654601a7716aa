#include "tools/demo/DemoPlantFiles.h"

#include "link/engine/ZukMapFile.h"
#include "platform/Cp1251.h"
#include "platform/DbfTable.h"
#include "platform/IniFile.h"
#include "tools/demo/BmpRle8.h"
#include "tools/demo/DemoMapLabels.h"
#include "tools/demo/DemoPictures.h"
#include "tools/demo/DemoPlant.h"
#include "tools/demo/DemoSchemes.h"
#include "utils/DbfWriter.h"
#include "utils/ui/AdminPassword.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/PlantTables.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <stdexcept>

namespace demo {

namespace {

constexpr int kMaxLevels = 20;

// A failure of one step; WriteDemoPlant turns it into its result text.
struct WriteFailure : std::runtime_error
{
    explicit WriteFailure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

void Require(bool ok, const QString& what)
{
    if (!ok)
        throw WriteFailure(what);
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    Require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit(),
            QStringLiteral("cannot write ") + path);
}

QString JoinNumbers(const QList<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts.append(QString::number(n));
    return parts.join(u';');
}

// --- settings ------------------------------------------------------------------------

// The file's comments come first; the keys are then written into their sections.
QString SettingsSkeleton()
{
    QString devices;
    for (const DemoDevice& d : DemoDevices())
        devices += QStringLiteral("; адрес %1: %2\r\n").arg(d.address).arg(d.standsFor);
    return QStringLiteral(
               "; Установки демонстрационного предприятия \"Зерноскоп\".\r\n"
               "; Пароль администратора демонстрации: demo (в файле хранится только его хэш).\r\n"
               "\r\n[General]\r\n\r\n[Alarms]\r\n\r\n[FactoryMap]\r\n\r\n[EventsLog]\r\n"
               "\r\n[Reports]\r\n\r\n[ReportForm]\r\n\r\n[Sounds]\r\n\r\n[Components]\r\n"
               "\r\n; Контроллеры на линии (опрашиваются в этом порядке). Имитатор программы\r\n"
               "; связи отвечает за каждый как контроллер старого кадра; в жизни это:\r\n") +
           devices + QStringLiteral("[Devices]\r\n");
}

void WriteSettings(const QString& path)
{
    WriteBytes(path, platform::ToCp1251(SettingsSkeleton()));
    platform::IniFile ini(path);
    bool ok = true;
    auto integer = [&](const char* section, const QString& key, int value) {
        ok = ini.WriteInteger(QLatin1String(section), key, value) && ok;
    };
    auto text = [&](const char* section, const QString& key, const QString& value) {
        ok = ini.WriteString(QLatin1String(section), key, value) && ok;
    };
    auto number = [&](const char* section, const QString& key, double value) {
        ok = ini.WriteFloat(QLatin1String(section), key, value) && ok;
    };
    auto s = [](const char* key) { return QLatin1String(key); };

    // Workstation and link program alike.
    integer("General", s("RequPeriod"), 15000);
    integer("General", s("Speaker_HA"), 1);
    integer("General", s("Speaker_TA"), 1);
    integer("General", s("DetalReport"), 0);
    // Link program: port, timing and the state filter.
    integer("General", s("COM"), 1);
    integer("General", s("ReadTimeout"), 40);
    integer("General", s("OldProtocol"), 0);
    integer("General", s("FilterCount"), 3);
    integer("General", s("WaitTimeout"), 250);
    integer("General", s("RequestCount"), 3);

    integer("Alarms", s("InterfaceAlarm"), 1);
    integer("Alarms", s("DeviceAlarm"), 1);

    const QList<DemoFrame> frames = DemoFrames();
    integer("FactoryMap", s("OverPaint"), 0);
    for (int f = 1; f <= frames.size(); ++f)
        number("FactoryMap", QStringLiteral("MapScale%1").arg(f), kMapScale);
    for (int b = 1; b <= frames.size(); ++b) {
        integer("FactoryMap", QStringLiteral("SilagesForm%1").arg(b), DemoBuildingForm(b));
        integer("FactoryMap", QStringLiteral("TagLayout%1").arg(b), 0);
    }

    integer("EventsLog", s("Capacity"), 500);

    integer("Reports", s("TmaxInterval"), 60);
    integer("Reports", s("TmaxCapacity"), 8784);
    integer("Reports", s("TlmaxInterval"), 60);
    integer("Reports", s("TlmaxCapacity"), 8784);
    integer("Reports", s("Trend1Color"), 0x00FF00); // lime
    integer("Reports", s("Trend2Color"), 0xFF0000); // blue
    integer("Reports", s("Trend3Color"), 0xFF00FF); // fuchsia

    text("ReportForm", s("FactoryTitle"), QStringLiteral("Демонстрационный элеватор"));
    integer("ReportForm", s("ColoredPrint"), 1);
    integer("ReportForm", s("LeftMargin"), 15);
    integer("ReportForm", s("RightMargin"), 5);
    integer("ReportForm", s("TopMargin"), 5);
    integer("ReportForm", s("BottomMargin"), 10);
    for (int b = 1; b <= frames.size(); ++b) {
        text("ReportForm", QStringLiteral("DeptTitle%1").arg(b), QStringLiteral("ЭЛЕВАТОР"));
        text("ReportForm", QStringLiteral("BuildTitle%1").arg(b), frames[b - 1].title);
        text("ReportForm", QStringLiteral("Chief%1").arg(b), QStringLiteral("Начальник элеватора"));
        integer("ReportForm", QStringLiteral("FirstColHeader%1").arg(b), 0);
    }

    // No wave files are shipped: alarms sound through the beeper alone.
    text("Sounds", s("HardAlarm"), QString());
    text("Sounds", s("ThermoAlarm"), QString());

    integer("Components", s("TminDisplay"), 1);
    integer("Components", s("TaveDisplay"), 1);

    const QList<DemoDevice> devices = DemoDevices();
    QList<int> addresses, bases;
    for (const DemoDevice& d : devices) {
        addresses.append(d.address);
        bases.append(d.baseNumber);
    }
    integer("Devices", s("Count"), int(devices.size()));
    text("Devices", s("No"), JoinNumbers(addresses));
    text("Devices", s("BaseTSBNo"), JoinNumbers(bases));
    integer("Devices", s("SensorAlign"), 0);
    Require(ok, QStringLiteral("cannot write the settings to ") + path);

    Require(utils::InstallAdminPassword(path, kDemoAdminPassword),
            QStringLiteral("cannot install the administrator password in ") + path);
}

// --- plant tables --------------------------------------------------------------------

platform::DbfTable NewTable(const QString& path, const utils::DbfFieldList& fields)
{
    QFile::remove(path); // no backup copy of an earlier demo table
    return platform::DbfTable::Open(utils::CreateDBFFile(path, fields));
}

void WriteSilages(const QString& path, const QList<DemoObject>& objects)
{
    platform::DbfTable table = NewTable(path, ws::SilagesTableFields());
    for (const DemoObject& o : objects)
        table.append(
            {o.id,         o.number, 0,       o.group, o.culture,  o.grainClass,
             o.label,      o.build,  o.frame, o.form,  o.capacity, int(o.suspensions.size()),
             o.levelCount, o.tmin,   o.tmax,  o.tdec,  o.tinc,     o.xc,
             o.yc,         o.sizeL,  o.sizeW});
}

void WriteLavalier(const QString& path, const QList<DemoObject>& objects)
{
    platform::DbfTable table = NewTable(path, ws::LavalierTableFields());
    for (const DemoObject& o : objects) {
        for (int i = 0; i < o.suspensions.size(); ++i) {
            QVariantList row{o.id * 100 + i, o.suspensions[i], o.levelCount, 0};
            for (int j = 0; j < kMaxLevels; ++j)
                row.append(j < o.levelCount);
            for (int j = 0; j < kMaxLevels; ++j)
                row.append(0.0);
            table.append(row);
        }
    }
}

// --- device map ----------------------------------------------------------------------

void WriteZukMap(const QString& path)
{
    zuk::ZukMapImage image;
    for (int a = 1; a <= zuk::kMapRecords; ++a) {
        zuk::ZukMapRecord& r = *image.record(a);
        r.numbers.fill(-1);
        r.rc.fill(zuk::kDefaultRc);
    }
    // The same channels as the controllers report them, for the models that take their
    // channels from the map rather than from their own table.
    for (const DemoDevice& d : DemoDevices()) {
        zuk::ZukMapRecord& r = *image.record(d.address);
        for (int k = 0; k < kChannelsPerDevice; ++k)
            r.numbers[k] = int16_t(SimulatedSuspensionNumber(d, k));
    }
    for (int a = 1; a <= zuk::kMapRecords; ++a)
        image.record(a)->recount(a);
    const zuk::MapSaveResult saved = zuk::SaveZUKMap(image, path, true);
    Require(saved.ok && saved.written, QStringLiteral("cannot write ") + path + u' ' + saved.error);
}

// --- colour legend -------------------------------------------------------------------

void WriteColorLegend(const QString& folder)
{
    const QString def = folder + u'/' + ws::ColorLegendDefFileName;
    const QString dat = folder + u'/' + ws::ColorLegendFileName;
    WriteBytes(def, ws::EncodeColorLegend(ws::InstallationColorLegend()));
    QFile::remove(dat);
    // The legend in use: the workstation's default legend (the installation colours on
    // the default bounds), as its editor saves it.
    ws::TColorLegend legend;
    ws::LoadColorLegend(legend, dat, def);
    Require(ws::SaveColorLegend(legend, dat), QStringLiteral("cannot write ") + dat);
}

// --- pictures ------------------------------------------------------------------------

void SaveIcon(const QImage& image, const QString& path)
{
    Require(image.save(path, "ICO"), QStringLiteral("cannot write ") + path);
}

void SaveBitmap(const QImage& image, const QString& path)
{
    WriteBytes(path, EncodeBmpRle8(image));
}

void WritePictures(const QString& folder, const QString& dataFolder,
                   const QList<DemoObject>& objects)
{
    const QString images = folder + QStringLiteral("/Images");
    const QString pictograms = images + QStringLiteral("/Пиктограммы");
    Require(QDir().mkpath(pictograms), QStringLiteral("cannot make ") + pictograms);
    SaveBitmap(DrawLogo(), images + QStringLiteral("/Logo.bmp"));
    SaveBitmap(DrawRatePictogram(true), pictograms + QStringLiteral("/CriticalIncr.bmp"));
    SaveBitmap(DrawRatePictogram(false), pictograms + QStringLiteral("/CriticalDecr.bmp"));
    SaveIcon(DrawConnectionIcon(false), pictograms + QStringLiteral("/ConnNorm.ico"));
    SaveIcon(DrawConnectionIcon(true), pictograms + QStringLiteral("/ConnAlrm.ico"));
    const QString schemes = images + QStringLiteral("/LRSchems");
    Require(QDir().mkpath(schemes), QStringLiteral("cannot make ") + schemes);
    for (const DemoScheme& scheme : DemoSchemes())
        SaveBitmap(DrawSchemePicture(scheme), schemes + u'/' + scheme.FileName);
    for (int f = 0; f < DemoFrames().size(); ++f)
        SaveBitmap(DrawFramePicture(f, objects),
                   dataFolder + QStringLiteral("/Frame%1.bmp").arg(f + 1));
}

// The report groups (Friends.dat, 100-byte records): a description of at most 83 bytes
// and zero, then three object slots (-1: none) and 4 unused bytes.
struct DemoGroup
{
    const char* description;
    int slots[3];
};

QByteArray EncodeFriends()
{
    const DemoGroup groups[] = {
        {"Пшеница, силкорпус 1", {0, 3, 6}},
        {"Силосы 201 и 202", {12, 13, -1}},
        {"Горох: звёздочки 213 и 214", {24, -1, 25}},
    };
    QByteArray bytes;
    for (const DemoGroup& g : groups) {
        QByteArray record(100, '\0');
        const QByteArray text = platform::ToCp1251(QString::fromUtf8(g.description)).left(83);
        record.replace(0, text.size(), text);
        for (int t = 0; t < 3; ++t)
            qToLittleEndian<qint32>(g.slots[t], record.data() + 84 + 4 * t);
        bytes += record;
    }
    return bytes;
}

} // namespace

QString WriteDemoPlant(const QString& folder)
{
    return WriteDemoPlant(folder, DemoObjects());
}

QString WriteDemoPlant(const QString& folder, const QList<DemoObject>& objects)
{
    try {
        const QString data = folder + QStringLiteral("/CommonDB");
        Require(QDir().mkpath(data), QStringLiteral("cannot make ") + data);
        WriteSettings(folder + QStringLiteral("/Norvell.ini"));
        WriteSilages(data + QStringLiteral("/SILAGES.DBF"), objects);
        WriteLavalier(data + QStringLiteral("/LAVALIER.DBF"), objects);
        WriteZukMap(folder + u'/' + QLatin1String(zuk::kMapFileName));
        WriteColorLegend(folder);
        WriteBytes(data + QStringLiteral("/MapLabel.dat"), EncodeMapLabels(DemoMapLabels(objects)));
        WriteBytes(data + QStringLiteral("/Friends.dat"), EncodeFriends());
        WritePictures(folder, data, objects);
    } catch (const WriteFailure& e) {
        return QString::fromStdString(e.what());
    } catch (const platform::DbfError& e) {
        return e.message();
    }
    return {};
}

} // namespace demo
