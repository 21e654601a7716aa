// One full poll cycle of the largest configuration (56 controllers, 12 channels of
// 20 sensors each) on the built-in simulator, data-file writes included, set against
// the time the same exchanges would take on the line at 19 200 baud.

#include "link/engine/PollCycle.h"
#include "link/engine/ZukDataFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr double kBaud = 19200.0;
constexpr double kBitsPerChar = 11.0; // start, 8 data, parity or second stop, stop
constexpr double kFrameGapChars = 3.5;

// Seconds one request and its answer occupy the line, each frame followed by its gap.
double WireSeconds(int requestBytes, int answerBytes)
{
    return (requestBytes + answerBytes + 2 * kFrameGapChars) * kBitsPerChar / kBaud;
}

struct WireCounter : zuk::LinkView
{
    void ExchangeDone(const zuk::ExchangeRecord& r) override
    {
        seconds += WireSeconds(int(r.request.size()), int(r.answer.size()));
        ++exchanges;
    }
    double seconds = 0;
    int exchanges = 0;
};

void BM_FullPollCycleOnSimulator(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(zuk::kDataFileName);
    zuk::CreateDataFile(path);

    zuk::LinkContext ctx;
    WireCounter wire;
    ctx.view = &wire;
    ctx.simulator.enabled = true;
    for (int a = 1; a <= zuk::kMaxDevices; ++a)
        ctx.devices.add(static_cast<uint8_t>(a), 1);
    ctx.levels.levelCount.fill(zuk::kMaxSensors);

    zuk::PollCycle cycle(ctx);
    cycle.setDataFilePath(path);
    cycle.setNotifier({});
    cycle.AutoscanBtnClick(false);
    cycle.Timer1OnTick(); // the first cycle learns the models without asking

    int cycles = 0;
    wire.seconds = 0;
    wire.exchanges = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        cycle.Timer1OnTick();
        ++cycles;
    }
    const double cpuPerCycle = double(std::clock() - cpuStart) / CLOCKS_PER_SEC / cycles;
    const double wirePerCycle = wire.seconds / cycles;
    state.counters["exchanges"] = double(wire.exchanges) / cycles;
    state.counters["cpu_ms"] = cpuPerCycle * 1000.0;
    state.counters["wire_ms"] = wirePerCycle * 1000.0;
    state.counters["cpu_share_of_wire_pct"] = 100.0 * cpuPerCycle / wirePerCycle;
}
BENCHMARK(BM_FullPollCycleOnSimulator)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
