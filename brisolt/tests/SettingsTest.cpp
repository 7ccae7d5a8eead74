// The settings window and what it works on: the settings model over copies of the modules'
// property containers (3223 to 3225), the lists of the window, and the window's QML offscreen.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LoginStore.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/settings/SettingsLists.h"
#include "brisolt/settings/SettingsModel.h"
#include "brisolt/settings/SettingsWindow.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <algorithm>
#include <map>
#include <string>

namespace {

// A distinct handle that SetUp registers under the component name "Graphics Modern". Messages the
// module sends to it are routed back to the `chart` holder.
constexpr intptr_t kChart = 0x6000;
// A distinct handle that SetUp registers under the component name "deDozeZazari". Messages sent to
// it are answered by the `news` holder.
constexpr intptr_t kNews = 0x7000;

// Turns a pointer into the intptr_t that bus messages carry in `first` and `second`, so test
// records and containers can travel as message arguments.
intptr_t word(const void* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

// A component that keeps module properties: answers 3223 with its container, 3224 as the test
// says, and keeps a copy of every container 3225 brings.
struct Holder {
    // The live container. It is answered for MSG_GET_PROPERTY_CONTAINER, so values a test puts
    // here before building a SettingsModel are what the model's copy starts from.
    levels::PropertyContainer container;
    // Returned for MSG_VALIDATE_PROPERTIES. At 0 the save goes on; the tests set 1 to make this
    // holder object, which stops every apply.
    int validateAnswer = 0;
    // Objection text copied into the caller's buffer on validation. It must fit the buffer the
    // sender passes in `second`.
    QByteArray objection;
    // One copy per MSG_APPLY_PROPERTIES received, kept by value. Tests can count applies and read
    // what was applied after the model and its copies are gone.
    std::vector<levels::PropertyContainer> applied;

    // Answers the three property messages the way a component would. Any other id gets 0, so other
    // traffic to the holder neither fails nor records anything.
    int Answer(int id, intptr_t first, intptr_t second)
    {
        switch (id) {
        // Writes the address of the live container into the intptr_t that `first` points at. The
        // sender reads the container through that address and copies it.
        case MSG_GET_PROPERTY_CONTAINER:
            *reinterpret_cast<intptr_t*>(first) = word(&container);
            return 0;
        // The objection is copied only when set. With an empty one the buffer stays as the sender
        // left it, and the window falls back to its own text ("The settings were not saved: a
        // module refused them.").
        case MSG_VALIDATE_PROPERTIES:
            if (!objection.isEmpty())
                std::strcpy(reinterpret_cast<char*>(second), objection.constData());
            return validateAnswer;
        // `first` points at the sender's copy. Pushing it by value keeps what was applied, even if
        // that copy changes or dies later.
        case MSG_APPLY_PROPERTIES:
            applied.push_back(*reinterpret_cast<const levels::PropertyContainer*>(first));
            return 0;
        default:
            return 0;
        }
    }
};

// Passwords of the saved logins kept in memory.
class MemoryKeyring : public MainGui::PasswordKeyring {
public:
    // Looks the password up under KeyOf(login) and calls `done` at once, before returning. A
    // missing login gives false with an empty string.
    void Read(const QString& login, std::function<void(bool, const QString&)> done) override
    {
        const auto found = passwords.find(MainGui::KeyringPasswordStore::KeyOf(login));
        done(found != passwords.end(), found != passwords.end() ? found->second : QString());
    }
    // Stores under KeyOf(login), replacing any earlier password, and always reports success.
    // `done` may be empty, so it is called only when set.
    void Write(const QString& login, const QString& password, std::function<void(bool)> done) override
    {
        passwords[MainGui::KeyringPasswordStore::KeyOf(login)] = password;
        if (done)
            done(true);
    }
    // Erasing a key that is not there changes nothing and still reports success.
    void Remove(const QString& login, std::function<void(bool)> done) override
    {
        passwords.erase(MainGui::KeyringPasswordStore::KeyOf(login));
        if (done)
            done(true);
    }
    // Keyed by KeyOf(login), not by the login itself. RememberedLoginsGoOnlyAfterYes counts
    // entries here to see what the login store wrote and removed.
    std::map<QString, QString> passwords;
};

// Starts a Brisolt module on a FakeBus whose chart, dealing and news components are Holders. The
// property messages the model sends reach containers the tests can fill and inspect.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every folder path below is built from the temporary folder, so it must exist before
        // anything else runs.
        ASSERT_TRUE(folder.isValid());
        ensureApplication();
        // Copied from `withDealing`, which SettingsWithoutDealingTest sets to false before calling
        // this SetUp. Setting it after SetUp would come too late.
        bus.dealingFound = withDealing;
        bus.components["Graphics Modern"] = kChart;
        bus.components["deDozeZazari"] = kNews;
        // The sound folder. SoundModel tests and the window's sound page expect the default files
        // under "/sounds".
        bus.folders[4] = QStringLiteral("/sounds");
        // Folder 150 is where the window's save writes properties.rdd, as
        // SaveWritesTheProxyFieldsAndTheFilesOfTheLoggedInAccount expects.
        bus.folders[150] = folder.path() + QStringLiteral("/main");
        // Accounts folder; a save writes the logged-in account's file at demo/properties.xml below
        // it.
        bus.folders[brisolt::FOLDER_ACCOUNTS] = folder.path() + QStringLiteral("/accounts");
        // The lambda captures `id` by value. Each of the three dealing entries answers its own
        // message through the dealing holder.
        for (int id : {MSG_GET_PROPERTY_CONTAINER, MSG_VALIDATE_PROPERTIES, MSG_APPLY_PROPERTIES})
            bus.dealing[id] = [this, id](intptr_t first, intptr_t second) { return dealing.Answer(id, first, second); };
        // Routes messages for other targets by handle: chart, news, then the module itself.
        // Anything else gets -1.
        bus.others = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
            if (target == kChart)
                return chart.Answer(id, first, second);
            if (target == kNews)
                return news.Answer(id, first, second);
            // The module's own registration reaches the module.
            if (target == FakeBus::kIdentity)
                return module.ReceiveMessage(0, id, first, second);
            return -1;
        };
        // Brings the module up to the Started stage. Clearing `sent` afterwards leaves only the
        // messages each test causes itself.
        testsupport::startModule(bus, module, testsupport::Stage::Started);
        bus.sent.clear();
    }
    // The modal hook, sound player and file chooser are static. They are reset here so one test's
    // lambdas, which capture locals, never run in the next test.
    void TearDown() override
    {
        Gui::setModalHook({});
        settings::SoundModel::SetPlayer({});
        settings::SoundModel::SetFileChooser({});
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
    }

    // The main-module properties held by the module's host: the proxy container and the
    // credentials kept outside it.
    main::MainModuleProperties* Main() { return module.Host().GetMainModuleProperties(); }
    // The module's own property container. Its values are changed in place on apply, with no
    // holder in between.
    levels::PropertyContainer* Own() { return module.GetPropertyManager()->GetModuleProperties(); }

    // (target, id) of the property messages sent since the last call.
    std::vector<std::pair<intptr_t, int>> PropertyTraffic()
    {
        // Keeps only the three property messages, then clears `sent`. Each call therefore returns
        // just the traffic since the previous call.
        std::vector<std::pair<intptr_t, int>> traffic;
        for (const SentMessage& message : bus.sent)
            if (message.id == MSG_GET_PROPERTY_CONTAINER || message.id == MSG_VALIDATE_PROPERTIES
                || message.id == MSG_APPLY_PROPERTIES)
                traffic.emplace_back(message.target, message.id);
        bus.sent.clear();
        return traffic;
    }

    void LogIn(const char* name, int32_t level)
    {
        // Static, so the bytes `event.data` points at outlive this call. Each LogIn overwrites the
        // previous record.
        static QByteArray record;
        // The record is 312 bytes, zeroed: key 7 at byte 0, id 9 at byte 4, the name from byte 8
        // (at most 254 characters, zero-padded), the level at byte 300.
        record = QByteArray(312, '\0');
        const int32_t key = 7, id = 9;
        std::memcpy(record.data(), &key, 4);
        std::memcpy(record.data() + 4, &id, 4);
        std::strncpy(record.data() + 8, name, 254);
        std::memcpy(record.data() + 300, &level, 4);
        // Delivered as MSG_EVENT_NOTIFY to the module's identity and its accounts listener object,
        // carrying the record's size and address.
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = 16002;
        event.dataSize = int32_t(record.size());
        event.data = word(record.constData());
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, word(&event), 0);
    }

    // Read by SetUp into bus.dealingFound. Derived fixtures change it before SetUp runs.
    bool withDealing = true;
    // Removed with everything in it when the fixture is destroyed, so each test starts with empty
    // main, accounts and login files.
    QTemporaryDir folder;
    FakeBus bus;
    Brisolt module;
    // The host the settings window hands its model and lists.
    brisolt::SettingsHost& host {module.Host()};
    // Three independent holders, all reached through bus.others or bus.dealing.
    Holder chart, dealing, news;
};

// ---- the model -----------------------------------------------------------------------------

