// The link program as it runs at a plant: the real ZUKDemo process (offscreen platform,
// its form and synoptic view shown) polls controllers on a pseudo-terminal. The peer on
// the far end answers each request only after the time the request and its answer take
// on the line at 19 200 baud, so a cycle lasts what it lasts at a plant, and it changes
// every reading at the start of each cycle, as a plant's do. Printed: the program's CPU
// time per cycle against the cycle's wire time, with the exchange logs off and with both on
// (local file and TCP), for the first cycle (which also identifies every controller and
// carries the program's warm-up) and for the later ones (the steady state a plant runs
// all day), and its CPU per second while it waits between cycles. The peer's own time is
// not counted: the program's CPU comes from its tasks' scheduler statistics. The program
// starts its next cycle 90 s after one ends, so each cycle after the first adds that and
// its own length (about 27 s with 56 controllers) to each half: with the defaults (56
// controllers, 2 cycles) a run takes about 5 minutes.
//
//   link_process_bench [--devices N] [--cycles K] [--on-screen]
//
// Defaults: 56 controllers, 2 cycles. --on-screen leaves the program on the display the
// environment names (to watch it poll at the line's pace) instead of the offscreen
// platform. LINK_BENCH_PROGRAM names another build of the program to measure.

#include "bench/BenchChildProcess.h"
#include "link/engine/Frames.h"
#include "peers/ControllerBus.h"
#include "peers/PseudoTerminal.h"
#include "platform/DbfTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBaud = 19200.0;
constexpr double kBitsPerChar = 11.0;
constexpr double kFrameGapChars = 3.5;
constexpr int kChannels = 12;
constexpr int kSensors = 20;
// A request after a silence this long starts a cycle (the program waits at least 10 s).
constexpr auto kCycleGap = std::chrono::seconds(3);

double WireSeconds(int requestBytes, int answerBytes)
{
    return (requestBytes + answerBytes + 2 * kFrameGapChars) * kBitsPerChar / kBaud;
}

// CPU seconds the process's tasks have run so far.
double ProcessCpuSeconds(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly))
            total += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

struct CycleMark
{
    Clock::time_point at;
    double cpu = 0;
    double wire = 0; // wire seconds served before this cycle
};

// Controllers of twelve suspensions of twenty sensors each, answering at the line's pace.
class PacedPeer
{
public:
    explicit PacedPeer(int devices) : devices_(devices)
    {
        for (int d = 0; d < devices; ++d) {
            peers::FakeController& c = bus_.add(static_cast<uint8_t>(d + 1));
            c.identifyAs(zuk::kModelA1);
            std::vector<uint16_t> table(14, 0xFF00);
            for (int ch = 0; ch < kChannels; ++ch)
                table[ch] = static_cast<uint16_t>((ch << 8) | 0x10);
            c.set(0x004A, table);
        }
        SetReadings(0);
    }

    const std::string& device() const { return line_.slaveName(); }
    void Start(qint64 pid)
    {
        pid_ = pid;
        thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
    }
    void Stop() { thread_ = {}; }

    std::vector<CycleMark> Cycles() const
    {
        std::lock_guard lock(mutex_);
        return cycles_;
    }
    double Wire() const
    {
        std::lock_guard lock(mutex_);
        return wire_;
    }
    int Exchanges() const
    {
        std::lock_guard lock(mutex_);
        return exchanges_;
    }
    Clock::time_point LastActivity() const
    {
        std::lock_guard lock(mutex_);
        return last_;
    }

private:
    // Every sensor's reading for the given cycle: the fraction moves on by the cycle's
    // number, so no value repeats the last cycle's and all stay between 10 and 25 °C.
    void SetReadings(int cycle)
    {
        for (int d = 0; d < devices_; ++d) {
            peers::FakeController& c = bus_.at(static_cast<uint8_t>(d + 1));
            for (int ch = 0; ch < kChannels; ++ch) {
                std::vector<uint16_t> readings;
                for (int s = 0; s < kSensors; ++s)
                    readings.push_back(
                        peers::Reading(10 + (d + ch + s) % 15, (s * 37 + cycle) & 0xFF));
                c.set(0x0100 * (ch + 1), readings);
            }
        }
    }

