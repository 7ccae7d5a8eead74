// Start-up of the terminal to the main window's first paint (offscreen), beside two floors started
// the same way: a minimal Qt Quick form (a QQuickWidget on the program's one QML engine showing two
// text fields and a button, what any QML login form costs) and an empty QQuickWidget that loads no
// QML. The program folder with the four modules of this system, the main window module alone, the
// two floors and any variants (QUILL_BENCH_VARIANTS, below) take turns in one run, the first of
// each round turning too. Each start is a fresh process that ends at its first paint (the terminal
// through its test driver, the floors by themselves): the time runs from just before exec to the
// first paint, the peak RSS is the child's ru_maxrss, the CPU time the child's user and system
// time, the page faults the child's minor and major ones; each figure is the median of
// QUILL_BENCH_STARTS starts (at least and by default 15).
// QUILL_BENCH_BIN_DIR takes the program, modules and driver from another build's folder.
// Goal: the terminal within 1.5x of the minimal form, in time and in peak RSS.
//
// The floors are bench_minimal_quick_form and bench_empty_quick_window beside this program: they
// link Qt Widgets and Qt Quick Widgets (and the form the program's engine code) only, as such
// windows would (this program links every library of the tree).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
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
    long faults = 0; // page faults (minor and major) of the whole process
};

// Starts the program with the extra environment, waits for it, reads its paint time.
Sample runOnce(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const std::vector<std::string>& extra)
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
    environment.insert(environment.end(), extra.begin(), extra.end());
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
    sample.faults = usage.ru_minflt + usage.ru_majflt;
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
std::string g_minimalForm;
// Some start did not report its first paint (a missing or crashing program): the run fails.
bool g_startsFailed = false;

// A fresh program folder: the program (with the folder's libcurl-gnutls.so.4), the given modules
// from the build folder bin, the test driver, and a users.cfg for a single-user start.
struct ProgramFolder {
    QTemporaryDir dir;
    std::string program;
    std::string path;

