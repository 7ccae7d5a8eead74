// What the test-only driver modules share: a "key=value" line for the test to read, and running
// the event loop until something holds.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QDialog>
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