TEST_F(SettingsTest, NineteenPropertiesReadTheirDefaultsThenTheirContainers)
{
    using H = settings::SettingsModel;
    // One row per container-held property: which holder keeps it, its group and id key, the
    // default shown with nothing stored, and the value stored then read.
    struct Row {
        const char* property;
        H::Holder holder;
        int group, id;
        QVariant byDefault;
        QVariant stored;  // put into the container as its own type
        QVariant reads;   // what the model shows for it
    };
    // Seventeen rows plus proxyUser and proxyPassword, which live outside the containers, make the
    // nineteen properties. proxyPort is stored as the int 8081 and read as the text "8081".
    const Row rows[] = {
        {"showDepositSize", H::DEALING, 0, 0, true, false, false},
        {"showLogin", H::DEALING, 0, 1, true, false, false},
        {"saveLogin", H::MAIN, 0, 2, true, false, false},
        {"savePassword", H::DEALING, 0, 3, true, false, false},
        {"newsLanguage", H::NEWS, 1, 1, QStringLiteral("default"), QStringLiteral("rus"), QStringLiteral("rus")},
        {"showAllNews", H::NEWS, 1, 0, true, false, false},
        {"newsUseMathematics", H::NEWS, 1, 2, false, true, true},
        {"showBanners", H::DEALING, 2, 1, true, false, false},
        {"showHints", H::OWN, 2, 2, true, false, false},
        {"playSounds", H::DEALING, 2, 3, true, false, false},
        {"useProxy", H::MAIN, 5, 4, false, true, true},
        {"proxyAddress", H::MAIN, 5, 5, QString(), QStringLiteral("proxy.example"), QStringLiteral("proxy.example")},
        {"proxyPort", H::MAIN, 5, 6, QStringLiteral("3128"), 8081, QStringLiteral("8081")},
        {"proxyTestTime", H::MAIN, 5, 9, QStringLiteral("10"), 25, QStringLiteral("25")},
        {"showGraphIndicatorsPanel", H::CHART, 6, 0, true, false, false},
        {"showLevelsLimits", H::CHART, 6, 1, true, false, false},
        {"showCurrentPriceLine", H::CHART, 6, 2, false, true, true},
    };
    {
        // A model over empty containers shows each row's default and empty credentials.
        settings::SettingsModel model(host);
        for (const Row& row : rows)
            EXPECT_EQ(model.property(row.property), row.byDefault) << row.property;
        EXPECT_EQ(model.property("proxyUser"), QString());
        EXPECT_EQ(model.property("proxyPassword"), QString());
    }
    // Values of another type than the property's read as the default.
    chart.container.AddValue<int>(6, 2, 1);
    news.container.AddValue<bool>(1, 1, true);
    {
        settings::SettingsModel model(host);
        EXPECT_EQ(model.property("showCurrentPriceLine"), false);
        EXPECT_EQ(model.property("newsLanguage"), QStringLiteral("default"));
    }
    // Writes each row's stored value into its holder's container. SetValue replaces the mismatched
    // values added above, as the final reads confirm.
    for (const Row& row : rows) {
        levels::PropertyContainer* target = nullptr;
        switch (row.holder) {
        case H::OWN: target = Own(); break;
        case H::CHART: target = &chart.container; break;
        case H::DEALING: target = &dealing.container; break;
        case H::NEWS: target = &news.container; break;
        case H::MAIN: target = &Main()->Container(); break;
        }
        // The type of `stored` picks the container type: a bool or int is stored as such, anything
        // else as text.
        if (row.stored.typeId() == QMetaType::Bool)
            target->SetValue<bool>(row.group, row.id, row.stored.toBool());
        else if (row.stored.typeId() == QMetaType::Int)
            target->SetValue<int>(row.group, row.id, row.stored.toInt());
        else
            target->SetValue<QString>(row.group, row.id, row.stored.toString());
    }
    // The credentials are handed to the main properties directly, not through the container.
    Main()->SetLoadedCredentials(QStringLiteral("u"), QStringLiteral("p"));
    settings::SettingsModel model(host);
    for (const Row& row : rows)
        EXPECT_EQ(model.property(row.property), row.reads) << row.property;
    EXPECT_EQ(model.property("proxyUser"), QStringLiteral("u"));
    EXPECT_EQ(model.property("proxyPassword"), QStringLiteral("p"));
    // The model shows copies: changing one leaves the module's container alone.
    model.setProperty("showLevelsLimits", true);
    EXPECT_FALSE(chart.container.GetBool(6, 1, true));
}

// Text fields for numbers: digits give their value and "-5" stays -5. Empty text, "12a" and
// "99999999999" (past the int range) all read as "0".
TEST_F(SettingsTest, NumberTextsBecomeTheirValueOrZero)
{
    settings::SettingsModel model(host);
    const std::pair<const char*, const char*> cases[] = {
        {"8080", "8080"}, {"", "0"}, {"12a", "0"}, {"-5", "-5"}, {"99999999999", "0"}};
    // Both number properties are run through the same cases, one after the other, on the same
    // model.
    for (const char* property : {"proxyPort", "proxyTestTime"}) {
        for (const auto& [text, reads] : cases) {
            model.setProperty(property, QString::fromLatin1(text));
            EXPECT_EQ(model.property(property).toString(), QString::fromLatin1(reads)) << property << " " << text;
        }
    }
}

// saveLogin defaults to true, so setting true emits nothing. The first false emits once; a second
// false emits nothing more.
TEST_F(SettingsTest, SaveLoginAnnouncesARealChangeOnly)
{
    settings::SettingsModel model(host);
    QSignalSpy spy(&model, &settings::SettingsModel::saveLoginChanged);
    model.setProperty("saveLogin", true);
    EXPECT_EQ(spy.count(), 0);
    model.setProperty("saveLogin", false);
    EXPECT_EQ(spy.count(), 1);
    model.setProperty("saveLogin", false);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(model.property("saveLogin").toBool());
}

TEST_F(SettingsTest, UnchangedSaveAsksEveryModuleThenHandsEachItsCopy)
{
    // The dealing (0, 0) value false is looked for again in the copy that reaches the dealing
    // holder.
    dealing.container.AddValue<bool>(0, 0, false);
    // Building the model fetches each container with MSG_GET_PROPERTY_CONTAINER.
    settings::SettingsModel model(host);
    // Fetched from each of the four, in order.
    EXPECT_EQ(PropertyTraffic(), (std::vector<std::pair<intptr_t, int>> {
                                     {FakeBus::kIdentity, MSG_GET_PROPERTY_CONTAINER}, {kChart, MSG_GET_PROPERTY_CONTAINER},
                                     {FakeBus::kDealing, MSG_GET_PROPERTY_CONTAINER}, {kNews, MSG_GET_PROPERTY_CONTAINER}}));
    // ValidateAndApply first asks all four modules, then the module itself once more, then applies
    // to all four. The expected list shows exactly that order.
    ASSERT_TRUE(model.ValidateAndApply());
    const std::vector<std::pair<intptr_t, int>> expected = {
        {FakeBus::kIdentity, MSG_VALIDATE_PROPERTIES}, {kChart, MSG_VALIDATE_PROPERTIES},
        {FakeBus::kDealing, MSG_VALIDATE_PROPERTIES},  {kNews, MSG_VALIDATE_PROPERTIES},
        {FakeBus::kIdentity, MSG_VALIDATE_PROPERTIES}, {FakeBus::kIdentity, MSG_APPLY_PROPERTIES},
        {kChart, MSG_APPLY_PROPERTIES},                {FakeBus::kDealing, MSG_APPLY_PROPERTIES},
        {kNews, MSG_APPLY_PROPERTIES}};
    // `sent` is copied before PropertyTraffic clears it, so the validation arguments can still be
    // read below.
    const auto sent = bus.sent;
    EXPECT_EQ(PropertyTraffic(), expected);
    // The fifth validation carries the main-module container, with its proxy port.
    std::vector<const SentMessage*> validations;
    for (const SentMessage& message : sent)
        if (message.id == MSG_VALIDATE_PROPERTIES)
            validations.push_back(&message);
    // Five validations: the four modules, then the main one. validations[4] carries the main
    // container, whose port is still the default 3128.
    ASSERT_EQ(validations.size(), 5u);
    EXPECT_EQ(reinterpret_cast<const levels::PropertyContainer*>(validations[4]->first)->GetValue<int>(5, 6, 0), 3128);
    // The copies are separate from the live containers and unchanged.
    ASSERT_EQ(dealing.applied.size(), 1u);
    EXPECT_FALSE(dealing.applied[0].GetBool(0, 0, true));
    // validations[2] is the dealing module's (third in order). Its container address differs from
    // the holder's live one, so dealing validated a copy.
    EXPECT_NE(reinterpret_cast<const levels::PropertyContainer*>(validations[2]->first), &dealing.container);
}