    ProgramFolder(const QString& bin, const QString& driver, const std::vector<const char*>& modules)
    {
        const QString folder = dir.path();
        QFile::copy(bin + QStringLiteral("/QuillmarTerminal"), folder + QStringLiteral("/QuillmarTerminal"));
        // The program folder's stand-in for Xerces-C's curl, where the build has it.
        QFile::copy(bin + QStringLiteral("/libcurl-gnutls.so.4"), folder + QStringLiteral("/libcurl-gnutls.so.4"));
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

const std::vector<const char*> kFourModules {"libBrisolt.so", "libTamveld.so", "libQuorvex.so", "libLindbrae.so"};

struct Series {
    std::vector<double> ms;
    std::vector<long> rssKb;
    std::vector<double> cpuMs;
    std::vector<long> faults;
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
        faults.push_back(sample.faults);
    }
};

// One program of the run: started in its own folder, with extra environment.
struct Contender {
    std::string label;
    std::string program;
    std::string folder;
    std::vector<std::string> environment;
    std::unique_ptr<ProgramFolder> programFolder; // a terminal's folder
    std::unique_ptr<QTemporaryDir> ownDir; // a single program's folder
    Series series;
    std::vector<Sample> rounds; // this run's samples by round, for differences within a round
};

std::unique_ptr<Contender> terminalContender(const std::string& label, const QString& bin, const QString& driver,
                                             const std::vector<const char*>& modules)
{
    auto contender = std::make_unique<Contender>();
    contender->label = label;
    contender->programFolder = std::make_unique<ProgramFolder>(bin, driver, modules);
    contender->program = contender->programFolder->program;
    contender->folder = contender->programFolder->path;
    return contender;
}

std::unique_ptr<Contender> programContender(const std::string& label, const std::string& program)
{
    auto contender = std::make_unique<Contender>();
    contender->label = label;
    contender->program = program;
    contender->ownDir = std::make_unique<QTemporaryDir>();
    contender->folder = contender->ownDir->path().toStdString();
    return contender;
}

// QUILL_BENCH_VARIANTS: more contenders, "label=path[ NAME=VALUE...]" separated by ';'. A folder
// path is a build's program folder (program, four modules and the driver); a file path is a
// program started as it is. The NAME=VALUE words join its environment. Levers of the start are
// measured so, each variant beside the program in the same run.
std::vector<std::unique_ptr<Contender>> variantContenders()
{
    std::vector<std::unique_ptr<Contender>> contenders;
    const QString text = qEnvironmentVariable("QUILL_BENCH_VARIANTS");
    for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const std::string label = entry.left(equals).trimmed().toStdString();
        QStringList words = entry.mid(equals + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString path = words.takeFirst();
        std::unique_ptr<Contender> contender = QFileInfo(path).isDir()
                                                   ? terminalContender(label, path, path, kFourModules)
                                                   : programContender(label, path.toStdString());
        for (const QString& word : words)
            contender->environment.push_back(word.toStdString());
        contenders.push_back(std::move(contender));
    }
    return contenders;
}

const char* verdict(double ratio)
{
    return ratio <= 1.5 ? "met" : "missed";
}

double ratio(double value, double floor)
{
    return floor > 0 ? value / floor : 0;
}

// Beside the first paint, the CPU time of the process (user and system, every thread): not what a
// user waits for, but far less moved by other work on the machine.
void printLine(const Contender& contender, const Series& minimal, const Series& empty)
{
    const Series& series = contender.series;
    if (series.failed > 0) {
        g_startsFailed = true;
        std::printf("  %-28s %zu of %zu starts reported no first paint%s\n", contender.label.c_str(), series.failed,
                    series.failed + series.ms.size(), series.ms.empty() ? ": no figures" : "; the figures are of the others");
        if (series.ms.empty())
            return;
    }
    const double t = median(series.ms);
    const long r = median(series.rssKb);
    const double c = median(series.cpuMs);
    std::printf("  %-28s %7.1f ms %7ld kB  CPU %6.1f ms %6ld faults", contender.label.c_str(), t, r, c,
                median(series.faults));
    if (&series != &minimal && &series != &empty && !minimal.ms.empty()) {
        const double tm = ratio(t, median(minimal.ms));
        const double rm = ratio(double(r), double(median(minimal.rssKb)));
        std::printf("   form: time %.2fx (%s) RSS %.2fx (%s) CPU %.2fx", tm, verdict(tm), rm, verdict(rm),
                    ratio(c, median(minimal.cpuMs)));
    }
    if (&series != &empty && !empty.ms.empty())
        std::printf("   empty: time %.2fx RSS %.2fx CPU %.2fx", ratio(t, median(empty.ms)),
                    ratio(double(r), double(median(empty.rssKb))), ratio(c, median(empty.cpuMs)));
    std::printf("\n");
}

// A variant against the program it varies: the median of the differences within each round (the
// two started one close after the other, under the same load of the machine).
void printDifference(const Contender& variant, const Contender& base)
{
    std::vector<double> ms, cpu;
    std::vector<long> rss, faults;
    for (size_t i = 0; i < variant.rounds.size() && i < base.rounds.size(); ++i) {
        const Sample& v = variant.rounds[i];
        const Sample& b = base.rounds[i];
        if (!v.painted || !b.painted)
            continue;
        ms.push_back(v.ms - b.ms);
        rss.push_back(v.rssKb - b.rssKb);
        cpu.push_back(v.cpuMs - b.cpuMs);
        faults.push_back(v.faults - b.faults);
    }
    if (ms.empty())
        return;
    std::printf("  %-28s %+7.1f ms %+7ld kB  CPU %+6.1f ms %+6ld faults   (median of %zu differences within a round)\n",
                variant.label.c_str(), median(ms), median(rss), median(cpu), median(faults), ms.size());
}

// The whole program folder of this system's four modules, the main window module alone, the
// minimal Qt Quick form, the empty window and any variants, one start of each in turn: all see the
// same machine load.
void BM_FirstPaintAgainstQuickFloors(benchmark::State& state)
{
    // QUILL_BENCH_BIN_DIR, when set, is a folder holding another build's program, modules and
    // driver (to set two builds side by side); else this build's.
    const QString other = qEnvironmentVariable("QUILL_BENCH_BIN_DIR");
    const QString bin = other.isEmpty() ? QStringLiteral(QUILL_BIN_DIR) : other;
    const QString driver = other.isEmpty() ? QStringLiteral(QUILL_TEST_MODULE_DIR) : other;
    std::vector<std::unique_ptr<Contender>> contenders;
    contenders.push_back(terminalContender("terminal, four modules", bin, driver, kFourModules));
    contenders.push_back(terminalContender("terminal, Brisolt alone", bin, driver, {"libBrisolt.so"}));
    contenders.push_back(programContender("minimal Qt Quick form", g_minimalForm));
    contenders.push_back(programContender("empty QQuickWidget", g_emptyWindow));
    constexpr size_t kFull = 0, kMinimal = 2, kEmpty = 3, kFixed = 4;
    for (auto& variant : variantContenders())
        contenders.push_back(std::move(variant));

    const size_t count = contenders.size();
    size_t turn = 0;
    for (auto _ : state) {
        // Which goes first turns each round: a start right after another is slower on some
        // machines (the memory the last one gave back), and no program may always follow the same.
        bool hung = false;
        double total = 0;
        for (size_t i = 0; i < count; ++i) {
            Contender& c = *contenders[(turn + i) % count];
            const Sample sample = runOnce(c.program, {}, c.folder, c.environment);
            hung = hung || sample.hung;
            c.series.Add(sample);
            c.rounds.push_back(sample);
            total += sample.ms;
        }
        ++turn;
        if (hung) {
            std::printf("\nA start did not end within %d s (is the driver module in the folder?): the run stops.\n",
                        int(kStartLimitNs / 1000000000));
            g_startsFailed = true;
            state.SkipWithError("a start did not end within the time limit");
            break;
        }
        state.SetIterationTime(total / 1000.0);
    }
    if (g_startsFailed)
        return;
    const Series& full = contenders[kFull]->series;
    const Series& minimal = contenders[kMinimal]->series;
    const Series& empty = contenders[kEmpty]->series;
    state.counters["terminal_ms"] = median(full.ms);
    state.counters["alone_ms"] = median(contenders[1]->series.ms);
    state.counters["form_ms"] = median(minimal.ms);
    state.counters["empty_ms"] = median(empty.ms);
    state.counters["form_time_ratio"] = ratio(median(full.ms), median(minimal.ms));
    state.counters["form_rss_ratio"] = ratio(double(median(full.rssKb)), double(median(minimal.rssKb)));
    state.counters["empty_time_ratio"] = ratio(median(full.ms), median(empty.ms));
    state.counters["empty_rss_ratio"] = ratio(double(median(full.rssKb)), double(median(empty.rssKb)));
    std::printf("\nFirst paint, peak RSS and CPU time, medians of %zu starts in turn; ratios against the minimal "
                "Qt Quick form (goal 1.5x) and the empty QQuickWidget:\n",
                full.ms.size());
    for (const auto& contender : contenders)
        printLine(*contender, minimal, empty);
    if (count > kFixed) {
        std::printf("\nVariants against the terminal with four modules:\n");
        for (size_t i = kFixed; i < count; ++i)
            printDifference(*contenders[i], *contenders[kFull]);
    }
    std::printf("\n");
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
    const std::string here = program.substr(0, program.find_last_of('/') + 1);
    g_emptyWindow = here + "bench_empty_quick_window";
    g_minimalForm = here + "bench_minimal_quick_form";
    benchmark::RegisterBenchmark("BM_FirstPaintAgainstQuickFloors", BM_FirstPaintAgainstQuickFloors)
        ->Iterations(startsPerRun())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_startsFailed ? 1 : 0;
}
