// What the tests that run the program share: a fresh folder in which the program runs as a user
// would (the program and the libraries it is given copied in, "users.cfg" keeping each user apart,
// HOME and the runtime folder inside it, offscreen), and a loopback port. A test runs the program
// to its end (Run), or starts it, talks to it and waits for its end (Start, Finish); either way a
// run killed at its deadline reads as a time-out, not as a crash.
#pragma once

#include "common_data/tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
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
    // Whether Prepare writes "users.cfg": with it every user's folder stays below the program
    // folder; without it the program takes its default layout (the user's data under HOME).
    enum class UsersFile { Write, Omit };
    // Where standard error goes in a run's result: beside standard output, or apart.
    enum class Errors { WithOutput, Apart };

    static constexpr int kTimedOut = -1; // Outcome of a run killed at its deadline
    static constexpr int kCrashed = -2; // Outcome of a run that ended by a signal of its own

    struct Result {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QString out; // standard output, with standard error unless that was kept apart
        QString errors; // standard error kept apart, or why the program did not start
        bool timedOut = false; // killed at its deadline, which is not a crash of the program

        // The exit code of a run that ended by itself, else kTimedOut or kCrashed.
        int Outcome() const
        {
            if (timedOut)
                return kTimedOut;
            return status == QProcess::NormalExit ? code : kCrashed;
        }
    };

    // The program directly in the root, which is HOME as well.
    ProgramFolder()
        : ProgramFolder(QString())
    {
    }

    // The program in `below` inside the root ("home/prog"), for tests that keep HOME or their
    // own output beside the program folder.
    explicit ProgramFolder(const QString& below)
        : m_root(QFileInfo(m_dir.path()).canonicalFilePath())
        , m_folder(below.isEmpty() ? m_root : m_root + QLatin1Char('/') + below)
    {
    }

    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    ~ProgramFolder() { Stop(); }

    // Copies the program and the libraries (source path, name in the program folder) and writes
    // "users.cfg" unless told not to; false with the first name that could not be copied in `failed`.
    bool Prepare(const std::vector<std::pair<QString, const char*>>& libraries, QString* failed = nullptr,
                 UsersFile users = UsersFile::Write)
    {
        if (!m_dir.isValid() || !QDir().mkpath(m_folder))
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
        return users == UsersFile::Omit || Write("users.cfg", "[USERS]\nMultiUsers = 1\n");
    }

    // The temporary folder, canonical as the program sees its own path.
    QString Root() const { return m_root; }
    // The folder the program lives in (the root unless one below it was named).
    QString Folder() const { return m_folder; }
    // A file in the program folder.
    QString Path(const char* name) const { return m_folder + QLatin1Char('/') + QLatin1String(name); }

    bool Write(const char* name, const QByteArray& contents) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

    QStringList Lines(const char* name) const { return fileLines(Path(name)); }

    // The environment of a run: HOME and the runtime folder in the root, no configuration or
    // session bus of the user who runs the tests, offscreen.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.insert(QStringLiteral("HOME"), m_root);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        return env;
    }

    // The same with variables that name files of the program folder: {"QUILL_STANDIN_PRICES", "prices.txt"}.
    QProcessEnvironment Environment(std::initializer_list<std::pair<const char*, const char*>> files) const
    {
        QProcessEnvironment env = Environment();
        for (const auto& [variable, name] : files)
            env.insert(QLatin1String(variable), Path(name));
        return env;
    }

    // Runs the program to its end; past `milliseconds` it is killed and the result says so.
    Result Run(const QProcessEnvironment& env, int milliseconds = 90000, Errors errors = Errors::WithOutput) const
    {
        QProcess process;
        process.setProcessChannelMode(errors == Errors::Apart ? QProcess::SeparateChannels : QProcess::MergedChannels);
        Launch(process, env);
        Result result = End(process, milliseconds);
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput()) + result.out;
        result.errors += QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // Starts the program for a test that talks to it while it runs: the running process, or
    // none when it did not start. Its output goes to the file kOutput of the program folder, so
    // that the program never waits on a full pipe while the test is busy.
    QProcess* Start(const QProcessEnvironment& env)
    {
        Stop();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(Path(kOutput));
        Launch(*m_process, env);
        if (!m_process->waitForStarted())
            return nullptr;
        return m_process.get();
    }

    // Waits for the started program to end; past `milliseconds` it is killed and the result says
    // so. The output is what the program wrote so far.
    Result Finish(int milliseconds = 90000)
    {
        Result result;
        if (m_process)
            result = End(*m_process, milliseconds);
        result.out = Output() + result.out;
        return result;
    }

    // What the started program wrote so far.
    QString Output() const
    {
        QFile file(Path(kOutput));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    // Ends a started program that still runs; a test that stopped early leaves none behind.
    void Stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }

    static constexpr const char* kOutput = "program.out";

private:
    void Launch(QProcess& process, const QProcessEnvironment& env) const
    {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_folder);
        process.start(Path("QuillmarTerminal"), {});
    }

    // A program that did not start reads as a crash, with the reason among the errors; one killed
    // at its deadline says so after its output, so that a failing test's message tells.
    static Result End(QProcess& process, int milliseconds)
    {
        Result result;
        const bool ended = process.waitForFinished(milliseconds);
        if (process.error() == QProcess::FailedToStart) {
            result.errors = process.errorString();
            return result;
        }
        if (!ended && process.state() != QProcess::NotRunning) {
            result.timedOut = true;
            result.out = QStringLiteral("\n[the test killed the program: still running after %1 ms]\n").arg(milliseconds);
            process.kill();
            process.waitForFinished();
        }
        result.status = process.exitStatus();
        result.code = process.exitCode();
        return result;
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_folder;
    std::unique_ptr<QProcess> m_process;
};

// The game server's configuration on a loopback port and the game data file it names.
inline bool writeGameConfig(const ProgramFolder& folder, int port)
{
    return folder.Write("gm.cfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<File><MFReal><First Address=\"127.0.0.1\" Port=\""
                                      + QByteArray::number(port) + "\"/></MFReal><GMFile FileName=\"GMData.rgm\"/></File>\n")
        && folder.Write("GMData.rgm", QByteArray("\0\0\0\1", 4));
}

// The program's Qt messages as the user's terminal gets them, each line led by its type and
// category ("debug quill.core: ...", "warning qt.qpa.xcb: ..."), with no logging rules of the
// user who runs the tests: a test then tells debugging output from warnings.
inline void typeEveryMessage(QProcessEnvironment& env)
{
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.remove(QStringLiteral("QT_LOGGING_CONF"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
}

// The lines of a run's output (of a run with typeEveryMessage) that are debugging output: debug
// and info messages. A terminal user gets warnings and errors only.
inline QStringList debugMessages(const QStringList& output)
{
    QStringList found;
    for (const QString& line : output)
        if (line.startsWith(QLatin1String("debug ")) || line.startsWith(QLatin1String("info ")))
            found << line;
    return found;
}

} // namespace testsupport
