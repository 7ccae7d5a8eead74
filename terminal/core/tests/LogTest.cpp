/*
 * Tests the terminal log: the level threshold, the tab-separated line format, rotation from
 * terminal1.log into terminal2.log past a size limit, and a new run emptying the first file. It
 * also tests mailing the kestrin log family through a replaceable mailer. Logs are written under a
 * temp folder inside a temporary directory, and results are read back line by line.
 */
#include "terminal/core/FxTerminalLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Gives an empty list when the file cannot be opened. Empty parts are skipped, so a trailing
// newline adds no line.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(CoreLog, ThresholdAndLineFormat)
{
    QTemporaryDir dir;
    FxTerminalLog log(nullptr, dir.path() + QStringLiteral("/temp"));
    // At level 2, calls whose last argument is 0 or 1 are dropped, and those with 2 or 3 are
    // written.
    log.SetLevel(2);
    log.Log(QStringLiteral("below"), QStringLiteral("main"), 0, 0);
    log.Log(QStringLiteral("also below"), QStringLiteral("main"), 0, 1);
    log.Log(QStringLiteral("module line"), QStringLiteral("StandInMainWindow"), 1, 3);
    log.Log(QStringLiteral("short"), QStringLiteral("abc"), 1, 2);
    // The log file is terminal1.log inside the folder given at construction.
    const QStringList lines = linesOf(dir.path() + QStringLiteral("/temp/terminal1.log"));
    ASSERT_EQ(lines.size(), 2);
    // The fields are the level, a date made of two digits, two digits and four digits, a time with
    // dots, the category, and the text.
    const QStringList fields = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], QStringLiteral("3"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(fields[1]).hasMatch()) << fields[1].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d$")).match(fields[2]).hasMatch());
    EXPECT_EQ(fields[3], QStringLiteral("StandInM")); // cut to 8 characters
    EXPECT_EQ(fields[4], QStringLiteral("module line"));
    EXPECT_EQ(lines[1].split(QLatin1Char('\t'))[3], QStringLiteral("abc")); // not padded
}

TEST(CoreLog, RotationPastTheSizeLimitAndANewRunEmptiesTheFirstFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/temp");
    {
        FxTerminalLog log(nullptr, folder);
        log.SetLevel(2);
        // Writes lines of 1000 characters until terminal2.log has content, stopping after 200
        // lines so a log that never rotates cannot loop forever.
        const QString text(1000, QLatin1Char('x'));
        int written = 0;
        while (QFile(folder + QStringLiteral("/terminal2.log")).size() == 0 && written < 200) {
            log.Log(text, QStringLiteral("cat"), 0, 3);
            ++written;
        }
        // The limit is 102400 bytes; the first file passes it by at most the one line that crossed
        // it, which is under 1100 bytes with its fields.
        EXPECT_GT(QFile(folder + QStringLiteral("/terminal1.log")).size(), 102400);
        EXPECT_LT(QFile(folder + QStringLiteral("/terminal1.log")).size(), 102400 + 1100); // the line that passed stays
        EXPECT_EQ(linesOf(folder + QStringLiteral("/terminal2.log")).size(), 1);
    }
    // A new log on the same folder empties terminal1.log on its first write and leaves
    // terminal2.log alone.
    FxTerminalLog again(nullptr, folder);
    again.SetLevel(2);
    again.Log(QStringLiteral("second run"), QStringLiteral("main"), 0, 2);
    const QStringList lines = linesOf(folder + QStringLiteral("/terminal1.log"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("second run")));
    EXPECT_EQ(linesOf(folder + QStringLiteral("/terminal2.log")).size(), 1); // untouched until reached
}

// Keeps the arguments of the last Send; accept decides whether sending reports success.
class RecordingMailer : public CMailer {
public:
    bool Send(const QStringList& r, const QString& s, const QString& b, const QStringList& a) override
    {
        recipients = r;
        subject = s;
        body = b;
        attachments = a;
        return accept;
    }
    QStringList recipients;
    QString subject;
    QString body;
    QStringList attachments;
    bool accept = true;
};

TEST(CoreLog, MailLogsCompressesTheKestrinLogFamily)
{
    QTemporaryDir dir;
    // Only kestrin.log and kestrin.log.12 are expected as attachments: a non-numeric suffix and
    // another name are left out.
    for (const char* name : {"kestrin.log", "kestrin.log.12", "kestrin.log.abc", "other.log"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("log text\n");
    }
    FxTerminalLog log(nullptr, dir.path() + QStringLiteral("/temp"));
    auto mailer = std::make_shared<RecordingMailer>();
    log.SetMailer(mailer);
    log.SetMailFolder(dir.path());
    // MailLogs returns 0 when the mailer accepts. Each log is attached as its own zip, with
    // kestrin.log before the numbered file.
    EXPECT_EQ(log.MailLogs(), 0);
    EXPECT_EQ(mailer->subject, QStringLiteral("Kestrin log"));
    EXPECT_TRUE(mailer->body.isEmpty());
    ASSERT_EQ(mailer->attachments.size(), 2);
    EXPECT_TRUE(mailer->attachments[0].endsWith(QStringLiteral("/kestrin.log.zip")));
    EXPECT_TRUE(mailer->attachments[1].endsWith(QStringLiteral("/kestrin.log.12.zip")));
    EXPECT_TRUE(QFile::exists(mailer->attachments[1]));

    mailer->accept = false;
    // A refused send makes MailLogs return 1.
    EXPECT_EQ(log.MailLogs(), 1);
    QTemporaryDir empty;
    log.SetMailFolder(empty.path());
    mailer->accept = true;
    // An empty folder still leads to a send, just with no attachments.
    EXPECT_EQ(log.MailLogs(), 0); // sent without attachments
    EXPECT_TRUE(mailer->attachments.isEmpty());
}

} // namespace
