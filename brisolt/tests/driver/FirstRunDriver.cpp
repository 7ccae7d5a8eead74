// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "FirstRunDriver") and, after 3066,
// goes through a new user's first run: a wrong password for "demo" (the dealing component's box
// "Login refused" must show), then "Enter the platform without registering" and "For beginning",
// then the tool bar's trade button, "Report" and "Close Position", each time waiting for the
// dealing component's request log to hold the server's answer, and last closes the window.
//
// Environment:
//   QUILL_FIRSTRUN_INFO   "key=value" lines: form, refused, game, traded, reported, closed
//   QUILL_FIRSTRUN_LOG    the dealing component's request log, read to wait for the answers
//   QUILL_FIRSTRUN_SHOT2  PNG of the window in game mode; QUILL_FIRSTRUN_SHOT3 after the trade
#include "WindowDriver.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace {

void info(const QByteArray& line)
{
    driver::appendInfo("QUILL_FIRSTRUN_INFO", line);
}

using driver::waitFor;

int logCount(const QByteArray& prefix)
{
    QFile file(qEnvironmentVariable("QUILL_FIRSTRUN_LOG"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

QMessageBox* refusedBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()
            && box->windowTitle() == QLatin1String("Login refused"))
            return box;
    return nullptr;
}

} // namespace

class FirstRunDriver : public driver::WindowDriver {
public:
    FirstRunDriver() : WindowDriver("FirstRunDriver", "Test driver of the first run (tests only)") {}

private:
    QQuickWidget* Form() const { return driver::loginForm(m_window); }
    QQuickItem* Item(const char* name) const { return driver::loginItem(m_window, name); }
    QToolButton* Button(const QString& name) const
    {
        if (!m_window)
            return nullptr;
        for (QToolButton* button : m_window->findChildren<QToolButton*>())
            if (button->isVisible() && (button->accessibleName() == name || button->text() == name))
                return button;
        return nullptr;
    }
    void Shot(const char* variable)
    {
        const QString path = qEnvironmentVariable(variable);
        if (!path.isEmpty() && m_window)
            m_window->grab().save(path, "PNG");
    }

    void Run() override
    {
        if (!m_window)
            return;
        const bool found = waitFor([this] { return Item("passwordField") && Item("loginBox"); }, 10000);
        info(QByteArray("form=") + (found ? "1" : "0"));
        if (!found) {
            m_window->close();
            return;
        }
        // 1. A wrong password is refused with the dealing component's box.
        Item("loginBox")->setProperty("text", QStringLiteral("demo"));
        Item("passwordField")->setProperty("text", QStringLiteral("wrong"));
        QMetaObject::invokeMethod(Form(), "LoginClicked", Q_ARG(QString, QStringLiteral("demo")),
                                  Q_ARG(QString, QStringLiteral("wrong")));
        const bool refused = waitFor([] { return refusedBox() != nullptr; }, 5000);
        info(QByteArray("refused=") + (refused ? "1" : "0"));
        if (QMessageBox* box = refusedBox())
            box->reject();

        // 2. Without registering, for beginning: the form makes way for the game account.
        QMetaObject::invokeMethod(Item("withoutRegistrationLink"), "clicked");
        QMetaObject::invokeMethod(Form(), "LoginWithoutRegistration", Q_ARG(int, 1));
        const bool game = waitFor([this] { return (!Form() || !Form()->isVisible()) && Button(QStringLiteral("Trade")); }, 15000);
        info(QByteArray("game=") + (game ? "1" : "0"));
        waitFor([] { return false; }, 500);
        Shot("QUILL_FIRSTRUN_SHOT2");

        // 3. The trade button opens a position; the report lists it.
        if (QToolButton* trade = Button(QStringLiteral("Trade")))
            trade->click();
        const bool traded = waitFor([] { return logCount("191 ") >= 1; }, 10000);
        info(QByteArray("traded=") + (traded ? "1" : "0"));
        Shot("QUILL_FIRSTRUN_SHOT3");
        if (QToolButton* report = Button(QStringLiteral("Report")))
            report->click();
        const bool reported = waitFor([] { return logCount("199 ") >= 1; }, 10000);
        info(QByteArray("reported=") + (reported ? "1" : "0"));

        // 4. "Close Position" closes it.
        QToolButton* close = Button(QStringLiteral("Close Position"));
        waitFor([close] { return close && close->isEnabled(); }, 5000);
        if (close)
            close->click();
        const bool closed = waitFor([] { return logCount("191 ") >= 2; }, 10000);
        info(QByteArray("closed=") + (closed ? "1" : "0"));
        // File, Exit: the exit confirmation is answered as a user would.
        m_exitForms.Arm();
        if (QAction* exit = driver::fileEntry(m_window, QStringLiteral("Exit")))
            exit->trigger();
        else
            m_window->close();
    }
};

QUILL_DECLARE_MODULE(FirstRunDriver)
