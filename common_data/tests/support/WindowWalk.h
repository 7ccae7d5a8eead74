// What the tests that walk the program's windows as a user share: the tools such a walk needs
// (an X server, xdotool, a session bus and AT-SPI with its Python binding), and reading the
// "key=value" lines a walk leaves behind.
#pragma once

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testsupport {

// The first tool of a window walk this machine lacks; empty when it has them all.
inline QString missingWalkTool()
{
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QLatin1String(tool);
    if (!QFileInfo::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        return QStringLiteral("at-spi-bus-launcher (at-spi2-core)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("python3-pyatspi");
    return {};
}

// "key=value" lines as a map; a later key wins.
inline QMap<QString, QString> keyValues(const QStringList& lines)
{
    QMap<QString, QString> values;
    for (const QString& line : lines)
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return values;
}

} // namespace testsupport
