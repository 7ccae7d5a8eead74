// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "LoginDriver") and, after 3066, logs in
// through the login form of the Home tab as a user would: it waits for the form, notes whether the
// password field was filled from the saved logins, types the login and the password, presses
// Enter, waits until the form has made way for the desktop, grabs the window and closes it.
//
// Environment:
//   QUILL_LOGIN_USER       the login to type (blanks kept)
//   QUILL_LOGIN_PASSWORD   the password to type; when QUILL_LOGIN_EXPECT is "1" the driver first
//                          waits up to 5 s for the field to fill by itself and notes whether it
//                          holds this password ("filled=1"), without writing the password anywhere
//   QUILL_LOGIN_SHOT_FORM  PNG of the window with the form
//   QUILL_LOGIN_SHOT_DESK  PNG of the window after the login
//   QUILL_LOGIN_INFO       "key=value" lines: form, filled, login, gone, tabs, hints
//   QUILL_LOGIN_TAB        after the login, the tab to open (its text); the driver notes the tab
//                          texts ("tabs=Home|Academy") and whether Qt WebEngine is loaded
//                          ("webengine=0"), opens the tab, waits up to 20 s for its
//                          web views to show their pages, notes how many are visible with a
//                          page ("views=2"), notes "webengine=" again and grabs the window into QUILL_LOGIN_SHOT_TAB
//   QUILL_LOGIN_COPY       "from|to": once the form is there and the start-up's keyring work had
//                          two seconds to end, copies the file from to to (a snapshot of it)
//   QUILL_LOGIN_TOGGLE     "1": before logging in, clicks the remember-login box off and on again
//   QUILL_LOGIN_HINTS_OFF  "1": after the login, sets the main window's module property "show
//                          hints" (group 2, id 2) to false
//   QUILL_LOGIN_SAVE       "1": after the login, asks the main window to save every property
//                          (3590)
//   QUILL_LOGIN_HINTS      "1": after the login, notes the "show hints" property the account's
//                          settings gave ("hints=1" or "hints=0"), before the two above
#include "WindowDriver.h"
#include "common_data/Levels/Property.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

void info(const QByteArray& line)
{
    driver::appendInfo("QUILL_LOGIN_INFO", line);
}

using driver::waitFor;

// Whether Qt WebEngine's core library is mapped into this process.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

class LoginDriver : public driver::WindowDriver {
public:
    LoginDriver() : WindowDriver("LoginDriver", "Test driver of the login form (tests only)") {}

private:
    QQuickWidget* Form() const { return driver::loginForm(m_window); }
    QQuickItem* Item(const char* name) const { return driver::loginItem(m_window, name); }

    void Run() override
    {
        if (!m_window)
            return;
        const bool found = waitFor([this] { return Item("passwordField") && Item("loginBox"); }, 10000);
        info(QByteArray("form=") + (found ? "1" : "0"));
        if (!found) {
            m_exitForms.Arm();
            m_window->close();
            return;
        }
        const QString password = qEnvironmentVariable("QUILL_LOGIN_PASSWORD");
        if (qEnvironmentVariable("QUILL_LOGIN_EXPECT") == QLatin1String("1")) {
            const bool filled = waitFor([this, &password] { return Item("passwordField")->property("text").toString() == password; }, 5000);
            info(QByteArray("filled=") + (filled ? "1" : "0"));
            info("login=" + Item("loginBox")->property("text").toString().toUtf8());
        }
        const QStringList copy = qEnvironmentVariable("QUILL_LOGIN_COPY").split(QLatin1Char('|'));
        if (copy.size() == 2) {
            waitFor([] { return false; }, 2000);
            QFile::remove(copy[1]);
            QFile::copy(copy[0], copy[1]);
        }
        if (qEnvironmentVariable("QUILL_LOGIN_TOGGLE") == QLatin1String("1")) {
            // A click on the box flips it; the box reports the click.
            for (bool checked : {false, true}) {
                Item("rememberBox")->setProperty("checked", checked);
                QMetaObject::invokeMethod(Item("rememberBox"), "clicked");
            }
        }
        const QString shot = qEnvironmentVariable("QUILL_LOGIN_SHOT_FORM");
        if (!shot.isEmpty())
            m_window->grab().save(shot, "PNG");
        Item("loginBox")->setProperty("text", qEnvironmentVariable("QUILL_LOGIN_USER"));
        Item("passwordField")->setProperty("text", password);
        // Enter in the password field.
        QQuickWidget* form = Form();
        QMetaObject::invokeMethod(form, "LoginClicked", Q_ARG(QString, Item("loginBox")->property("text").toString()),
                                  Q_ARG(QString, Item("passwordField")->property("text").toString()));
        const bool gone = waitFor([this] { return !Form() || !Form()->isVisible(); }, 10000);
        info(QByteArray("gone=") + (gone ? "1" : "0"));
        CMainWindowModuleWrapper window(*this);
        if (qEnvironmentVariable("QUILL_LOGIN_HINTS") == QLatin1String("1"))
            info(QByteArray("hints=") + (window.GetBoolProperty(2, 2, true, 0) ? "1" : "0"));
        if (qEnvironmentVariable("QUILL_LOGIN_HINTS_OFF") == QLatin1String("1")) {
            PropertyRequest request {2, 2, 0};
            levels::Property value(2, 2, false);
            window.SendToTarget(MSG_SET_PROPERTY, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(&value));
        }
        if (qEnvironmentVariable("QUILL_LOGIN_SAVE") == QLatin1String("1"))
            window.RequestSaveProperties();
        waitFor([] { return false; }, 300);
        const QString desk = qEnvironmentVariable("QUILL_LOGIN_SHOT_DESK");
        if (!desk.isEmpty())
            m_window->grab().save(desk, "PNG");
        OpenTab();
        m_exitForms.Arm();
        m_window->close();
    }

    void OpenTab()
    {
        const QString wanted = qEnvironmentVariable("QUILL_LOGIN_TAB");
        auto* tabs = m_window ? m_window->findChild<QTabWidget*>() : nullptr;
        if (wanted.isEmpty() || !tabs)
            return;
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        info("tabs=" + texts.join(QLatin1Char('|')).toUtf8());
        info(QByteArray("webengine=") + (webEngineLoaded() ? "1" : "0"));
        if (!texts.contains(wanted))
            return;
        tabs->setCurrentIndex(int(texts.indexOf(wanted)));
        // A view is as high as its page once the page has answered.
        auto views = [this] {
            int count = 0;
            for (QWidget* widget : m_window->findChildren<QWidget*>())
                count += widget->inherits("QWebEngineView") && widget->isVisible() && widget->height() > 10 ? 1 : 0;
            return count;
        };
        waitFor([&views] { return views() >= 2; }, 20000);
        waitFor([] { return false; }, 1000);
        info("views=" + QByteArray::number(views()));
        info(QByteArray("webengine=") + (webEngineLoaded() ? "1" : "0"));
        const QString shot = qEnvironmentVariable("QUILL_LOGIN_SHOT_TAB");
        if (!shot.isEmpty())
            m_window->grab().save(shot, "PNG");
    }
};

QUILL_DECLARE_MODULE(LoginDriver)
