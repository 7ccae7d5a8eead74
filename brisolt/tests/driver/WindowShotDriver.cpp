// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "WindowShotDriver"), and after 3066
// waits for the main window's first paint, saves a grab of the window, writes what it saw and
// closes the window. It also notes the messages the program's tests look for.
//
// Environment:
//   QUILL_DRIVER_SHOT    PNG file of the grab
//   QUILL_DRIVER_INFO    text file: one "key=value" line per property of the window
//   QUILL_DRIVER_TRACE   file that receives one line per noted message ("3066", "3081", "3175",
//                        "paint", "closed", "refused")
//   QUILL_DRIVER_VETO    when "1", the first 3175 poll gets 0 in its flag (the window must stay);
//                        the driver then closes the window a second time without veto
//   QUILL_DRIVER_CLOSE   when "0", the window is left open
//   QUILL_DRIVER_PROXY   "user:password": written as plain proxy credentials into the main
//                        property container (3591), as the settings window does, then 3590
//   QUILL_DRIVER_T0      CLOCK_MONOTONIC nanoseconds of the program's start (set by the starter);
//                        with QUILL_DRIVER_PAINT_NS, that file gets the nanoseconds from then to
//                        the first paint
//   QUILL_DRIVER_QUIT_AT_PAINT  when "1", the process ends (_exit 0) right after the paint time is
//                        written: a profile of the start then holds nothing of the shutdown
//   QUILL_DRIVER_PROXY_QUERY  when "1", the info file gets the user and password fields of 3516
//                        (waiting up to 5 s for the credentials to arrive)
#include "DriverSupport.h"
#include "common_data/AtomicWrite.h"
#include "common_data/ModuleExports.h"
#include "common_data/Levels/Property.h"
#include "common_data/ModuleWrappers.h"

#include <QElapsedTimer>
#include <QThread>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <ctime>

#include <unistd.h>

namespace {

void note(const QByteArray& line)
{
    driver::appendInfo("QUILL_DRIVER_TRACE", line);
}

class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(std::function<void()> painted) : m_painted(std::move(painted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the paint has finished.
            QTimer::singleShot(0, this, m_painted);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
    bool m_seen = false;
};

} // namespace

class WindowShotDriver : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("WindowShotDriver"));
        SetInfo("Test.WindowShotDriver", "Test driver of the main window (tests only)", 2, 5, 5, 1);
    }
    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent("TESTDRIVER", QUILLMAR_PROVIDER, "WindowShotDriver");
            return 0;
        case MSG_MAIN_WINDOW_CREATED:
            note("3066");
            Watch();
            return 0;
        case MSG_MAIN_WINDOW_CLOSING:
            note("3081");
            return 0;
        case MSG_QUERY_CAN_CLOSE:
            note("3175");
            if (m_vetoes > 0 && first) {
                --m_vetoes;
                *reinterpret_cast<int32_t*>(first) = 0;
            }
            return 0;
        default:
            return 0;
        }
    }

