// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) with the programs'
// own writers and the demo plant: report bases and an events log written through their
// tables, dBASE tables, the demo's plant tables, settings and small files, a data file
// from the link program's simulator cycle over the demo plant, controller answers
// recorded from controllers described by their registers, small pictures and track files.
//
//   make-fuzz-seeds <corpus folder>

#include "components/display/TrackFile.h"
#include "components/scada/RBFieldDefs.h"
#include "components/scada/TRBTable.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LinkLineScene.h"
#include "fuzz/WorkstationPollScene.h"
#include "link/engine/LinkSettingsFile.h"
#include "link/engine/PollCycle.h"
#include "link/engine/SuspensionTable.h"
#include "link/engine/ZukDataFile.h"
#include "link/engine/ZukMapFile.h"
#include "peers/ControllerBus.h"
#include "platform/DateTime.h"
#include "platform/DbfTable.h"
#include "utils/ControllerModels.h"
#include "workstation/model/SessionFile.h"
#include "workstation/poll/EquipmentStates.h"
#include "workstation/poll/EventLog.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <limits>

namespace {

// The corpus root, set in main before any Seed; each target gets a subfolder of it.
QDir corpus;

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty seed instead of stopping the run.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Seed(const char* target, const char* name, const QByteArray& bytes)
{
    // The target's folder is made on each call, so it exists before its first seed is written.
    corpus.mkpath(QLatin1String(target));
    fuzz::WriteFile(corpus.filePath(QLatin1String(target) + QLatin1Char('/') + QLatin1String(name)),
                    bytes);
}

QString Demo(const char* name)
{
    return fuzz::DemoFolder() + QLatin1Char('/') + QLatin1String(name);
}

// A report base with a field of every type and `rows` records in a ring of `capacity`.
QByteArray ReportBase(int capacity, int rows)
{
    // FreshFolder empties the folder first, so each call starts from a new table file.
    const QString path = fuzz::FreshFolder(QStringLiteral("seed-rbf")) + QStringLiteral("/R.rbf");
    scada::TRBTable table;
    table.SetFileName(path);
    scada::TRBFieldDefs& defs = table.RBFieldDefs();
    defs.AddField(QStringLiteral("ZMINA"), scada::rfShortInt);
    defs.AddField(QStringLiteral("FLAG"), scada::rfBoolean);
    defs.AddField(QStringLiteral("B"), scada::rfByte);
    defs.AddField(QStringLiteral("W"), scada::rfWord);
    defs.AddField(QStringLiteral("SI"), scada::rfSmallInt);
    defs.AddField(QStringLiteral("I"), scada::rfInteger);
    defs.AddField(QStringLiteral("S001"), scada::rfDouble);
    defs.AddField(QStringLiteral("C001"), scada::rfString, 17);
    table.CreateTable(capacity, 0);
    table.Open();
    for (int r = 0; r < rows; ++r) {
        table.Edit();
        // Field indexes follow the order of AddField: 0 is ZMINA, cycling through 1, 2, 3, and 7
        // is the string field.
        table.SetIntegerValue(0, r % 3 + 1);
        table.SetBoolValue(1, r % 2);
        table.SetIntegerValue(2, r);
        table.SetIntegerValue(3, 1000 + r);
        table.SetIntegerValue(4, -r);
        table.SetIntegerValue(5, 100000 * r);
        if (r % 4 != 3) // one field left null now and then
            table.SetFloatValue(6, 20.5 + r);
        table.SetStringValue(7, QStringLiteral("Пшеница %1").arg(r));
        table.Post();
    }
    table.Close();
    return ReadFile(path);
}

QByteArray EventsLog(int events)
{
    const QString folder = fuzz::FreshFolder(QStringLiteral("seed-log"));
    // The log is closed before its file is read, so the seed holds what Close left on disk.
    ws::EventLog log(6);
    log.Open(folder);
    // Events alternate between the two tags. Every third event (i = 0, 3, 6) has kNoEventValue and
    // the others carry 36.5, so both forms are seeded.
    for (int i = 0; i < events; ++i)
        log.WriteEvent(i % 2 ? ws::EventTag::kTemperatureAlarm : ws::EventTag::kSystem,
                       QStringLiteral("Силос №%1 - Температура выше допустимой !").arg(i),
                       i % 3 ? 36.5 : ws::kNoEventValue, QStringLiteral("°C"));
    log.Close();
    return ReadFile(QDir(folder).filePath(ws::kEventLogFileName));
}

QByteArray SmallDbf()
{
    const QString path = fuzz::FreshFolder(QStringLiteral("seed-dbf")) + QStringLiteral("/T.DBF");
    // Each field is given as name, type letter, width and decimals, covering character, numeric,
    // logical and date fields.
    platform::DbfTable::Create(path, {{QStringLiteral("NO"), 'C', 10, 0},
                                      {QStringLiteral("TMAX"), 'N', 5, 0},
                                      {QStringLiteral("TINC"), 'N', 6, 2},
                                      {QStringLiteral("ON"), 'L', 1, 0},
                                      {QStringLiteral("SINCE"), 'D', 8, 0}});
    platform::DbfTable table = platform::DbfTable::Open(path);
    table.append({QStringLiteral("Силос 1"), 35, 0.25, true, QDate(2024, 2, 1)});
    // The second row has an empty date, and deleteRow(1) runs before the third append, so the seed
    // also covers a deletion.
    table.append({QStringLiteral("2"), -15, 1.5, false, QVariant()});
    table.deleteRow(1);
    table.append({QStringLiteral("3"), 0, 0.0, true, QDate(1999, 12, 31)});
    return ReadFile(path);
}

// zuk_data.dat as the link program's simulator writes it for the demo plant.
QByteArray SimulatedDataFile()
{
    const QDir folder(fuzz::FreshFolder(QStringLiteral("seed-sim")));
    zuk::LinkContext ctx;
    // The context is built from the demo plant: its device list from Norvell.ini, the suspension
    // levels from CommonDB and the device map from ZUK-Map.dat.
    zuk::ApplyDeviceList(ctx.devices, zuk::LoadLinkSettings(Demo("Norvell.ini")).devices);
    zuk::LoadSuspensionLevels(Demo("CommonDB"), ctx.levels);
    zuk::LoadZUKMap(ctx.map, Demo("ZUK-Map.dat"));
    // A fixed clock makes the written data file the same on every run.
    ctx.now = [] { return 45323.375; };
    ctx.simulator.enabled = true;
    const QString path = folder.filePath(QLatin1String(zuk::kDataFileName));
    zuk::CreateDataFile(path);
    zuk::PollCycle cycle(ctx);
    cycle.setDataFilePath(path);
    cycle.setNotifier([] {});
    // The cycle is stopped first so it runs only when asked; the single Timer1OnTick then writes
    // the simulated data into the file.
    cycle.StopBtnClick();
    cycle.Timer1OnTick();
    return ReadFile(path);
}

// The data file with the state files the workstation saves after polling it.
std::vector<QByteArray> PolledFolder(const QByteArray& dataFile)
{
    const QDir folder(fuzz::FreshFolder(QStringLiteral("seed-poll")));
    // The poll runs over a folder that holds the demo tables next to the data file.
    fuzz::CopyDemoTables(folder.path());
    fuzz::WriteFile(folder.filePath(QLatin1String(zuk::kDataFileName)), dataFile);
    fuzz::RunWorkstationPoll(folder.path());
    // The three parts are in the order the other data_file_poll seed also uses: the data file
    // first, then the two state files.
    return {dataFile, ReadFile(folder.filePath(ws::kDeviceStatesFileName)),
            ReadFile(folder.filePath(ws::kTSBStatesFileName))};
}

// The answers of the controllers the fuzz target's cycle expects, recorded in order.
QByteArray ControllerAnswers(bool withFaults)
{
    peers::FakeBus bus;
    // Addresses 4, 7 and 5 match the controllers that the LinkLineScene context expects.
    peers::FakeController& a1 = bus.add(4);
    a1.identifyAs(utils::kModelA1);
    a1.runIndicator = 0xFF;
    std::vector<uint16_t> table(14, 0xFF00);
    table[0] = 0x0010;
    table[1] = 0x0510;
    a1.set(0x004A, table);
    a1.set(0x0100, {peers::Reading(20, 128), peers::Reading(21), peers::Reading(22)});
    a1.set(0x0200, {peers::Reading(1), peers::Reading(2), peers::Reading(3), peers::Reading(4),
                    peers::Reading(5), peers::Reading(6)});
    peers::FakeController& n1 = bus.add(7);
    // withFaults changes only this register of the controller at 7; that is the whole difference
    // between the healthy and faults seeds.
    n1.set(0x0049, {uint16_t(withFaults ? 0x0004 : 0x0000)});
    n1.set(12, {peers::Reading(85), peers::Reading(20, 64), peers::Reading(21), peers::Reading(22),
                peers::Reading(23), peers::Reading(24)});
    peers::FakeController& old = bus.add(5);
    old.silentRegisters = {0x0049};
    old.oldFrame = true;
    old.oldTable = {0, 0xFF, 2};
    old.oldTableStatus = 2;
    old.oldChannels[1] = {10, 11};
    old.oldChannels[3] = {12, 13, 14};

    std::vector<QByteArray> answers;
    const QString path = fuzz::FreshFolder(QStringLiteral("seed-line")) + QStringLiteral("/d.dat");
    // The peer records each request's answer in order, encoded by EncodeAnswer, with an empty part
    // for silence, so the joined parts replay the same dialogue once decoded.
    fuzz::LinkLineScene scene(path, [&](const QByteArray& request) {
        const std::optional<QByteArray> answer = bus.Answer(request);
        answers.push_back(answer ? fuzz::EncodeAnswer(*answer) : QByteArray());
        return answer;
    });
    // Two cycles run, so the recording holds the answers of both, in order.
    scene.RunCycle();
    scene.RunCycle();
    return fuzz::JoinParts(answers);
}

QByteArray Picture(const char* format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 16, (x + y) * 8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format name picks Qt's image writer for the buffer.
    image.save(&buffer, format);
    return bytes;
}

// A track file and the steering of the image that travels it: place, size, speed (a
// double), frames, a second speed, then the places of a short recording.
QByteArray Track(const QList<QPoint>& points, double speed, int frames)
{
    QByteArray steer;
    steer.append(char(5)).append(char(5)).append(char(16)).append(char(16));
    // The double is appended as its raw bytes, in the machine's own byte order.
    steer.append(reinterpret_cast<const char*>(&speed), sizeof speed);
    // The frame count spans two bytes, the first capped at 255 and the second holding the excess:
    // 120 frames give 120 and 0, and 300 give 255 and 45.
    steer.append(char(qMin(frames, 255))).append(char(qMax(frames - 255, 0)));
    const double slower = speed / 2;
    steer.append(reinterpret_cast<const char*>(&slower), sizeof slower);
    steer.append(char(40)).append(char(30)).append(char(60)).append(char(50));
    // Joined as two parts: the encoded track file, then the steering bytes.
    return fuzz::JoinParts({display::EncodeTrack(points), steer});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds <corpus folder>\n");
        return 2;
    }
    // The application must exist before the writers and QImage run; making it also stops file
    // syncing for the rest of the run.
    fuzz::EnsureApplication();
    corpus = QDir(QString::fromLocal8Bit(argv[1]));
    corpus.mkpath(QStringLiteral("."));

