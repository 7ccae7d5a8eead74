// A fresh folder in which a test runs the program as a user would: the program and the libraries
// it is given are copied in, "users.cfg" keeps each user apart, HOME and the runtime folder lie
// inside it, and the program runs offscreen until it exits or its time is up.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace driver {

class ProgramFolder {
public:
    struct Result {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QString out;
    };

    // Copies the program and the libraries (source path, name in the folder) and writes
    // "users.cfg"; false with the first name that could not be copied in `failed`.
    bool Prepare(const std::vector<std::pair<QString, const char*>>& libraries, QString* failed = nullptr)
    {
        if (!m_dir.isValid())
            return false;
        std::vector<std::pair<QString, const char*>> files {{QStringLiteral(QUILL_BIN_DIR "/QuillmarTerminal"), "QuillmarTerminal"}};
        files.insert(files.end(), libraries.begin(), libraries.end());
        for (const auto& [from, name] : files) {
            if (!QFile::copy(from, Path(name))) {
                if (failed)
                    *failed = QLatin1String(name);
                return false;
            }
        }
        QFile::setPermissions(Path("QuillmarTerminal"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        return Write("users.cfg", "[USERS]\nMultiUsers = 1\n");
    }

    QString Root() const { return m_dir.path(); }
    QString Path(const char* name) const { return m_dir.path() + QLatin1Char('/') + QLatin1String(name); }

    bool Write(const char* name, const QByteArray& contents) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

    QStringList Lines(const char* name) const
    {
        QFile file(Path(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The environment of a run: HOME and the runtime folder here, offscreen, no session bus.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        return env;
    }

    // Runs the program to its end; past `milliseconds` it is killed (a crash exit).
    Result Run(const QProcessEnvironment& env, int milliseconds = 90000) const
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Path("QuillmarTerminal"), {});
        if (!process.waitForFinished(milliseconds)) {
            process.kill();
            process.waitForFinished();
        }
        return {process.exitStatus(), process.exitCode(), QString::fromLocal8Bit(process.readAll())};
    }

private:
    QTemporaryDir m_dir;
};

} // namespace driver
