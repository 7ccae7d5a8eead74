#include "Startup.h"

#include "ModernApplication.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/QmlControls/QuickAccessibleState.h"
#include "common_data/GuiControls/TabBarMenuAccessible.h"
#include "common_data/FileReports.h"
#include "terminal/util/CoreLog.h"
#include "terminal/configdialog/ConfigDialogs.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"
#include "terminal/folders/UserDirectoryManager.h"
#include "terminal/language/CoreTexts.h"
#include "terminal/language/LanguageService.h"
#include "terminal/platform/CrashHandler.h"
#include "terminal/platform/Mailer.h"
#include "terminal/platform/StartupHeap.h"

#include <QDir>
#include <QFontDatabase>
#include <QImageReader>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#ifdef _OPENMP
#include <omp.h>
#endif

void initAppResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Developer aid for start-up timing: with QUILL_STARTUP_TRACE naming a file, each step below
// appends "<ms> <step>" to it, counted from QUILL_DRIVER_T0 (CLOCK_MONOTONIC nanoseconds, set by
// whoever started the program) or else from the first step. Costs nothing when unset.
class StartupTrace {
public:
    StartupTrace()
    {
        const char* path = std::getenv("QUILL_STARTUP_TRACE");
        if (!path || !*path)
            return;
        m_file = std::fopen(path, "a");
        const char* start = std::getenv("QUILL_DRIVER_T0");
        m_start = start ? std::atoll(start) : Now();
    }
    ~StartupTrace()
    {
        if (m_file)
            std::fclose(m_file);
    }
    void Step(const char* name)
    {
        if (!m_file)
            return;
        std::fprintf(m_file, "%.1f %s\n", double(Now() - m_start) / 1e6, name);
        std::fflush(m_file);
    }

private:
    static long long Now()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }
    std::FILE* m_file = nullptr;
    long long m_start = 0;
};

// Reads the font database (fontconfig's configuration and caches) and the list of image formats
// on a thread of its own, for the splash's text and pictures and the login form's, once the
// application object exists. The thread starts with the process and takes its arena at once, so
// that the arena reserved for the QML engine's loader thread cannot go to it.
class ReadAhead {
public:
    ReadAhead() : m_thread([this] { Run(); }) {}
    ~ReadAhead()
    {
        Leave(State::Cancelled);
        m_thread.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Waits until the thread has its arena: the reserve may be released after.
    void WaitAttached()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_attached; });
    }
    // Starts the reading: the application object exists.
    void Go() { Leave(State::Reading); }
    // Waits for the reading; the first use on the GUI thread waits for it anyway where it is not
    // done yet (both are thread-safe).
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_state != State::Reading; });
    }

private:
    enum class State { Waiting, Reading, Done, Cancelled };

    // Ends the wait for the application object: the reading starts, or the thread ends unread.
    void Leave(State next)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_state != State::Waiting)
                return;
            m_state = next;
        }
        m_changed.notify_all();
    }

    void Run()
    {
        platform::attachThreadArena();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_attached = true;
        }
        m_changed.notify_all();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_state != State::Waiting; });
        if (m_state == State::Cancelled)
            return;
        lock.unlock();
        QFontDatabase::families();
        QImageReader::supportedImageFormats();
        lock.lock();
        m_state = State::Done;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_attached = false;
    State m_state = State::Waiting;
    std::thread m_thread; // last: it starts once the members above exist
};

int localUtcOffsetSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    std::tm local {};
    gmtime_r(&now, &utc);
    localtime_r(&now, &local);
    local.tm_isdst = 0;
    utc.tm_isdst = 0;
    return int(std::mktime(&local) - std::mktime(&utc));
}

void setUtcTimeZone()
{
    setenv("TZ", "GST0", 1);
    tzset();
}

bool branchStartsInProgramFolder(const CCore& core, const QString& programFolder, const QString& currentFolder)
{
    return core.BranchFlag() && programFolder.toUpper() == currentFolder.toUpper();
}

void setLinkPalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Link, QColor(QStringLiteral("#2a528c")));
    palette.setColor(QPalette::LinkVisited, QColor(QStringLiteral("#2a528c")));
    QApplication::setPalette(palette);
}

