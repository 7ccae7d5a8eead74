// What the tests that run the program share: a fresh folder in which the program runs as a user
// would (the program and the libraries it is given copied in, "users.cfg" keeping each user apart,
// HOME and the runtime folder inside it, offscreen), and a loopback port.
#pragma once

#include "common_data/tests/support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Binds the loopback port (0: any free one) and answers the bound port, 0 when it is taken. With
// reuse, connections still closing on the port do not count: only a listener does (as `ss -ltn`).
inline int bindLoopback(int port, bool reuse = false)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    const int on = 1;
    if (reuse)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    int bound = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        bound = ntohs(address.sin_port);
    ::close(fd);
    return bound;
}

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

    QStringList Lines(const char* name) const { return fileLines(Path(name)); }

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

} // namespace testsupport
