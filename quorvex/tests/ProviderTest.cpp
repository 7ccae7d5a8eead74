// The message provider with a stand-in host (folders in a temporary folder, a store that numbers
// what it is handed) and Debian's lighttpd serving the message parts.
#include "quorvex/provider/MessageProvider.h"

#include "common_data/settings/XercesInit.h"
#include "common_data/tests/support/Lighttpd.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

using namespace MessageStorageModule;

namespace {

QCoreApplication* ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "quorvex_provider_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    return QCoreApplication::instance();
}

// Deadlines for what the event loop must bring about: long enough for a loaded machine.
constexpr int kGenerousMs = 30000;

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void spin(int ms)
{
    spinUntil([] { return false; }, ms);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A listening socket on 127.0.0.1 that never accepts: requests to it are never answered.
int silentListener(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

struct Fired {
    int32_t kind;
    int32_t iconType;
    int32_t showPopup;
    int32_t state;
    int32_t bodyLength;
    QByteArray account;
    QByteArray title;
    QByteArray preview;
    QByteArray body;
};

class FakeHost : public IProviderHost {
public:
    explicit FakeHost(const QString& root)
    {
        folders = {{150, root + QStringLiteral("/Temp")},
                   {161, root + QStringLiteral("/Users")},
                   {162, root + QStringLiteral("/etc/keywords")},
                   {163, root + QStringLiteral("/Localization/ASM")}};
        for (const auto& [id, path] : folders)
            QDir().mkpath(path);
    }
    QString FolderPath(int folderId) override
    {
        auto it = folders.find(folderId);
        return it == folders.end() ? QString() : it->second;
    }
    std::vector<std::pair<QString, bool>> Languages() override { return languages; }
    QString CurrentAccount() override { return account; }
    bool IsKindIgnored(int kind) override { return ignored.count(kind) > 0; }
    void FireNewMessage(MsgStoreMessage& record) override
    {
        Fired f {record.kind, record.iconType, record.showPopup, record.state, record.bodyLength,
                 QByteArray(record.account), QByteArray(record.title), QByteArray(record.preview), QByteArray()};
        if (record.body && record.bodyLength > 0)
            f.body = QByteArray(reinterpret_cast<const char*>(record.body), record.bodyLength);
        fired.push_back(f);
        record.id = storeWrites ? int32_t(fired.size()) : -1;
        if (onFire)
            onFire();
    }
    void SendBanner(BannerNotice& notice) override
    {
        // Read as raw bytes: the id at 0, then UTF-16 units up to the first zero.
        const auto* bytes = reinterpret_cast<const char*>(&notice);
        int32_t id = 0;
        std::memcpy(&id, bytes, 4);
        const auto* units = reinterpret_cast<const char16_t*>(bytes + 4);
        int length = 0;
        while (length < 1024 && units[length])
            ++length;
        banners.emplace_back(id, QString::fromUtf16(units, length));
    }

    std::map<int, QString> folders;
    std::vector<std::pair<QString, bool>> languages {{QStringLiteral("Deutsch"), false}, {QStringLiteral("English"), true}};
    QString account = QStringLiteral("ACC");
    std::set<int> ignored;
    bool storeWrites = true;
    std::vector<Fired> fired;
    std::vector<std::pair<int32_t, QString>> banners;
    std::function<void()> onFire;
};

struct Item {
    int id;
    QString header;
    QString body;
    QString banner;
};

class ProviderTest : public ::testing::Test {
protected:
    Common::XercesInit xerces; // settings documents

    void SetUp() override
    {
        ensureApp();
        ASSERT_TRUE(dir.isValid() && root.isValid());
        host = std::make_unique<FakeHost>(dir.path());
        provider = std::make_unique<MessageProvider>(*host);
        provider->SetDelayFunction([this](int kind) {
            ++delays;
            return delayMs;
        });
        ASSERT_TRUE(writeFile(Served("m/header.html"), header));
        ASSERT_TRUE(writeFile(Served("m/body.html"), body));
        ASSERT_TRUE(writeFile(Served("m/banner.png"), banner));
        ASSERT_TRUE(writeFile(Served("big.bin"), QByteArray(2 * 1024 * 1024, 'x')));
    }

    QString Served(const char* name) const { return root.filePath(QLatin1String(name)); }
    QString Folder(int id) const { return host->folders.at(id); }
    QString Local(const char* name) const { return Folder(163) + QLatin1Char('/') + QLatin1String(name); }

    static QByteArray Attr(const QString& value) { return value.toHtmlEscaped().toUtf8(); }

    // "messagePaths.xml" with the items in the group of English and, as a decoy, of Deutsch.
    void WritePaths(const std::vector<Item>& items)
    {
        QByteArray xml = "<File>\n<group language=\"Deutsch\">";
        for (const Item& item : items)
            xml += "<Item id=\"" + QByteArray::number(item.id) + "\" headerUrl=\"file://nothing\" bodyUrl=\"\"/>";
        xml += "</group>\n<group language=\"English\">\n";
        for (const Item& item : items)
            xml += "<Item id=\"" + QByteArray::number(item.id) + "\" headerUrl=\" " + Attr(item.header) + " \" bodyUrl=\""
                   + Attr(item.body) + "\" bannerUrl=\"" + Attr(item.banner) + "\"/>\n";
        xml += "</group>\n</File>\n";
        ASSERT_TRUE(writeFile(Folder(162) + QStringLiteral("/messagePaths.xml"), xml));
    }

    int Offer(int id, int kind = 4, bool skipPolicy = false, bool skipLoaded = false)
    {
        MessageOffer offer {kind, id, uint8_t(skipPolicy), uint8_t(skipLoaded), {0, 0}};
        return provider->Offer(&offer);
    }

    bool WaitIdle(int timeoutMs)
    {
        return spinUntil([&] { return provider->CurrentId() == -1 && provider->QueueSize() == 0; }, timeoutMs);
    }

    QString LoadedPath() const { return Folder(161) + QStringLiteral("/ACC/loadedMessages.xml"); }
    // The "message" elements of "loadedMessages.xml" as "id:loaded".
    QStringList Loaded() const
    {
        Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("File"));
        QStringList entries;
        if (!QFileInfo::exists(LoadedPath()) || !document.Open(LoadedPath()))
            return entries;
        for (Common::CSettings entry = document.FirstChild(); !entry.IsNull(); entry = entry.Next())
            entries << entry.Name() + QLatin1Char(' ') + entry.GetAttribute(QStringLiteral("id")) + QLatin1Char(':')
                           + entry.GetAttribute(QStringLiteral("loaded"));
        return entries;
    }

    Item Remote(int id, const loopback::Lighttpd& server) const
    {
        return Item {id, server.Url(QStringLiteral("/m/header.html?lang=en&id=%1").arg(id)),
                     server.Url(QStringLiteral("/m/body.html?id=%1").arg(id)),
                     server.Url(QStringLiteral("/m/banner.png?id=%1").arg(id))};
    }

    QTemporaryDir dir;
    QTemporaryDir root;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<MessageProvider> provider;
    int delays = 0;
    int delayMs = 0;
    const QByteArray header = "<html><head><title>Hi</title></head></html>\n";
    const QByteArray body = "<html><body>Body \xc3\xa9</body></html>\n";
    const QByteArray banner = "\x89PNG banner bytes";
};

} // namespace

