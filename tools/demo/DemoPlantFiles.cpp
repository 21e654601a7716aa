/*
 * Writes a complete demo plant into a folder: the settings file, the SILAGES and LAVALIER tables,
 * the controller map, the colour legend, the map labels, the report groups and the pictures. Each
 * step reports failure by throwing, either WriteFailure through Require or DbfError from the table
 * layer. WriteDemoPlant catches both and returns the message, or an empty string on success. The
 * steps run in a fixed order and the first failure stops the rest, leaving the files already
 * written in place. The settings file is written in two passes: first a skeleton of comments and
 * empty sections, then the keys through IniFile.
 */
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
#include "utils/AdminPassword.h"
#include "utils/DbfWriter.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/PlantTables.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <stdexcept>

namespace demo {

namespace {

// Every LAVALIER row carries exactly this many sensor flags and this many values, whatever the
// object's level count.
constexpr int kMaxLevels = 20;

// A failure of one step; WriteDemoPlant turns it into its result text.
struct WriteFailure : std::runtime_error
{
    // The message travels as UTF-8 through toStdString and is decoded again with fromStdString in
    // WriteDemoPlant, so Cyrillic paths keep their letters.
    explicit WriteFailure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

void Require(bool ok, const QString& what)
{
    if (!ok)
        throw WriteFailure(what);
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
    // untouched. The && chain stops at the first failing call.
    QSaveFile file(path);
    Require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit(),
            QStringLiteral("cannot write ") + path);
}

QString JoinNumbers(const QList<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts.append(QString::number(n));
    // The numbers are joined with semicolons; the devices 1 to 4 give "1;2;3;4".
    return parts.join(u';');
}

// --- settings ------------------------------------------------------------------------

// The file's comments come first; the keys are then written into their sections.
QString SettingsSkeleton()
{
    QString devices;
    // Each device gets one comment line with its address and the controller it stands for. These
    // lines come last in the skeleton, just before the [Devices] header.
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

// Writes keys into the settings file and remembers whether every write went through.
class SettingsWriter
{
public:
    explicit SettingsWriter(const QString& path) : ini_(path) {}

    void Integer(const char* section, const QString& key, int value)
    {
        // The write comes before && so that it runs even after an earlier failure: every key is
        // attempted, and a single failure keeps Ok() false.
        ok_ = ini_.WriteInteger(QLatin1String(section), key, value) && ok_;
    }
    void Integer(const char* section, const char* key, int value)
    {
        // These overloads take the key through QLatin1String, so they suit ASCII keys only.
        Integer(section, QLatin1String(key), value);
    }
    void Text(const char* section, const QString& key, const QString& value)
    {
        ok_ = ini_.WriteString(QLatin1String(section), key, value) && ok_;
    }
    void Text(const char* section, const char* key, const QString& value)
    {
        Text(section, QLatin1String(key), value);
    }
    void Number(const char* section, const QString& key, double value)
    {
        ok_ = ini_.WriteFloat(QLatin1String(section), key, value) && ok_;
    }
    bool Ok() const { return ok_; }

private:
    platform::IniFile ini_;
    bool ok_ = true;
};

// Workstation and link program alike, then the link program's port, timing and state
// filter, and the alarms.
void WriteGeneral(SettingsWriter& w)
{
    w.Integer("General", "RequPeriod", 15000);
    w.Integer("General", "Speaker_HA", 1);
    w.Integer("General", "Speaker_TA", 1);
    w.Integer("General", "DetalReport", 0);
    w.Integer("General", "COM", 1);
    w.Integer("General", "ReadTimeout", 40);
    w.Integer("General", "OldProtocol", 0);
    w.Integer("General", "FilterCount", 3);
    w.Integer("General", "WaitTimeout", 250);
    w.Integer("General", "RequestCount", 3);

    w.Integer("Alarms", "InterfaceAlarm", 1);
    w.Integer("Alarms", "DeviceAlarm", 1);
}

void WriteMapAndLog(SettingsWriter& w, int frameCount)
{
    w.Integer("FactoryMap", "OverPaint", 0);
    // Keys are numbered from 1 while screens are counted from 0, so three screens give
    // MapScale1..MapScale3, all at the scale that ObjectPixelBounds also uses.
    for (int f = 1; f <= frameCount; ++f)
        w.Number("FactoryMap", QStringLiteral("MapScale%1").arg(f), kMapScale);
    for (int b = 1; b <= frameCount; ++b) {
        // The building number equals the key's number, so SilagesForm1 is 2 and SilagesForm2 and
        // SilagesForm3 are 1.
        w.Integer("FactoryMap", QStringLiteral("SilagesForm%1").arg(b), DemoBuildingForm(b));
        w.Integer("FactoryMap", QStringLiteral("TagLayout%1").arg(b), 0);
    }

    w.Integer("EventsLog", "Capacity", 500);
}

void WriteReports(SettingsWriter& w, const QList<DemoFrame>& frames)
{
    w.Integer("Reports", "TmaxInterval", 60);
    w.Integer("Reports", "TmaxCapacity", 8784);
    w.Integer("Reports", "TlmaxInterval", 60);
    w.Integer("Reports", "TlmaxCapacity", 8784);
    w.Integer("Reports", "Trend1Color", 0x00FF00); // lime
    w.Integer("Reports", "Trend2Color", 0xFF0000); // blue
    w.Integer("Reports", "Trend3Color", 0xFF00FF); // fuchsia

    w.Text("ReportForm", "FactoryTitle", QStringLiteral("Демонстрационный элеватор"));
    w.Integer("ReportForm", "ColoredPrint", 1);
    w.Integer("ReportForm", "LeftMargin", 15);
    w.Integer("ReportForm", "RightMargin", 5);
    w.Integer("ReportForm", "TopMargin", 5);
    w.Integer("ReportForm", "BottomMargin", 10);
    for (int b = 1; b <= frames.size(); ++b) {
        w.Text("ReportForm", QStringLiteral("DeptTitle%1").arg(b), QStringLiteral("ЭЛЕВАТОР"));
        // The key numbers are 1-based and the frame list is 0-based, hence b - 1.
        w.Text("ReportForm", QStringLiteral("BuildTitle%1").arg(b), frames[b - 1].title);
        w.Text("ReportForm", QStringLiteral("Chief%1").arg(b),
               QStringLiteral("Начальник элеватора"));
        w.Integer("ReportForm", QStringLiteral("FirstColHeader%1").arg(b), 0);
    }
}

void WriteSoundsAndDevices(SettingsWriter& w)
{
    // No wave files are shipped: alarms sound through the beeper alone.
    w.Text("Sounds", "HardAlarm", QString());
    w.Text("Sounds", "ThermoAlarm", QString());

    w.Integer("Components", "TminDisplay", 1);
    w.Integer("Components", "TaveDisplay", 1);

    // Addresses and base numbers are listed in DemoDevices order, which is the order used for the
    // simulated suspension numbers as well.
    const QList<DemoDevice> devices = DemoDevices();
    QList<int> addresses, bases;
    for (const DemoDevice& d : devices) {
        addresses.append(d.address);
        bases.append(d.baseNumber);
    }
    w.Integer("Devices", "Count", int(devices.size()));
    w.Text("Devices", "No", JoinNumbers(addresses));
    w.Text("Devices", "BaseTSBNo", JoinNumbers(bases));
    w.Integer("Devices", "SensorAlign", 0);
}

void WriteSettings(const QString& path)
{
    // The skeleton replaces any earlier settings file as a whole, so keys from a previous run do
    // not survive into this one.
    WriteBytes(path, platform::ToCp1251(SettingsSkeleton()));
    const QList<DemoFrame> frames = DemoFrames();
    SettingsWriter w(path);
    WriteGeneral(w);
    WriteMapAndLog(w, int(frames.size()));
    WriteReports(w, frames);
    WriteSoundsAndDevices(w);
    Require(w.Ok(), QStringLiteral("cannot write the settings to ") + path);

    // The password is installed only after all keys are written, into the same file, and fails
    // with its own message.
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
    // Values follow the column order of SilagesTableFields; the suspension count is taken from the
    // length of the object's list.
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
            // The row key is the object slot times 100 plus the suspension's index, so the
            // warehouse in slot 30 gives 3000, 3001 and 3002.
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
        // Every record is cleared first, so addresses without a demo device keep -1 on every
        // channel.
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
    // Recount runs once per record with its own address, after all channel numbers are filled in.
    for (int a = 1; a <= zuk::kMapRecords; ++a)
        image.record(a)->recount(a);
    const zuk::MapSaveResult saved = zuk::SaveZUKMap(image, path, true);
    // The step fails unless the save both succeeded and wrote the file; the map layer's error text
    // is appended.
    Require(saved.ok && saved.written, QStringLiteral("cannot write ") + path + u' ' + saved.error);
}

// --- colour legend -------------------------------------------------------------------

void WriteColorLegend(const QString& folder)
{
    const QString def = folder + u'/' + ws::kColorLegendDefFileName;
    const QString dat = folder + u'/' + ws::kColorLegendFileName;
    // The definition file is written before the load that reads it.
    WriteBytes(def, ws::EncodeColorLegend(ws::InstallationColorLegend()));
    // The earlier legend file is removed before loading, so the load works from the definition
    // just written.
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
    // The ICO format comes from Qt's image writers, and save returns false when it cannot write
    // the file.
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
    // mkpath also creates the Images folder above it.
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
    // Map backgrounds go to the data folder, not to Images, and are numbered from 1: Frame1.bmp is
    // screen 0.
    for (int f = 0; f < DemoFrames().size(); ++f)
        SaveBitmap(DrawFramePicture(f, objects),
                   dataFolder + QStringLiteral("/Frame%1.bmp").arg(f + 1));
}

// The report groups (Friends.dat, 100-byte records): a description of at most 83 bytes
// and zero, then three object slots (-1: none) and 4 unused bytes.
struct DemoGroup
{
    // The text is converted to code page 1251 before it is stored.
    const char* description;
    int slots[3];
};

QByteArray EncodeFriends()
{
    // Slots are object ids from DemoObjects: 0, 3 and 6 are silos 101, 104 and 107, all holding
    // wheat. Slots 12 and 13 are silos 201 and 202, and 24 and 25 are star bins 213 and 214. A -1
    // may stand in any position.
    const DemoGroup groups[] = {
        {"Пшеница, силкорпус 1", {0, 3, 6}},
        {"Силосы 201 и 202", {12, 13, -1}},
        {"Горох: звёздочки 213 и 214", {24, -1, 25}},
    };
    QByteArray bytes;
    for (const DemoGroup& g : groups) {
        QByteArray record(100, '\0');
        // One byte per character in code page 1251, so at most 83 letters fit, and byte 83 stays
        // zero as the terminator.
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
    // Writes the default plant from DemoObjects.
    return WriteDemoPlant(folder, DemoObjects());
}

QString WriteDemoPlant(const QString& folder, const QList<DemoObject>& objects)
{
    try {
        // Tables, labels, groups and map backgrounds go into CommonDB; settings, the controller
        // map, the legend and Images go to the folder itself.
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
        // Errors from the table layer carry their own message text.
        return e.message();
    }
    // An empty result means every step succeeded.
    return {};
}

} // namespace demo
