// Offers on the bus (7522, 7526, 3233) to libQuorvex.so in the real core, with the message parts
// served by Debian's lighttpd and the dealing stand-in noting every 7525 it gets.
#include "QuorvexCoreTest.h"

#include "common_data/CoreMessages.h"
#include "common_data/tests/support/Lighttpd.h"
#include "terminal/language/LanguageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

namespace {

[[maybe_unused]] const bool quickKept = QQuickWindow::hasDefaultAlphaBuffer() || true;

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

class ProviderBus : public QuorvexCoreTest {
public:
    void SetUp() override
    {
        // Downloads and their timers run on the event loop.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "quorvex_module_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
        ASSERT_TRUE(served.isValid());
        requests = served.filePath(QStringLiteral("dealing-requests.txt"));
        qputenv("QUILL_STANDIN_DEALING_REQUESTS", requests.toUtf8());
        QuorvexCoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(writeAll(served.filePath(QStringLiteral("m/header.html")), header));
        ASSERT_TRUE(writeAll(served.filePath(QStringLiteral("m/body.html")), body));
        ASSERT_TRUE(writeAll(served.filePath(QStringLiteral("m/banner.png")), "banner"));
        ASSERT_TRUE(server.Start(served.path()));
        // One interface language, as an installation has.
        ASSERT_TRUE(writeAll(core->GetFolder(6) + QStringLiteral("/English.lng"),
                             "[Set]\r\nLanguage=English\r\nZONE=CTranslateMainGui\r\nLanguageName=English\r\n[Translate]\r\n"));
        Core::installLanguageService(*core).InitLanguage();
        // The group of the language the core names current.
        LanguageCountRecord count {};
        ASSERT_EQ(Send(MSG_GET_LANGUAGE_COUNT, &count), 0);
        ASSERT_GT(count.count, 0);
        std::vector<LanguageRecord> records(size_t(count.count));
        LanguageListRequest list {count.count, records.data()};
        ASSERT_EQ(Send(MSG_GET_LANGUAGES, &list), 0);
        QByteArray language = records[0].name;
        for (const LanguageRecord& record : records)
            if (record.current == 1)
                language = record.name;
        QByteArray xml = "<File><group language=\"" + language + "\">";
        for (int id : {151, 152})
            xml += "<Item id=\"" + QByteArray::number(id) + "\" headerUrl=\"" + Url("/m/header.html?lang=en&amp;id=", id)
                   + "\" bodyUrl=\"" + Url("/m/body.html?id=", id) + "\" bannerUrl=\"" + Url("/m/banner.png?id=", id)
                   + "\"/>";
        xml += "</group></File>";
        ASSERT_TRUE(writeAll(core->GetFolder(162) + QStringLiteral("/messagePaths.xml"), xml));
    }

    void TearDown() override
    {
        QuorvexCoreTest::TearDown();
        qunsetenv("QUILL_STANDIN_DEALING_REQUESTS");
    }

    QByteArray Url(const char* path, int id) const
    {
        return server.Url(QString::fromLatin1(path)).toUtf8() + QByteArray::number(id);
    }

    int OfferOnBus(int id, int kind = 4, bool skipLoaded = false)
    {
        // The record as raw bytes: kind, id, the two flags at 8 and 9.
        char record[12] {};
        std::memcpy(record, &kind, 4);
        std::memcpy(record + 4, &id, 4);
        record[9] = skipLoaded ? 1 : 0;
        return To(store, MSG_MESSAGE_OFFER, reinterpret_cast<intptr_t>(record));
    }

    int PruneOnBus(int32_t id)
    {
        // An int32 that is not read, then the pointer to the id at byte 4.
        char record[12] {};
        const intptr_t pointer = reinterpret_cast<intptr_t>(&id);
        std::memcpy(record + 4, &pointer, sizeof(pointer));
        return To(store, MSG_MESSAGE_PRUNE_LOADED, reinterpret_cast<intptr_t>(record));
    }

