// "messagePaths.xml" and "loadedMessages.xml" on outside bytes, read by the message provider. The
// input is two bytes (the id offered, its kind and flags) and the two documents, parted by the
// first 0 byte. Local parts live in folder 163; beside it lie a secret file, a folder whose name
// starts like 163's and a link out of it. Whatever the paths say, no part from outside folder 163
// reaches a message or a banner notice, a list is written only when a message was stored or it was
// damaged (then kept whole beside the fresh one), and a pruned message is no longer listed.
#include "fuzz.h"
#include "support.h"

#include "quorvex/provider/MessagePaths.h"
#include "quorvex/provider/MessageProvider.h"
#include "common_data/settings/XercesInit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kSecret[] = "SECRET-OUTSIDE";

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Folders {
    Folders()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("quill.*=false"));
        for (int id : {150, 161, 162, 163})
            QDir().mkpath(Folder(id));
        local = QFileInfo(Folder(163)).canonicalFilePath();
        write(Folder(163) + QStringLiteral("/msg1/header.html"), "<title>Hello</title>header");
        write(Folder(163) + QStringLiteral("/msg1/body.html"), "<html><body>body</body></html>");
        write(Folder(163) + QStringLiteral("/msg1/banner.png"), "banner");
        write(dir.filePath(QStringLiteral("secret.html")), QByteArray("<title>") + kSecret + "</title>" + kSecret);
        write(dir.filePath(QStringLiteral("1630/x.html")), QByteArray("<title>") + kSecret + "</title>" + kSecret);
        QFile::link(dir.filePath(QStringLiteral("secret.html")), Folder(163) + QStringLiteral("/link.html"));
        QFile::link(dir.path(), Folder(163) + QStringLiteral("/up"));
    }
    QString Folder(int id) const { return dir.filePath(QString::number(id)); }

    Common::XercesInit xml;
    QTemporaryDir dir {fuzz::memoryFolder()};
    QString local;
};

class Host : public MessageStorageModule::IProviderHost {
public:
    explicit Host(const Folders& folders) : m_folders(folders) {}
    QString FolderPath(int folderId) override { return m_folders.Folder(folderId); }
    std::vector<std::pair<QString, bool>> Languages() override
    {
        return {{QStringLiteral("Deutsch"), false}, {QStringLiteral("English"), true}};
    }
    QString CurrentAccount() override { return QStringLiteral("ACC"); }
    bool IsKindIgnored(int kind) override { return kind == 7; }
    void FireNewMessage(MsgStoreMessage& record) override
    {
        if (strnlen(record.title, sizeof record.title) == sizeof record.title
            || strnlen(record.preview, sizeof record.preview) == sizeof record.preview
            || strnlen(record.account, sizeof record.account) == sizeof record.account)
            std::abort(); // every text ends inside its field
        const QByteArray body(reinterpret_cast<const char*>(record.body), record.bodyLength);
        if (body.contains(kSecret) || QByteArray(record.title).contains(kSecret)
            || QByteArray(record.preview).contains(kSecret))
            std::abort(); // a part from outside folder 163
        record.id = ++stored;
    }
    void SendBanner(BannerNotice& notice) override
    {
        const char16_t* units = notice.path;
        qsizetype length = 0;
        while (length < qsizetype(std::size(notice.path)) && units[length])
            ++length;
        const QString path = QString::fromUtf16(units, length);
        if (!path.startsWith(m_folders.local + QLatin1Char('/')) && !path.startsWith(m_folders.Folder(150)))
            std::abort(); // a banner from outside its folders
    }
    int stored = 0;

private:
    const Folders& m_folders;
};

} // namespace

FUZZ_TARGET(message_paths)
{
    if (size < 2)
        return;
    static QCoreApplication* app = [] {
        static int argc = 1;
        static char name[] = "quill_fuzz";
        static char* argv[] = {name, nullptr};
        return QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    }();
    (void)app;
    static Folders folders;
    if (!folders.dir.isValid() || folders.local.isEmpty())
        return;
    const int32_t id = data[0] & 0x0F;
    const int32_t kind = (data[1] >> 2) & 7;
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const qsizetype cut = rest.indexOf('\0');
    const QByteArray paths = cut < 0 ? rest : rest.left(cut);
    const QByteArray loaded = cut < 0 ? QByteArray() : rest.mid(cut + 1);
    const QString pathsFile = folders.Folder(162) + QStringLiteral("/messagePaths.xml");
    const QString loadedFile = folders.Folder(161) + QStringLiteral("/ACC/loadedMessages.xml");
    const QString keptFile = loadedFile + QStringLiteral(".damaged");
    QFile::remove(keptFile);
    if (!write(pathsFile, paths))
        return;
    if (cut < 0)
        QFile::remove(loadedFile);
    else if (!write(loadedFile, loaded))
        return;

    // The paths document on its own, for each part.
    MessageStorageModule::MessagePaths reader(pathsFile, QStringLiteral("English"));
    for (const char* attribute : {"headerUrl", "bodyUrl", "bannerUrl", ""})
        (void)reader.Value(id, QLatin1String(attribute));

    Host host(folders);
    {
        MessageStorageModule::MessageProvider provider(host);
        provider.SetDelayFunction([](int) { return 1 << 30; }); // a download never starts
        const bool listed = provider.IsLoaded(id);
        MessageOffer offer {kind, id, uint8_t(data[1] & 1), uint8_t((data[1] >> 1) & 1), {0, 0}};
        provider.Offer(&offer);
        MessageOffer other {kind, id + 1, 1, 1, {0, 0}};
        provider.Offer(&other);
        if (!listed && host.stored == 0 && cut >= 0) {
            // Nothing stored: the list stays as it was, or, damaged, is kept whole beside a fresh one.
            if (QFileInfo::exists(keptFile)) {
                if (read(keptFile) != loaded || !QFileInfo::exists(loadedFile))
                    std::abort();
            } else if (read(loadedFile) != loaded) {
                std::abort();
            }
        }
    }
    if (host.stored > 0) {
        // The pruned message is no longer listed.
        MessageStorageModule::MessageProvider provider(host);
        int32_t prunedId = id;
        PruneLoadedRequest request {0, reinterpret_cast<intptr_t>(&prunedId)};
        provider.PruneLoaded(&request);
        MessageStorageModule::MessageProvider again(host);
        if (again.IsLoaded(id))
            std::abort();
    }
}
