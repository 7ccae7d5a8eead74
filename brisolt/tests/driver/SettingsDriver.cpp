// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "SettingsDriver") and, after 3066,
// logs in through the login form, opens File → "Settings...", switches "Show pop-up windows" off,
// turns the proxy on with a user and password, saves with "Save and Close" and chooses Exit.
// With QUILL_SETTINGS_STEP "proxytest" it types the proxy of QUILL_PROXY ("host:port:user:password")
// on the proxy page instead, presses "Test", reads the proxy test form once the test has ended
// (its state, the failed leg it names, the rows listed, whether it says nobody answered), closes
// it, leaves the settings window unsaved and chooses Exit.
//
// Environment:
//   QUILL_LOGIN_USER, QUILL_LOGIN_PASSWORD   what to type into the login form
//   QUILL_SETTINGS_INFO                      "key=value" lines: in, opened, pages, saved; for the
//                                            proxy test: tested, state, problem, rows, noanswers
#include "WindowDriver.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>

#include <functional>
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

    // The proxy test form, once it shows.
    static QQuickWidget* ProxyTestForm()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QQuickWidget* view : top->findChildren<QQuickWidget*>())
                if (view->rootObject() && view->rootObject()->objectName() == QLatin1String("formTestProxy"))
                    return view;
        return nullptr;
    }

    // The proxy page as a user fills it, then "Test"; the form runs modally in there.
    void TestProxy()
    {
        QQuickItem* root = SettingsRoot();
        info(QByteArray("opened=") + (root ? "1" : "0"));
        if (!root)
            return;
        root->setProperty("shownPage", QStringLiteral("proxySettings"));
        QQuickItem* use = findItem(root, QStringLiteral("useProxy"));
        if (use && !use->property("checked").toBool())
            Toggle(use);
        const QStringList proxy = qEnvironmentVariable("QUILL_PROXY").split(QLatin1Char(':'));
        const char* fields[] = {"proxyAddress", "proxyPort", "proxyUser", "proxyPassword"};
        for (int i = 0; i < 4; ++i)
            if (QQuickItem* field = findItem(root, QLatin1String(fields[i])))
                field->setProperty("text", i < proxy.size() ? proxy[i] : QString());
        if (QQuickItem* time = findItem(root, QStringLiteral("proxyTestTime")))
            time->setProperty("text", QStringLiteral("10"));
        QQuickItem* test = findItem(root, QStringLiteral("testProxy"));
        info(QByteArray("tested=") + (test && test->isEnabled() ? "1" : "0"));
        if (!test || !test->isEnabled())
            return;
        // Read from inside the form's own event loop, once its test has ended.
        m_form.setInterval(50);
        m_formDeadline.start();
        QObject::connect(&m_form, &QTimer::timeout, &m_context, [this] {
            QQuickWidget* view = ProxyTestForm();
            // The form's properties live in the context its QML was made in.
            QQmlContext* context = view ? QQmlEngine::contextForObject(view->rootObject()) : nullptr;
            const bool finished = context && context->contextProperty(QStringLiteral("proxyTestFinished")).toBool();
            // The rows as the form shows them: once the list has a row for every answer.
            QStringList rows;
            std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
                if (item->objectName() == QLatin1String("answerRow"))
                    rows << item->property("texts").toStringList().join(QLatin1Char(' '));
                for (QQuickItem* child : item->childItems())
                    collect(child);
            };
            if (view)
                collect(view->rootObject());
            const auto* answers = context ? qobject_cast<QAbstractItemModel*>(
                                                context->contextProperty(QStringLiteral("listModelProxy")).value<QObject*>())
                                          : nullptr;
            const bool listed = answers && answers->rowCount() == rows.size();
            if (!(finished && listed) && m_formDeadline.elapsed() < kEditDeadlineMs)
                return;
            m_form.stop();
            if (!view)
                return;
            QQuickItem* form = view->rootObject();
            auto shownText = [form](const char* name) {
                QQuickItem* item = findItem(form, QLatin1String(name));
                return item && item->isVisible() ? item->property("text").toString().toUtf8() : QByteArray();
            };
            info("state=" + shownText("proxyState"));
            info("problem=" + shownText("proxyProblem"));
            info("rows=" + rows.join(QLatin1Char('|')).toUtf8());
            info(QByteArray("noanswers=") + (shownText("noAnswers").isEmpty() ? "0" : "1"));
            QMetaObject::invokeMethod(view, "CloseForm");
        });
        m_form.start();
        QMetaObject::invokeMethod(test, "clicked", Q_ARG(bool, false));
    }

    void Run() override
    {
        if (!m_window)
            return;
        info(QByteArray("in=") + (driver::logIn(m_window) ? "1" : "0"));
        const bool proxyTest = qEnvironmentVariable("QUILL_SETTINGS_STEP") == QLatin1String("proxytest");
        if (QAction* settings = driver::fileEntry(m_window, QStringLiteral("Settings..."))) {
            // The window runs modally: the edit happens from inside its event loop, once the form
            // shows its page list (however long a loaded machine takes to get there).
            m_edit.setInterval(50);
            m_editDeadline.start();
            QObject::connect(&m_edit, &QTimer::timeout, &m_context, [this, proxyTest] {
                QQuickItem* root = SettingsRoot();
                const bool ready = root && findItem(root, QStringLiteral("page_proxySettings"));
                if (!ready && m_editDeadline.elapsed() < kEditDeadlineMs)
                    return;
                m_edit.stop();
                if (proxyTest) {
                    TestProxy();
                    // Left unsaved.
                    if (QWidget* modal = QApplication::activeModalWidget())
                        modal->close();
                    return;
                }
                Edit();
                // Without a form there is nothing to save: the modal window, if any, goes.
                if (!ready)
                    if (QWidget* modal = QApplication::activeModalWidget())
                        modal->close();
            });
            m_edit.start();
            settings->trigger();
            if (!proxyTest)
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
    QTimer m_form;
    QElapsedTimer m_formDeadline;
    QTimer m_fallback;
};

QUILL_DECLARE_MODULE(SettingsDriver)