TEST_F(SettingsTest, ChangesReachTheirModulesAndTheCredentialsTheProvider)
{
    settings::SettingsModel model(host);
    model.setProperty("showLevelsLimits", false);
    model.setProperty("showDepositSize", false);
    model.setProperty("newsLanguage", QStringLiteral("eng"));
    model.setProperty("showHints", false);
    model.setProperty("useProxy", true);
    model.setProperty("proxyPort", QStringLiteral("8080"));
    model.setProperty("proxyUser", QStringLiteral("u"));
    model.setProperty("proxyPassword", QStringLiteral("p"));
    // Clears the four fetches the constructor sent, so WithId sees only the save's messages.
    bus.sent.clear();
    ASSERT_TRUE(model.ValidateAndApply());
    // The module's own 3225 announces the proxy ("FxProxySettings") with the new values: the
    // main-module container was back before it.
    const auto fired = bus.WithId(MSG_FIRE_EVENT);
    ASSERT_FALSE(fired.empty());
    const QByteArray proxy = fired.back()->record;
    // The announced record is 776 bytes: the use flag as int32 at byte 0, the port at byte 260,
    // and the user from byte 264. QByteArray(const char*) reads the user up to its terminating
    // zero.
    ASSERT_EQ(proxy.size(), 776);
    int32_t use = 0, port = 0;
    std::memcpy(&use, proxy.constData(), 4);
    std::memcpy(&port, proxy.constData() + 260, 4);
    EXPECT_EQ(use, 1);
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(QByteArray(proxy.constData() + 264), QByteArray("u").toBase64());
    ASSERT_EQ(chart.applied.size(), 1u);
    EXPECT_FALSE(chart.applied[0].GetBool(6, 1, true));
    ASSERT_EQ(dealing.applied.size(), 1u);
    EXPECT_FALSE(dealing.applied[0].GetBool(0, 0, true));
    ASSERT_EQ(news.applied.size(), 1u);
    EXPECT_EQ(news.applied[0].GetValue<QString>(1, 1, QString()), QStringLiteral("eng"));
    // Own-module values are written straight into the module's container, not handed to a holder.
    EXPECT_FALSE(Own()->GetBool(2, 2, true));
    EXPECT_TRUE(Main()->Container().GetBool(5, 4, false));
    EXPECT_EQ(Main()->Container().GetValue<int>(5, 6, 0), 8080);
    EXPECT_EQ(Main()->ProxyUser(), QStringLiteral("u"));
    EXPECT_EQ(Main()->ProxyPassword(), QStringLiteral("p"));
    // The credentials never enter the container that the properties file is written from.
    EXPECT_EQ(Main()->Container().GetValue<QString>(5, 7, QStringLiteral("?")), QString());
    EXPECT_EQ(Main()->Container().GetValue<QString>(5, 8, QStringLiteral("?")), QString());
}

TEST_F(SettingsTest, NewsObjectionStopsEveryApplyAndKeepsTheMainSettings)
{
    news.validateAnswer = 1;
    news.objection = "Not this feed";
    // Credentials from before the save. They must survive the refused save unchanged.
    Main()->SetLoadedCredentials(QStringLiteral("old"), QStringLiteral("secret"));
    settings::SettingsModel model(host);
    model.setProperty("useProxy", true);
    model.setProperty("proxyUser", QStringLiteral("new"));
    // An empty password is set so that a refused save could otherwise have cleared it.
    model.setProperty("proxyPassword", QString());
    bus.sent.clear();
    QString objection;
    // The refusal returns false and hands back the news holder's objection text.
    EXPECT_FALSE(model.ValidateAndApply(&objection));
    EXPECT_EQ(objection, QStringLiteral("Not this feed"));
    // Every module was still asked, and nobody received 3225.
    EXPECT_EQ(bus.WithId(MSG_VALIDATE_PROPERTIES).size(), 5u);
    EXPECT_TRUE(bus.WithId(MSG_APPLY_PROPERTIES).empty());
    EXPECT_TRUE(chart.applied.empty() && dealing.applied.empty() && news.applied.empty());
    // GetBool falls back to true here, so reading false shows the stored useProxy is still its
    // default false, not the true the model was given.
    EXPECT_FALSE(Main()->Container().GetBool(5, 4, true));
    EXPECT_EQ(Main()->ProxyUser(), QStringLiteral("old"));
    EXPECT_EQ(Main()->ProxyPassword(), QStringLiteral("secret"));
}

// Runs the same SetUp with `withDealing` set to false before it, so the bus reports no dealing
// module.
class SettingsWithoutDealingTest : public SettingsTest {
protected:
    void SetUp() override
    {
        withDealing = false;
        SettingsTest::SetUp();
    }
};

// Without a dealing module its five properties read true (all five default to true), and nothing
// is sent to kDealing or to a zero target. The applies go to own, chart and news: three.
TEST_F(SettingsWithoutDealingTest, DealingSettingsShowTrueAndNothingGoesToIt)
{
    settings::SettingsModel model(host);
    for (const char* property : {"showDepositSize", "showLogin", "savePassword", "showBanners", "playSounds"})
        EXPECT_TRUE(model.property(property).toBool()) << property;
    model.setProperty("showBanners", false);
    EXPECT_TRUE(model.ValidateAndApply());
    for (const SentMessage& message : bus.sent) {
        EXPECT_NE(message.target, FakeBus::kDealing) << message.id;
        EXPECT_NE(message.target, 0) << message.id;
    }
    EXPECT_EQ(bus.WithId(MSG_APPLY_PROPERTIES).size(), 3u);
}

// ---- the lists -----------------------------------------------------------------------------

// The core's answers to 3116/3117 over the test's language records.
void serveLanguages(FakeBus& bus, const LanguageRecord* records, int count)
{
    // Answers the count request with `count`. The records array must outlive the bus entries;
    // callers use static arrays.
    bus.core[MSG_GET_LANGUAGE_COUNT] = [count](intptr_t first, intptr_t) {
        reinterpret_cast<LanguageCountRecord*>(first)->count = count;
        return 0;
    };
    // Copies at most the smaller of the request's capacity and `count`. A request for 5 with 3
    // records gets 3.
    bus.core[MSG_GET_LANGUAGES] = [records, count](intptr_t first, intptr_t) {
        auto* request = reinterpret_cast<LanguageListRequest*>(first);
        for (int i = 0; i < request->count && i < count; ++i)
            request->records[i] = records[i];
        return 0;
    };
}

TEST_F(SettingsTest, LanguagesWithoutACurrentOneStartAtTheFirstAndRestartNothing)
{
    // Static, because serveLanguages's lambda keeps the pointer past this scope.
    static LanguageRecord records[3];
    for (LanguageRecord& record : records)
        record = LanguageRecord {};
    copyCString(records[0].name, sizeof(records[0].name), "Russian");
    copyCString(records[1].name, sizeof(records[1].name), "English");
    copyCString(records[2].name, sizeof(records[2].name), "Klingon");
    // The display name sits at byte 255 of the packed record, unterminated when it fills the field.
    const std::u16string russian = u"Русский";
    std::memcpy(reinterpret_cast<char*>(&records[0]) + 255, russian.data(), russian.size() * 2);
    // 255 UTF-16 'k' characters fill the display name field to its end with no terminator. The
    // list model must stop at the field's end and read exactly 255 'k'.
    const std::u16string full(255, u'k');
    std::memcpy(reinterpret_cast<char*>(&records[2]) + 255, full.data(), full.size() * 2);
    serveLanguages(bus, records, 3);
    ASSERT_EQ(module.ReceiveMessage(0, MSG_CREATE_MAIN_WINDOW, 0, 0), 0);
    Model::LanguagesListModel languages(host);
    ASSERT_EQ(languages.rowCount(), 3);
    EXPECT_EQ(languages.GetItem(0), QStringLiteral("Русский"));
    EXPECT_EQ(languages.GetItem(2), QString(255, QLatin1Char('k')));
    // No record has `current` set, so the initial choice is the first entry, index 0.
    EXPECT_EQ(languages.GetInitialLanguageId(), 0);
    // The first entry gets its flag image; the third, with no image for it, gets an empty string.
    EXPECT_EQ(languages.data(languages.index(0), Model::FXComboBoxModel::ImageRole).toString(), QStringLiteral(":/rusFlag.png"));
    EXPECT_EQ(languages.data(languages.index(2), Model::FXComboBoxModel::ImageRole).toString(), QString());
    bus.sent.clear();
    // With the initial choice unchanged, nothing is applied. Choosing 7, past the three entries,
    // applies nothing either, and no MSG_SET_LANGUAGE is sent.
    EXPECT_FALSE(languages.ApplySelection(host));
    languages.SetInitialLanguageId(7);
    EXPECT_FALSE(languages.ApplySelection(host));
    EXPECT_TRUE(bus.WithId(MSG_SET_LANGUAGE).empty());
}

// The settings host with the module's bus and texts, and a main window that only records the
// language it is asked to restart in (a real restart would start the program again).
class RestartRecordingHost : public brisolt::SettingsHost {
public:
    // Forwards texts, folders, languages, components and messages to the module's host. Logins,
    // properties and the window are answered with null or nothing, so no real restart or save can
    // happen through it.
    RestartRecordingHost(brisolt::SettingsHost& module, bool withWindow) : m_module(module), m_withWindow(withWindow) {}

    QString Text(const char* key) const override { return m_module.Text(key); }
    void SetQmlModels(QQmlContext& context) override { m_module.SetQmlModels(context); }
    std::shared_ptr<levels::LevelsManager> GetLevelsManager() const override { return m_module.GetLevelsManager(); }
    QString FolderPath(int folder) override { return m_module.FolderPath(folder); }
    void WriteCoreLog(const char* source, const char* text) override { m_module.WriteCoreLog(source, text); }
    void CountLanguages(LanguageCountRecord& count) override { m_module.CountLanguages(count); }
    void ReadLanguages(LanguageListRequest& request) override { m_module.ReadLanguages(request); }
    void CountComponents(ComponentQuery& query) override { m_module.CountComponents(query); }
    void FindComponents(ComponentQuery& query) override { m_module.FindComponents(query); }
    intptr_t Identity() const override { return m_module.Identity(); }
    // Its own default-constructed partner handles, not the module's.
    const brisolt::PartnerHandles& Partners() const override { return m_partners; }
    int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) override
    {
        return m_module.SendToComponent(component, id, first, second);
    }
    void RemoveSavedLogins() override {}
    main::MainModuleProperties* GetMainModuleProperties() const override { return nullptr; }
    void SaveAllProperties() override {}
    MainGui::LoginStore* GetLoginStore() const override { return nullptr; }
    bool HasAccount() const override { return false; }
    bool IsGameMode() const override { return false; }
    const BrokerLinks& Links() const override { return m_module.Links(); }
    QWidget* MainWindowWidget() override { return nullptr; }
    // Records the language's name and returns `m_withWindow`. false stands for a window that could
    // not restart.
    bool RestartInLanguage(const LanguageRecord* language) override
    {
        restarts << QString::fromLatin1(language->name);
        return m_withWindow;
    }

    // Each restart asked for, in order. A new host per case starts it empty.
    QStringList restarts;

