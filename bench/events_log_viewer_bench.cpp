// An alarm storm with the events-log viewer open: 50 link-loss events posted into a log of
// 100 000 events, with the viewer shown and with it closed. The log lives on the disk, as
// the workstation's does (every post is synced); it is filled once on a RAM disk through
// the same writer and copied there, so that the filling does not wait for 200 000 syncs.
//
// Prints the medians of rounds that take turns (closed, then open) and their ratios, in
// wall time and in the GUI thread's CPU time; the goal is at most 3. The wall time also
// holds the waits for the disk's syncs, which a shared machine's other work makes uneven;
// the CPU time is what the GUI thread itself spends. ZUK_BENCH_ROUNDS sets the number of
// rounds (default 15).

#include "workstation/poll/EventLog.h"
#include "workstation/ui/EventsLogForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kLogSize = 100000;
constexpr int kStorm = 50;

// A RAM disk for the filling when the machine has one, else the usual temporary folder.
QString FillFolderBase()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/")
                                                     : QDir::tempPath() + QLatin1Char('/');
}

struct FullLog
{
    FullLog()
    {
        {
            QTemporaryDir fill(FillFolderBase() + QStringLiteral("zuk-bench-XXXXXX"));
            ws::EventLog filler(kLogSize);
            filler.Open(fill.path());
            for (int i = 0; i < kLogSize; ++i)
                filler.WriteEvent(i % 3 ? 'A' : 'T',
                                  QStringLiteral("Силос %1 - Температура выше допустимой !  "
                                                 "Max. на уровне %2")
                                      .arg(i % 1024 + 1)
                                      .arg(i % 20 + 1),
                                  36.5, QStringLiteral("Tmax = 35 °C"));
            const QString source = filler.FileName();
            filler.Close();
            QFile::copy(source, QDir(dir.path()).filePath(ws::kEventLogFileName));
        }
        log.Open(dir.path());
        viewer = std::make_unique<ws::TEventsLogForm>(&log.Table());
    }

    // 50 link losses, as one poll meets them, and whatever they left for the event loop.
    void Storm()
    {
        for (int i = 0; i < kStorm; ++i)
            log.WriteEvent('A', QStringLiteral("Потеря связи с ЗУК № %1").arg(i + 1),
                           ws::kNoEventValue, QStringLiteral("Линия связи 1"));
        QCoreApplication::processEvents();
    }

    void Show()
    {
        viewer->show();
        // The viewer has read the whole log (at once or in the background).
        QElapsedTimer waited;
        waited.start();
        while (viewer->Model()->rowCount() != kLogSize && waited.elapsed() < 600000) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        QCoreApplication::processEvents();
    }

    void Hide()
    {
        viewer->hide();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    ws::EventLog log{kLogSize};
    std::unique_ptr<ws::TEventsLogForm> viewer;
};

FullLog& Log()
{
    static FullLog log;
    return log;
}

void BM_FiftyEventsViewerClosed(benchmark::State& state)
{
    FullLog& log = Log();
    log.Hide();
    for (auto _ : state)
        log.Storm();
}

void BM_FiftyEventsViewerOpen(benchmark::State& state)
{
    FullLog& log = Log();
    log.Show();
    for (auto _ : state)
        log.Storm();
    log.Hide();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void PrintRatio()
{
    FullLog& log = Log();
    const int rounds = qEnvironmentVariableIntValue("ZUK_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("ZUK_BENCH_ROUNDS")
                           : 15;
    std::vector<double> closedWall, openWall, closedCpu, openCpu;
    QElapsedTimer timer;
    const auto measure = [&](std::vector<double>& wall, std::vector<double>& cpu) {
        const double cpuStart = ThreadCpuMs();
        timer.start();
        log.Storm();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(ThreadCpuMs() - cpuStart);
    };
    for (int round = 0; round < rounds; ++round) {
        log.Hide();
        measure(closedWall, closedCpu);
        log.Show();
        measure(openWall, openCpu);
    }
    log.Hide();
    const double cw = Median(closedWall), ow = Median(openWall);
    const double cc = Median(closedCpu), oc = Median(openCpu);
    std::printf("%d events into a log of %d, medians of %d rounds:\n", kStorm, kLogSize, rounds);
    std::printf("  viewer closed: %.1f ms wall, %.1f ms CPU of the GUI thread\n", cw, cc);
    std::printf("  viewer open:   %.1f ms wall, %.1f ms CPU of the GUI thread\n", ow, oc);
    std::printf("  open / closed: %.2f x wall, %.2f x CPU (goal at most 3)\n", ow / cw, oc / cc);
}

BENCHMARK(BM_FiftyEventsViewerClosed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FiftyEventsViewerOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio();
    return 0;
}