TEST_F(ProviderTest, AnOfferIsFetchedOverHttpStoredListedAndItsBannerHandedOn)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    WritePaths({Remote(151, server)});
    ASSERT_EQ(Offer(151), 0);
    ASSERT_TRUE(spinUntil([&] { return !host->banners.empty(); }, kGenerousMs));
    ASSERT_TRUE(WaitIdle(kGenerousMs));
    ASSERT_EQ(host->fired.size(), 1u);
    const Fired& f = host->fired[0];
    EXPECT_EQ(f.title, QByteArray("Hi"));
    EXPECT_EQ(f.preview, header);
    EXPECT_EQ(f.body, body + '\0');
    EXPECT_EQ(f.bodyLength, body.size() + 1);
    EXPECT_EQ(f.account, QByteArray("ACC"));
    EXPECT_EQ(f.kind, 4);
    EXPECT_EQ(f.showPopup, 1);
    EXPECT_EQ(f.state, 0);
    EXPECT_EQ(Loaded(), QStringList {QStringLiteral("message 151:1")});
    ASSERT_EQ(host->banners.size(), 1u);
    EXPECT_EQ(host->banners[0].first, 151);
    EXPECT_EQ(host->banners[0].second, Folder(150) + QStringLiteral("/banner"));
    EXPECT_EQ(readFile(host->banners[0].second), banner);
    // The header and body downloads are read and gone; the delay was waited once, for the header.
    EXPECT_FALSE(QFileInfo::exists(Folder(150) + QStringLiteral("/header")));
    EXPECT_FALSE(QFileInfo::exists(Folder(150) + QStringLiteral("/body")));
    EXPECT_EQ(delays, 1);
    ASSERT_TRUE(server.Sync());
    const QStringList first = server.Lines();
    ASSERT_EQ(first.size(), 3) << first.join('\n').toStdString();
    EXPECT_TRUE(first[0].startsWith(QLatin1String("GET /m/header.html?lang=en&id=151 HTTP/1.1|"))) << first[0].toStdString();

    // Loaded: the same offer is dropped without a request.
    EXPECT_EQ(Offer(151), 0);
    EXPECT_EQ(provider->CurrentId(), -1);
    EXPECT_EQ(provider->QueueSize(), 0u);
    ASSERT_TRUE(server.Sync());
    EXPECT_EQ(server.Lines(), first);
    EXPECT_EQ(host->fired.size(), 1u);

    // skipLoaded fetches it again; it stays listed once.
    EXPECT_EQ(Offer(151, 4, false, true), 0);
    ASSERT_TRUE(spinUntil([&] { return host->banners.size() == 2; }, kGenerousMs));
    EXPECT_EQ(host->fired.size(), 2u);
    EXPECT_EQ(Loaded(), QStringList {QStringLiteral("message 151:1")});
}