private:
    brisolt::SettingsHost& m_module;
    brisolt::PartnerHandles m_partners;
    bool m_withWindow;
};

// Russian, record 1, has `current` set, so every list starts at index 1.
TEST_F(SettingsTest, ChosenLanguageRestartsThroughTheHostOnlyWhenItIsAnother)
{
    static LanguageRecord records[3];
    for (LanguageRecord& record : records)
        record = LanguageRecord {};
    copyCString(records[0].name, sizeof(records[0].name), "English");
    copyCString(records[1].name, sizeof(records[1].name), "Russian");
    copyCString(records[2].name, sizeof(records[2].name), "Spanish");
    // Marks Russian as the language in use. Every case then starts from index 1.
    records[1].current = 1;
    serveLanguages(bus, records, 3);

    struct Case {
        const char* what;
        int chosen;
        bool withWindow;
        bool restarted;
        QStringList asked; // the languages the window was asked to restart in
    };
    const Case cases[] = {
        {"the language in use", 1, true, false, {}},
        {"another language", 2, true, true, {"Spanish"}},
        {"the first language", 0, true, true, {"English"}},
        {"another language without a window", 2, false, false, {"Spanish"}},
        {"past the list", 3, true, false, {}},
        {"before the list", -1, true, false, {}},
    };
    // Choosing index 1 (the one in use), 3 (past the list) or -1 asks for no restart. Index 0 or 2
    // asks for one, and reports success only when the host has a window.
    for (const Case& c : cases) {
        // A new host and list per case keep `restarts` and the list's choice from leaking between
        // cases.
        RestartRecordingHost window(host, c.withWindow);
        Model::LanguagesListModel languages(window);
        ASSERT_EQ(languages.GetInitialLanguageId(), 1) << c.what;
        languages.SetInitialLanguageId(c.chosen);
        EXPECT_EQ(languages.ApplySelection(window), c.restarted) << c.what;
        EXPECT_EQ(window.restarts, c.asked) << c.what;
    }
}

TEST_F(SettingsTest, StoredNewsLanguageChoosesItsEntryAndAnUnknownOneTheFirst)
{
    std::vector<QString> logged;
    // Captures every core log line, so the test can see whether an unknown code was reported.
    bus.core[MSG_WRITE_CORE_LOG] = [&logged](intptr_t first, intptr_t) {
        logged.push_back(QString::fromLocal8Bit(reinterpret_cast<const CoreLogRecord*>(first)->message));
        return 0;
    };
    // "eng_pt" is entry 7 and "rus" entry 2. "xyz" and "RUS" (different case) are unknown, so they
    // choose entry 0 and write one log line.
    const std::pair<const char*, int> cases[] = {{"eng_pt", 7}, {"rus", 2}, {"xyz", 0}, {"RUS", 0}};
    for (const auto& [code, index] : cases) {
        logged.clear();
        news.container.SetValue<QString>(1, 1, QString::fromLatin1(code));
        settings::SettingsModel model(host);
        // The list gets the model, a text lookup through the module's host, and a logger that
        // writes to the core log under "settings".
        Model::NewsLangModel languages(&model, [this](const char* key) { return module.Host().Text(key); },
                                       [this](const QString& text) { module.Host().WriteCoreLog("settings", text.toLocal8Bit().constData()); });
        EXPECT_EQ(languages.GetDefaultCurrentItem(), index) << code;
        // Only the unknown codes, which land on index 0, should log.
        const bool known = index != 0;
        EXPECT_EQ(logged, known ? std::vector<QString> {} : std::vector<QString> {QStringLiteral("Incorrect code of news language.")})
            << code;
        EXPECT_EQ(languages.GetItem(0), QStringLiteral("Default language"));
        // Choosing an entry stores its code at once; an index outside changes nothing.
        languages.SetDefaultCurrentItem(4);
        // Entry 4 writes "cn_simp" into the model at once. Entry 8 is outside, so the choice stays
        // 4 and the model keeps "cn_simp".
        EXPECT_EQ(model.GetNewsLanguage(), QStringLiteral("cn_simp"));
        languages.SetDefaultCurrentItem(8);
        EXPECT_EQ(languages.GetDefaultCurrentItem(), 4);
        EXPECT_EQ(model.GetNewsLanguage(), QStringLiteral("cn_simp"));
    }
}

TEST_F(SettingsTest, SoundEventsShowTheirFilesAndPlayAndStoreThem)
{
    settings::SettingsModel model(host);
    // The model's own copy of the dealing container; the SoundModel reads and writes this copy
    // only.
    levels::PropertyContainer& copy = model.Container(settings::SettingsModel::DEALING);
    // Group 7, id 6 overrides the file of event 6, "Message for clients". The other events show
    // their default files under the sound folder.
    copy.SetValue<QString>(7, 6, QStringLiteral("/mine/mail.wav"));
    // Built over the copy, with folder 4 as the place default files come from.
    settings::SoundModel sounds(&copy, bus.folders[4], [this](const char* key) { return module.Host().Text(key); });
    const std::pair<const char*, const char*> events[] = {
        {"Beginning session", "/sounds/startModern.wav"}, {"Closing session", "/sounds/logout.wav"},
        {"Get price", "/sounds/GetPrice.wav"},           {"Profit fixed", "/sounds/ConfPlus.wav"},
        {"Loss fixed", "/sounds/ConfMinus.wav"},         {"Error", "/sounds/ConfMinus.wav"},
        {"Message for clients", "/mine/mail.wav"},       {"Confirm operation", "/sounds/ConfDeal.wav"},
        {"Other messages", "/sounds/Doing.wav"}};
    ASSERT_EQ(sounds.rowCount(), 9);
    QStringList played;
    // Playback is replaced by recording the file path; TearDown resets the player.
    settings::SoundModel::SetPlayer([&played](const QString& file) { played << file; });
    QSignalSpy changed(&sounds, &settings::SoundModel::soundFileNameChanged);
    for (int i = 0; i < 9; ++i) {
        sounds.SetDefaultCurrentItem(i);
        // Each choice emits soundFileNameChanged once, so after choosing event i the count is i +
        // 1.
        EXPECT_EQ(changed.count(), i + 1);
        EXPECT_EQ(sounds.GetItem(i), QString::fromLatin1(events[i].first));
        EXPECT_EQ(sounds.property("soundFileName").toString(), QString::fromLatin1(events[i].second)) << i;
        sounds.OnPlay();
        EXPECT_EQ(played.value(i), QString::fromLatin1(events[i].second)) << i;
    }
    // Index 9 is past the nine events; the choice stays at 8.
    sounds.SetDefaultCurrentItem(9);
    EXPECT_EQ(sounds.GetDefaultCurrentItem(), 8);
    // The default file of an event without a property is stored explicitly.
    sounds.SetDefaultCurrentItem(1);
    // Clears the spy, so the count below shows only the signal from the explicit store.
    changed.clear();
    sounds.SetSoundFileName(QStringLiteral("/sounds/logout.wav"));
    // Event 1's file lands at group 7, id 1, just as event 6's came from id 6.
    EXPECT_EQ(copy.GetValue<QString>(7, 1, QString()), QStringLiteral("/sounds/logout.wav"));
    EXPECT_EQ(changed.count(), 1);
    // A chosen file is stored; a cancelled choice changes nothing.
    QString offeredFolder;
    QString answer = QStringLiteral("/chosen/bell.wav");
    // The chooser records the folder it is offered and returns `answer`. An empty answer stands
    // for a cancelled choice.
    settings::SoundModel::SetFileChooser([&](QWidget*, const QString&, const QString& folder) {
        offeredFolder = folder;
        return answer;
    });
    sounds.OnBrowse();
    // The dialog is offered the sound folder.
    EXPECT_EQ(offeredFolder, QStringLiteral("/sounds"));
    EXPECT_EQ(copy.GetValue<QString>(7, 1, QString()), QStringLiteral("/chosen/bell.wav"));
    answer.clear();
    sounds.OnBrowse();
    EXPECT_EQ(copy.GetValue<QString>(7, 1, QString()), QStringLiteral("/chosen/bell.wav"));
}

