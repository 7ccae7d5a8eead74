// Stand-in of the main window module, for running the program and its tests without the real
// main window. It registers the main-window component, records the messages it receives and,
// depending on QUILL_STANDIN_MODE, answers 3006 with 1 ("noloop", the default) or opens a window
// ("window") that closes itself after QUILL_STANDIN_CLOSE_MS milliseconds (never when 0).
//
// Environment:
//   QUILL_STANDIN_TRACE      file that receives one line per message: "<id>"
//   QUILL_STANDIN_MODE       "noloop" or "window"
//   QUILL_STANDIN_CLOSE_MS   see above (default 300)
//   QUILL_STANDIN_CRASH_ON_START  when "1", dereferences null on 3004 (crash handling tests)
//   QUILL_STANDIN_GAME_MODE  when "1", asks the core for game mode (3188) after 3066 and traces
//                            "3188 <outcome>"
//   QUILL_STANDIN_CLOSE_FILE the window closes once this file exists
//   QUILL_STANDIN_HANDLE     "child": 3502 answers a child widget of the window instead of the
//                            window itself (a main window that hands over the wrong widget)
//   QUILL_STANDIN_HOST       in "window" mode: the name of a window component ("Windowcomponent",
//                            "QUILLMAR", name) to host in a frame of the window, as the main
//                            window's frames do: 5003, 5022, 5036 with QUILL_STANDIN_HOST_INSTRUMENT
//                            (default "EURUSD") and 5005; before the window closes the frame grabs
//                            itself into QUILL_STANDIN_GRAB (a PNG file, when set) and sends 5004.
//                            The trace gets "host <id> <result>" for each of these messages.
#include "common_data/FrameMessages.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/RunLater.h"
#include "common_data/SharedHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class StandInWindow : public QMainWindow {
public:
    explicit StandInWindow(CModule* module) : m_module(module)
    {
        setWindowTitle(QStringLiteral("QuillmarTerminal (stand-in main window)"));
        setCentralWidget(new QLabel(QStringLiteral("Stand-in main window: the real main window module is not installed."), this));
        resize(640, 360);
    }

    // A frame that hosts the component's window; it takes the whole window.
    QFrame* MakeFrame()
    {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("componentFrame"));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        setCentralWidget(frame);
        return frame;
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ask every component whether the program may close, then tell the core.
        int32_t canClose = 1;
        RelayRecord relay {m_module->GetIdentity(), MSG_QUERY_CAN_CLOSE, 0, reinterpret_cast<intptr_t>(&canClose)};
        m_module->SendBusMessage(m_module->GetOwnHandle(), MSG_SEND_TO_ALL_COMPONENTS, reinterpret_cast<intptr_t>(&relay), 0);
        if (!canClose) {
            event->ignore();
            return;
        }
        m_module->SendBusMessage(m_module->GetOwnHandle(), MSG_MAIN_WINDOW_CLOSING, 0, 0);
        QMainWindow::closeEvent(event);
    }

private:
    CModule* m_module;
};

} // namespace

class StandInMainWindowModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInMainWindow"));
        SetInfo("Stand-in.Main window", "Stand-in of the main window module (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool first) override
    {
        if (first)
            RegisterService(SERVICE_TRANSLATE, std::make_shared<Translation>(this));
    }

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        Trace(MSG_START, 0);
        if (qEnvironmentVariable("QUILL_STANDIN_CRASH_ON_START") == QLatin1String("1"))
            DereferenceNull();
        CModule::OnStart(first, second);
        CoreLogRecord line {"Stand-in main window started", "StandInMainWindow"};
        SendBusMessage(GetOwnHandle(), MSG_WRITE_CORE_LOG, reinterpret_cast<intptr_t>(&line), 0);
        return 0;
    }

    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        if (id != MSG_START && id != MSG_LANGUAGE_CHANGED)
            Trace(id, handle);
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent(MAIN_WINDOW_INTERFACE, QUILLMAR_PROVIDER, MAIN_WINDOW_NAME);
            return 0;
        case MSG_CREATE_MAIN_WINDOW:
            return CreateWindow();
        case MSG_MAIN_WINDOW_CREATED:
            // After every module has seen 3066, as a user's switch to game mode would come.
            if (m_window && qEnvironmentVariable("QUILL_STANDIN_GAME_MODE") == QLatin1String("1"))
                Common::runLater(m_window, 0, [this] { StartGameMode(); });
            return 0;
        case MSG_GET_MAIN_WINDOW_HANDLE:
            if (first) {
                QWidget* answer = m_window;
                if (m_window && qEnvironmentVariable("QUILL_STANDIN_HANDLE") == QLatin1String("child"))
                    answer = m_window->centralWidget();
                *reinterpret_cast<intptr_t*>(first) = reinterpret_cast<intptr_t>(answer);
            }
            return 0;
        case MSG_STOP:
            ReleaseComponent();
            delete m_window;
            m_window = nullptr;
            return 0;
        default:
            return 0;
        }
    }

    void Trace(int id, intptr_t handle)
    {
        TraceLine(QByteArray::number(id));
    }

    void TraceLine(const QByteArray& line)
    {
        const QString path = qEnvironmentVariable("QUILL_STANDIN_TRACE");
        if (path.isEmpty())
            return;
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(line + '\n');
    }

