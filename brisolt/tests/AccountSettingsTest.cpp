// Whose settings and desktop the module reads and writes: the properties files of the logged-in
// account only, a logout without the account's record, the exit of a restricted account, a
// restart that could not start the program, and the window's stored geometry.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/WindowGeometry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The handle the fake instrument items carry; the logout test counts the unsubscribe messages
// addressed to it.
constexpr intptr_t kQuotes = 0x5000;

// Turns a pointer into the intptr_t form the module's message calls take.
intptr_t word(const void* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

// The same 312-byte layout the fake account list uses: 7 at offset 0, the id at 4, the name at 8
// (at most 254 bytes, with a zero byte after it from the fill) and the level at 300.
QByteArray accountRecord(int32_t id, const char* name, int32_t level)
{
    QByteArray record(312, '\0');
    const int32_t key = 7;
    std::memcpy(record.data(), &key, 4);
    std::memcpy(record.data() + 4, &id, 4);
    std::strncpy(record.data() + 8, name, 254);
    std::memcpy(record.data() + 300, &level, 4);
    return record;
}

// Exit forms that answer as the test says and note what they were asked.
class ScriptedExit : public Gui::ExitConfirmation {
public:
    struct Notes {
        bool acceptRequest = true;
        int requests = 0;
        int confirmations = 0;
        QStringList failures;
    };
    // Keeps a reference, so the notes must outlive the form; the fixture owns both of them.
    explicit ScriptedExit(Notes& notes) : m_notes(notes) {}
    bool ConfirmExit(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        ++m_notes.confirmations;
        return true;
    }
    bool ShowExitRequest(QWidget*) override
    {
        ++m_notes.requests;
        return m_notes.acceptRequest;
    }
    void ReportRestartFailure(QWidget*, const QString& title, const QString& text) override
    {
        m_notes.failures << title + QLatin1Char('|') + text;
    }

private:
    Notes& m_notes;
};

class AccountSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ensureApplication();
        bus.dealingFound = true;
        // The main properties folder and the accounts folder both lie in the temporary folder, so
        // the test can see which files appear there.
        bus.folders[150] = folder.path() + QStringLiteral("/main");
        bus.folders[brisolt::FOLDER_ACCOUNTS] = Accounts();
        // The dealing module lists "alpha" first; a login may be any of its accounts.
        bus.dealing[bus::MSG_DEALING_GET_ACCOUNT_COUNT] = [](intptr_t record, intptr_t) {
            reinterpret_cast<bus::AccountCountRecord*>(record)->count = 2;
            return 0;
        };
        bus.dealing[bus::MSG_DEALING_GET_ACCOUNTS] = [](intptr_t record, intptr_t) {
            auto* request = reinterpret_cast<bus::AccountListRequest*>(record);
            // The buffer comes as an integer field; the records are 312 bytes apart, with the name
            // at offset 8 of each.
            char* records = reinterpret_cast<char*>(intptr_t(request->records));
            // A name is written only when a buffer is given and it has room for that record.
            if (records && request->count >= 1)
                std::strcpy(records + 8, "alpha");
            if (records && request->count >= 2)
                std::strcpy(records + 312 + 8, "beta");
            return 0;
        };
        window = testsupport::startModule(bus, module);
        ASSERT_NE(window, nullptr);
        // Set after the window exists, because the confirmation belongs to the window's exit
        // object.
        window->GetExit().SetConfirmation(std::make_unique<ScriptedExit>(exitNotes));
    }
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    QString Accounts() const { return folder.path() + QStringLiteral("/accounts"); }
    QString MainFile() const { return folder.path() + QStringLiteral("/main/properties.rdd"); }
    QString AccountFile(const char* account) const
    {
        return Accounts() + QLatin1Char('/') + QLatin1String(account) + QStringLiteral("/properties.xml");
    }

    void Fire(int code, const QByteArray* payload)
    {
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = payload ? int32_t(payload->size()) : 0;
        event.data = payload ? word(payload->constData()) : 0;
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, word(&event), 0);
    }
    void LogIn(const char* name)
    {
        // Static so the bytes stay alive after the call; the event holds only a pointer into them.
        static QByteArray record;
        // Id 9, level 2.
        record = accountRecord(9, name, 2);
        Fire(16002, &record);
        // The host learns of the login after the event, and this login step is where the account's
        // own properties file is opened.
        module.Host().OnAccountLoggedIn();
    }
    // The documents opened through the core since the last call.
    QStringList Opened()
    {
        QStringList paths;
        for (const QString& path : bus.openedDocuments)
            paths << path;
        bus.openedDocuments.clear();
        return paths;
    }

    QTemporaryDir folder;
    FakeBus bus;
    Brisolt module;
    Gui::MainWindow* window = nullptr;
    ScriptedExit::Notes exitNotes;
};