    // The banners the dealing stand-in was handed: "<id> <path>".
    QStringList Banners() const
    {
        QStringList banners;
        for (const QByteArray& line : readAll(requests).split('\n'))
            if (line.startsWith("7525 "))
                banners << QString::fromUtf8(line.mid(5));
        return banners;
    }

    QString LoadedList() const { return At(QStringLiteral("ACC/loadedMessages.xml")); }

    void ListenForNewMessages()
    {
        EventListenerRecord record {};
        copyCString(record.name, sizeof(record.name), NEW_MESSAGE_EVENT_NAME);
        record.target = listener;
        record.value = 1;
        record.mask = -1;
        ASSERT_EQ(Send(MSG_REGISTER_EVENT_LISTENER, &record), 0);
    }

    QTemporaryDir served;
    QString requests;
    loopback::Lighttpd server;
    const QByteArray header = "<html><title>Offered</title></html>";
    const QByteArray body = "<html><body>Offered body</body></html>";
};

} // namespace

TEST_F(ProviderBus, AnOfferIsStoredListedAndItsBannerHandedToDealing)
{
    ListenForNewMessages();
    ASSERT_EQ(LogIn("ACC"), 0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(OfferOnBus(151), 0);
    ASSERT_TRUE(spinUntil([&] { return !Banners().isEmpty(); }, kGenerousMs))
        << readAll(requests).toStdString() << (server.Sync(), server.Lines().join('\n').toStdString()) << "\n"
        << FilesBelow(tmp.path()).join('\n').toStdString();
    EXPECT_LE(clock.elapsed(), 2000);
    const QString banner = core->GetFolder(150) + QStringLiteral("/banner");
    EXPECT_EQ(Banners(), QStringList {QStringLiteral("151 ") + banner});
    EXPECT_EQ(readAll(banner), QByteArray("banner"));
    EXPECT_EQ(heardNewMessages(), 1);
    const QStringList files = QDir(At(QStringLiteral("ACC/Messages/new"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    MsgStoreMessage read;
    read.id = files[0].toInt();
    QByteArray text(256, '\0');
    read.body = reinterpret_cast<intptr_t>(text.data());
    read.bodyLength = int32_t(text.size());
    EXPECT_EQ(ToStore(MSG_STORE_READ_MESSAGE, &read, 2), 0);
    EXPECT_STREQ(read.title, "Offered");
    EXPECT_STREQ(read.preview, header.constData());
    EXPECT_STREQ(reinterpret_cast<const char*>(read.body), body.constData());
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message[@id='151' and @loaded='1'])")), "1");

    // Loaded: answered 0 without a request.
    ASSERT_TRUE(server.Sync());
    const QStringList lines = server.Lines();
    EXPECT_EQ(lines.size(), 3);
    EXPECT_EQ(OfferOnBus(151), 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(server.Sync());
    EXPECT_EQ(server.Lines(), lines);
    EXPECT_EQ(heardNewMessages(), 1);

    // skipLoaded: fetched again and listed once.
    EXPECT_EQ(OfferOnBus(151, 4, true), 0);
    ASSERT_TRUE(spinUntil([&] { return Banners().size() == 2; }, kGenerousMs));
    EXPECT_EQ(heardNewMessages(), 2);
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message)")), "1");

    // 7526: an unlisted id changes no entry; the listed one goes and is fetched again.
    EXPECT_EQ(PruneOnBus(999), 0);
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message[@id='151' and @loaded='1'])")), "1");
    EXPECT_EQ(PruneOnBus(151), 0);
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message)")), "0");
    EXPECT_EQ(OfferOnBus(151), 0);
    ASSERT_TRUE(spinUntil([&] { return Banners().size() == 3; }, kGenerousMs));
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message[@id='151'])")), "1");
}