    void Serve(std::stop_token stop)
    {
        while (!stop.stop_requested()) {
            std::vector<uint8_t> head = line_.readExactly(2, 200);
            if (head.size() < 2)
                continue;
            const Clock::time_point received = Clock::now();
            const int rest =
                head[1] == zuk::kFunctionReportId && head[0] != zuk::kOldFrameStart ? 2 : 6;
            const std::vector<uint8_t> tail = line_.readExactly(rest, 200);
            head.insert(head.end(), tail.begin(), tail.end());
            const QByteArray request(reinterpret_cast<const char*>(head.data()), int(head.size()));
            int startedCycle = -1;
            {
                std::lock_guard lock(mutex_);
                if (received - last_ > kCycleGap) {
                    cycles_.push_back({received, ProcessCpuSeconds(pid_), wire_});
                    startedCycle = int(cycles_.size()) - 1;
                }
            }
            if (startedCycle > 0)
                SetReadings(startedCycle);
            const std::optional<QByteArray> answer = bus_.Answer(request);
            const double wire = WireSeconds(int(request.size()), answer ? int(answer->size()) : 0);
            std::this_thread::sleep_until(received + std::chrono::duration<double>(wire));
            if (answer)
                line_.write(reinterpret_cast<const uint8_t*>(answer->data()), int(answer->size()));
            std::lock_guard lock(mutex_);
            wire_ += wire;
            ++exchanges_;
            last_ = Clock::now();
        }
    }

    peers::PseudoTerminal line_;
    peers::FakeBus bus_;
    int devices_ = 0;
    qint64 pid_ = 0;
    mutable std::mutex mutex_;
    std::vector<CycleMark> cycles_;
    double wire_ = 0;
    int exchanges_ = 0;
    Clock::time_point last_{};
    std::jthread thread_;
};