// The build ships every sound the settings name, each a PCM WAV file with sound in it; a file
// that is not there is said beside "Play".
TEST_F(SettingsTest, ShippedSoundsExistAndAMissingOneIsSaid)
{
    settings::SettingsModel model(host);
    levels::PropertyContainer& copy = model.Container(settings::SettingsModel::DEALING);
    // QUILL_SOUND_FOLDER is the folder the build ships its sounds in.
    settings::SoundModel shipped(&copy, QStringLiteral(QUILL_SOUND_FOLDER), [this](const char* key) { return module.Host().Text(key); });
    ASSERT_EQ(shipped.DefaultFiles().size(), 9);
    for (const QString& file : shipped.DefaultFiles()) {
        QFile wav(file);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = wav.readAll();
        // Each file must be more than the 44-byte header plus 1000 bytes, so it has sound in it.
        ASSERT_GT(bytes.size(), 44 + 1000) << file.toStdString();
        EXPECT_EQ(bytes.left(4), QByteArray("RIFF")) << file.toStdString();
        EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt ")) << file.toStdString();
        // WAV format tag 1 at byte 20 means PCM.
        EXPECT_EQ(bytes.mid(20, 2), QByteArray("\x01\x00", 2)) << "PCM " << file.toStdString();
        // "data" at byte 36 means the 44-byte header with no extra chunks.
        EXPECT_EQ(bytes.mid(36, 4), QByteArray("data")) << file.toStdString();
        // The RIFF size at byte 4 counts everything after its first 8 bytes, so it must equal the
        // file size minus 8.
        EXPECT_EQ(bytes.size() - 8, int(qFromLittleEndian<quint32>(bytes.constData() + 4))) << file.toStdString();
    }

    // With no player set, OnPlay goes through the real path, which finds the file missing.
    settings::SoundModel::SetPlayer({});
    // Nothing exists under this folder. The first event's file, startModern.wav, is the one the
    // problem text must name.
    settings::SoundModel sounds(&copy, QStringLiteral("/nowhere/sounds"), [this](const char* key) { return module.Host().Text(key); });
    QSignalSpy problem(&sounds, &settings::SoundModel::playProblemChanged);
    EXPECT_TRUE(sounds.property("playProblem").toString().isEmpty());
    sounds.OnPlay();
    EXPECT_EQ(problem.count(), 1);
    EXPECT_TRUE(sounds.property("playProblem").toString().contains(QStringLiteral("/nowhere/sounds/startModern.wav")))
        << sounds.property("playProblem").toString().toStdString();
}

// A shipped sound on a computer without an audio output: "Play" says so beside the button instead
// of playing nothing. The sound server is one that is not there, so no output is found.
TEST_F(SettingsTest, PlayWithoutAnAudioOutputIsSaid)
{
    // PULSE_SERVER points at a socket path that does not exist. It stays set for the rest of the
    // process.
    qputenv("PULSE_SERVER", "unix:/nonexistent/quill-test/pulse/native");
    settings::SettingsModel model(host);
    levels::PropertyContainer& copy = model.Container(settings::SettingsModel::DEALING);
    settings::SoundModel::SetPlayer({});
    settings::SoundModel sounds(&copy, QStringLiteral(QUILL_SOUND_FOLDER), [this](const char* key) { return module.Host().Text(key); });
    // The file is there, so the problem reported below can only be the missing output.
    ASSERT_TRUE(QFile::exists(sounds.property("soundFileName").toString()));
    sounds.OnPlay();
    EXPECT_EQ(sounds.property("playProblem").toString(),
              QStringLiteral("No sound device: this computer has no audio output to play the sound on"));
}

TEST_F(SettingsTest, PageListLeavesOutNewsOnlyForALoggedInLevelFive)
{
    struct Case {
        bool loggedIn;
        int level;
        QStringList names;
    };
    const QStringList all = {QStringLiteral("mainSettings"), QStringLiteral("newsSettings"), QStringLiteral("lookAndSoundSettings"),
                             QStringLiteral("proxySettings"), QStringLiteral("indicatorSettings")};
    QStringList withoutNews = all;
    withoutNews.removeAt(1);
    // Only a logged-in level 5 loses newsSettings (index 1). Level 4, level 0 and a logged-out
    // level 5 keep all five pages.
    const Case cases[] = {{true, 5, withoutNews}, {true, 4, all}, {false, 5, all}, {true, 0, all}};
    for (const Case& c : cases) {
        QObject parent;
        QStringList names;
        for (QObject* page : Model::buildSettingsPages(&parent, c.loggedIn, c.level)) {
            // Every page object is parented to the given parent, which destroys them when the
            // loop's `parent` goes out of scope.
            EXPECT_EQ(page->parent(), &parent);
            names << page->property("name").toString();
        }
        EXPECT_EQ(names, c.names) << c.loggedIn << " " << c.level;
    }
}

// ---- the window, offscreen ------------------------------------------------------------------

// Launches nothing; counts the restarts asked for and the restarts reported as failed.
struct Launches {
    // Launches asked for through the exit's launcher, and the failure texts the exit confirmation
    // reported.
    int count = 0;
    QStringList failures;
};

// A restart closes the window: its exit forms answer yes here, and a failed restart is only
// noted (no message box waits for a click).
class AcceptingExit : public Gui::ExitConfirmation {
public:
    // Writes failures into the test's Launches, which must outlive this object.
    explicit AcceptingExit(Launches& launches) : m_launches(launches) {}
    // Says yes to every exit question, so a restart goes on without a form waiting for a click.
    bool ConfirmExit(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return true; }
    bool ShowExitRequest(QWidget*) override { return true; }
    // Records the failure text instead of showing it.
    void ReportRestartFailure(QWidget*, const QString&, const QString& text) override { m_launches.failures << text; }

private:
    Launches& m_launches;
};

class SettingsWindowTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The bus reports Russian as the language in use. The window's language list then starts
        // on Russian, index 1.
        bus.language = QStringLiteral("Russian");
        // Opens the main window, continuing from the Started stage SettingsTest::SetUp reached.
        ASSERT_NE(testsupport::startModule(bus, module, testsupport::Stage::WindowOpen, testsupport::Stage::Started), nullptr);
        // The launcher never starts a program; it counts the launch and reports success.
        mainWindowOf(module)->GetExit().SetLauncher([this](const QString&, const QString&, const QProcessEnvironment&) {
            ++launches.count;
            return true;
        });
        mainWindowOf(module)->GetExit().SetConfirmation(std::make_unique<AcceptingExit>(launches));
        // The login store writes to a logins file under the temporary folder and keeps passwords
        // in the memory keyring.
        logins = QDir(folder.path()).filePath(QStringLiteral("user/Temp/logins.rdd"));
        auto store = std::make_unique<MainGui::LoginStore>(logins, keyring);
        module.SetLoginStore(std::move(store));
        // Clears the traffic and opened files from startup and login-store setup.
        bus.sent.clear();
        bus.openedDocuments.clear();
    }
    void TearDown() override
    {
        // The window, built over the module's host, is destroyed before the module is stopped.
        window.reset();
        SettingsTest::TearDown();
    }

    Gui::SettingsWindow& Open()
    {
        // Replaces any window opened earlier. A second Open gives a fresh window over the module's
        // current settings.
        window = std::make_unique<Gui::SettingsWindow>(module.Host(), nullptr);
        window->show();
        // Lets the QML load, so rootObject exists before the check.
        QCoreApplication::processEvents();
        EXPECT_NE(window->rootObject(), nullptr);
        return *window;
    }
    // Depth-first search by objectName. It returns the first match, the root itself included, and
    // null for a null root.
    static QQuickItem* Find(QQuickItem* root, const QString& name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = Find(child, name))
                return found;
        return nullptr;
    }
    QQuickItem* Item(const char* name)
    {
        QQuickItem* item = Find(window->rootObject(), QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    static void ClickOn(QQuickWidget& view, QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        // Clicks at most 7 pixels in from the left edge, halfway down. A 200-pixel-wide item is
        // clicked at x 7; a 10-pixel one at x 5.
        const QPointF centre = item->mapToScene(QPointF(std::min<qreal>(item->width() / 2, 7), item->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QCoreApplication::processEvents();
    }
    void Click(const char* name) { ClickOn(*window, Item(name)); }
    void Press(QWidget& widget, Qt::Key key)
    {
        widget.setFocus();
        QTest::keyClick(&widget, key);
        QCoreApplication::processEvents();
    }
    // The page rows in list order: (name, enabled).
    std::vector<std::pair<QString, bool>> Rows()
    {
        std::vector<std::pair<QString, bool>> rows;
        for (const char* name : {"mainSettings", "newsSettings", "lookAndSoundSettings", "proxySettings", "indicatorSettings"})
            if (QQuickItem* row = Find(window->rootObject(), QStringLiteral("page_") + QLatin1String(name)))
                rows.emplace_back(QString::fromLatin1(name), row->isEnabled());
        return rows;
    }
    // Sends the login event, then sets the level the pages depend on, and starts game mode when
    // asked. Traffic from all of it is cleared.
    void LogInAt(int level, bool gameMode)
    {
        LogIn("demo", level);
        module.GetLevelsManager()->SetLevel(level);
        if (gameMode)
            module.OnGameModeEvent(brisolt::GAME_MODE_STARTED);
        bus.sent.clear();
        bus.openedDocuments.clear();
    }

    // Shared with the LoginStore SetUp builds, so the test can read the passwords the store wrote.
    std::shared_ptr<MemoryKeyring> keyring = std::make_shared<MemoryKeyring>();
    QString logins;
    Launches launches;
    std::unique_ptr<Gui::SettingsWindow> window;
};

TEST_F(SettingsWindowTest, LoggedOutOnlyTheProxyPageIsThereToUse)
{
    // No LogIn, so the window opens logged out.
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::pair<QString, bool>> {{"mainSettings", false}, {"newsSettings", false},
                                                             {"lookAndSoundSettings", false}, {"proxySettings", true},
                                                             {"indicatorSettings", false}}));
    for (const char* page : {"mainSettings", "newsSettings", "lookAndSoundSettings", "indicatorSettings"}) {
        // The four pages other than proxy are both hidden and disabled; only the proxy page is
        // shown.
        EXPECT_FALSE(Item(page)->isVisible()) << page;
        EXPECT_FALSE(Item(page)->isEnabled()) << page;
    }
    EXPECT_TRUE(Item("proxySettings")->isVisible());
    EXPECT_TRUE(Item("proxySettings")->isEnabled());
    // A click on a disabled row shows nothing else.
    Click("page_mainSettings");
    EXPECT_TRUE(Item("proxySettings")->isVisible());
}

TEST_F(SettingsWindowTest, LevelFiveInGameModeHasFourEntriesAndNoProxy)
{
    LogInAt(5, true);
    Open();
    // Level 5 in game mode: the news row is absent and the proxy row is there but disabled.
    EXPECT_EQ(Rows(), (std::vector<std::pair<QString, bool>> {{"mainSettings", true}, {"lookAndSoundSettings", true},
                                                             {"proxySettings", false}, {"indicatorSettings", true}}));
    EXPECT_TRUE(Item("mainSettings")->isVisible());
    Click("page_indicatorSettings");
    EXPECT_TRUE(Item("indicatorSettings")->isVisible());
    EXPECT_FALSE(Item("mainSettings")->isVisible());
    Click("page_proxySettings");
    // A click on the disabled proxy row leaves the indicator page shown.
    EXPECT_FALSE(Item("proxySettings")->isVisible());
}

TEST_F(SettingsWindowTest, ClearingRememberLoginClearsRememberPassword)
{
    // savePassword (dealing 0, 3) is stored true, so the box starts ticked and enabled.
    dealing.container.AddValue<bool>(0, 3, true);
    LogInAt(2, false);
    Open();
    QQuickItem* password = Item("savePassword");
    ASSERT_TRUE(password->isEnabled());
    EXPECT_TRUE(password->property("checked").toBool());
    // Unticking "Remember login" greys "Remember password" and turns that setting off. Ticking it
    // again brings back the enabled box and the setting.
    Click("saveLogin");
    EXPECT_FALSE(window->Settings()->GetSaveLogin());
    EXPECT_FALSE(password->isEnabled());
    // The box itself still shows its tick, but the setting is off.
    EXPECT_FALSE(window->Settings()->GetSavePassword());
    Click("saveLogin");
    EXPECT_TRUE(password->isEnabled());
    EXPECT_TRUE(window->Settings()->GetSavePassword());
}

TEST_F(SettingsWindowTest, EmptyPortWithTheProxyOnCannotBeSaved)
{
    Open();
    QSignalSpy accepted(window.get(), &Gui::BaseQmlForm::Accept);
    Click("useProxy");
    ASSERT_TRUE(window->Settings()->GetUseProxy());
    // Emptying the port while the proxy is on disables saving.
    Item("proxyPort")->setProperty("text", QString());
    QCoreApplication::processEvents();
    EXPECT_FALSE(Item("saveButton")->isEnabled());
    // Neither Return nor Enter nor a click on the disabled button saves: no Accept, no apply.
    Press(*window, Qt::Key_Return);
    Press(*window, Qt::Key_Enter);
    Click("saveButton");
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(bus.WithId(MSG_APPLY_PROPERTIES).empty());
    // Without the proxy the port does not count.
    Click("useProxy");
    EXPECT_TRUE(Item("saveButton")->isEnabled());
    Press(*window, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(bus.WithId(MSG_APPLY_PROPERTIES).empty());
    // GetBool falls back to true, so reading false shows that the proxy off was stored and saved.
    EXPECT_FALSE(Main()->Container().GetBool(5, 4, true));
}

// What a screen reader reads of the greyed controls: "Remember password" without "Remember
// login" and "Save and Close" with the proxy on and no port read disabled, and usable again
// once the cause is gone.
TEST_F(SettingsWindowTest, GreyedControlsReadDisabledToAScreenReader)
{
    // Accessibility must be active before queryAccessibleInterface returns interfaces for the QML
    // items.
    QAccessible::setActive(true);
    dealing.container.AddValue<bool>(0, 3, true);
    LogInAt(2, false);
    Open();
    // Asks the item's accessible state whether it reads disabled. A missing interface counts as a
    // failure, not as disabled.
    auto disabled = [this](const char* name) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Item(name));
        EXPECT_NE(accessible, nullptr) << name;
        return accessible && accessible->state().disabled;
    };
    QAccessibleInterface* password = QAccessible::queryAccessibleInterface(Item("savePassword"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(QAccessible::Name), QStringLiteral("ma0548"));
    EXPECT_FALSE(disabled("savePassword"));
    // Greys "Remember password" by unticking "Remember login".
    Click("saveLogin");
    ASSERT_FALSE(Item("savePassword")->isEnabled());
    EXPECT_TRUE(disabled("savePassword"));
    // Pressed through its accessible action while greyed, it stays as it was.
    const bool ticked = Item("savePassword")->property("checked").toBool();
    password->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Item("savePassword")->property("checked").toBool(), ticked);
    EXPECT_FALSE(window->Settings()->GetSavePassword());
    Click("saveLogin");
    EXPECT_FALSE(disabled("savePassword"));
    // Usable again, the same action turns it once.
    password->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Item("savePassword")->property("checked").toBool(), !ticked);
    EXPECT_EQ(window->Settings()->GetSavePassword(), !ticked);

    Click("page_proxySettings");
    EXPECT_FALSE(disabled("saveButton"));
    // useProxy is a toggle, so it is clicked only when off, leaving the proxy on either way.
    if (!window->Settings()->GetUseProxy())
        Click("useProxy");
    ASSERT_TRUE(window->Settings()->GetUseProxy());
    // An empty port with the proxy on greys "Save and Close"; giving it "3128" again makes it
    // usable.
    Item("proxyPort")->setProperty("text", QString());
    QCoreApplication::processEvents();
    ASSERT_FALSE(Item("saveButton")->isEnabled());
    EXPECT_TRUE(disabled("saveButton"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Item("saveButton"))->text(QAccessible::Name), QStringLiteral("ma0546"));
    EXPECT_FALSE(disabled("closeButton"));
    Item("proxyPort")->setProperty("text", QStringLiteral("3128"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(disabled("saveButton"));
}

// The proxy password reads back to no program on the accessibility bus: the field reads as a
// named password field with its mask, and no control's name, value or text holds the password.
TEST_F(SettingsWindowTest, TheProxyPasswordNeverReadsBackToAScreenReader)
{
    QAccessible::setActive(true);
    Open();
    Click("useProxy");
    QQuickItem* field = Item("proxyPassword");
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QStringLiteral("hunter2"));
    QCoreApplication::processEvents();
    QStringList readers;
    QList<QAccessibleInterface*> passwordFields;
    // Walks the whole accessible tree. The depth limit of 60 stops the walk on a very deep or
    // looping tree.
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || depth > 60)
            return;
        // Name, value and description, plus the full text of nodes that offer a text interface,
        // are all searched for the password.
        QStringList texts {node->text(QAccessible::Name), node->text(QAccessible::Value), node->text(QAccessible::Description)};
        if (QAccessibleTextInterface* text = node->textInterface())
            texts << text->text(0, text->characterCount());
        if (texts.join(QLatin1Char('\n')).contains(QLatin1String("hunter2")))
            readers << QStringLiteral("%1:%2").arg(int(node->role())).arg(node->text(QAccessible::Name));
        // Only visible password fields count, so a hidden duplicate is not taken for the one
        // shown.
        if (node->state().passwordEdit && !node->state().invisible)
            passwordFields << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window.get()), 0);
    EXPECT_TRUE(readers.isEmpty()) << readers.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(passwordFields.size(), 1);
    EXPECT_EQ(passwordFields[0]->text(QAccessible::Name), QStringLiteral("ma0542"));
    // The value is 7 mask characters (U+25CF), one per character of "hunter2".
    EXPECT_EQ(passwordFields[0]->text(QAccessible::Value), QString(7, QChar(0x25CF)));
}

