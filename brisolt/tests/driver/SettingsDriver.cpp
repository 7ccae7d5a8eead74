// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "SettingsDriver") and, after 3066,
// logs in through the login form, opens File → "Settings...", switches "Show pop-up windows" off,
// turns the proxy on with a user and password, saves with "Save and Close" and chooses Exit.
//
// Environment:
//   QUILL_LOGIN_USER, QUILL_LOGIN_PASSWORD   what to type into the login form
//   QUILL_SETTINGS_INFO                      "key=value" lines: in, opened, pages, saved
#include "WindowDriver.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QWidget>

namespace {

void info(const QByteArray& line)
{
    driver::appendInfo("QUILL_SETTINGS_INFO", line);
}

using driver::waitFor;

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

class SettingsDriver : public driver::WindowDriver {
public:
    SettingsDriver() : WindowDriver("SettingsDriver", "Test driver of the settings window (tests only)") {}

private:



    // The settings form's root item, once the window shows it.
    QQuickItem* SettingsRoot() const
    {
        for (QQuickWidget* view : m_window->findChildren<QQuickWidget*>())
            if (view->isVisible() && view->rootObject() && view->rootObject()->objectName() == QLatin1String("settingsWindow"))
                return view->rootObject();
        return nullptr;
    }

    // Toggles a check box as a click does.
    static void Toggle(QQuickItem* box)
    {
        box->setProperty("checked", !box->property("checked").toBool());
        QMetaObject::invokeMethod(box, "clicked");
    }

    void Edit()
    {
        QQuickItem* root = SettingsRoot();
        info(QByteArray("opened=") + (root ? "1" : "0"));
        if (!root)
            return;
        QStringList pages;
        for (const char* name : {"mainSettings", "newsSettings", "lookAndSoundSettings", "proxySettings", "indicatorSettings"})
            if (QQuickItem* row = findItem(root, QStringLiteral("page_") + QLatin1String(name)))
                pages << QString::fromLatin1(name) + (row->isEnabled() ? QString() : QStringLiteral("(off)"));
        info("pages=" + pages.join(QLatin1Char('|')).toUtf8());
        if (QQuickItem* hints = findItem(root, QStringLiteral("showHints")))
            Toggle(hints);
        root->setProperty("shownPage", QStringLiteral("proxySettings"));
        if (QQuickItem* proxy = findItem(root, QStringLiteral("useProxy")))
            Toggle(proxy);
        if (QQuickItem* user = findItem(root, QStringLiteral("proxyUser")))
            user->setProperty("text", QStringLiteral("u"));
        if (QQuickItem* password = findItem(root, QStringLiteral("proxyPassword")))
            password->setProperty("text", QStringLiteral("p"));
        QMetaObject::invokeMethod(root, "accept");
    }

    void Run() override
    {
        if (!m_window)
            return;
        info(QByteArray("in=") + (driver::logIn(m_window) ? "1" : "0"));
        if (QAction* settings = driver::fileEntry(m_window, QStringLiteral("Settings..."))) {
            // The window runs modally: the edit happens from inside its event loop, once the form
            // shows its page list (however long a loaded machine takes to get there).
            m_edit.setInterval(50);
            m_editDeadline.start();
            QObject::connect(&m_edit, &QTimer::timeout, &m_context, [this] {
                QQuickItem* root = SettingsRoot();
                const bool ready = root && findItem(root, QStringLiteral("page_proxySettings"));
                if (!ready && m_editDeadline.elapsed() < kEditDeadlineMs)
                    return;
                m_edit.stop();
                Edit();
                // Without a form there is nothing to save: the modal window, if any, goes.
                if (!ready)
                    if (QWidget* modal = QApplication::activeModalWidget())
                        modal->close();
            });
            m_edit.start();
            settings->trigger();
            info(QByteArray("saved=") + (SettingsRoot() ? "0" : "1"));
        }
        m_exitForms.Arm();
        if (QAction* exit = driver::fileEntry(m_window, QStringLiteral("Exit")))
            exit->trigger();
        m_fallback.setSingleShot(true);
        QObject::connect(&m_fallback, &QTimer::timeout, &m_context, [this] {
            if (m_window && m_window->isVisible())
                m_window->close();
        });
        m_fallback.start(3000);
    }

    static constexpr qint64 kEditDeadlineMs = 60000;
    QTimer m_edit;
    QElapsedTimer m_editDeadline;
    QTimer m_fallback;
};

QUILL_DECLARE_MODULE(SettingsDriver)
