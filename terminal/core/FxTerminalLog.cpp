/*
 * Writes log lines, one writer at a time under a mutex, into numbered files that roll over by
 * size. It also packs the log files of a mail folder into gzip archives for the mail client. A
 * file gets its name when the counter advances, but it is opened and truncated only by the first
 * line written to it.
 */
#include "terminal/core/FxTerminalLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <zlib.h>

#include <ctime>

std::shared_ptr<FxTerminalLog> FxTerminalLog::Instance(CCore* core)
{
    // Held weakly: while anyone holds the log, each call returns that object and ignores its core
    // argument; after the last holder lets go, the next call makes a new log, which starts again
    // at file 1.
    static std::weak_ptr<FxTerminalLog> single;
    static std::mutex guard;
    std::lock_guard lock(guard);
    auto log = single.lock();
    if (!log) {
        log = std::make_shared<FxTerminalLog>(core);
        single = log;
    }
    return log;
}

FxTerminalLog::FxTerminalLog(CCore* core, QString folder)
    : m_core(core)
    , m_folder(std::move(folder))
{
    OpenNextFile();
}

FxTerminalLog::~FxTerminalLog() = default;

int FxTerminalLog::SetLevel(int level)
{
    m_level = level;
    return 1;
}

void FxTerminalLog::SetFolder(const QString& folder)
{
    std::lock_guard lock(m_mutex);
    if (m_file.isOpen())
        m_file.close();
    m_folder = folder;
    m_counter = 0;
    OpenNextFile();
}

void FxTerminalLog::OpenNextFile()
{
    if (m_file.isOpen())
        m_file.close();
    ++m_counter;
    m_fileName = m_folder + QLatin1Char('/') + m_stem + QString::number(m_counter) + m_extension;
    m_file.setFileName(m_fileName);
    m_linesInFile = 0;
}

int FxTerminalLog::Write(const char16_t* category, int, int level, const char16_t* message)
{
    // Checked before the lock, so a dropped line costs no formatting.
    if (level < m_level)
        return 1;
    // Modules' threads may log too: one writer at a time.
    std::lock_guard lock(m_mutex);
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const QString date = QString::asprintf("%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    const QString time = QString::asprintf("%02d.%02d.%02d", local.tm_hour, local.tm_min, local.tm_sec);
    // Categories are cut to 8 characters, so "Connection" is written as "Connecti"; a null pointer
    // gives an empty field.
    const QString categoryText = category ? QString::fromUtf16(category).left(m_categoryWidth) : QString();
    const QString messageText = message ? QString::fromUtf16(message) : QString();
    const QString line = QString::number(level) + m_separator + date + m_separator + time + m_separator + categoryText
        + m_separator + messageText + QLatin1Char('\n');

    if (m_linesInFile == 0) {
        // The folder is "./temp" below the current folder; make sure it is there.
        QDir().mkpath(m_folder);
        // A failed open drops the line and leaves the count at zero, so the next line tries the
        // open again.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return 1;
    } else if (!m_file.isOpen()) {
        return 1;
    }
    m_file.write(line.toUtf8());
    m_file.flush();
    ++m_linesInFile;
    // Checked after writing, so a file ends with the line that passed 102,400 bytes; the next line
    // opens the next number.
    if (m_file.size() > m_maxFileSize)
        OpenNextFile();
    return 1;
}

int FxTerminalLog::Log(const QString& message, const QString& category, int unused, int level)
{
    return Write(reinterpret_cast<const char16_t*>(category.utf16()), unused, level,
                 reinterpret_cast<const char16_t*>(message.utf16()));
}

static bool gzipFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    gzFile out = gzopen(QFile::encodeName(target).constData(), "wb9");
    if (!out)
        return false;
    // An empty source writes nothing and still counts as success; a short write fails.
    const bool ok = data.isEmpty() || gzwrite(out, data.constData(), unsigned(data.size())) == int(data.size());
    gzclose(out);
    return ok;
}

int FxTerminalLog::MailLogs()
{
    const QString folder = QFileInfo(m_mailFolder + QStringLiteral("/kestrin.log")).absolutePath();
    QDir dir(folder);
    const QStringList names = dir.entryList(
        {QStringLiteral("kestrin.log"), QStringLiteral("kestrin.log.?"), QStringLiteral("kestrin.log.??"),
         QStringLiteral("kestrin.log.???")},
        QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList attachments;
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        bool numeric = false;
        info.suffix().toInt(&numeric);
        // The patterns' ? matches any character, so only a suffix "log" or a numeric one
        // (name.log.12 has suffix 12) is packed.
        if (info.suffix() != QLatin1String("log") && !numeric)
            continue;
        // baseName stops at the first dot and completeSuffix takes the rest, so name.log.2 becomes
        // name.log.2.zip in the mail folder.
        const QString target = m_mailFolder + QStringLiteral("/%1.%2.zip").arg(info.baseName(), info.completeSuffix());
        if (gzipFile(info.filePath(), target))
            attachments << QFileInfo(target).absoluteFilePath();
    }
    // Without a mailer the archives are still made and the call reports 1.
    if (!m_mailer)
        return 1;
    return m_mailer->Send({m_supportAddress}, QStringLiteral("Kestrin log"), QString(), attachments) ? 0 : 1;
}
