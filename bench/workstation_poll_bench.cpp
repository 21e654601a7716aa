// One workstation poll of the largest plant: 1 024 objects, each with one suspension of
// 20 sensors (sensor inputs handed out up to 9 999, as the plant loader does): read
// zuk_data.dat, update the three data buses, evaluate every object. Measured with the
// bus histories fresh and full (eight hours of polls), then the peak memory.

#include "link/engine/ZukDataFile.h"
#include "workstation/model/PlantObject.h"
#include "workstation/poll/PollCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

struct LargestPlant
{
    LargestPlant()
    {
        for (int k = 0; k < ws::SilageSlotCount; ++k) {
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
                r->Input[j] = model.SensorInputCount < ws::MaxSensorInput
                                  ? int16_t(++model.SensorInputCount)
                                  : int16_t(-1);
            }
        }
        path = dir.filePath(zuk::kDataFileName);
        zuk::DataFileWriter writer;
        writer.open(path);
        zuk::HeaderImage header;
        header.fill(zuk::StateUnchanged);
        for (int a = 1; a <= 56; ++a)
            header[a] = 0;
        for (int n = 0; n < zuk::kSlotCount; ++n) {
            zuk::TSBDataRecord rec = zuk::TSBDataRecord::Initial();
            rec.number = int16_t(n);
            rec.address = uint8_t(1 + n / 20);
            rec.count = 20;
            rec.state = 0;
            for (int j = 0; j < 20; ++j) {
                rec.status[j] = 0;
                rec.whole[j] = int8_t(10 + (n + j) % 15);
                rec.fraction[j] = uint8_t(j * 11);
            }
            writer.writeRecord(n, rec);
        }
        writer.writeHeader(header);
        writer.close();

        core = std::make_unique<ws::PollCore>(model, nullptr, ws::BusSettings{});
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

    QTemporaryDir dir;
    QString path;
    ws::PlantModel model;
    std::unique_ptr<ws::PollCore> core;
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
    state.counters["objects"] = ws::SilageSlotCount;
    state.counters["histories_full"] = plant.core->Buses.DataBus2.GetAnalogHistory(0)->Count() ==
                                       plant.core->Buses.DataBus2.GetAnalogHistory(0)->MaxDepth();
}

// The same after eight hours of polls: every history is at its depth.
void BM_WorkstationPollFullHistories(benchmark::State& state)
{
    LargestPlant& plant = Plant();
    display::TGraphHistory* h = plant.core->Buses.DataBus2.GetAnalogHistory(0);
    while (h->Count() < h->MaxDepth())
        plant.core->ZukDataMessage();
    for (auto _ : state)
        plant.core->ZukDataMessage();
}

BENCHMARK(BM_WorkstationPoll)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WorkstationPollFullHistories)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (ru_maxrss): %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
