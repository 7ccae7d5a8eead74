// Every writer that goes through the atomic-write helper, run with the file size limited to 300
// bytes (SIGXFSZ ignored, so writes fail with EFBIG instead of killing the process): each one must
// report the failure and leave the folder byte for byte as it was, the old file and any backup
// beside it included. Each case runs in a forked child so the limit never touches the test runner.
#include "tamveld/dealing/InstrumentFile.h"
#include "terminal/folders/UserDirectoryManager.h"
#include "terminal/util/CoreUtils.h"
#include "terminal/xml/Document.h"
#include "terminal/xml/FileKeyList.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QMap>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace xml;

namespace {

// The files made by the prepare steps stay under this many bytes, while each write under test
// needs more, so only that write runs into the limit.
constexpr rlim_t kLimit = 300;

// Hidden files are listed too, so a dot-named file left behind by a failed write shows up as an
// extra name. Subfolders are not listed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        files[name] = readBytes(QDir(folder).filePath(name));
    return files;
}

// Runs the writer in a child under the size limit; the child's exit code tells whether the writer
// reported the failure (0), claimed success (1) or threw (2).
int runLimited(const std::function<bool()>& writerFailed)
{
    // The child runs on its own copy of the process, so the limit, the ignored signal and whatever
    // the writer changes in memory never reach the test runner.
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered, and the hard limit read back by getrlimit is kept; an
        // unprivileged process is allowed to do this.
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The code stays 2 if the writer throws. The child then leaves through _exit, which runs
        // no atexit handlers and flushes no stdio buffers copied from the parent.
        int code = 2;
        try {
            code = writerFailed() ? 0 : 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal becomes 100 plus the signal number, which is never 0, so a crash
    // cannot pass as a reported failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Forty attributes like attribute7="value number 7" add over a thousand bytes, far past the limit.
// SetModified marks the document as changed for the save.
void fillLarge(Document& doc, Node* root)
{
    for (int i = 0; i < 40; ++i)
        doc.SetAttribute(root, QStringLiteral("attribute%1").arg(i), QStringLiteral("value number %1").arg(i));
    doc.SetModified();
}

// A full document of under a hundred bytes whose root holds one attribute. It is the old file
// whose bytes must survive.
QByteArray smallDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar subst=\"1.0\"?>\n<Root\n  a=\"1\">\n</Root>\n";
}

struct WriterCase {
    const char* name;
    std::function<void(const QDir&)> prepare;  // the files before the write (no limit)
    std::function<bool(const QDir&)> failed;   // runs under the limit; true when failure was reported
};

} // namespace

