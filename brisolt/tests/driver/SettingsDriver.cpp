// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "SettingsDriver") and, after 3066,
// logs in through the login form, opens File → "Settings...", switches "Show pop-up windows" off,
// turns the proxy on with a user and password, saves with "Save and Close" and chooses Exit.
//
// Environment:
//   QUILL_LOGIN_USER, QUILL_LOGIN_PASSWORD   what to type into the login form
//   QUILL_SETTINGS_INFO                      "key=value" lines: in, opened, pages, saved
#include "DriverSupport.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QAction>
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

class SettingsDriver : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("SettingsDriver"));
        SetInfo("Test.SettingsDriver", "Test driver of the settings window (tests only)", 2, 5, 5, 1);
    }
    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t, int id, FX_WPARAM, FX_LPARAM) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent("TESTDRIVER", QUILLMAR_PROVIDER, "SettingsDriver");
            return 0;
        case MSG_MAIN_WINDOW_CREATED:
            m_window = CMainWindowModuleWrapper(*this).GetMainWindowWidget();
            QTimer::singleShot(200, &m_context, [this] { Run(); });
            return 0;
        default:
            return 0;
        }
    }

private:
    QQuickWidget* LoginForm() const
    {
        return m_window ? m_window->findChild<QQuickWidget*>(QStringLiteral("FormAuthorization")) : nullptr;
    }
    QQuickItem* LoginItem(const char* name) const
    {
        QQuickWidget* form = LoginForm();
        return form && form->rootObject() ? form->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    bool LoginShown() const { return LoginForm() && LoginForm()->isVisible() && LoginItem("passwordField") && LoginItem("loginBox"); }

    bool LogIn()
    {
        if (!waitFor([this] { return LoginShown(); }, 10000))
            return false;
        LoginItem("loginBox")->setProperty("text", qEnvironmentVariable("QUILL_LOGIN_USER"));
        LoginItem("passwordField")->setProperty("text", qEnvironmentVariable("QUILL_LOGIN_PASSWORD"));
        QMetaObject::invokeMethod(LoginForm(), "LoginClicked", Q_ARG(QString, LoginItem("loginBox")->property("text").toString()),
                                  Q_ARG(QString, LoginItem("passwordField")->property("text").toString()));
        return waitFor([this] { return !LoginForm() || !LoginForm()->isVisible(); }, 10000);
    }

    QAction* Entry(const QString& text) const
    {
        for (QMenuBar* bar : m_window->findChildren<QMenuBar*>())
            for (QAction* action : bar->actions())
                if (action->menu() && action->text() == QLatin1String("File")) {
                    emit action->menu()->aboutToShow();
                    for (QAction* entry : action->menu()->actions())
                        if (entry->text() == text)
                            return entry;
                }
        return nullptr;
    }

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

    void Run()
    {
        if (!m_window)
            return;
        info(QByteArray("in=") + (LogIn() ? "1" : "0"));
        if (QAction* settings = Entry(QStringLiteral("Settings..."))) {
            // The window runs modally: the edit happens from inside its event loop.
            m_edit.setSingleShot(true);
            QObject::connect(&m_edit, &QTimer::timeout, &m_context, [this] { Edit(); });
            m_edit.start(500);
            settings->trigger();
            info(QByteArray("saved=") + (SettingsRoot() ? "0" : "1"));
        }
        m_exitForms.Arm();
        if (QAction* exit = Entry(QStringLiteral("Exit")))
            exit->trigger();
        m_fallback.setSingleShot(true);
        QObject::connect(&m_fallback, &QTimer::timeout, &m_context, [this] {
            if (m_window && m_window->isVisible())
                m_window->close();
        });
        m_fallback.start(3000);
    }

    QPointer<QWidget> m_window;
    QObject m_context;
    QTimer m_edit;
    QTimer m_fallback;
    driver::ExitFormAnswerer m_exitForms;
};

QUILL_DECLARE_MODULE(SettingsDriver)