// A refused kind and a listed message are dropped before anything is fetched; the skip flags
// let them through.
TEST_F(ProviderTest, PolicyAndLoadedListDecideUnlessSkipped)
{
    ASSERT_TRUE(writeFile(Local("h.html"), header));
    ASSERT_TRUE(writeFile(Local("b.html"), body));
    WritePaths({{5, "file://h.html", "file://b.html", ""}});
    host->ignored = {0};
    EXPECT_EQ(Offer(5, 0), 0);
    EXPECT_TRUE(host->fired.empty());
    EXPECT_EQ(provider->QueueSize(), 0u);
    EXPECT_EQ(Offer(5, 0, true), 0);
    ASSERT_EQ(host->fired.size(), 1u);
    EXPECT_EQ(Loaded(), QStringList {QStringLiteral("message 5:1")});
    EXPECT_EQ(Offer(5, 0, true), 0);
    EXPECT_EQ(host->fired.size(), 1u);
    EXPECT_EQ(Offer(5, 0, true, true), 0);
    EXPECT_EQ(host->fired.size(), 2u);
    // Local parts wait no delay and stay where they are.
    EXPECT_EQ(delays, 2);
    EXPECT_EQ(readFile(Local("h.html")), header);
    EXPECT_EQ(readFile(Local("b.html")), body);
}