    Seed("report_base", "empty", ReportBase(4, 0));
    Seed("report_base", "three-rows", ReportBase(8, 3));
    // Five records go into a ring of three, so the stored ring has wrapped.
    Seed("report_base", "ring-wrapped", ReportBase(3, 5));

    Seed("event_log", "empty", EventsLog(0));
    Seed("event_log", "four-events", EventsLog(4));
    Seed("event_log", "ring-wrapped", EventsLog(9));

    Seed("dbf_table", "small", SmallDbf());
    Seed("dbf_table", "demo-silages", ReadFile(Demo("CommonDB/SILAGES.DBF")));

    Seed("plant_tables", "demo",
         fuzz::JoinParts(
             {ReadFile(Demo("CommonDB/SILAGES.DBF")), ReadFile(Demo("CommonDB/LAVALIER.DBF"))}));

    // The simulated file is made once and becomes the first part of the polled folder seed.
    const QByteArray simulated = SimulatedDataFile();
    Seed("data_file_poll", "demo-simulated", fuzz::JoinParts(PolledFolder(simulated)));
    // An initial data file image with both state files empty.
    Seed("data_file_poll", "initial", fuzz::JoinParts({zuk::InitialDataFileImage(), {}, {}}));

    Seed("controller_answers", "healthy", ControllerAnswers(false));
    Seed("controller_answers", "faults", ControllerAnswers(true));

