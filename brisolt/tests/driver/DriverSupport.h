// What the test-only driver modules share: a "key=value" line for the test to read, running the
// event loop until something holds, the login form's fields, the File menu's entries and the
// answer to the exit forms.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QQuickItem>
#include <QQuickWidget>
#include <QThread>
#include <QTimer>

#include <functional>

namespace driver {

// Appends the line to the file named by the environment variable, when it names one.
inline void appendInfo(const char* variable, const QByteArray& line)
{
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(line + '\n');
}

// Runs the event loop until the condition holds, at most for milliseconds.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return condition();
}

// The login form inside the main window, while it has one.
inline QQuickWidget* loginForm(const QWidget* window)
{
    return window ? window->findChild<QQuickWidget*>(QStringLiteral("FormAuthorization")) : nullptr;
}

// An item of the login form by object name ("loginBox", "passwordField", "rememberBox").
inline QQuickItem* loginItem(const QWidget* window, const char* name)
{
    QQuickWidget* form = loginForm(window);
    return form && form->rootObject() ? form->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

// The login form is shown with both its fields.
inline bool loginShown(const QWidget* window)
{
    QQuickWidget* form = loginForm(window);
    return form && form->isVisible() && loginItem(window, "passwordField") && loginItem(window, "loginBox");
}

// Waits for the login form, fills in QUILL_LOGIN_USER and QUILL_LOGIN_PASSWORD, presses "Login" and
// waits for the form to go. True when it went.
inline bool logIn(const QWidget* window)
{
    if (!waitFor([window] { return loginShown(window); }, 10000))
        return false;
    QQuickItem* user = loginItem(window, "loginBox");
    QQuickItem* password = loginItem(window, "passwordField");
    user->setProperty("text", qEnvironmentVariable("QUILL_LOGIN_USER"));
    password->setProperty("text", qEnvironmentVariable("QUILL_LOGIN_PASSWORD"));
    QMetaObject::invokeMethod(loginForm(window), "LoginClicked", Q_ARG(QString, user->property("text").toString()),
                              Q_ARG(QString, password->property("text").toString()));
    return waitFor([window] { return !loginForm(window) || !loginForm(window)->isVisible(); }, 10000);
}

// The menu bar's "File" menu.
inline QMenu* fileMenu(const QWidget* window)
{
    if (!window)
        return nullptr;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* action : bar->actions())
            if (action->menu() && action->text() == QLatin1String("File"))
                return action->menu();
    return nullptr;
}

// A File menu entry by its text, after the menu has prepared itself as it does before it shows.
inline QAction* fileEntry(const QWidget* window, const QString& text)
{
    QMenu* menu = fileMenu(window);
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Answers "Yes" to the exit forms a close of the main window shows (the exit confirmation and the
// exit request), so that a driver's close ends the program. A member of the driver: its timer
// never outlives the library.
class ExitFormAnswerer {
public:
    ExitFormAnswerer()
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && (dialog->objectName() == QLatin1String("confirmExitDialog")
                           || dialog->objectName() == QLatin1String("exitRequestDialog")))
                dialog->accept();
        });
    }
    // From now on every exit form is accepted.
    void Arm() { m_timer.start(); }

private:
    QTimer m_timer;
};

} // namespace driver