// What becomes of header and body: title, icon by kind, and when nothing is announced or listed.
TEST_F(ProviderTest, TheRecordFollowsHeaderBodyAndKind)
{
    struct Case {
        const char* name;
        QByteArray header;
        QByteArray body;
        int kind;
        bool storeWrites;
        bool fired;
        QByteArray title;
        int iconType;
        bool listed;
    };
    const Case cases[] = {
        {"title", "<title>Hi</title> and more", "b", 0, true, true, "Hi", 1, true},
        {"kind 1", "<title>One</title>", "b", 1, true, true, "One", 1, true},
        {"kind 2", "<title>Two</title>", "b", 2, true, true, "Two", 0, true},
        {"kind 4", "x<title></title>", "b", 4, true, true, "", 0, true},
        {"kind 9", "<title>Nine", "b", 9, true, true, "Nine", 2, true},
        {"no title tag", "plain header text", "b", 3, true, true, "", 0, true},
        {"title only", "<title>T</title>", "", 3, true, true, "T", 0, true},
        {"nothing to show", "no tags", "", 3, true, false, "", 0, false},
        {"store fails", "<title>Lost</title>", "b", 3, false, true, "Lost", 0, false},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        host->fired.clear();
        host->storeWrites = c.storeWrites;
        ASSERT_TRUE(writeFile(Local("h.html"), c.header));
        ASSERT_TRUE(writeFile(Local("b.html"), c.body));
        WritePaths({{id, "file://h.html", "file://b.html", ""}});
        provider = std::make_unique<MessageProvider>(*host);
        provider->SetDelayFunction([](int) { return 0; });
        EXPECT_EQ(Offer(id, c.kind, true), 0);
        ASSERT_EQ(host->fired.size(), c.fired ? 1u : 0u);
        if (c.fired) {
            EXPECT_EQ(host->fired[0].title, c.title);
            EXPECT_EQ(host->fired[0].preview, c.header);
            EXPECT_EQ(host->fired[0].iconType, c.iconType);
            EXPECT_EQ(host->fired[0].bodyLength, c.body.size() + 1);
        }
        EXPECT_EQ(Loaded().contains(QStringLiteral("message %1:1").arg(id)), c.listed);
    }
}

// A local part must name a file below folder 163; anything else is a missing part. An empty local
// part is read as empty and stays.
TEST_F(ProviderTest, LocalPartsOutsideTheirFolderReadNothing)
{
    ASSERT_TRUE(writeFile(Local("b.html"), body));
    ASSERT_TRUE(writeFile(Local("empty.html"), ""));
    ASSERT_TRUE(writeFile(Folder(163) + QStringLiteral("/../outside.html"), header));
    ASSERT_TRUE(QFile::link(Folder(163) + QStringLiteral("/../outside.html"), Local("link.html")));
    const char* refused[] = {"file://../../etc/passwd", "file:///etc/passwd", "x file://a", "file://../outside.html",
                             "file://link.html", "file://missing.html", "file://", "FILE://b.html"};
    int id = 10;
    for (const char* value : refused) {
        SCOPED_TRACE(value);
        WritePaths({{++id, QString::fromLatin1(value), "file://b.html", ""}});
        provider = std::make_unique<MessageProvider>(*host);
        provider->SetDelayFunction([](int) { return 0; });
        EXPECT_EQ(Offer(id), 0);
        ASSERT_TRUE(WaitIdle(kGenerousMs));
        EXPECT_TRUE(host->fired.empty());
    }
    WritePaths({{50, "file://empty.html", "file://b.html", "file://empty.html"}});
    provider = std::make_unique<MessageProvider>(*host);
    EXPECT_EQ(Offer(50), 0);
    ASSERT_EQ(host->fired.size(), 1u);
    EXPECT_EQ(host->fired[0].title, QByteArray());
    EXPECT_EQ(host->fired[0].body, body + '\0');
    EXPECT_TRUE(QFileInfo::exists(Local("empty.html")));
    EXPECT_EQ(readFile(Local("b.html")), body);
    ASSERT_EQ(host->banners.size(), 1u);
    EXPECT_EQ(host->banners[0].second, QFileInfo(Local("empty.html")).canonicalFilePath());
}