TEST_F(AccountSettingsTest, PropertiesFilesAreThoseOfTheLoggedInAccountOnly)
{
    // Drains what startup opened, so each step sees only its own documents.
    Opened();
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList opened;
    };
    // Expected per step: only the main file while nobody is logged in, beta's file at login, both
    // files on a save, nothing at logout, and only the main file again afterwards.
    const Step steps[] = {
        // The remember-login box asks for a save while nobody is logged in.
        {"save without an account", [this] { module.ReceiveMessage(0, brisolt::MSG_SAVE_ALL_PROPERTIES, 0, 0); },
         {MainFile()}},
        // "beta" logs in although the dealing module lists "alpha" first.
        {"login of beta", [this] { LogIn("beta"); }, {AccountFile("beta")}},
        {"save as beta", [this] { module.ReceiveMessage(0, brisolt::MSG_SAVE_ALL_PROPERTIES, 0, 0); },
         {MainFile(), AccountFile("beta")}},
        {"logout", [this] { Fire(16003, nullptr); }, {}},
        {"save after the logout", [this] { module.ReceiveMessage(0, brisolt::MSG_SAVE_ALL_PROPERTIES, 0, 0); },
         {MainFile()}},
    };
    for (const Step& step : steps) {
        step.act();
        QStringList properties;
        // Only properties files are compared; any other document a step opens is ignored.
        for (const QString& path : Opened())
            if (path.contains(QLatin1String("properties")))
                properties << path;
        EXPECT_EQ(properties, step.opened) << step.what;
    }
    // No file of "alpha" came to be; the files written are their owner's alone.
    EXPECT_FALSE(QFileInfo::exists(Accounts() + QStringLiteral("/alpha")));
    for (const QString& path : {MainFile(), AccountFile("beta")}) {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // The mask 0x7077 covers QFileDevice's owner, group and other bits but not the
        // current-user bits 0x0700. The result must therefore be read and write for the owner,
        // with no execute bit and nothing for group or others.
        EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << path.toStdString();
    }
}

TEST_F(AccountSettingsTest, LogoutWithoutTheRecordEndsTheAccountEverywhere)
{
    // The account's instruments are subscribed at the quotes module.
    bus.dealing[dealing::MSG_GET_INSTRUMENT_COUNT] = [](intptr_t, intptr_t count) {
        *reinterpret_cast<int32_t*>(count) = 2;
        return 0;
    };
    bus.dealing[dealing::MSG_GET_INSTRUMENT_ITEMS] = [](intptr_t, intptr_t request) {
        auto* items = reinterpret_cast<dealing::InstrumentItemsRequest*>(request);
        char* base = reinterpret_cast<char*>(intptr_t(items->items));
        const char* names[] = {"EURUSD", "GBPUSD"};
        // The bound on items->count keeps the writes inside the buffer the module handed over.
        for (int i = 0; i < 2 && i < items->count; ++i) {
            char* item = base + size_t(i) * dealing::INSTRUMENT_ITEM_SIZE;
            std::memcpy(item + dealing::ITEM_HANDLE_OFFSET, &kQuotes, sizeof(kQuotes));
            const int32_t itemWord = i + 1;
            std::memcpy(item + dealing::ITEM_WORD_OFFSET, &itemWord, 4);
            std::strcpy(item + dealing::ITEM_NAME_OFFSET, names[i]);
        }
        return 0;
    };
    int closeQuestions = 0;
    // Counts every question the module asks with this code and sets the answer byte to 1.
    bus.dealing[16064] = [&closeQuestions](intptr_t, intptr_t answer) {
        ++closeQuestions;
        *reinterpret_cast<uint8_t*>(answer) = 1;
        return 0;
    };
    LogIn("beta");
    ASSERT_TRUE(module.Host().HasAccount());
    // Cleared so that only the messages sent during logout are counted.
    bus.sent.clear();
    // A null payload sends the logout event without the account's record.
    Fire(16003, nullptr);

    EXPECT_FALSE(module.Host().HasAccount());
    EXPECT_EQ(module.Host().GetCurrentAccountName(), QString());
    EXPECT_EQ(module.GetCurrentAccountId(), 0);
    // Both subscriptions ended at the quotes module.
    int unsubscribed = 0;
    for (const SentMessage* message : bus.WithId(dealing::MSG_UNSUBSCRIBE))
        unsubscribed += message->target == kQuotes ? 1 : 0;
    EXPECT_EQ(unsubscribed, 2);
    // Closing now neither asks the dealing module about an account nor saves its desktop.
    Opened();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closeQuestions, 0);
    EXPECT_FALSE(Opened().join(' ').contains(QLatin1String("userdesktop.xml")));
}

