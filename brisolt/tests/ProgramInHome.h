// The tests that run the program through a shell script under a starter (xvfb-run,
// dbus-run-session): the program folder lies inside a HOME of its own ("home/prog"), so that a
// search of HOME sees every file the program writes, and what the scripts print goes to an output
// folder beside HOME, out of that search.
#pragma once

#include "driver/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

class ProgramInHome {
public:
    // Copies the program and the libraries into the program folder (with "users.cfg") and makes
    // the output folder; false with the first name that could not be copied in `failed`.
    bool Prepare(const std::vector<std::pair<QString, const char*>>& libraries, QString* failed)
    {
        return m_folder.Prepare(libraries, failed) && QDir().mkpath(Out(""));
    }

    QString Home(const QString& name) const { return m_folder.Root() + QStringLiteral("/home/") + name; }
    QString Home(const char* name) const { return Home(QString::fromLatin1(name)); }
    QString Out(const char* name) const { return m_folder.Root() + QStringLiteral("/out/") + QLatin1String(name); }

    // A script's environment: no session bus or display of the user who runs the tests (the
    // starter brings its own), the software Quick backend.
    static QProcessEnvironment ScriptEnvironment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        return env;
    }

    // Runs the script under the starter (after its own arguments `before`); the script's
    // arguments are the program folder, HOME and the output folder. What it printed, or nothing
    // when it outlived `milliseconds` and was killed.
    std::optional<QString> RunScript(const QString& starter, const QStringList& before, const QByteArray& script,
                                     const QProcessEnvironment& env, int milliseconds) const
    {
        QFile file(Out("run.sh"));
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            return std::nullopt;
        file.close();
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(starter, before + QStringList {QStringLiteral("/bin/sh"), Out("run.sh"), m_folder.Folder(), Home(""), Out("")});
        if (!run.waitForFinished(milliseconds)) {
            run.kill();
            run.waitForFinished();
            return std::nullopt;
        }
        return QString::fromLocal8Bit(run.readAll());
    }

    // Files under HOME (hidden ones too) that hold any of the byte strings.
    QStringList FilesHolding(const QList<QByteArray>& needles) const
    {
        QStringList found;
        for (QDirIterator it(Home(""), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            if (std::any_of(needles.begin(), needles.end(), [&](const QByteArray& needle) { return content.contains(needle); }))
                found << it.filePath();
        }
        return found;
    }

private:
    driver::ProgramFolder m_folder {QStringLiteral("home/prog")};
};