    Seed("settings_file", "demo", ReadFile(Demo("Norvell.ini")));
    Seed("settings_file", "all-keys",
         ReadFile(QStringLiteral(ZUK_SOURCE_DIR "/tests/fixtures/workstation/"
                                                "NorvellAllKeys.ini")));

    Seed("workstation_dat", "demo-map-labels", ReadFile(Demo("CommonDB/MapLabel.dat")));
    Seed("workstation_dat", "demo-color-legend", ReadFile(Demo("ColorLegend.dat")));
    ws::TSessionRecord session;
    session.Shift = 2;
    session.Crew = 3;
    session.LastWork = platform::EncodeDate(2024, 1, 31);
    session.Running = 1;
    // The session record is encoded directly, not read back from a file.
    Seed("workstation_dat", "session", ws::EncodeSessionRecord(session));

    Seed("zuk_map", "demo", ReadFile(Demo("ZUK-Map.dat")));

    Seed("picture", "small-jpeg", Picture("JPG", {16, 12}));
    Seed("picture", "small-bmp", Picture("BMP", {16, 12}));
    Seed("picture", "small-ico", Picture("ICO", {16, 16}));

    Seed("track_file", "line", Track({{10, 0}, {110, 0}}, 20, 120));
    Seed("track_file", "square-with-repeats",
         Track({{0, 0}, {50, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}}, 200, 300));
    // The far-apart track puts points at the int extremes, so the differences between them exceed
    // the int range, and its speed is 1e12.
    constexpr int kLeast = std::numeric_limits<int>::min();
    constexpr int kMost = std::numeric_limits<int>::max();
    Seed("track_file", "far-apart",
         Track({{kLeast, kLeast}, {kMost, kMost}, {kLeast, 0}}, 1e12, 40));
    // A single point: a track with no segment.
    Seed("track_file", "one-point", Track({{7, 7}}, 20, 10));

    const QByteArray served = ReportBase(8, 3);
    // Both remote_file seeds serve the same report base; the second part is 64 zero bytes in one
    // and a short byte string in the other.
    Seed("remote_file", "faithful", fuzz::JoinParts({served, QByteArray(64, '\0')}));
    Seed("remote_file", "perturbed",
         fuzz::JoinParts({served, QByteArray::fromHex("0000000102100207050003")}));
    std::printf("seeds written to %s\n", argv[1]);
    // Destroyed last, as EndApplication requires, while Qt's global caches still exist.
    fuzz::EndApplication();
    return 0;
}