private:
    // A real fault, also in the sanitizer build (where the check would stop it first).
    __attribute__((no_sanitize("undefined"), noinline)) static void DereferenceNull()
    {
        // Loaded at run time, so the compiler cannot drop the store as undefined.
        static int* volatile nothing = nullptr;
        *nothing = 1;
    }

    // Its translation service only notes the language change (3115).
    class Translation : public TranslationService {
    public:
        explicit Translation(StandInMainWindowModule* module) : m_module(module) {}
        QString TranslateText(const QString& key, const QString&) override { return key; }
        void EmitLanguageUpdated() override { m_module->Trace(MSG_LANGUAGE_CHANGED, 0); }

    private:
        StandInMainWindowModule* m_module;
    };

    void StartGameMode()
    {
        GameModeStartRequest request {1};
        SendBusMessage(GetOwnHandle(), MSG_START_GAME_MODE, reinterpret_cast<intptr_t>(&request), 0);
        TraceLine(QByteArrayLiteral("3188 ") + QByteArray::number(request.outcome));
    }

    int CreateWindow()
    {
        if (qEnvironmentVariable("QUILL_STANDIN_MODE") != QLatin1String("window"))
            return 1;
        m_window = new StandInWindow(this);
        m_window->show();
        const QString stateModule = qEnvironmentVariable("QUILL_STANDIN_STATE_MODULE");
        if (!stateModule.isEmpty())
            OpenStateNode(stateModule);
        const QString hosted = qEnvironmentVariable("QUILL_STANDIN_HOST");
        if (!hosted.isEmpty())
            HostComponent(hosted);
        bool ok = false;
        int closeMs = qEnvironmentVariableIntValue("QUILL_STANDIN_CLOSE_MS", &ok);
        if (!ok)
            closeMs = 300;
        if (closeMs > 0)
            Common::runLater(m_window, closeMs, [this, w = m_window] {
                ReleaseComponent();
                w->close();
            });
        const QString closeFile = qEnvironmentVariable("QUILL_STANDIN_CLOSE_FILE");
        if (!closeFile.isEmpty()) {
            auto* poll = new QTimer(m_window);
            QObject::connect(poll, &QTimer::timeout, m_window, [this, w = m_window, closeFile] {
                if (!QFileInfo::exists(closeFile))
                    return;
                ReleaseComponent();
                w->close();
            });
            poll->start(50);
        }
        return 0;
    }

    int ToComponent(int id, intptr_t first, intptr_t second)
    {
        const int result = SendBusMessage(m_component, id, first, second);
        TraceLine(QByteArrayLiteral("host ") + QByteArray::number(id) + ' ' + QByteArray::number(result));
        return result;
    }

    void HostComponent(const QString& name)
    {
        CCoreModuleWrapper core(*this);
        m_component = core.FindModule("Windowcomponent", QUILLMAR_PROVIDER, name.toLatin1().constData());
        if (!m_component) {
            TraceLine(QByteArrayLiteral("host missing"));
            return;
        }
        m_frame = m_window->MakeFrame();
        FrameWindowRecord window {reinterpret_cast<intptr_t>(m_frame), 0, 0, 0};
        if (ToComponent(MSG_COMPONENT_CREATE_WINDOW, reinterpret_cast<intptr_t>(&window), 0) != 0)
            return;
        m_key = window.key;
        ComponentInfoRecord info {};
        ToComponent(MSG_COMPONENT_GET_INFO, reinterpret_cast<intptr_t>(&info), 0);
        auto instrument = std::make_unique<FrameInstrumentRecord>();
        std::memset(instrument.get(), 0, sizeof(FrameInstrumentRecord));
        const QString symbol = qEnvironmentVariable("QUILL_STANDIN_HOST_INSTRUMENT", QStringLiteral("EURUSD"));
        copyQStringToUtf16Bounded(instrument->instrument.name, 255, symbol);
        instrument->handle = reinterpret_cast<intptr_t>(m_frame);
        ToComponent(MSG_COMPONENT_SET_INSTRUMENT, m_key, reinterpret_cast<intptr_t>(instrument.get()));
        ToComponent(MSG_COMPONENT_RESIZE, m_key, 0);
    }

    // 7523 to the message store: the named module's "Grid" element in its state document.
    void OpenStateNode(const QString& module)
    {
#pragma pack(push, 1)
        struct StateNodeRequest {
            char moduleName[255];
            char child[255];
            char path[255];
            intptr_t document;
            intptr_t node;
        };
#pragma pack(pop)
        static_assert(sizeof(StateNodeRequest) == 781);
        CCoreModuleWrapper core(*this);
        const intptr_t store = core.FindModule("MessageStoreComponent", QUILLMAR_PROVIDER, "MessageStore");
        StateNodeRequest request {};
        copyCString(request.moduleName, sizeof(request.moduleName), module.toLatin1().constData());
        copyCString(request.child, sizeof(request.child), "Grid");
        const int result = store ? SendBusMessage(store, 7523, reinterpret_cast<intptr_t>(&request), 0) : -1;
        TraceLine(QByteArrayLiteral("7523 ") + QByteArray::number(result));
    }

    // The frame's picture, then 5004 before the frame goes.
    void ReleaseComponent()
    {
        if (!m_component || !m_frame)
            return;
        const QString grab = qEnvironmentVariable("QUILL_STANDIN_GRAB");
        if (!grab.isEmpty()) {
            const bool saved = m_frame->grab().save(grab, "PNG");
            TraceLine(QByteArrayLiteral("grab ") + (saved ? "saved" : "failed"));
        }
        ToComponent(MSG_COMPONENT_DESTROY_WINDOW, m_key, 0);
        m_component = 0;
    }

    StandInWindow* m_window = nullptr;
    QFrame* m_frame = nullptr;
    intptr_t m_component = 0;
    intptr_t m_key = 0;
};

QUILL_DECLARE_MODULE(StandInMainWindowModule)