// A header answered 404 stores nothing, leaves no file and lets the next offer start; the second
// report of that download, which may come while the next one waits its delay, never reaches the
// provider (it would stop the next download).
TEST_F(ProviderTest, AFailedHeaderDropsTheMessageAndTheNextOneStarts)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    Item missing = Remote(1, server);
    missing.header = server.Url(QStringLiteral("/m/none.html"));
    WritePaths({missing, Remote(2, server)});
    delayMs = 0;
    EXPECT_EQ(Offer(1), 0);
    // The next header waits until the test lets it go (its timer would only fire in ten minutes).
    delayMs = 600000;
    EXPECT_EQ(Offer(2), 0);
    EXPECT_EQ(provider->QueueSize(), 1u);
    ASSERT_TRUE(spinUntil([&] { return provider->CurrentId() == 2; }, kGenerousMs));
    EXPECT_FALSE(QFileInfo::exists(Folder(150) + QStringLiteral("/header")));
    ASSERT_TRUE(server.Sync());
    ASSERT_EQ(server.Lines().size(), 1);
    // Room for a late report of the failed download; the next one must still be waiting.
    spin(300);
    ASSERT_EQ(provider->CurrentId(), 2);
    ASSERT_TRUE(provider->IsDownloading());
    ASSERT_TRUE(QMetaObject::invokeMethod(provider.get(), "GetFileAfterDelay"));
    ASSERT_TRUE(spinUntil([&] { return !host->banners.empty(); }, kGenerousMs));
    ASSERT_EQ(host->fired.size(), 1u);
    EXPECT_EQ(Loaded(), QStringList {QStringLiteral("message 2:1")});
    ASSERT_TRUE(server.Sync());
    const QStringList lines = server.Lines();
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("|404")));
}

// Past the size limit or the time-out a part fails, the silent one by the time-out it was given
// rather than the default one; nothing is stored and no download file stays.
TEST_F(ProviderTest, APartTooLargeOrTooSlowStoresNothing)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    int port = 0;
    const int silent = silentListener(&port);
    ASSERT_NE(silent, -1);
    struct Case {
        const char* name;
        QString header;
        QString body;
    };
    const Case cases[] = {
        {"2 MiB header", server.Url(QStringLiteral("/big.bin")), server.Url(QStringLiteral("/m/body.html"))},
        {"2 MiB body", server.Url(QStringLiteral("/m/header.html")), server.Url(QStringLiteral("/big.bin"))},
        {"silent header", QStringLiteral("http://127.0.0.1:%1/h").arg(port), server.Url(QStringLiteral("/m/body.html"))},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePaths({{++id, c.header, c.body, ""}});
        provider = std::make_unique<MessageProvider>(*host);
        provider->SetDelayFunction([](int) { return 0; });
        provider->SetPartLimits(MessageProvider::PART_SIZE_LIMIT, 2000);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Offer(id), 0);
        ASSERT_TRUE(WaitIdle(kGenerousMs));
        EXPECT_LT(clock.elapsed(), MessageProvider::PART_TIMEOUT_MS);
        EXPECT_TRUE(host->fired.empty());
        EXPECT_TRUE(Loaded().isEmpty());
        EXPECT_TRUE(QDir(Folder(150)).isEmpty(QDir::Files)) << QDir(Folder(150)).entryList(QDir::Files).join(' ').toStdString();
    }
    ::close(silent);
}