TEST_F(AccountSettingsTest, RestrictedAccountExitSavesItsDesktopWhenTheExitGoesAhead)
{
    bus.dealing[16064] = [](intptr_t, intptr_t answer) {
        *reinterpret_cast<uint8_t*>(answer) = 1;
        return 0;
    };
    // Both of these queries answer 1.
    bus.dealing[16049] = [](intptr_t, intptr_t answer) {
        *reinterpret_cast<uint8_t*>(answer) = 1;
        return 0;
    };
    LogIn("beta");
    const QString desktop = Accounts() + QStringLiteral("/beta/userdesktop.xml");
    struct Case {
        const char* what;
        bool accept;
        bool closes;
    };
    // The refused case runs first, because after an accepted exit the window is closed and could
    // not test a refusal.
    const Case cases[] = {{"request refused", false, false}, {"request accepted", true, true}};
    for (const Case& c : cases) {
        exitNotes.acceptRequest = c.accept;
        Opened();
        EXPECT_EQ(window->close(), c.closes) << c.what;
        // The account's desktop file is opened exactly when the exit goes ahead.
        EXPECT_EQ(Opened().contains(desktop), c.closes) << c.what;
        EXPECT_EQ(window->GetCloseState() == Gui::MainWindow::CLOSED, c.closes) << c.what;
    }
    // One exit request was made per case, and the confirmation form was never used on this path.
    EXPECT_EQ(exitNotes.requests, 2);
    EXPECT_EQ(exitNotes.confirmations, 0);
}

TEST_F(AccountSettingsTest, RestartThatCannotStartTheProgramKeepsTheWindowAndSaysSo)
{
    // A launcher that always fails, so the restart cannot start the program.
    window->GetExit().SetLauncher([](const QString&, const QString&, const QProcessEnvironment&) { return false; });
    // Zero-initialized, so the name is terminated after the copy.
    LanguageRecord language {};
    std::strcpy(language.name, "Russian");
    EXPECT_FALSE(window->Restart(&language));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::OPEN);
    // No closing message went out, so other modules still see the window as open.
    EXPECT_TRUE(bus.WithId(MSG_MAIN_WINDOW_CLOSING).empty());
    ASSERT_EQ(exitNotes.failures.size(), 1);
    EXPECT_TRUE(exitNotes.failures[0].startsWith(QLatin1String("Velmora|The program could not be started again")))
        << exitNotes.failures[0].toStdString();
}