// The sound page's file field shows the file's name whole, from its start; the full path is its
// tool tip and what a screen reader reads after the field's name. It is no place to type: a file
// is chosen with "Review".
TEST_F(SettingsWindowTest, TheSoundFieldShowsTheFilesNameWholeAndItsPathBeside)
{
    QAccessible::setActive(true);
    LogInAt(2, false);
    Open();
    Click("page_lookAndSoundSettings");
    QQuickItem* field = Item("soundFile");
    ASSERT_NE(field, nullptr);
    // The first event's default file, under folder 4.
    const QString path = bus.folders[4] + QStringLiteral("/startModern.wav");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("startModern.wav"));
    EXPECT_EQ(field->property("textToolTip").toString(), path);
    QQuickItem* input = field->findChild<QQuickItem*>(QStringLiteral("textInput"));
    ASSERT_NE(input, nullptr);
    // Whole: the name fits the field and shows from its first letter.
    EXPECT_LE(input->property("contentWidth").toReal(), input->width());
    EXPECT_EQ(input->property("cursorPosition").toInt(), 0);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(input);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("ma0601"));
    EXPECT_EQ(node->text(QAccessible::Description), path);
    // Typing changes nothing.
    input->forceActiveFocus();
    // A typed "x" must leave the shown name as it was.
    QTest::keyClicks(window.get(), QStringLiteral("x"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("startModern.wav"));

    // Another event's file: its name, its path.
    QMetaObject::invokeMethod(Item("soundBox"), "setIndexSelected", Q_ARG(int, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("logout.wav"));
    EXPECT_EQ(node->text(QAccessible::Description), bus.folders[4] + QStringLiteral("/logout.wav"));
}

TEST_F(SettingsWindowTest, SaveWritesTheProxyFieldsAndTheFilesOfTheLoggedInAccount)
{
    // The dealing module lists "alpha" first; "demo" is the one logged in.
    bus.dealing[bus::MSG_DEALING_GET_ACCOUNT_COUNT] = [](intptr_t record, intptr_t) {
        reinterpret_cast<bus::AccountCountRecord*>(record)->count = 2;
        return 0;
    };
    // The records are 312 bytes each with the name at byte 8: "alpha" at byte 8 and "demo" at byte
    // 320. They are written only when the caller gave a buffer with room for two.
    bus.dealing[bus::MSG_DEALING_GET_ACCOUNTS] = [](intptr_t record, intptr_t) {
        auto* request = reinterpret_cast<bus::AccountListRequest*>(record);
        char* records = reinterpret_cast<char*>(intptr_t(request->records));
        if (records && request->count >= 2) {
            std::strcpy(records + 8, "alpha");
            std::strcpy(records + 312 + 8, "demo");
        }
        return 0;
    };
    LogInAt(2, false);
    Open();
    QSignalSpy accepted(window.get(), &Gui::BaseQmlForm::Accept);
    Click("page_proxySettings");
    Click("useProxy");
    Item("proxyAddress")->setProperty("text", QStringLiteral("proxy.example"));
    Item("proxyPort")->setProperty("text", QStringLiteral("8080"));
    Item("proxyUser")->setProperty("text", QStringLiteral("u"));
    Item("proxyPassword")->setProperty("text", QStringLiteral("p"));
    Click("saveButton");
    // A save with a port and the proxy on is accepted once.
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(Main()->Container().GetValue<QString>(5, 5, QString()), QStringLiteral("proxy.example"));
    EXPECT_EQ(Main()->Container().GetValue<int>(5, 6, 0), 8080);
    // The credentials went to the keyring, never into the container the file is written from.
    EXPECT_EQ(bus.keyring.user, QStringLiteral("u"));
    EXPECT_EQ(bus.keyring.password, QStringLiteral("p"));
    EXPECT_EQ(Main()->Container().GetValue<QString>(5, 7, QStringLiteral("?")), QString());
    EXPECT_EQ(Main()->Container().GetValue<QString>(5, 8, QStringLiteral("?")), QString());
    // The account's file, then the main file.
    QStringList properties;
    // Keeps only the property files among every document opened, in the order they were opened.
    for (const QString& path : bus.openedDocuments)
        if (path.contains(QLatin1String("properties")))
            properties << path;
    EXPECT_EQ(properties, (QStringList {bus.folders[brisolt::FOLDER_ACCOUNTS] + QStringLiteral("/demo/properties.xml"),
                                        bus.folders[150] + QStringLiteral("/properties.rdd")}));
    // Emptied fields clear the credentials in the keyring.
    Open();
    Click("page_proxySettings");
    Item("proxyUser")->setProperty("text", QString());
    Item("proxyPassword")->setProperty("text", QString());
    Click("saveButton");
    // The keyring entry is still found, now with both credentials empty.
    EXPECT_TRUE(bus.keyring.found);
    EXPECT_EQ(bus.keyring.user, QString());
    EXPECT_EQ(bus.keyring.password, QString());
}

TEST_F(SettingsWindowTest, CloseWithoutSavingHandsNothingOnAndWritesNothing)
{
    LogInAt(2, false);
    Open();
    QSignalSpy rejected(window.get(), &Gui::BaseQmlForm::Reject);
    Click("page_lookAndSoundSettings");
    // Turns off hints in the window's copy only. The module's own (2, 2) must still read true
    // after closing.
    Click("showHints");
    EXPECT_FALSE(window->Settings()->GetShowHints());
    Click("closeButton");
    Press(*window, Qt::Key_Escape);
    // The close button and Escape each reject once, so there are two rejects and nothing
    // validated, applied or written.
    EXPECT_EQ(rejected.count(), 2);
    EXPECT_TRUE(bus.WithId(MSG_VALIDATE_PROPERTIES).empty());
    EXPECT_TRUE(bus.WithId(MSG_APPLY_PROPERTIES).empty());
    EXPECT_TRUE(bus.openedDocuments.empty());
    // GetBool falls back to false here, so reading true shows the module's stored hint value is
    // untouched.
    EXPECT_TRUE(Own()->GetBool(2, 2, false));
}

TEST_F(SettingsWindowTest, ObjectionKeepsTheWindowOpenShowsItsTextAndWritesNothing)
{
    LogInAt(2, false);
    struct Case {
        QByteArray objection;
        QString shown;
    };
    // With its own text the news objection is shown as it is. With empty text the window shows its
    // general message.
    const Case cases[] = {{"Refused by the news", QStringLiteral("Refused by the news")},
                          {"", QStringLiteral("The settings were not saved: a module refused them.")}};
    for (const Case& c : cases) {
        news.validateAnswer = 1;
        news.objection = c.objection;
        Open();
        QSignalSpy accepted(window.get(), &Gui::BaseQmlForm::Accept);
        QStringList shown;
        // Records the message the objection form shows, then rejects the form so the click
        // returns.
        Gui::setModalHook([&shown](Gui::QmlFormDialog& dialog) {
            shown << dialog.Form()->RootContext()->contextProperty(QStringLiteral("message")).toString();
            dialog.reject();
        });
        bus.openedDocuments.clear();
        Click("saveButton");
        EXPECT_EQ(shown, QStringList {c.shown});
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_TRUE(bus.WithId(MSG_APPLY_PROPERTIES).empty());
        EXPECT_TRUE(bus.openedDocuments.empty());
        // No credentials reached the keyring either.
        EXPECT_EQ(bus.keyring.stores, 0);
    }
}

// ---- the window from the keyboard -------------------------------------------------------------

class SettingsKeyboardTest : public SettingsWindowTest {
protected:
    // Opens the window as the active one, the keys in it.
    void OpenActive()
    {
        Open();
        // The window is made active, so the key clicks below reach its focused item.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        window->setFocus();
        QCoreApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // The control that has the keys: the named item the focused one belongs to (a field's input
    // reads as its field).
    QQuickItem* FocusedControl()
    {
        // Climbs from the focused item past unnamed items and a field's "textInput" to the named
        // control.
        QQuickItem* item = window->quickWindow()->activeFocusItem();
        while (item && (item->objectName().isEmpty() || item->objectName() == QLatin1String("textInput")))
            item = item->parentItem();
        return item;
    }
    QString Focused()
    {
        QQuickItem* item = FocusedControl();
        return item ? item->objectName() : QStringLiteral("<none>");
    }
    // The names met by `presses` presses of Tab (or Shift+Tab), each checked for its focus frame.
    QStringList Walk(int presses, bool backwards = false)
    {
        // Presses Tab (or Shift+Tab) once per step and records the control reached, checking each
        // control's focus frame on the way.
        QStringList met;
        for (int i = 0; i < presses; ++i) {
            Key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            met << Focused();
            QQuickItem* control = FocusedControl();
            // The combo boxes paint their frame; every other control shows its frame item.
            if (control && !control->inherits("Gui::QmlBaseComboBox")) {
                QQuickItem* frame = control->findChild<QQuickItem*>(QStringLiteral("focusFrame"));
                EXPECT_TRUE(frame && frame->isVisible()) << met.last().toStdString();
            }
        }
        return met;
    }
};

// Every control of the shown page is in the Tab order as it reads, between the page list and the
// two buttons, and the order goes round through the language box; Shift+Tab walks it backwards.
// The keys start on the page list.
TEST_F(SettingsKeyboardTest, TabWalksEveryControlAsItReadsAndRound)
{
    LogInAt(2, false);
    struct Case {
        const char* page;
        bool proxyOn;
        QStringList order; // after the page list's entry
    };
    const Case cases[] = {
        {"mainSettings", false,
         {"showDepositSize", "showLogin", "saveLogin", "clearLogins", "savePassword", "saveButton", "closeButton",
          "languageBox"}},
        {"newsSettings", false,
         {"newsLanguageBox", "importantNews", "allNews", "newsUseMathematics", "saveButton", "closeButton", "languageBox"}},
        {"lookAndSoundSettings", false,
         {"showBanners", "showHints", "playSounds", "soundBox", "soundFile", "playSound", "reviewSound", "saveButton",
          "closeButton", "languageBox"}},
        // The proxy's fields only while the proxy is on.
        {"proxySettings", false, {"useProxy", "saveButton", "closeButton", "languageBox"}},
        {"proxySettings", true,
         {"useProxy", "proxyAddress", "proxyPort", "proxyUser", "proxyPassword", "proxyTestTime", "testProxy",
          "saveButton", "closeButton", "languageBox"}},
        {"indicatorSettings", false,
         {"showGraphIndicatorsPanel", "showLevelsLimits", "showCurrentPriceLine", "saveButton", "closeButton",
          "languageBox"}},
    };
    for (const Case& c : cases) {
        OpenActive();
        const QString entry = QStringLiteral("page_") + QLatin1String(c.page);
        // Each freshly opened window starts with the keys on the main page's entry.
        EXPECT_EQ(Focused(), QStringLiteral("page_mainSettings")) << c.page;
        Click(entry.toLatin1().constData());
        // useProxy is clicked only for the case that wants the proxy fields in the order.
        if (c.proxyOn)
            Click("useProxy");
        ASSERT_EQ(window->Settings()->GetUseProxy(), c.proxyOn);
        // The walk starts from the entry of the page being checked.
        Item(entry.toLatin1().constData())->forceActiveFocus();
        ASSERT_EQ(Focused(), entry);
        QStringList expected = c.order;
        // The order goes round, so the last Tab returns to the entry. For the proxy page with the
        // proxy off that is five presses: useProxy, saveButton, closeButton, languageBox,
        // page_proxySettings.
        expected << entry;
        EXPECT_EQ(Walk(int(expected.size())), expected) << c.page;
        // Backwards drops the entry from the reversed list's front and puts it at the end. Proxy
        // off gives languageBox, closeButton, saveButton, useProxy, page_proxySettings.
        QStringList backwards = expected;
        std::reverse(backwards.begin(), backwards.end());
        backwards.removeFirst();
        backwards << entry;
        EXPECT_EQ(Walk(int(backwards.size()), true), backwards) << c.page;
    }
}

// The page list's arrows show the entry above or below, passing over the entries that cannot be
// chosen, and keep the keys on it; Home and End go to the first and the last usable entry.
TEST_F(SettingsKeyboardTest, ArrowsWalkThePageListOverUsableEntriesOnly)
{
    struct Case {
        int level;
        bool gameMode;
        bool loggedIn;
        std::vector<std::pair<int, const char*>> steps; // key, the page shown after it
    };
    const Case cases[] = {
        // Logged out only the proxy page: the arrows stay on it.
        {0, false, false, {{Qt::Key_Up, "proxySettings"}, {Qt::Key_Down, "proxySettings"}, {Qt::Key_Home, "proxySettings"}}},
        {2, false, true,
         {{Qt::Key_Down, "newsSettings"}, {Qt::Key_Down, "lookAndSoundSettings"}, {Qt::Key_End, "indicatorSettings"},
          {Qt::Key_Down, "indicatorSettings"}, {Qt::Key_Up, "proxySettings"}, {Qt::Key_Home, "mainSettings"},
          {Qt::Key_Up, "mainSettings"}}},
        // Level 5 in game mode: no news entry, the proxy entry cannot be chosen.
        {5, true, true,
         {{Qt::Key_Down, "lookAndSoundSettings"}, {Qt::Key_Down, "indicatorSettings"}, {Qt::Key_Up, "lookAndSoundSettings"}}},
    };
    for (const Case& c : cases) {
        // Cases that are logged in log in at their level first; the logged-out case opens with no
        // login.
        if (c.loggedIn)
            LogInAt(c.level, c.gameMode);
        OpenActive();
        for (const auto& [key, page] : c.steps) {
            Key(key);
            const QString name = QString::fromLatin1(page);
            // After each key the named page is shown and the keys are on its list entry.
            EXPECT_TRUE(Item(page)->isVisible()) << c.level << " " << page;
            EXPECT_EQ(Focused(), QStringLiteral("page_") + name) << c.level << " " << page;
        }
    }
}

// Return or Space press the focused button; elsewhere Return saves while it can and Escape closes
// without saving, from whatever control has the keys.
TEST_F(SettingsKeyboardTest, ReturnAndSpacePressTheFocusedButtonAndEscapeCloses)
{
    LogInAt(2, false);
    struct Case {
        const char* control;
        int key;
        int accepted, rejected;
    };
    // Return and Space on the close button reject; on the save button they accept. Return on a
    // checkbox saves, and Escape anywhere rejects.
    const Case cases[] = {
        {"closeButton", Qt::Key_Return, 0, 1}, {"closeButton", Qt::Key_Space, 0, 1}, {"saveButton", Qt::Key_Space, 1, 0},
        {"saveButton", Qt::Key_Return, 1, 0},  {"showLogin", Qt::Key_Return, 1, 0},  {"page_mainSettings", Qt::Key_Escape, 0, 1},
        {"showLogin", Qt::Key_Escape, 0, 1},   {"saveButton", Qt::Key_Escape, 0, 1},
    };
    for (const Case& c : cases) {
        OpenActive();
        QSignalSpy accepted(window.get(), &Gui::BaseQmlForm::Accept);
        QSignalSpy rejected(window.get(), &Gui::BaseQmlForm::Reject);
        bus.sent.clear();
        Item(c.control)->forceActiveFocus();
        ASSERT_EQ(Focused(), QLatin1String(c.control));
        Key(c.key);
        EXPECT_EQ(accepted.count(), c.accepted) << c.control << " " << c.key;
        EXPECT_EQ(rejected.count(), c.rejected) << c.control << " " << c.key;
        // An apply is sent exactly when the window accepted.
        EXPECT_EQ(bus.WithId(MSG_APPLY_PROPERTIES).empty(), c.accepted == 0) << c.control << " " << c.key;
    }
    // In a field Escape closes too, and the field's text goes nowhere.
    OpenActive();
    Click("page_proxySettings");
    Click("useProxy");
    QSignalSpy rejected(window.get(), &Gui::BaseQmlForm::Reject);
    Item("proxyAddress")->forceActiveFocus();
    // Text typed into the address field, then Escape: the container must not take it.
    QTest::keyClicks(window.get(), QStringLiteral("proxy.example"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_NE(Main()->Container().GetValue<QString>(5, 5, QString()), QStringLiteral("proxy.example"));
}

// A screen reader's press acts once, as a click does: one close, one question.
TEST_F(SettingsWindowTest, AScreenReadersPressActsOnce)
{
    LogInAt(2, false);
    Open();
    // Presses a control through its accessible action, then lets events run.
    auto press = [this](const char* name) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Item(name));
        ASSERT_TRUE(control && control->actionInterface()) << name;
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    };
    int questions = 0;
    // Counts each question shown and closes it with result 0, so the press does not wait.
    Gui::setModalHook([&questions](Gui::QmlFormDialog& dialog) {
        ++questions;
        dialog.done(0);
    });
    // One press shows the question once, not twice.
    press("clearLogins");
    EXPECT_EQ(questions, 1);
    QSignalSpy rejected(window.get(), &Gui::BaseQmlForm::Reject);
    press("closeButton");
    EXPECT_EQ(rejected.count(), 1);
    QSignalSpy accepted(window.get(), &Gui::BaseQmlForm::Accept);
    press("saveButton");
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(SettingsWindowTest, RememberedLoginsGoOnlyAfterYes)
{
    MainGui::LoginStore* store = module.Host().GetLoginStore();
    // Two remembered logins put two passwords in the keyring.
    ASSERT_TRUE(store->Remember(QStringLiteral("alpha"), QStringLiteral("pw1")));
    ASSERT_TRUE(store->Remember(QStringLiteral("beta"), QStringLiteral("pw2")));
    ASSERT_EQ(keyring->passwords.size(), 2u);
    LogInAt(2, false);
    Open();
    int questions = 0;
    // The first question is declined with Return. The second is answered with its OK button. Any
    // form still open is closed, so the click returns.
    Gui::setModalHook([this, &questions](Gui::QmlFormDialog& dialog) {
        ++questions;
        if (questions == 1) {
            // Return on the question declines it.
            Press(*dialog.Form(), Qt::Key_Return);
        } else {
            auto* view = qobject_cast<QQuickWidget*>(dialog.Form());
            ClickOn(*view, Find(view->rootObject(), QStringLiteral("buttonOk")));
        }
        // A form that did not close is closed so the test goes on.
        if (dialog.isVisible())
            dialog.done(2);
    });
    Click("clearLogins");
    EXPECT_EQ(questions, 1);
    // After the decline nothing is sent with id 16056 and both passwords stay in the keyring.
    EXPECT_TRUE(bus.WithId(16056).empty());
    EXPECT_EQ(keyring->passwords.size(), 2u);
    Click("clearLogins");
    EXPECT_EQ(questions, 2);
    const auto removals = bus.WithId(16056);
    // After yes, one message with id 16056 goes to the dealing module, the logins file holds no
    // item, and the keyring is empty.
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0]->target, FakeBus::kDealing);
    QFile file(logins);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("<Item")) << text.constData();
    EXPECT_FALSE(text.contains("alpha")) << text.constData();
    EXPECT_TRUE(keyring->passwords.empty());
    // The settings themselves stay.
    EXPECT_TRUE(window->Settings()->GetSaveLogin());
}

