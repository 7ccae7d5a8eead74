// Start-up of the terminal to the main window's first paint (offscreen), beside an empty
// QQuickWidget window started the same way: the program folder with the four modules of this
// system, the main window module alone, and the empty window take turns in one run, the first of
// each round turning too. Each start is a fresh process that ends at its first paint (the terminal
// through its test driver, the empty window by itself): the time runs from just before exec to the
// first paint, the peak RSS is the child's ru_maxrss, the CPU time the child's user and system
// time; each figure is the median of QUILL_BENCH_STARTS starts (at least and by default 15).
// QUILL_BENCH_BIN_DIR takes the program, modules and driver from another build's folder.
// Goals: the terminal within 1.5x (and at worst 2x) of the empty window.
//
// The empty window is bench_empty_quick_window beside this program: it links Qt Widgets and Qt
// Quick Widgets only, as such a window would (this program links every library of the tree).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int64_t monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

constexpr int64_t kStartLimitNs = int64_t(30) * 1000000000;

struct Sample {
    bool painted = false; // the program reported its first paint
    bool hung = false; // killed at the time limit
    double ms = 0;
    long rssKb = 0;
    double cpuMs = 0; // user and system time of the whole process, start to exit
};

// Starts the program with the extra environment, waits for it, reads its paint time.
Sample runOnce(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder)
{
    const std::string paintFile = folder + "/paint.ns";
    std::remove(paintFile.c_str());
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    const int64_t start = monotonicNs();
    environment.push_back("QUILL_DRIVER_T0=" + std::to_string(start));
    environment.push_back("QUILL_DRIVER_PAINT_NS=" + paintFile);
    // The terminal ends at its first paint, as the empty window does: the peak RSS and CPU time are
    // those of the start, not of the window's close and the modules' shutdown.
    environment.push_back("QUILL_DRIVER_QUIT_AT_PAINT=1");
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("QT_QUICK_BACKEND=software");
    environment.push_back("HOME=" + folder);
    environment.push_back("XDG_RUNTIME_DIR=" + folder);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // A start that never reaches its first paint (a folder without the driver, a window that
    // hangs) would hold the run forever: past the limit it is killed and counted as failed.
    int status = 0;
    rusage usage {};
    const int64_t deadline = monotonicNs() + kStartLimitNs;
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (monotonicNs() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            Sample hung;
            hung.hung = true;
            return hung;
        }
        const timespec pause {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    Sample sample;
    sample.rssKb = usage.ru_maxrss;
    sample.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                   + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    QFile paint(QString::fromStdString(paintFile));
    if (paint.open(QIODevice::ReadOnly)) {
        bool ok = false;
        sample.ms = paint.readAll().toLongLong(&ok) / 1e6;
        sample.painted = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return sample;
}

template <class T>
T median(std::vector<T> values)
{
    if (values.empty())
        return T();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string g_emptyWindow;
// Some start did not report its first paint (a missing or crashing program): the run fails.
bool g_startsFailed = false;

// A fresh program folder: the program, the given modules from the build, the test driver, and a
// users.cfg for a single-user start.
struct ProgramFolder {
    QTemporaryDir dir;
    std::string program;
    std::string path;

    // QUILL_BENCH_BIN_DIR, when set, is a folder holding another build's program, modules and
    // driver (to set two builds side by side); else this build's.
    explicit ProgramFolder(const std::vector<const char*>& modules)
    {
        const QString folder = dir.path();
        const QString other = qEnvironmentVariable("QUILL_BENCH_BIN_DIR");
        const QString bin = other.isEmpty() ? QStringLiteral(QUILL_BIN_DIR) : other;
        const QString driver = other.isEmpty() ? QStringLiteral(QUILL_TEST_MODULE_DIR) : other;
        QFile::copy(bin + QStringLiteral("/QuillmarTerminal"), folder + QStringLiteral("/QuillmarTerminal"));
        for (const char* name : modules)
            QFile::copy(bin + QLatin1Char('/') + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name));
        QFile::copy(driver + QStringLiteral("/libWindowShotDriver.so"), folder + QStringLiteral("/libWindowShotDriver.so"));
        QFile::setPermissions(folder + QStringLiteral("/QuillmarTerminal"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        QFile users(folder + QStringLiteral("/users.cfg"));
        if (users.open(QIODevice::WriteOnly))
            users.write("[USERS]\nMultiUsers = 1\n");
        users.close();
        program = (folder + QStringLiteral("/QuillmarTerminal")).toStdString();
        path = folder.toStdString();
    }
};

struct Series {
    std::vector<double> ms;
    std::vector<long> rssKb;
    std::vector<double> cpuMs;
    size_t failed = 0; // starts that did not report a first paint: not in the figures
    void Add(const Sample& sample)
    {
        if (!sample.painted) {
            ++failed;
            return;
        }
        ms.push_back(sample.ms);
        rssKb.push_back(sample.rssKb);
        cpuMs.push_back(sample.cpuMs);
    }
};

const char* verdict(double ratio)
{
    return ratio <= 1.5 ? "met" : ratio <= 2 ? "within limit" : "missed";
}

// Beside the first paint, the CPU time of the process (user and system, every thread): not what a
// user waits for, but far less moved by other work on the machine.
void printLine(const char* label, const Series& series, const Series& empty)
{
    if (series.failed > 0 || empty.failed > 0) {
        g_startsFailed = true;
        std::printf("  %-28s %zu of %zu starts (and %zu of the empty window's) reported no first paint%s\n", label,
                    series.failed, series.failed + series.ms.size(), empty.failed,
                    series.ms.empty() || empty.ms.empty() ? ": no figures" : "; the figures are of the others");
        if (series.ms.empty() || empty.ms.empty())
            return;
    }
    const double emptyMs = median(empty.ms);
    const long emptyRss = median(empty.rssKb);
    const double emptyCpu = median(empty.cpuMs);
    const double t = median(series.ms);
    const long r = median(series.rssKb);
    const double c = median(series.cpuMs);
    const double timeRatio = emptyMs > 0 ? t / emptyMs : 0;
    const double rssRatio = emptyRss > 0 ? double(r) / double(emptyRss) : 0;
    std::printf("  %-28s %8.1f ms   peak RSS %7ld kB   time %.2fx (%s)   RSS %.2fx (%s)   CPU %.1f ms %.2fx\n", label,
                t, r, timeRatio, verdict(timeRatio), rssRatio, verdict(rssRatio), c, emptyCpu > 0 ? c / emptyCpu : 0);
}

// The whole program folder of this system's four modules, the main window module alone, and the
// empty window, one start of each in turn: all three see the same machine load.
void BM_FirstPaintAgainstEmptyQuickWidget(benchmark::State& state)
{
    ProgramFolder full({"libBrisolt.so", "libTamveld.so", "libQuorvex.so", "libLindbrae.so"});
    ProgramFolder alone({"libBrisolt.so"});
    QTemporaryDir emptyDir;
    const std::string emptyFolder = emptyDir.path().toStdString();

    Series fullSeries, aloneSeries, emptySeries;
    int turn = 0;
    for (auto _ : state) {
        // Which goes first turns each round: a start right after another is slower on some
        // machines (the memory the last one gave back), and no program may always follow the same.
        Sample f, a, e;
        for (int i = 0; i < 3; ++i) {
            switch ((turn + i) % 3) {
            case 0:
                f = runOnce(full.program, {}, full.path);
                break;
            case 1:
                a = runOnce(alone.program, {}, alone.path);
                break;
            default:
                e = runOnce(g_emptyWindow, {}, emptyFolder);
                break;
            }
        }
        ++turn;
        if (f.hung || a.hung || e.hung) {
            std::printf("\nA start did not end within %d s (is the driver module in the folder?): the run stops.\n",
                        int(kStartLimitNs / 1000000000));
            g_startsFailed = true;
            state.SkipWithError("a start did not end within the time limit");
            break;
        }
        fullSeries.Add(f);
        aloneSeries.Add(a);
        emptySeries.Add(e);
        state.SetIterationTime((f.ms + a.ms + e.ms) / 1000.0);
    }
    if (g_startsFailed)
        return;
    const double e = median(emptySeries.ms);
    const long er = median(emptySeries.rssKb);
    const double t = median(fullSeries.ms);
    const long tr = median(fullSeries.rssKb);
    state.counters["terminal_ms"] = t;
    state.counters["alone_ms"] = median(aloneSeries.ms);
    state.counters["empty_ms"] = e;
    state.counters["time_ratio"] = e > 0 ? t / e : 0;
    state.counters["terminal_rss_kb"] = double(tr);
    state.counters["empty_rss_kb"] = double(er);
    state.counters["rss_ratio"] = er > 0 ? double(tr) / double(er) : 0;
    std::printf("\nFirst paint, median of %zu alternating starts (goal 1.5x, limit 2x of the empty window):\n",
                fullSeries.ms.size());
    printLine("terminal, four modules", fullSeries, emptySeries);
    printLine("terminal, Brisolt alone", aloneSeries, emptySeries);
    std::printf("  %-28s %8.1f ms   peak RSS %7ld kB%38sCPU %.1f ms\n\n", "empty QQuickWidget", e, er, "",
                median(emptySeries.cpuMs));
    if (g_startsFailed)
        state.SkipWithError("some starts reported no first paint");
}

int startsPerRun()
{
    const char* text = std::getenv("QUILL_BENCH_STARTS");
    const int starts = text ? std::atoi(text) : 0;
    return starts >= 15 ? starts : 15;
}

} // namespace

int main(int argc, char** argv)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string program = length > 0 ? std::string(self, size_t(length)) : std::string(argv[0]);
    g_emptyWindow = program.substr(0, program.find_last_of('/') + 1) + "bench_empty_quick_window";
    benchmark::RegisterBenchmark("BM_FirstPaintAgainstEmptyQuickWidget", BM_FirstPaintAgainstEmptyQuickWidget)
        ->Iterations(startsPerRun())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_startsFailed ? 1 : 0;
}
