// One workstation poll of the largest plant: 1 024 objects, each with one suspension of
// 20 sensors (sensor inputs handed out up to 9 999, as the plant loader does): read
// zuk_data.dat, update the three data buses, evaluate every object. Measured with the
// bus histories fresh and full (eight hours of polls), then the peak memory; with
// --corrections every sensor has a correction of its own; --objects N takes the first N
// objects only.
//
// The same run also measures the floor of a poll: zuk_data.dat read into the sensor
// buffer and one point added to every bus history, nothing else. With full histories it
// prints the plain poll and the poll that writes the object and level report rows as
// ratios to that floor (medians of rounds that take turns, so that the machine's load
// falls on all three alike), and beside them the plain floor: the same reading of the
// data file with one 16-bit value put into flat rings, one per history.

#include "bench/BenchDataFile.h"
#include "link/engine/ZukDataFile.h"
#include "platform/DateTime.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/PollCore.h"
#include "workstation/poll/SharedDataFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// --corrections: every sensor gets a correction in tenths of a degree (-0.4 .. +0.4), as
// the properties panel enters them, which moves its readings off the 1/256 grid.
bool withCorrections = false;
// --objects N: a smaller plant of the same kind (the first N objects), to see how the poll
// grows with the plant.
int objectCount = ws::kSilageSlotCount;

struct LargestPlant
{
    LargestPlant()
    {
        for (int k = 0; k < objectCount; ++k) {
            ws::TSilageDeclare d;
            d.ID = k;
            d.NO = QString::number(k + 1);
            d.GROUP = QStringLiteral("Силос");
            d.TSBCOUNT = 1;
            d.TMIN = -15;
            d.TMAX = 35;
            d.TINC = 0.25;
            model.Adopt(std::make_unique<ws::PlantObject>(model, d));
            ws::TTSBRecord* r = model.SilageSlots[k]->GetTSB(0);
            model.ForgetRecord(r);
            r->Number = k;
            r->Count = 20;
            model.TSBSlots[k] = r;
            for (int j = 0; j < 20; ++j) {
                r->Enabled[j] = 1;
                if (withCorrections)
                    r->MT[j] = 0.1 * ((k + j) % 9 - 4);
                r->Input[j] = model.SensorInputCount < ws::kMaxSensorInput
                                  ? int16_t(++model.SensorInputCount)
                                  : int16_t(-1);
            }
        }
        path = dir.filePath(zuk::kDataFileName);
        bench::WriteFullDataFile(path, 20, [](int n, int j) { return 10 + (n + j) % 15; });

        // Report rows every fourth tick (one minute of polls): the same rows as the hourly
        // ones, more often, so that the row poll can be timed many times.
        ws::BusSettings settings;
        settings.TmaxInterval = 1;
        settings.TlmaxInterval = 1;
        core = std::make_unique<ws::PollCore>(model, nullptr, settings);
        core->ReportRowWritten = [this](scada::TDataSet*) { rowWritten = true; };
        core->Alarms.ProcessPendingMessages = [] {};
        core->Start(dir.path(), dir.path());
        core->StartPolling();
        // Past DataBus1's fifth update, whose object and level rows are timed apart.
        for (int i = 0; i < 3; ++i)
            core->ZukDataMessage();
        QElapsedTimer rowTimer;
        rowTimer.start();
        core->ZukDataMessage();
        std::printf("poll with the object and level report rows: %lld ms\n",
                    (long long)rowTimer.elapsed());
    }

    void FillHistories()
    {
        display::TGraphHistory* h = core->Buses.DataBus2.GetAnalogHistory(0);
        while (h->Count() < h->MaxDepth())
            core->ZukDataMessage();
    }

    // The floor: what every poll must do at the least.
    void PollFloor()
    {
        ReadSensors();
        const double now = platform::Now();
        core->Buses.DataBus2.AddHistoryPoints(now);
        core->Buses.DataBus3.AddHistoryPoints(now);
    }

    // The plain floor: the same reading of zuk_data.dat, then one 16-bit value into each
    // history's place in flat rings, without the buses' objects.
    void PlainFloor()
    {
        if (plainRings.empty()) {
            plainHistories = core->Buses.DataBus2.GetAnalogInpsCount() +
                             core->Buses.DataBus3.GetAnalogInpsCount();
            plainDepth = core->Buses.DataBus2.GetAnalogHistory(0)->MaxDepth();
            plainRings.assign(size_t(plainHistories) * size_t(plainDepth), 0);
        }
        ReadSensors();
        const size_t sensors = model.SensorRaw.size();
        int16_t* column = plainRings.data() + size_t(plainHead);
        for (int h = 0; h < plainHistories; ++h)
            column[size_t(h) * size_t(plainDepth)] = model.SensorRaw[size_t(h) % sensors];
        plainHead = plainHead + 1 == plainDepth ? 0 : plainHead + 1;
    }

