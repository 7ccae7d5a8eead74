// What the test-only driver modules share: a "key=value" line for the test to read, and running
// the event loop until something holds.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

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

} // namespace driver