private:
    // The exit forms of the window's close are answered with "Yes".
    driver::ExitFormAnswerer m_exitForms;
    void Watch()
    {
        m_vetoes = qEnvironmentVariable("QUILL_DRIVER_VETO") == QLatin1String("1") ? 1 : 0;
        QWidget* window = CMainWindowModuleWrapper(*this).GetMainWindowWidget();
        if (!window) {
            note("nowindow");
            return;
        }
        m_window = window;
        m_watcher = std::make_unique<PaintWatcher>([this] { OnFirstPaint(); });
        window->installEventFilter(m_watcher.get());
        window->update();
    }

    void OnFirstPaint()
    {
        if (!m_window)
            return;
        NotePaintTime();
        note("paint");
        if (qEnvironmentVariable("QUILL_DRIVER_QUIT_AT_PAINT") == QLatin1String("1"))
            _exit(0);
        m_window->removeEventFilter(m_watcher.get());
        const QString shot = qEnvironmentVariable("QUILL_DRIVER_SHOT");
        if (!shot.isEmpty())
            m_window->grab().save(shot, "PNG");
        SetProxy();
        WriteInfo();
        if (qEnvironmentVariable("QUILL_DRIVER_CLOSE") == QLatin1String("0"))
            return;
        m_exitForms.Arm();
        const bool closed = m_window->close();
        if (!closed) {
            note("refused");
            // Close for good: the next poll is not vetoed.
            QTimer::singleShot(0, m_window, [w = m_window] { w->close(); });
        } else {
            note("closed");
        }
    }

    static void NotePaintTime()
    {
        const QString path = qEnvironmentVariable("QUILL_DRIVER_PAINT_NS");
        bool ok = false;
        const qint64 start = qEnvironmentVariable("QUILL_DRIVER_T0").toLongLong(&ok);
        if (path.isEmpty() || !ok)
            return;
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 elapsed = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - start;
        Common::writeFileAtomically(path, QByteArray::number(elapsed));
    }

    void SetProxy()
    {
        const QString proxy = qEnvironmentVariable("QUILL_DRIVER_PROXY");
        if (proxy.isEmpty())
            return;
        CMainWindowModuleWrapper window(*this);
        auto* container = reinterpret_cast<levels::PropertyContainer*>(window.GetMainPropertyContainer());
        if (!container) {
            note("nocontainer");
            return;
        }
        container->SetValue<bool>(5, 4, true);
        container->SetValue<QString>(5, 5, QStringLiteral("proxy.example"));
        container->SetValue<QString>(5, 7, proxy.section(QLatin1Char(':'), 0, 0));
        container->SetValue<QString>(5, 8, proxy.section(QLatin1Char(':'), 1));
        window.RequestSaveProperties();
        note("proxy");
    }

    // 3516's user name and password fields (Base64 of the credentials).
    std::pair<QByteArray, QByteArray> QueryProxy()
    {
        QByteArray record(776, '\0');
        CMainWindowModuleWrapper(*this).SendToTarget(3516, reinterpret_cast<intptr_t>(record.data()), 0);
        return {QByteArray(record.constData() + 264), QByteArray(record.constData() + 519)};
    }

    void WriteInfo()
    {
        const QString path = qEnvironmentVariable("QUILL_DRIVER_INFO");
        if (path.isEmpty())
            return;
        QByteArray info;
        auto line = [&info](const char* key, const QString& value) {
            info += QByteArray(key) + '=' + value.toUtf8() + '\n';
        };
        if (qEnvironmentVariable("QUILL_DRIVER_PROXY_QUERY") == QLatin1String("1")) {
            // The keyring answers asynchronously.
            QElapsedTimer waited;
            waited.start();
            auto fields = QueryProxy();
            while (fields.first.isEmpty() && waited.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(10);
                fields = QueryProxy();
            }
            line("proxyUser", QString::fromLatin1(fields.first));
            line("proxyPassword", QString::fromLatin1(fields.second));
        }
        line("title", m_window->windowTitle());
        line("minimumWidth", QString::number(m_window->minimumWidth()));
        line("minimumHeight", QString::number(m_window->minimumHeight()));
        line("state", QString::number(int(m_window->windowState())));
        line("width", QString::number(m_window->width()));
        line("height", QString::number(m_window->height()));
        if (auto* main = qobject_cast<QMainWindow*>(m_window.data())) {
            if (auto* tabs = qobject_cast<QTabWidget*>(main->centralWidget())) {
                line("tabs", QString::number(tabs->count()));
                for (int i = 0; i < tabs->count(); ++i)
                    line("tab", tabs->tabText(i));
            }
        }
        Common::writeFileAtomically(path, info);
    }

    QPointer<QWidget> m_window;
    std::unique_ptr<PaintWatcher> m_watcher;
    int m_vetoes = 0;
};

QUILL_DECLARE_MODULE(WindowShotDriver)