TEST(FileSizeLimit, EveryWriterReportsTheShortWriteAndKeepsTheOldFiles)
{
    // The lambdas capture this buffer by reference, but a key that a writer stores into it in the
    // child stays in the child's copy.
    uint8_t keyBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<WriterCase> cases = {
        {"document save with a backup beside it",
         [](const QDir& d) {
             writeBytes(d.filePath("MainCfg.mxm"), smallDocument());
             writeBytes(d.filePath("MainCfg.bak"), "backup of an earlier save");
         },
         [](const QDir& d) {
             Document doc(d.filePath("MainCfg.mxm"));
             fillLarge(doc, doc.Root());
             const bool saved = doc.Save();
             doc.DetachRoot();
             return !saved && !doc.LastError().isEmpty();
         }},
        {"protected document save",
         [](const QDir& d) { writeBytes(d.filePath("secret.xml"), smallDocument()); },
         [&keyBytes](const QDir& d) {
             Document doc(d.filePath("secret.xml"));
             fillLarge(doc, doc.Root());
             XmlKeyRecord key {reinterpret_cast<intptr_t>(keyBytes), 8};
             const bool saved = doc.SaveProtected(&key);
             doc.DetachRoot();
             return !saved;
         }},
        {"repair of a damaged file",
         [](const QDir& d) {
             // index + 3 is the position of the 1 in a="1, so the value becomes 400 'x', a 0x01
             // control character and then 1. The file is about 490 bytes and is written here,
             // where no limit applies.
             QByteArray bytes = smallDocument();
             bytes.insert(bytes.indexOf("a=\"1") + 3, QByteArray(400, 'x') + '\x01');
             writeBytes(d.filePath("damaged.xml"), bytes);
         },
         [](const QDir& d) {
             Document doc(d.filePath("damaged.xml"), 1);
             return !doc.RepairFile();
         }},
        {"key list entry",
         [&keyBytes](const QDir& d) {
             FileKeyList list(d.path());
             XmlKeyRecord key {reinterpret_cast<intptr_t>(keyBytes), 8};
             // The first entry is made without the limit, and the list is checked to stay under
             // it, so only the rewrite with the longer second name can exceed it. CreateKey
             // answers 1 on failure.
             ASSERT_EQ(list.CreateKey(QString(), d.filePath("a.xml"), &key), 0);
             ASSERT_LT(QFileInfo(list.ListPath()).size(), qint64(kLimit));
         },
         [&keyBytes](const QDir& d) {
             FileKeyList list(d.path());
             XmlKeyRecord key {reinterpret_cast<intptr_t>(keyBytes), 8};
             return list.CreateKey(QString(), d.filePath("a-much-longer-name-for-the-second-file.xml"), &key) == 1;
         }},
        {"key list copy of the protected file",
         [](const QDir& d) {
             // The 1000-byte source can never fit under the limit, so the copy must fail and leave
             // "old target" as it was.
             writeBytes(d.filePath("source.xml"), QByteArray(1000, 's'));
             writeBytes(d.filePath("target.xml"), "old target");
         },
         [&keyBytes](const QDir& d) {
             FileKeyList list(d.path());
             XmlKeyRecord key {reinterpret_cast<intptr_t>(keyBytes), 8};
             return list.CreateKey(d.filePath("source.xml"), d.filePath("target.xml"), &key) == 1;
         }},
        {"user directory copy",
         [](const QDir& d) {
             d.mkpath("install");
             writeBytes(d.filePath("install/desktop.rdd"), QByteArray(1000, 'd'));
         },
         [](const QDir& d) {
             // Only the top folder is snapshotted, so the install subfolder is not compared; a
             // partly written desktop.rdd would show up as an extra file.
             return !Core::CUnixUserDirectoryManager::CopyFile(d.filePath("install/desktop.rdd"),
                                                               d.filePath("desktop.rdd"));
         }},
        {"folder copy",
         [](const QDir& d) {
             d.mkpath("install");
             writeBytes(d.filePath("install/desktop.rdd"), QByteArray(1000, 'd'));
         },
         [](const QDir& d) {
             // Reports only to the log: the copy must simply not be left half written.
             copyDirectory(d.filePath("install"), d.path(), {QStringLiteral("*.rdd")}, false, {});
             return !QFileInfo::exists(d.filePath("desktop.rdd"));
         }},
        {"instrument catalogue",
         [](const QDir& d) {
             auto header = std::make_shared<FileProcess::Header>();
             // Number 1 with no instruments stays under the limit. The second update, with 20
             // items, is the one too large to write.
             header->Number = 1;
             ASSERT_TRUE(FileProcess::UpdateFile(d.filePath("instruments.dat"), header,
                                                 std::make_shared<FileProcess::InstrumentList>(), nullptr, nullptr));
             ASSERT_LT(QFileInfo(d.filePath("instruments.dat")).size(), qint64(kLimit));
         },
         [](const QDir& d) {
             auto header = std::make_shared<FileProcess::Header>();
             header->Number = 2;
             auto instruments = std::make_shared<FileProcess::InstrumentList>();
             for (int i = 0; i < 20; ++i) {
                 FileProcess::InstrItem item;
                 item.ValCode = QStringLiteral("EUR/USD %1").arg(i);
                 item.Id = i;
                 instruments->Items.append(item);
             }
             return !FileProcess::UpdateFile(d.filePath("instruments.dat"), header, instruments, nullptr, nullptr);
         }},
    };

    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QDir dir(tmp.path());
        c.prepare(dir);
        // An ASSERT inside a prepare step only returns from its lambda, so a fatal failure there
        // has to be checked here.
        if (HasFatalFailure())
            return;
        const QMap<QString, QByteArray> before = snapshot(tmp.path());
        EXPECT_EQ(runLimited([&] { return c.failed(dir); }), 0) << "the writer did not report the failed write";
        const QMap<QString, QByteArray> after = snapshot(tmp.path());
        // Equal name lists catch files that were left behind or removed; the loop then catches
        // changed bytes.
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
    }
}