// 3233 ends the session's downloads: the queue is emptied and nothing arrives afterwards.
TEST_F(ProviderBus, ClearingTheSessionEmptiesTheQueue)
{
    ListenForNewMessages();
    ASSERT_EQ(LogIn("ACC"), 0);
    ASSERT_EQ(OfferOnBus(151), 0);
    ASSERT_EQ(OfferOnBus(152), 0);
    EXPECT_EQ(To(store, Quorvex::MSG_CLEAR_SESSION), 0);
    // Without an account the offer is refused.
    EXPECT_EQ(OfferOnBus(151), 1);
    EXPECT_EQ(PruneOnBus(151), 1);
    // The list is opened (and made, owner-only and empty) at the first offer; nothing is listed.
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message)")), "0");

    // The next session's offer is fetched alone: had the cleared ones stayed queued, they would
    // come first.
    ASSERT_EQ(LogIn("ACC"), 0);
    ASSERT_EQ(OfferOnBus(152), 0);
    ASSERT_TRUE(spinUntil([&] { return Banners().size() == 1; }, kGenerousMs));
    EXPECT_TRUE(Banners().constFirst().startsWith(QLatin1String("152 "))) << Banners().join('\n').toStdString();
    EXPECT_EQ(heardNewMessages(), 1);
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message)")), "1");
    ASSERT_TRUE(server.Sync());
    for (const QString& line : server.Lines())
        EXPECT_FALSE(line.contains(QLatin1String("id=151"))) << line.toStdString();
}

// A damaged "loadedMessages.xml" is kept aside and a fresh list is written: a message fetched
// once is not fetched, stored and shown again at its next offer.
TEST_F(ProviderBus, ADamagedLoadedListIsKeptAsideAndAFreshOneWritten)
{
    ListenForNewMessages();
    const QByteArray damaged = "<File><message id=\"7\" loaded=\"1\"";
    ASSERT_TRUE(writeAll(LoadedList(), damaged));
    ASSERT_EQ(LogIn("ACC"), 0);
    ASSERT_EQ(OfferOnBus(151), 0);
    ASSERT_TRUE(spinUntil([&] { return Banners().size() == 1; }, kGenerousMs));
    EXPECT_EQ(readAll(LoadedList() + QStringLiteral(".damaged")), damaged);
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message[@id='151' and @loaded='1'])")), "1");

    ASSERT_EQ(OfferOnBus(151), 0);
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(heardNewMessages(), 1);
    EXPECT_EQ(QDir(At(QStringLiteral("ACC/Messages/new"))).entryList(QDir::Files).size(), 1);
}

// The program ended after the message's file was written and before the list was saved: the
// next download of that message is not stored a second time, and the list catches up.
TEST_F(ProviderBus, AMessageStoredButNotListedIsNotStoredTwice)
{
    ListenForNewMessages();
    ASSERT_EQ(LogIn("ACC"), 0);
    ASSERT_EQ(OfferOnBus(151), 0);
    ASSERT_TRUE(spinUntil([&] { return Banners().size() == 1; }, kGenerousMs));
    ASSERT_EQ(LogOut(), 0);
    ASSERT_TRUE(writeAll(LoadedList(), "<File/>"));

    ASSERT_EQ(LogIn("ACC"), 0);
    ASSERT_EQ(OfferOnBus(151), 0);
    ASSERT_TRUE(spinUntil([&] { return Banners().size() == 2; }, kGenerousMs));
    EXPECT_EQ(heardNewMessages(), 1);
    EXPECT_EQ(QDir(At(QStringLiteral("ACC/Messages/new"))).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(XPath(LoadedList(), QStringLiteral("count(/File/message[@id='151' and @loaded='1'])")), "1");
    // Another message is still stored.
    ASSERT_EQ(OfferOnBus(152), 0);
    ASSERT_TRUE(spinUntil([&] { return Banners().size() == 3; }, kGenerousMs));
    EXPECT_EQ(heardNewMessages(), 2);
}
