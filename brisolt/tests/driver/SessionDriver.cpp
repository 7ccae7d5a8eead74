// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "SessionDriver") and, after 3066,
// drives a session through the "File" menu as a user would: logs in through the login form,
// chooses File → Close Session, waits for the login form to come back, logs in again and chooses
// File → Exit.
//
// Environment:
//   QUILL_LOGIN_USER, QUILL_LOGIN_PASSWORD   what to type into the login form
//   QUILL_SESSION_INFO                       "key=value" lines: entries, in, back, again
#include "WindowDriver.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

void info(const QByteArray& line)
{
    driver::appendInfo("QUILL_SESSION_INFO", line);
}

using driver::waitFor;

} // namespace

class SessionDriver : public driver::WindowDriver {
public:
    SessionDriver() : WindowDriver("SessionDriver", "Test driver of the File menu (tests only)") {}

private:
    bool FormShown() const { return driver::loginShown(m_window); }


    void Run() override
    {
        if (!m_window)
            return;
        QStringList entries;
        if (QMenu* menu = driver::fileMenu(m_window))
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->isVisible())
                    entries << action->text();
        info("entries=" + entries.join(QLatin1Char('|')).toUtf8());
        info(QByteArray("in=") + (driver::logIn(m_window) ? "1" : "0"));
        QAction* close = driver::fileEntry(m_window, QStringLiteral("Close Session"));
        info(QByteArray("closeEnabled=") + (close && close->isEnabled() ? "1" : "0"));
        if (close)
            close->trigger();
        info(QByteArray("back=") + (waitFor([this] { return FormShown(); }, 10000) ? "1" : "0"));
        info(QByteArray("again=") + (driver::logIn(m_window) ? "1" : "0"));
        m_exitForms.Arm();
        if (QAction* exit = driver::fileEntry(m_window, QStringLiteral("Exit")))
            exit->trigger();
        // Should Exit not close it, the window goes anyway and the info says so. The timer is a
        // member: a pending single-shot timer would outlive the library.
        m_fallback.setSingleShot(true);
        QObject::connect(&m_fallback, &QTimer::timeout, &m_context, [this] {
            if (m_window && m_window->isVisible()) {
                info("exit=0");
                m_exitForms.Arm();
                m_window->close();
            }
        });
        m_fallback.start(3000);
    }

    QTimer m_fallback;
};

QUILL_DECLARE_MODULE(SessionDriver)