    void ReadSensors()
    {
        std::fill(model.SensorRaw.begin(), model.SensorRaw.end(), ws::kSensorNoData);
        reader.Read(path);
        for (int i = 0; i < reader.RecordCount(); ++i) {
            const ws::TTSBDataRecord d = reader.Record(i);
            if (d.number < 0 || d.number >= ws::kTSBSlotCount)
                continue;
            const ws::TTSBRecord* r = model.TSBSlots[size_t(d.number)];
            if (!r)
                continue;
            for (int j = 0; j < std::min<int>(r->Count, ws::kDataRecordSensors); ++j) {
                const int input = r->Input[size_t(j)];
                if (!r->Enabled[size_t(j)] || d.status[size_t(j)] != 0 || input < 1)
                    continue;
                const int fraction = d.fraction[size_t(j)] ? d.fraction[size_t(j)] : 1;
                model.SensorRaw[size_t(input)] =
                    int16_t(uint16_t(d.whole[size_t(j)] * 256 + fraction));
            }
        }
    }

    QTemporaryDir dir;
    QString path;
    ws::PlantModel model;
    std::unique_ptr<ws::PollCore> core;
    ws::SharedDataFileReader reader;
    bool rowWritten = false;
    std::vector<int16_t> plainRings; // history h's ring at h * plainDepth
    int plainHistories = 0;
    int plainDepth = 0;
    int plainHead = 0;
};

LargestPlant& Plant()
{
    static LargestPlant plant;
    return plant;
}

void BM_WorkstationPoll(benchmark::State& state)
{
    LargestPlant& plant = Plant();
    for (auto _ : state)
        plant.core->ZukDataMessage();
    state.counters["objects"] = objectCount;
    state.counters["histories_full"] = plant.core->Buses.DataBus2.GetAnalogHistory(0)->Count() ==
                                       plant.core->Buses.DataBus2.GetAnalogHistory(0)->MaxDepth();
}

// The same after eight hours of polls: every history is at its depth.
void BM_WorkstationPollFullHistories(benchmark::State& state)
{
    LargestPlant& plant = Plant();
    plant.FillHistories();
    for (auto _ : state)
        plant.core->ZukDataMessage();
}

// The floor of a poll with full histories.
void BM_PollFloor(benchmark::State& state)
{
    LargestPlant& plant = Plant();
    plant.FillHistories();
    for (auto _ : state)
        plant.PollFloor();
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Polls come 15 s apart, when other work has long had the caches: before each timed
// piece the core's own caches are filled with something else, so that no piece runs warm
// from the one before it.
void ClearCaches()
{
    static std::vector<char> other(16 << 20);
    static char round = 0;
    ++round;
    for (size_t i = 0; i < other.size(); i += 64)
        other[i] = round;
    benchmark::DoNotOptimize(other.data());
}

// Rounds of: the floor, a plain poll (the data-ready message) and poll ticks up to and
// including the next one that writes report rows. Medians of thread CPU time.
void PrintRatios()
{
    LargestPlant& plant = Plant();
    plant.FillHistories();
    std::vector<double> plain, floor, poll, rowPoll;
    for (int round = 0; round < 60; ++round) {
        ClearCaches();
        double t = ThreadCpuMs();
        plant.PlainFloor();
        plain.push_back(ThreadCpuMs() - t);
        ClearCaches();
        t = ThreadCpuMs();
        plant.PollFloor();
        floor.push_back(ThreadCpuMs() - t);
        ClearCaches();
        t = ThreadCpuMs();
        plant.core->ZukDataMessage();
        poll.push_back(ThreadCpuMs() - t);
        for (int tick = 0; tick < 8; ++tick) {
            plant.rowWritten = false;
            ClearCaches();
            t = ThreadCpuMs();
            plant.core->DataBusTimerTimer();
            const double ms = ThreadCpuMs() - t;
            if (plant.rowWritten) {
                rowPoll.push_back(ms);
                break;
            }
        }
    }
    const double f = Median(floor);
    std::printf("full histories, medians of %zu rounds (thread CPU time):\n", floor.size());
    std::printf("  poll floor (read zuk_data.dat, one point to every history): %.3f ms\n", f);
    const double p = Median(plain);
    std::printf("  plain floor (the same reading, one 16-bit value into flat rings): %.3f ms; "
                "floor %.2f x, poll %.2f x the plain floor\n",
                p, f / p, Median(poll) / p);
    std::printf("  poll: %.3f ms = %.2f x floor (goal at most 3)\n", Median(poll),
                Median(poll) / f);
    std::printf("  poll with the object and level report rows: %.3f ms = %.2f x floor (goal at "
                "most 6)\n",
                Median(rowPoll), Median(rowPoll) / f);
}

BENCHMARK(BM_WorkstationPoll)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WorkstationPollFullHistories)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PollFloor)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Our own options out of the way of the benchmark library's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--corrections")
            withCorrections = true;
        else if (arg == "--objects" && i + 1 < argc)
            objectCount = std::clamp(std::atoi(argv[++i]), 1, int(ws::kSilageSlotCount));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    std::printf("%d objects\n", objectCount);
    if (withCorrections)
        std::printf("corrections on every sensor\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (ru_maxrss): %.1f MiB\n", usage.ru_maxrss / 1024.0);
    PrintRatios();
    return 0;
}