// Two offers: the second's header is asked for only after the first's banner.
TEST_F(ProviderTest, OffersAreFetchedOneAfterTheOther)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    WritePaths({Remote(1, server), Remote(2, server)});
    EXPECT_EQ(Offer(1), 0);
    EXPECT_EQ(Offer(2), 0);
    // The same message waiting is not queued twice.
    EXPECT_EQ(Offer(2), 0);
    EXPECT_EQ(provider->QueueSize(), 1u);
    ASSERT_TRUE(spinUntil([&] { return host->banners.size() == 2; }, kGenerousMs));
    ASSERT_TRUE(server.Sync());
    QStringList paths;
    for (const QString& line : server.Lines())
        paths << line.section(QLatin1Char(' '), 1, 1);
    EXPECT_EQ(paths, (QStringList {"/m/header.html?lang=en&id=1", "/m/body.html?id=1", "/m/banner.png?id=1",
                                   "/m/header.html?lang=en&id=2", "/m/body.html?id=2", "/m/banner.png?id=2"}));
    EXPECT_EQ(Loaded(), (QStringList {"message 1:1", "message 2:1"}));
}

// A message without a header answers 1 and the offers behind it still come.
TEST_F(ProviderTest, AMessageWithoutHeaderAnswersOne)
{
    ASSERT_TRUE(writeFile(Local("h.html"), header));
    ASSERT_TRUE(writeFile(Local("b.html"), body));
    WritePaths({{1, "", "file://b.html", ""}, {2, "file://h.html", "file://b.html", ""}});
    EXPECT_EQ(Offer(1), 1);
    EXPECT_EQ(Offer(77), 1);
    EXPECT_EQ(Offer(2), 0);
    EXPECT_EQ(host->fired.size(), 1u);
    // Without a current language no item is found.
    host->languages.clear();
    provider = std::make_unique<MessageProvider>(*host);
    EXPECT_EQ(Offer(2, 4, false, true), 1);
    EXPECT_EQ(provider->Offer(nullptr), 1);
}

// Stop empties the queue and ignores what the stopped download reports later.
TEST_F(ProviderTest, StopEmptiesTheQueueAndLateReportsDoNothing)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    WritePaths({Remote(1, server), Remote(2, server)});
    delayMs = 300;
    EXPECT_EQ(Offer(1), 0);
    EXPECT_EQ(Offer(2), 0);
    provider->Stop();
    EXPECT_EQ(provider->CurrentId(), -1);
    EXPECT_EQ(provider->QueueSize(), 0u);
    EXPECT_FALSE(provider->IsDownloading());
    // A report that comes after the stop, as a download's late Done would.
    for (const char* slot : {"FirstFileDownloadComplete", "SecondFileDownloadComplete", "BannerDownloadComplete"})
        ASSERT_TRUE(QMetaObject::invokeMethod(provider.get(), slot, Q_ARG(bool, false), Q_ARG(QString, QString())));
    // Room for the stopped offers' timers to fire, had they been left running.
    spin(800);
    EXPECT_TRUE(host->fired.empty());
    EXPECT_TRUE(host->banners.empty());
    ASSERT_TRUE(server.Sync());
    EXPECT_TRUE(server.Lines().isEmpty()) << server.Lines().join('\n').toStdString();

    // A listener that stops the provider while the message is announced ends it there.
    ASSERT_TRUE(writeFile(Local("h.html"), header));
    ASSERT_TRUE(writeFile(Local("b.html"), body));
    WritePaths({{3, "file://h.html", "file://b.html", "file://b.html"}, {4, "file://h.html", "file://b.html", ""}});
    // The paths are read once per provider.
    provider = std::make_unique<MessageProvider>(*host);
    host->onFire = [this] { provider->Stop(); };
    EXPECT_EQ(Offer(3), 0);
    EXPECT_EQ(host->fired.size(), 1u);
    EXPECT_TRUE(host->banners.empty());
}