TEST_F(SettingsWindowTest, AnotherLanguageRestartsInItAndTheCurrentOneDoesNot)
{
    // The restart asks the dealing module (16064) and the components (3175) before it starts
    // the new program: both let the program close here.
    int closeAsked = 0;
    // Counts the dealing module's close question and answers it by writing 1 into the byte at
    // `second`.
    bus.dealing[bus::MSG_DEALING_CONFIRM_CLOSE] = [&closeAsked](intptr_t, intptr_t second) {
        ++closeAsked;
        *reinterpret_cast<uint8_t*>(second) = 1;
        return 0;
    };
    LogInAt(2, false);
    Open();
    // English first, Russian current.
    ASSERT_EQ(window->Languages()->GetInitialLanguageId(), 1);
    // Saving with the current language kept asks for no language and launches nothing.
    Click("saveButton");
    EXPECT_TRUE(bus.WithId(MSG_SET_LANGUAGE).empty());
    EXPECT_EQ(launches.count, 0);

    Open();
    // Chooses English, index 0, which is not the one in use.
    window->Languages()->SetInitialLanguageId(0);
    bus.sent.clear();
    Click("saveButton");
    const auto languages = bus.WithId(MSG_SET_LANGUAGE);
    ASSERT_EQ(languages.size(), 1u);
    // The language handed on carries the chosen record's name.
    EXPECT_EQ(QByteArray(reinterpret_cast<const LanguageRecord*>(languages[0]->first)->name), QByteArray("English"));
    EXPECT_EQ(launches.count, 1);
    EXPECT_EQ(closeAsked, 1);
    // One launch, one dealing close question and one message to all components, with no restart
    // failure reported.
    EXPECT_EQ(bus.WithId(MSG_SEND_TO_ALL_COMPONENTS).size(), 1u);
    EXPECT_TRUE(launches.failures.isEmpty()) << launches.failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace
