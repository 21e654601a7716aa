// The real workstation's data-ready poll on the largest plant, measured from outside: the
// program NorvellDemo runs as a process (offscreen, its map shown) on a plant of 1 024
// objects with one suspension of 20 sensors each, all on the first screen. This process
// stands in for the link program: it holds the link program's title (so that the
// workstation starts none), writes zuk_data.dat with every object's temperatures moved
// from one colour to another, and posts the data-ready message.
//
// The program's own trace (ZUK_POLL_TRACE, see workstation/ui/PollTrace.h) gives, for each
// message, the main thread's CPU time from receipt until the event loop waits again with
// every paint done, and when that was. Printed beside the in-process poll of
// workstation_poll_bench (goal: the program's main thread within 2 x that poll).
//
// That poll is taken with the bus histories full (eight hours of points), so the program is
// measured twice: young, just started, its histories still growing by a row of memory at
// every poll, and then with its histories full. They are filled the way the program fills
// them, by data-ready polls, each with a new data file and sent as soon as the program has
// painted the one before (one history point a poll; as many polls as the deepest history
// holds, 1 920 at the default poll period). The goal line uses the full-histories figure.
//
// A second case delays every fdatasync and fsync of the program by 20 ms (a shared library
// built here with the system's C compiler and put in with LD_PRELOAD), and prints the
// latency from the posted message to the new colours on screen, on a young program (its
// histories are not filled): goal under 100 ms, except for a poll that meets the hourly
// report rows.
//
// A run takes about 75 s when the plant's report bases are kept from an earlier run
// (--keep; filling the histories is about 20 s of it), plus the time to create them
// (1.66 GB) when not. --program runs another build of NorvellDemo, to compare builds on
// the same machine state.
//
//   workstation_process_bench [--polls N] [--keep FOLDER] [--program FILE]

#include "bench/BenchChildProcess.h"
#include "bench/BenchDataFile.h"
#include "link/engine/ZukDataFile.h"
#include "platform/WindowPresence.h"
#include "tools/demo/DemoPlant.h"
#include "tools/demo/DemoPlantFiles.h"
#include "workstation/model/PollPeriod.h"
#include "workstation/poll/LinkProgramStart.h"
#include "workstation/ui/FactoryMapForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr int kObjects = 1024;
constexpr int kSensors = 20;
// The program's trace ends a message with the line after its paints; a message that
// paints nothing has its one line only, and none follows within this time.
constexpr int kQuietMs = 1100;

double MonotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// 1 024 small silos on the first screen, 40 to a row, each with suspension k.
QList<demo::DemoObject> LargestPlantObjects()
{
    QList<demo::DemoObject> objects;
    for (int k = 0; k < kObjects; ++k) {
        demo::DemoObject o;
        o.id = k;
        o.number = QString::number(k + 1);
        o.group = QStringLiteral("Силос");
        o.culture = QStringLiteral("Пшеница");
        o.build = 1;
        o.frame = 0;
        o.xc = 12 + 19 * (k % 40);
        o.yc = 12 + 21 * (k / 40);
        o.sizeL = o.sizeW = 1;
        o.capacity = 100;
        o.levelCount = kSensors;
        o.tmin = -15;
        o.tmax = 45;
        o.suspensions = {k};
        objects.append(o);
    }
    return objects;
}

// Every sensor of every suspension at about 8 or about 28 degrees, by phase.
bool WriteDataFile(const QString& path, int phase)
{
    return bench::WriteFullDataFile(path, kSensors,
                                    [phase](int n, int j) { return 8 + 20 * phase + (n + j) % 3; });
}

struct TraceLine
{
    double received = 0, idle = 0, wallMs = 0, cpuMs = 0;
    int paints = 0;
};

// Reads the trace lines added since `offset`.
std::vector<TraceLine> NewTraceLines(const QString& path, qint64& offset)
{
    std::vector<TraceLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return lines;
    static const QRegularExpression re(QStringLiteral(
        "received=([0-9.]+) idle=([0-9.]+) wall_ms=([0-9.]+) cpu_ms=([0-9.]+) paints=(\\d+)"));
    // Whole lines only: the program may be writing the next one.
    const QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    for (const QByteArray& line : bytes.left(end).split('\n')) {
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(line));
        if (m.hasMatch())
            lines.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(),
                             m.captured(5).toInt()});
    }
    offset += end;
    return lines;
}

// Lets this process's event loop run (the link title's socket answers meanwhile).
void Wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

struct Sample
{
    double cpuMs, wallMs, latencyMs;
    int paints;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

class WorkstationRun
{
public:
    WorkstationRun(const QString& program, const QString& folder, const QString& runtime,
                   const QString& preload)
        : folder_(folder), trace_(folder + QStringLiteral("/poll-trace.txt"))
    {
        QFile::remove(trace_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZUK_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("ZUK_LOGIN_TIMEOUT_MS"), QStringLiteral("200"));
        env.insert(QStringLiteral("ZUK_LOGO_MS"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZUK_POLL_TRACE"), trace_);
        if (!preload.isEmpty())
            env.insert(QStringLiteral("LD_PRELOAD"), preload);
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(folder);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bench::EndWithThisProcess(process_);
        process_.start(program, {});
    }

    ~WorkstationRun()
    {
        platform::PostWindowMessage(ws::kWorkstationTitle, platform::WM_CLOSE);
        QElapsedTimer timer;
        timer.start();
        while (process_.state() != QProcess::NotRunning && timer.elapsed() < 30000)
            Wait(50);
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // One data-ready message after a new data file; nothing when no line came in time.
    std::optional<Sample> Poll(int timeoutMs)
    {
        phase_ ^= 1;
        WriteDataFile(folder_ + QStringLiteral("/CommonDB/") + QLatin1String(zuk::kDataFileName),
                      phase_);
        const double sent = MonotonicMs();
        platform::PostWindowMessage(ws::kWorkstationTitle, platform::WM_ZUKDATA);
        // The line after the message's paints, or its only line.
        QElapsedTimer timer;
        timer.start();
        std::optional<Sample> last;
        double lastAt = 0;
        while (timer.elapsed() < timeoutMs && process_.state() != QProcess::NotRunning) {
            Wait(2);
            for (const TraceLine& l : NewTraceLines(trace_, offset_))
                if (l.received >= sent) {
                    last = Sample{l.cpuMs, l.wallMs, l.idle - sent, l.paints};
                    lastAt = timer.elapsed();
                    if (l.paints > 0)
                        return last;
                }
            if (last && timer.elapsed() - lastAt > kQuietMs)
                break;
        }
        return last;
    }

    bool Running() const { return process_.state() != QProcess::NotRunning; }

private:
    QString folder_;
    QString trace_;
    QProcess process_;
    qint64 offset_ = 0;
    int phase_ = 0;
};

// Polls until one recolours the map (the program has logged in and shows the plant); the
// first start builds the plant's report bases first.
bool WaitUntilPolling(WorkstationRun& run)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300000 && run.Running()) {
        const std::optional<Sample> s = run.Poll(2000);
        if (s && s->paints > 0)
            return true;
        Wait(500);
    }
    return false;
}

std::vector<Sample> MeasurePolls(WorkstationRun& run, int polls)
{
    // A few polls first, so that the caches and the histories are past their start.
    for (int i = 0; i < 5; ++i) {
        run.Poll(10000);
        Wait(200);
    }
    std::vector<Sample> samples;
    for (int i = 0; i < polls; ++i) {
        if (const std::optional<Sample> s = run.Poll(10000))
            samples.push_back(*s);
        Wait(300);
    }
    return samples;
}

// Posts data-ready polls, each as soon as the one before has been painted, until every bus
// history is full: one point a poll, the deepest history holding the points of eight hours
// at the plant's poll period (the demo plant keeps the default). Returns the polls sent, or
// nothing when one went unanswered.
std::optional<int> FillHistories(WorkstationRun& run)
{
    const int polls = ws::HistoryDepth(ws::kDefaultRequPeriod);
    for (int i = 0; i < polls; ++i) {
        const std::optional<Sample> s = run.Poll(10000);
        if (!s || s->paints == 0)
            return std::nullopt;
    }
    return polls;
}

// The in-process poll of workstation_poll_bench (its median "poll:" line), in ms.
double InProcessPollMs()
{
    QProcess bench;
    bench.setProcessChannelMode(QProcess::MergedChannels);
    bench.start(QStringLiteral(POLL_BENCH_PATH), {QStringLiteral("--benchmark_filter=NONE")});
    bench.waitForFinished(600000);
    static const QRegularExpression re(QStringLiteral("\\n  poll: ([0-9.]+) ms"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(bench.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// A shared library that makes every fdatasync and fsync wait 20 ms first.
QString BuildSyncDelayShim(const QString& folder)
{
    const QString source = folder + QStringLiteral("/sync_delay.c");
    const QString library = folder + QStringLiteral("/sync_delay.so");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#define _GNU_SOURCE\n"
               "#include <dlfcn.h>\n"
               "#include <time.h>\n"
               "static void Delay(void)\n"
               "{\n"
               "    struct timespec t = {0, 20000000};\n"
               "    while (nanosleep(&t, &t) != 0) {}\n"
               "}\n"
               "int fdatasync(int fd)\n"
               "{\n"
               "    static int (*real)(int);\n"
               "    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, \"fdatasync\");\n"
               "    Delay();\n"
               "    return real(fd);\n"
               "}\n"
               "int fsync(int fd)\n"
               "{\n"
               "    static int (*real)(int);\n"
               "    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, \"fsync\");\n"
               "    Delay();\n"
               "    return real(fd);\n"
               "}\n");
    file.close();
    QProcess cc;
    cc.setProcessChannelMode(QProcess::ForwardedChannels);
    cc.start(QStringLiteral("cc"),
             {QStringLiteral("-shared"), QStringLiteral("-fPIC"), QStringLiteral("-O2"),
              QStringLiteral("-o"), library, source, QStringLiteral("-ldl")});
    if (!cc.waitForFinished(60000) || cc.exitCode() != 0)
        return {};
    return library;
}

double MedianCpu(const std::vector<Sample>& samples)
{
    std::vector<double> cpu;
    for (const Sample& s : samples)
        cpu.push_back(s.cpuMs);
    return Median(cpu);
}

void PrintCase(const char* name, const std::vector<Sample>& samples)
{
    std::vector<double> cpu, wall, latency;
    int paints = 0;
    for (const Sample& s : samples) {
        cpu.push_back(s.cpuMs);
        wall.push_back(s.wallMs);
        latency.push_back(s.latencyMs);
        paints = std::max(paints, s.paints);
    }
    const double maxLatency =
        latency.empty() ? 0.0 : *std::max_element(latency.begin(), latency.end());
    const auto over =
        std::count_if(latency.begin(), latency.end(), [](double v) { return v >= 100.0; });
    std::printf("%s: %zu polls; main thread CPU median %.2f ms, wall median %.2f ms (up to %d "
                "paint events); latency message -> new colours median %.1f ms, max %.1f ms, %lld "
                "at or over 100 ms\n",
                name, samples.size(), Median(cpu), Median(wall), paints, Median(latency),
                maxLatency, (long long)over);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int polls = 40;
    QString keep;
    QString program = QStringLiteral(NORVELLDEMO_PATH);
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--polls"))
            polls = std::max(1, args[++i].toInt());
        else if (args[i] == QStringLiteral("--keep"))
            keep = args[++i];
        else if (args[i] == QStringLiteral("--program"))
            program = args[++i];
    }

    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.filePath(QStringLiteral("plant")) : keep;
    const QString runtime = temp.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    qputenv("ZUK_RUNTIME_DIR", runtime.toLocal8Bit());
    const QString problem = demo::WriteDemoPlant(folder, LargestPlantObjects());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "cannot write the plant: %s\n", qPrintable(problem));
        return 1;
    }
    // The link program's title: the workstation starts no link program of its own.
    platform::WindowPresence link(ws::kLinkProgramTitle);

    std::vector<Sample> young, full;
    {
        WorkstationRun run(program, folder, runtime, {});
        QElapsedTimer start;
        start.start();
        if (!WaitUntilPolling(run)) {
            std::fprintf(stderr, "the workstation never recoloured its map\n");
            return 1;
        }
        std::printf("first start to the first recolouring: %.1f s\n", start.elapsed() / 1000.0);
        young = MeasurePolls(run, polls);
        QElapsedTimer fill;
        fill.start();
        const std::optional<int> filled = FillHistories(run);
        if (!filled) {
            std::fprintf(stderr, "the workstation stopped answering while its histories filled\n");
            return 1;
        }
        std::printf("histories filled by %d more polls in %.1f s\n", *filled,
                    fill.elapsed() / 1000.0);
        full = MeasurePolls(run, polls);
    }
    std::vector<Sample> delayed;
    const QString shim = BuildSyncDelayShim(temp.path());
    if (!shim.isEmpty()) {
        WorkstationRun run(program, folder, runtime, shim);
        if (WaitUntilPolling(run))
            delayed = MeasurePolls(run, polls);
    }

    const double inProcess = InProcessPollMs();
    PrintCase("workstation process, young (histories filling)", young);
    PrintCase("workstation process, histories full", full);
    if (shim.isEmpty())
        std::printf("fdatasync delayed: no C compiler for the shim, not measured\n");
    else
        PrintCase("young, every fdatasync/fsync delayed 20 ms", delayed);
    if (inProcess > 0) {
        std::printf("workstation_poll_bench poll (histories full): %.3f ms\n", inProcess);
        std::printf("  young program's main thread: %.2f x that\n", MedianCpu(young) / inProcess);
        std::printf("  goal, histories full: the main thread %.2f x that (at most 2)\n",
                    MedianCpu(full) / inProcess);
    }
    return 0;
}