// 7526: a listed id loses its entry and is fetched again; an unlisted one changes no entry.
TEST_F(ProviderTest, PruningForgetsOneLoadedMessage)
{
    ASSERT_TRUE(writeFile(Local("h.html"), header));
    ASSERT_TRUE(writeFile(Local("b.html"), body));
    WritePaths({{5, "file://h.html", "file://b.html", ""}, {9, "file://h.html", "file://b.html", ""}});
    EXPECT_EQ(Offer(9), 0);
    EXPECT_EQ(Offer(5), 0);
    ASSERT_EQ(Loaded(), (QStringList {"message 9:1", "message 5:1"}));
    int32_t unlisted = 42;
    PruneLoadedRequest request {0, reinterpret_cast<intptr_t>(&unlisted)};
    EXPECT_EQ(provider->PruneLoaded(&request), 0);
    EXPECT_EQ(Loaded(), (QStringList {"message 9:1", "message 5:1"}));
    int32_t listed = 9;
    request.messageId = reinterpret_cast<intptr_t>(&listed);
    EXPECT_EQ(provider->PruneLoaded(&request), 0);
    EXPECT_EQ(Loaded(), QStringList {"message 5:1"});
    EXPECT_EQ(Offer(9), 0);
    EXPECT_EQ(host->fired.size(), 3u);
    EXPECT_EQ(Loaded(), (QStringList {"message 5:1", "message 9:1"}));
    PruneLoadedRequest empty {0, 0};
    EXPECT_EQ(provider->PruneLoaded(&empty), 1);
    EXPECT_EQ(provider->PruneLoaded(nullptr), 1);
}

// Without the folders the core names nothing is read or written.
TEST_F(ProviderTest, WithoutFoldersNothingIsReadOrWritten)
{
    ASSERT_TRUE(writeFile(Local("h.html"), header));
    ASSERT_TRUE(writeFile(Local("b.html"), body));
    WritePaths({{5, "file://h.html", "file://b.html", ""}});
    const QString loaded = LoadedPath();
    host->folders.erase(161);
    EXPECT_EQ(Offer(5), 0);
    EXPECT_EQ(host->fired.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(loaded));
    host->folders.erase(162);
    provider = std::make_unique<MessageProvider>(*host);
    EXPECT_EQ(Offer(5), 1);
}

TEST(ProviderDelay, EachKindWaitsItsDelayPlusARandomExtra)
{
    struct Case {
        int kind;
        int low;
        int high;
    };
    for (const Case c : {Case {0, 180000, 200000}, Case {1, 10000, 15000}, Case {3, 10000, 15000},
                         Case {2, 120000, 130000}, Case {4, 0, 0}, Case {-1, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int delay = MessageProvider::GetDelay(c.kind);
            ASSERT_GE(delay, c.low);
            ASSERT_LE(delay, c.high);
            seen.insert(delay);
        }
        // The extra varies.
        EXPECT_EQ(seen.size() > 1, c.high > c.low);
    }
}

// The sample of the trial run (stand_ins/messages): message 151 reads from its local parts in
// both shipped languages.
TEST_F(ProviderTest, TheTrialSampleGivesMessage151)
{
    for (const char* language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        host->folders[162] = QStringLiteral(QUILL_SOURCE_DIR "/stand_ins/messages");
        host->folders[163] = QStringLiteral(QUILL_SOURCE_DIR "/stand_ins/messages/ASM");
        host->languages = {{QString::fromLatin1(language), true}};
        host->fired.clear();
        host->banners.clear();
        provider = std::make_unique<MessageProvider>(*host);
        EXPECT_EQ(Offer(151, 4, false, true), 0);
        ASSERT_EQ(host->fired.size(), 1u);
        EXPECT_EQ(host->fired[0].title, QByteArray("Horizontal lines"));
        EXPECT_TRUE(host->fired[0].body.contains("horizontal line"));
        ASSERT_EQ(host->banners.size(), 1u);
        EXPECT_TRUE(host->banners[0].second.endsWith(QLatin1String("/msg151/banner.svg")));
    }
    // Its files are still there.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(QUILL_SOURCE_DIR "/stand_ins/messages/ASM/msg151/header.html")));
}