// Libraries kept loaded while the modules are unloaded.
struct PinnedLibraries {
    std::vector<std::unique_ptr<QLibrary>> libraries;
    void Load()
    {
        for (const char* name : {"QtScript4", "QtWebKit4", "phonon4"}) {
            auto library = std::make_unique<QLibrary>(QString::fromLatin1(name));
            library->load(); // absent on most systems: ignored
            libraries.push_back(std::move(library));
        }
    }
    void Unload()
    {
        for (auto& library : libraries)
            if (library->isLoaded())
                library->unload();
        libraries.clear();
    }
};

// Without its main window the program has nothing to show: the user learns why on standard error,
// in the log and, where a screen can show one, in a message box.
void reportMissingMainWindow(FxTerminalLog& log, const QString& path, const QString& reason)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString text = QStringLiteral("The main window module %1 cannot be used: %2. The program ends.").arg(file, reason);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    log.Log(text, QStringLiteral("main"), 0, 5);
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    // The user reads it in the interface language; standard error and the log keep English.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("QuillmarTerminal"), Core::translateCoreText("CO0020").arg(file, reason),
                    QMessageBox::Ok);
    box.setAccessibleName(Core::translateCoreText("CO0021"));
    box.button(QMessageBox::Ok)->setText(Core::translateCoreText("C0049Ok"));
    box.exec();
}

} // namespace

void attachPlatformServices(CCore& core)
{
    core.GetLog()->SetMailer(std::make_shared<platform::DesktopMailer>());
}

void attachFileReports(const std::shared_ptr<FxTerminalLog>& log)
{
    auto written = std::make_shared<QSet<QString>>();
    Common::setFileReport([log, written](const QString& path, const QString& text) {
        // A file read several times during start-up is named once for each thing said about it.
        const QString line = QFileInfo(path).absoluteFilePath() + QStringLiteral(": ") + text;
        if (written->contains(line))
            return;
        written->insert(line);
        log->Log(line, QStringLiteral("files"), 0, 5);
    });
}

void attachCoreLog(const std::shared_ptr<FxTerminalLog>& log)
{
    setCoreLogHook([log](int level, const QString& category, const QString& text) {
        log->Log(text, category, 0, level);
    });
}

static bool isWritableFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    return probe.open();
}

QString placeLogAndDump(CCore& core)
{
    const QString local = QStringLiteral("./temp");
    if (isWritableFolder(local))
        return local;
    // An installation folder the user cannot write: the user data folder's "temp" instead.
    const QString folder = core.Folders().UserDataFolder() + QStringLiteral("/temp");
    QDir().mkpath(folder);
    core.GetLog()->SetFolder(folder);
    platform::setCrashDumpFolder(QFile::encodeName(folder).constData());
    return folder;
}

int runTerminal(int argc, char** argv)
{
    StartupTrace trace;
    trace.Step("main");
    // The user's terminal gets warnings and errors. Debug and info lines, ours and the libraries'
    // (Qt WebEngine describes its set-up at info level when a page first shows), come only when
    // QT_LOGGING_RULES asks for them, which wins over these rules.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // Made ready beside the steps below, for the QML engine's loader thread.
    platform::ThreadArenaReserve loaderArena;
    ReadAhead readAhead;
    platform::installCrashHandler();
    auto core = std::make_unique<CCore>();
    installDocumentServices(*core);
    installConfigurationDialog(*core);
    attachPlatformServices(*core);
    Core::LanguageService& language = Core::installLanguageService(*core);
    core->Folders().SetLocalizeConfigHook([](const QString& source, const QString& target) {
        Core::LanguageService::EnsureLocalizeConfig(source, target);
    });
    core->SetLocalUtcOffset(localUtcOffsetSeconds());
    setUtcTimeZone();
    std::shared_ptr<FxTerminalLog> log = core->GetLog();
    attachFileReports(log);
    attachCoreLog(log);
    struct FileReportsEnd {
        ~FileReportsEnd()
        {
            Common::setFileReport({});
            setCoreLogHook({});
        }
    } fileReportsEnd;
    log->SetLevel(2);
    log->Log(QStringLiteral("Start program"), QStringLiteral("main"), 0, 0);
#ifdef _OPENMP
    omp_set_dynamic(1);
    omp_set_num_threads(1);
#endif
    try {
        xercesc::XMLPlatformUtils::Initialize();
    } catch (const xercesc::XMLException& e) {
        char* message = xercesc::XMLString::transcode(e.getMessage());
        log->Log(QString::fromLocal8Bit(message), QStringLiteral("main"), 0, 5);
        xercesc::XMLString::release(&message);
        return 1;
    }
    // The program reads no document from the network: its parsers refuse external entities and
    // DTDs, and without the accessor Xerces-C refuses network addresses by itself, whatever curl
    // library the process has (the program folder's does nothing).
    delete xercesc::XMLPlatformUtils::fgNetAccessor;
    xercesc::XMLPlatformUtils::fgNetAccessor = nullptr;
    trace.Step("xml parser");

    // Without a display of its own the window system is offscreen, drawn in software.
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if (platformName == "offscreen" || platformName == "minimal")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    initAppResources();
    // Qt WebEngine, started later by a module's web view, shares the application's OpenGL
    // contexts: the attribute must be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto application = std::make_unique<ModernApplication>(argc, argv);
    // Before the first Quick item: greyed Quick controls of every module read disabled to
    // assistive tools.
    Gui::InstallQuickAccessibleState();
    // A tab bar's open context menu is found under the tab bar (the work sheets' menu).
    Gui::InstallTabBarMenuAccessible();
    trace.Step("application");
    // The font database and the image formats are read while the splash builds the QML engine.
    readAhead.Go();
    const QUrl splashQml(QStringLiteral("qrc:/Splash.qml"));
    // The engine's loader thread, the next thread to start, takes the reserved arena.
    readAhead.WaitAttached();
    loaderArena.release();
    Gui::SplashScreen::Prepare(splashQml);
    auto splash = std::make_unique<Gui::SplashScreen>(splashQml);
    splash->ShowAndDraw();
    readAhead.Wait();
    trace.Step("splash shown");
    QApplication::addLibraryPath(QStringLiteral("./Plugins"));
    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);
    setLinkPalette();

    placeLogAndDump(*core);
    core->InitFolders();
    core->Folders().ReadBranchFlag();
    core->Folders().ReadDemoFolders();
    const QString programFolder = QApplication::applicationDirPath();
    if (branchStartsInProgramFolder(*core, programFolder, QDir::currentPath())) {
        splash.reset();
        application.reset();
        return 0;
    }
    Core::createUserDirectoryManager(programFolder, QDir::currentPath())->Run();
    language.InstallTranslator();
    core->CreateUserFolders();
    core->SelectConfiguration();
    language.InitLanguage(); // no module is loaded yet: its 3115 reaches nobody
    trace.Step("folders, configuration, language");
    core->LoadModules();
    trace.Step("modules loaded");
    core->InitializeModules(coreModuleCallback);
    trace.Step("modules initialised");
    core->RegisterModuleComponents(argc, argv);
    trace.Step("components registered");
    language.RegisterCoreTexts();
    core->ApplyLanguage();
    setUtcTimeZone();
    core->StartModules(argc, argv);
    trace.Step("modules started");
    splash->finish(nullptr);
    splash.reset();
    trace.Step("splash finished");

    const int mainWindowResult = core->CreateMainWindow(argc, argv);
    trace.Step("main window created");
    if (mainWindowResult == 1) {
        const CCore::ModuleProblem problem = core->MainWindowProblem();
        if (!problem.path.isEmpty())
            reportMissingMainWindow(*log, problem.path, problem.reason);
    } else {
        QObject::connect(application.get(), &QGuiApplication::lastWindowClosed, application.get(), &QCoreApplication::quit);
        try {
            application->exec();
        } catch (...) {
            // An exception that left the event loop: shut down as usual.
        }
    }

    core->StopModules();
    // The modules dropped their QML views with 3005; the engine goes before their code does.
    Gui::ReleaseSharedQmlEngine();
    PinnedLibraries pinned;
    pinned.Load();
    core->UnloadModules();
    application.reset();
    pinned.Unload();
    xercesc::XMLPlatformUtils::Terminate();
    log->Log(QStringLiteral("Finish program"), QStringLiteral("main"), 0, 0);
    core.reset();
    return 0;
}