TEST(LegacyProxyCredentialsTest, MoveToTheKeyringWhenTheFileIsRead)
{
    ensureApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FakeBus bus;
    // Here the main folder is the temporary folder itself, so the properties file sits directly in
    // it.
    bus.folders[150] = folder.path();
    Brisolt module;
    testsupport::startModule(bus, module, testsupport::Stage::Started);
    // What reading an older "properties.rdd" leaves: the credentials as Base64 text set into the
    // main properties (this bus's core has no documents to read them from).
    auto manager = module.GetMainPropertyManager();
    ASSERT_TRUE(manager);
    // Properties 5/7 and 5/8 hold the user and the password as Base64 text.
    manager->SetProperty(levels::Property(5, 7, std::any(QStringLiteral("YWxpY2U="))));
    manager->SetProperty(levels::Property(5, 8, std::any(QStringLiteral("cHIweHk="))));
    // Cleared so the count below sees only what creating the window opened.
    bus.openedDocuments.clear();
    ASSERT_EQ(module.ReceiveMessage(0, MSG_CREATE_MAIN_WINDOW, 0, 0), 0);
    // At once, without a save being asked for: into the keyring, then the file written again.
    EXPECT_EQ(bus.keyring.stores, 1);
    EXPECT_EQ(bus.keyring.user, QStringLiteral("alice"));
    EXPECT_EQ(bus.keyring.password, QStringLiteral("pr0xy"));
    const QString file = folder.path() + QStringLiteral("/properties.rdd");
    EXPECT_EQ(std::count(bus.openedDocuments.begin(), bus.openedDocuments.end(), file), 2) // read, then saved
        << bus.openedDocuments.size();
    EXPECT_FALSE(module.Host().GetMainModuleProperties()->CredentialsPending());
    // The proxy record carries the moved credentials.
    brisolt::ProxySettingsRecord record;
    // Zeroed so the user field is a terminated string even if the module writes nothing into it.
    std::memset(&record, 0, sizeof(record));
    module.ReceiveMessage(0, brisolt::MSG_GET_MAIN_PROPERTIES, word(&record), 0);
    EXPECT_STREQ(record.user, "YWxpY2U=");
    // There is no fixture here, so the module is stopped by hand.
    module.ReceiveMessage(0, MSG_STOP, 0, 0);
}

TEST(WindowGeometryTest, StoredGeometryOpensInsideTheScreen)
{
    ensureApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    // The size the window cannot shrink below when it opens.
    const QSize minimum(1008, 701);
    struct Case {
        const char* what;
        QPoint position;
        QSize size;
    };
    // A huge size, values at INT_MAX and INT_MIN where any sum of position and size overflows int,
    // a position far to the right of the area, and one partly below it.
    const Case cases[] = {
        {"a damaged file's huge window", QPoint(0, 0), QSize(200000, 400000)},
        {"largest numbers", QPoint(INT_MAX, INT_MAX), QSize(INT_MAX, INT_MAX)},
        {"smallest numbers", QPoint(INT_MIN, INT_MIN), QSize(INT_MIN, INT_MIN)},
        {"off to the right", QPoint(area.right() + 5000, area.top() + 10), QSize(300, 200)},
        {"partly off the bottom", QPoint(area.left() + 10, area.bottom() - 50), QSize(400, 300)},
    };
    for (const Case& c : cases) {
        const QRect placed = Gui::fitToScreen(c.position, c.size, minimum);
        EXPECT_TRUE(area.contains(placed.topLeft())) << c.what;
        EXPECT_GE(placed.width(), 0) << c.what;
        EXPECT_GE(placed.height(), 0) << c.what;
        EXPECT_LE(placed.width(), area.width()) << c.what;
        EXPECT_LE(placed.height(), area.height()) << c.what;
        // The window as it opens (its minimum size holds): inside the area wherever it fits.
        const QSize extent = placed.size().expandedTo(minimum);
        // area.x() + area.width() is one past area.right(), so the window's edge may reach it; an
        // extent wider than the area cannot fit, and the window must then start at the area's left
        // edge.
        if (extent.width() <= area.width())
            EXPECT_LE(placed.x() + extent.width(), area.x() + area.width()) << c.what;
        else
            EXPECT_EQ(placed.x(), area.x()) << c.what;
        if (extent.height() <= area.height())
            EXPECT_LE(placed.y() + extent.height(), area.y() + area.height()) << c.what;
        else
            EXPECT_EQ(placed.y(), area.y()) << c.what;
    }
    // A geometry that fits stays as it was.
    const QRect fits(area.topLeft() + QPoint(20, 30), QSize(200, 100));
    // The size is above the minimum of 100 by 50 and fits inside the area, so nothing moves or
    // shrinks.
    EXPECT_EQ(Gui::fitToScreen(fits.topLeft(), fits.size(), QSize(100, 50)), fits);
}

} // namespace
