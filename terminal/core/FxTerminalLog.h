// The program's log: numbered files "./temp/terminal<N>.log" of tab-separated lines
// (level, date, time, category, message). A file that grows past 102,400 bytes is followed by the
// next number; every start begins again with the first file and empties it.
//
// Levels: 0 program start and finish (never written at the default threshold 2), 3 lines modules
// send with message 3129, 5 failures. Lines below the threshold are dropped.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class CCore;

// Hands files to the desktop mail client; tests replace it.
class CMailer {
public:
    virtual ~CMailer() = default;
    virtual bool Send(const QStringList& recipients, const QString& subject, const QString& body,
                      const QStringList& attachments) = 0;
};

class CoreLog {
public:
    virtual ~CoreLog() = default;
    virtual int SetLevel(int level) = 0;
    virtual int Write(const char16_t* category, int unused, int level, const char16_t* message) = 0;
    virtual int Log(const QString& message, const QString& category, int unused, int level) = 0;
    virtual int Reserved(void* argument) = 0;
    virtual int SendLogs() = 0;
    virtual int MailLogs() = 0;
};

class FxTerminalLog final : public CoreLog {
public:
    static std::shared_ptr<FxTerminalLog> Instance(CCore* core);
    // A log writing into another folder (tests).
    explicit FxTerminalLog(CCore* core, QString folder = QStringLiteral("./temp"));
    ~FxTerminalLog() override;

    int SetLevel(int level) override;
    int Level() const { return m_level; }
    int Write(const char16_t* category, int unused, int level, const char16_t* message) override;
    int Log(const QString& message, const QString& category, int unused, int level) override;
    int Reserved(void*) override { return 1; }
    int SendLogs() override { return MailLogs(); }
    int MailLogs() override;

    void SetMailer(std::shared_ptr<CMailer> mailer) { m_mailer = std::move(mailer); }
    std::shared_ptr<CMailer> Mailer() const { return m_mailer; }
    void SetSupportAddress(const QString& address) { m_supportAddress = address; }
    QString CurrentFileName() const { return m_fileName; }
    QString Folder() const { return m_folder; }
    // Moves the log to another folder: the next line starts its first file there.
    void SetFolder(const QString& folder);
    // Folder of the files MailLogs collects ("./Temp" by default).
    void SetMailFolder(const QString& folder) { m_mailFolder = folder; }

private:
    void OpenNextFile();

    CCore* m_core;
    int m_level = 4;
    QString m_separator = QStringLiteral("\t");
    QString m_folder;
    QString m_stem = QStringLiteral("terminal");
    QString m_extension = QStringLiteral(".log");
    QString m_fileName;
    int m_counter = 0;
    qint64 m_maxFileSize = 102400;
    int m_categoryWidth = 8;
    int m_linesInFile = 0;
    QFile m_file;
    std::mutex m_mutex;
    std::shared_ptr<CMailer> m_mailer;
    QString m_supportAddress = QStringLiteral("support@quillmar.example");
    QString m_mailFolder = QStringLiteral("./Temp");
};