// A TCP log server that takes every packet and keeps none.
class LogSink
{
public:
    LogSink()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 4);
        socklen_t size = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            const int client = ::accept(listener_, nullptr, nullptr);
            char buffer[4096];
            while (client >= 0 && ::read(client, buffer, sizeof buffer) > 0) {
            }
            if (client >= 0)
                ::close(client);
        });
    }
    ~LogSink()
    {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// CPU and wire seconds summed over the cycles measured.
struct CycleFigures
{
    double cpu = 0;
    double wire = 0;
    int cycles = 0;
};

struct RunFigures
{
    CycleFigures first;
    CycleFigures later;
    double idleCpuPerSecond = -1;
    int exchanges = 0;
    int cycles = 0;
};

void WritePlant(const QString& folder, int devices, const std::string& port, int logPort)
{
    QStringList numbers;
    QStringList bases;
    for (int d = 0; d < devices; ++d) {
        numbers << QString::number(d + 1);
        bases << QString::number(1 + d * kChannels);
    }
    QFile ini(QDir(folder).filePath(QStringLiteral("Norvell.ini")));
    ini.open(QIODevice::WriteOnly);
    QTextStream(&ini) << "[General]\r\nCOM=1\r\nPortDevice=" << QString::fromStdString(port)
                      << "\r\nRequPeriod=10000\r\n[Devices]\r\nCount=" << devices
                      << "\r\nNo=" << numbers.join(';') << "\r\nBaseTSBNo=" << bases.join(';')
                      << "\r\n";
    const QString data = QDir(folder).filePath(QStringLiteral("CommonDB"));
    QDir().mkpath(data);
    const QString table = QDir(data).filePath(QStringLiteral("LAVALIER.DBF"));
    platform::DbfTable::Create(
        table, {{"NO", 'N', 4, 0}, {"LEVELCOUNT", 'N', 2, 0}, {"LEVEL_OFFS", 'N', 3, 0}});
    platform::DbfTable suspensions = platform::DbfTable::Open(table);
    for (int no = 1; no <= devices * kChannels; ++no)
        suspensions.append({no, kSensors, 0});
    QSettings registry(QDir(folder).filePath(QStringLiteral("config/VORAX/Norvell.conf")),
                       QSettings::IniFormat);
    registry.setValue(QStringLiteral("RemoteLog/Host"), QStringLiteral("127.0.0.1"));
    registry.setValue(QStringLiteral("RemoteLog/Port"), logPort);
}

struct RunOptions
{
    int devices = 56;
    int cycles = 2;
    bool onScreen = false;
};

RunFigures Run(const RunOptions& options, bool logs)
{
    const int devices = options.devices;
    const int cycles = options.cycles;
    QTemporaryDir dir;
    PacedPeer peer(devices);
    LogSink sink;
    WritePlant(dir.path(), devices, peer.device(), sink.port());
    QDir().mkpath(dir.filePath(QStringLiteral("runtime")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!options.onScreen)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZUK_NONINTERACTIVE", "1");
    env.insert("ZUK_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")));
    env.insert("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
    env.insert("ZUK_SIMULATOR", "0");
    env.insert("ZUK_EXCHANGE_LOGS", logs ? "1" : "0");
    QProcess program;
    program.setProgram(qEnvironmentVariable("LINK_BENCH_PROGRAM", QStringLiteral(ZUKDEMO_PATH)));
    program.setWorkingDirectory(dir.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bench::EndWithThisProcess(program);
    program.start();
    if (!program.waitForStarted()) {
        std::fprintf(stderr, "ZUKDemo did not start\n");
        return {};
    }
    peer.Start(program.processId());

    RunFigures figures;
    // A cycle runs from its first request until the line has been quiet for a while
    // (the form's last paints and the data file's header come right after the last
    // answer); the first one also identifies each controller with one short exchange.
    // The wait after the first cycle gives the idle figure. The program waits 90 s
    // between cycles after its start, so each further cycle costs that much time.
    const auto started = Clock::now();
    const auto timeLimit =
        std::chrono::seconds(60 + 100 * cycles + (12 + 100) * cycles * devices / 8);
    size_t measured = 0;
    while (program.state() == QProcess::Running && Clock::now() - started < timeLimit &&
           int(measured) < cycles) {
        const std::vector<CycleMark> marks = peer.Cycles();
        const bool quiet = Clock::now() - peer.LastActivity() > std::chrono::milliseconds(1500);
        if (marks.size() > measured && quiet && peer.LastActivity() > marks[measured].at) {
            CycleFigures& into = measured == 0 ? figures.first : figures.later;
            into.cpu += ProcessCpuSeconds(program.processId()) - marks[measured].cpu;
            into.wire += peer.Wire() - marks[measured].wire;
            ++into.cycles;
            if (measured++ == 0) {
                const double before = ProcessCpuSeconds(program.processId());
                const auto windowStart = Clock::now();
                std::this_thread::sleep_for(std::chrono::seconds(10));
                const double seconds =
                    std::chrono::duration<double>(Clock::now() - windowStart).count();
                figures.idleCpuPerSecond =
                    (ProcessCpuSeconds(program.processId()) - before) / seconds;
            }
        }
        program.waitForFinished(100);
    }
    figures.exchanges = peer.Exchanges();
    figures.cycles = int(peer.Cycles().size());
    peer.Stop();
    program.kill();
    program.waitForFinished();
    return figures;
}

void PrintCycles(const std::string& name, const CycleFigures& c, int exchanges, int cycles)
{
    if (c.cycles == 0 || c.wire <= 0) {
        std::printf("%-36s no whole cycles measured (%d exchanges in %d cycles)\n", name.c_str(),
                    exchanges, cycles);
        return;
    }
    std::printf("%-36s cpu %.3f s / wire %.3f s per cycle = %.2f %%\n", name.c_str(),
                c.cpu / c.cycles, c.wire / c.cycles, 100.0 * c.cpu / c.wire);
}

void Print(const std::string& name, const RunFigures& f, int cycles)
{
    PrintCycles(name + ", first cycle:", f.first, f.exchanges, f.cycles);
    if (cycles > 1)
        PrintCycles(name + ", later cycles:", f.later, f.exchanges, f.cycles);
    if (f.idleCpuPerSecond >= 0)
        std::printf("%-36s %.4f CPU-s/s\n", (name + ", idle:").c_str(), f.idleCpuPerSecond);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunOptions options;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--on-screen"))
            options.onScreen = true;
        if (i + 1 == args.size())
            continue;
        if (args[i] == QLatin1String("--devices"))
            options.devices = qBound(1, args[i + 1].toInt(), 56);
        if (args[i] == QLatin1String("--cycles"))
            options.cycles = qMax(1, args[i + 1].toInt());
    }
    std::printf("ZUKDemo, %d controllers x %d channels x %d sensors, 19 200 baud\n",
                options.devices, kChannels, kSensors);
    Print("logs off", Run(options, false), options.cycles);
    Print("local and TCP logs on", Run(options, true), options.cycles);
    return 0;
}
