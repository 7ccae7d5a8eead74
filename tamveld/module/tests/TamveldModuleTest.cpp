// The module object on a stand-in bus: information, registration, game-mode events, the quote
// gate and the port-taken road.
#include "tools/idsclient/IdsClient.h"
#include "tamveld/module/TamveldModule.h"

#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/settings/XercesInit.h"
#include "tamveld/module/ModuleSettings.h"

#include "FakeCore.h"
#include "LoopbackPeer.h"
#include "TestApp.h"
#include "ThreadNames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <thread>

namespace {

// The core parses its documents with Xerces started; so does the module's settings reader.
Common::XercesInit xercesForSettings;

// Stands in for the dialog by recording each Show call, so port-taken tests run without a modal
// loop. It appends "box" to the core's sequence to fix its order against core calls. It also notes
// whether the module still had a server at that moment.
class RecordingPresenter : public main_module::PortMessagePresenter {
public:
    RecordingPresenter(FakeCore& core, CTamveldModule& module) : m_core(core), m_module(module) {}
    void Show(QWidget* parent, const QString& title, const QString& text, const QString& button) override
    {
        m_core.sequence << QStringLiteral("box");
        shownParent = parent;
        shownTitle = title;
        shownText = text;
        shownButton = button;
        serverAtShow = m_module.GetServer() != nullptr;
        ++shows;
    }
    int shows = 0;
    QWidget* shownParent = nullptr;
    QString shownTitle, shownText, shownButton;
    // This starts true, so an expectation that it is false holds only if Show ran while the server
    // was gone.
    bool serverAtShow = true;

private:
    FakeCore& m_core;
    CTamveldModule& m_module;
};

// Returns a zeroed record with only the port set. Port 0 lets the server bind any free port.
Tamveld::ServerAddressRecord recordWithPort(int32_t port)
{
    Tamveld::ServerAddressRecord record;
    std::memset(&record, 0, sizeof(record));
    record.dealingPort = port;
    return record;
}

// Each turn processes Qt events before checking, so queued work such as notices posted to the GUI
// thread or the presenter call can run while the test waits. The loop runs milliseconds / 5 turns,
// so the default of 3000 gives 600.
template <class Predicate>
bool waitFor(Predicate done, int milliseconds = 3000)
{
    for (int i = 0; i < milliseconds / 5; ++i) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

bool serverThreadsRunning()
{
    const QStringList names = processThreadNames();
    return names.contains(QStringLiteral("Th_gmdQuery1")) && names.contains(QStringLiteral("Th_gmdOut"))
        && names.contains(QStringLiteral("Th_gmdOp"));
}

// Besides the three threads checked by serverThreadsRunning, this also requires the Th_gmdWork
// thread to be gone.
bool serverThreadsGone()
{
    const QStringList names = processThreadNames();
    return !names.contains(QStringLiteral("Th_gmdQuery1")) && !names.contains(QStringLiteral("Th_gmdOut"))
        && !names.contains(QStringLiteral("Th_gmdOp")) && !names.contains(QStringLiteral("Th_gmdWork"));
}

// Wiring matches the message box fixture. This one also installs the recording presenter before
// Attach and sends register and start, so each test begins with the module registered and
// listening for game mode.
struct ModuleFixture : ::testing::Test {
    FakeCore core;
    std::unique_ptr<CTamveldModule> module;
    RecordingPresenter* presenter = nullptr;

    void SetUp() override
    {
        ensureApplication();
        FakeCore::Current() = &core;
        module = std::make_unique<CTamveldModule>();
        module->FillModuleInfo();
        testModuleInstance() = module.get();
        core.receive = [this](intptr_t handle, int id, intptr_t first, intptr_t second) {
            return module->ReceiveMessage(handle, id, first, second);
        };
        // The module owns the presenter after SetMessagePresenter. The raw pointer stays valid
        // until module.reset in TearDown.
        auto recording = std::make_unique<RecordingPresenter>(core, *module);
        presenter = recording.get();
        module->SetMessagePresenter(std::move(recording));
        module->Attach(&FakeCore::Callback, core.coreHandle, core.moduleRef);
        module->CreateServices(true);
        module->ReceiveMessage(0, MSG_REGISTER_COMPONENTS, 0, 0);
        module->ReceiveMessage(0, MSG_START, 0, 0);
    }
    void TearDown() override
    {
        const QStringList warnings = takeWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        testModuleInstance() = nullptr;
        module.reset();
        FakeCore::Current() = nullptr;
    }
    int Fire(int code, const Tamveld::ServerAddressRecord* record)
    {
        // Addresses the event to this module: the module's address is the listener value and its
        // registration id is the target, as the registration test checks.
        return core.FireGameMode(code, record, reinterpret_cast<intptr_t>(module.get()), module->GetRegistrationId());
    }
};

// Binds port 0, reads the port the system chose, and closes the socket on return so the server can
// bind that port.
int freeLoopbackPort()
{
    Communication::CFxSocket probe(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    probe.Listen(0, 1);
    return probe.GetLocalPort();
}

} // namespace

TEST_F(ModuleFixture, InformationBlockNamesTheModule)
{
    ModuleInfo info {};
    module->GetModuleInfo(&info);
    EXPECT_STREQ(info.m_code, "DiZo.GameDealing module");
    EXPECT_STREQ(info.m_description, "Imitation Dealing");
    EXPECT_EQ(int32_t {info.m_versionMajor}, 2);
    EXPECT_EQ(int32_t {info.m_versionMinor}, 5);
    EXPECT_EQ(int32_t {info.m_versionRevision}, 5);
    EXPECT_EQ(int32_t {info.m_interfaceVersion}, 2);
    EXPECT_EQ(int32_t {info.m_build}, 65);
    // Only the first 20 bytes are compared. They are the first 20 characters of the context name
    // used when registering texts below.
    EXPECT_EQ(QByteArray(info.m_translationContext, 20), QByteArray("CTranslateDealingDem"));
    EXPECT_EQ(module->GetModuleName(), QStringLiteral("CTamveldModule"));
}

TEST_F(ModuleFixture, RegistersItsComponentTextsAndEventListener)
{
    EXPECT_EQ(core.registeredInterface, QStringLiteral("GAME_DEALING"));
    EXPECT_EQ(core.registeredProvider, QStringLiteral("QUILLMAR"));
    EXPECT_EQ(core.registeredName, QStringLiteral("GameDealing"));
    EXPECT_EQ(core.registeredHandleIn, reinterpret_cast<intptr_t>(module.get()));
    EXPECT_EQ(module->GetRegistrationId(), core.componentHandle);

    // DDM001 to DDM023, then the metals' names DDM024 and DDM025.
    ASSERT_EQ(core.textKeys.size(), 25);
    // Keys are DDM plus the number padded to three digits: i = 0 gives DDM001 and i = 24 gives
    // DDM025.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(core.textKeys[i], QStringLiteral("DDM%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(core.textContexts.front(), QStringLiteral("CTranslateDealingDemo"));
    EXPECT_EQ(module->Translate("DDM018"), QStringLiteral("Error"));
    EXPECT_EQ(module->Translate("DDM023"), QStringLiteral("Invalid operation type"));
    EXPECT_EQ(module->Translate("DDM022"), QStringLiteral("Invalid deposit size"));

    EXPECT_EQ(core.listenedEvent, QStringLiteral("Quillmar Game Mode"));
    EXPECT_EQ(core.listenerTarget, core.componentHandle);
    EXPECT_EQ(core.listenerValue, reinterpret_cast<intptr_t>(module.get()));
    EXPECT_EQ(core.listenerMask, -1);
    EXPECT_TRUE(core.logLines.contains(QStringLiteral("======================= Start Tamveld module =====================")));
}

TEST_F(ModuleFixture, ServicesAreNotRebuiltAfterALogin)
{
    // Translations and, for the message box, the font table and its QML face; no translate model:
    // no form of this module reads "translate".
    EXPECT_EQ(module->FindService(SERVICE_TRANSLATE_MODEL), nullptr);
    // dynamic_pointer_cast checks the fonts service is a font::Manager, not just that some service
    // is present.
    ASSERT_TRUE(std::dynamic_pointer_cast<font::Manager>(module->FindService(SERVICE_FONTS)));
    ASSERT_TRUE(Model::GetFontModel(module.get()));
    // The module's typed getters find the same services.
    EXPECT_EQ(module->GetFontManager(), module->FindService(SERVICE_FONTS));
    EXPECT_EQ(module->GetFontModel(), module->FindService(SERVICE_FONT_MODEL));
    EXPECT_EQ(Model::FontModel::GetSize(Model::FontModel::FontSemiboldStandartLabel), 12);
    EXPECT_EQ(Model::FontModel::GetFamily(Model::FontModel::FontStandartBoldLabel), QStringLiteral("Segoe UI"));

    // The service pointers are captured before MSG_RECREATE_SERVICES. Equality afterwards shows
    // the same objects were kept.
    std::map<int, std::shared_ptr<BaseModuleProvider>> before;
    for (int key : {SERVICE_TRANSLATE, SERVICE_FONTS, SERVICE_FONT_MODEL})
        before[key] = module->FindService(key);
    module->ReceiveMessage(0, MSG_RECREATE_SERVICES, 0, 0);
    for (const auto& [key, service] : before)
        EXPECT_EQ(module->FindService(key), service) << key;
}

TEST_F(ModuleFixture, GameModeOnListensOnLoopbackAndEachStopEndsTheThreads)
{
    // Each case starts a server on a fresh free port and stops it one way. The stop must delete
    // the server, end its threads and close the listener before it returns, because no wait
    // follows.
    struct Case { const char* name; std::function<void()> stop; };
    const std::vector<Case> cases = {
        {"1002", [&] { EXPECT_EQ(Fire(Tamveld::GAME_MODE_OFF, nullptr), 0); }},
        {"3081", [&] { module->ReceiveMessage(0, MSG_MAIN_WINDOW_CLOSING, 0, 0); }},
        {"3005", [&] { module->ReceiveMessage(0, MSG_STOP, 0, 0); }},
    };
    for (const Case& c : cases) {
        const int port = freeLoopbackPort();
        const auto record = recordWithPort(port);
        ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0) << c.name;
        ASSERT_NE(module->GetServer(), nullptr);
        LoopbackPeer peer;
        // Binding may happen after Fire returns, so the test waits for the bound port before
        // connecting.
        ASSERT_TRUE(waitFor([&] { return module->GetServer()->GetBoundPort() == port; })) << c.name;
        EXPECT_TRUE(peer.Connect(port)) << c.name;
        EXPECT_TRUE(serverThreadsRunning()) << c.name;
        c.stop();
        EXPECT_EQ(module->GetServer(), nullptr) << c.name;
        EXPECT_TRUE(serverThreadsGone()) << c.name;
        LoopbackPeer late;
        EXPECT_FALSE(late.Connect(port)) << c.name;
    }
}

TEST_F(ModuleFixture, SecondGameModeOnReplacesTheServer)
{
    // Port 0 lets each server bind its own free port, so the second start does not depend on the
    // first server releasing a port.
    const auto first = recordWithPort(0);
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &first), 0);
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &first), 0);
    ASSERT_NE(module->GetServer(), nullptr);
    EXPECT_TRUE(module->GetServer()->IsRunning());
    // The first server and its threads are gone: one set of threads runs.
    EXPECT_EQ(processThreadNames().count(QStringLiteral("Th_gmdOut")), 1);
    EXPECT_EQ(processThreadNames().count(QStringLiteral("Th_gmdQuery1")), 1);
}

TEST_F(ModuleFixture, EventsThatDoNotApplyChangeNothing)
{
    // A return of 1 marks the refused event.
    EXPECT_EQ(Fire(Tamveld::GAME_MODE_ON, nullptr), 1); // no payload
    EXPECT_EQ(module->GetServer(), nullptr);
    EXPECT_EQ(Fire(Tamveld::GAME_MODE_OFF, nullptr), 0); // off while off
    EXPECT_EQ(module->ReceiveMessage(0, MSG_STOP, 0, 0), 0);
    const auto record = recordWithPort(0);
    // Addressed to another module.
    EXPECT_EQ(core.FireGameMode(Tamveld::GAME_MODE_ON, &record, 0x999, module->GetRegistrationId()), 0);
    EXPECT_EQ(module->GetServer(), nullptr);
    // GAME_MODE_STARTING is accepted with 0 but creates no server.
    EXPECT_EQ(Fire(Tamveld::GAME_MODE_STARTING, &record), 0);
    EXPECT_EQ(module->GetServer(), nullptr);
    // A record too short to hold the port is refused.
    FXEvent shortEvent {};
    shortEvent.identity = module->GetRegistrationId();
    shortEvent.module = reinterpret_cast<intptr_t>(module.get());
    shortEvent.code = Tamveld::GAME_MODE_ON;
    shortEvent.dataSize = 100;
    shortEvent.data = reinterpret_cast<intptr_t>(&record);
    EXPECT_EQ(module->ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&shortEvent), 0), 1);
    EXPECT_EQ(module->GetServer(), nullptr);
}

TEST_F(ModuleFixture, PricesReachTheServerOnlyBetweenMainWindowCreatedAndClosing)
{
    const auto record = recordWithPort(0);
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0);
    // item is a copy of the shared pointer, so it stays valid after the server is deleted. Its
    // address is the subscriber value the quote message carries.
    const auto item = module->GetServer()->Subscribers().Items().front();
    coreCalcDpa quote {};
    quote.value4 = 1.25;
    const auto subscriber = reinterpret_cast<intptr_t>(item.get());
    module->ReceiveMessage(0, Tamveld::MSG_QUOTE_CHANGED, subscriber, reinterpret_cast<intptr_t>(&quote));
    EXPECT_FALSE(item->HasPrice()); // before 3066
    module->ReceiveMessage(0, MSG_MAIN_WINDOW_CREATED, 0, 0);
    module->ReceiveMessage(0, Tamveld::MSG_QUOTE_CHANGED, subscriber, reinterpret_cast<intptr_t>(&quote));
    EXPECT_TRUE(item->HasPrice());
    EXPECT_DOUBLE_EQ(item->GetPrice(), 1.25);
    // Closing blocks quotes again and removes the server. A later quote returns 0 and reaches
    // nothing.
    module->ReceiveMessage(0, MSG_MAIN_WINDOW_CLOSING, 0, 0);
    EXPECT_TRUE(module->QuotesBlocked());
    EXPECT_EQ(module->GetServer(), nullptr);
    EXPECT_EQ(module->ReceiveMessage(0, Tamveld::MSG_QUOTE_CHANGED, subscriber, reinterpret_cast<intptr_t>(&quote)), 0);
}

TEST_F(ModuleFixture, QuoteSubscriptionsCarryTheWholeRegistrationHandle)
{
    // The handle is above 32 bits, so any truncation to 32 bits would change the identity read
    // back below.
    ASSERT_GT(uint64_t(core.componentHandle), uint64_t(UINT32_MAX));
    // With quotes present, the fake core accepts a subscription for each subscriber item. One
    // recorded payload per item is expected.
    core.quotesPresent = true;
    const auto record = recordWithPort(0);
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0);
    const auto& items = module->GetServer()->Subscribers().Items();
    ASSERT_EQ(core.subscriptions.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QByteArray& bytes = core.subscriptions[i];
        intptr_t identity = 0, subscriber = 0;
        // Each payload holds the identity in bytes 0 to 7 and the subscriber address in bytes 8 to
        // 15. Both are compared in full.
        std::memcpy(&identity, bytes.constData() + 0, 8);
        std::memcpy(&subscriber, bytes.constData() + 8, 8);
        EXPECT_EQ(identity, core.componentHandle);
        EXPECT_EQ(subscriber, reinterpret_cast<intptr_t>(items[i].get()));
    }
}

TEST_F(ModuleFixture, TakenPortGivesOneStopToTheCoreAndThenTheMessage)
{
    // This socket keeps listening on the port for the whole test, so the module's server cannot
    // bind it.
    Communication::CFxSocket other(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    other.Listen(0, 5);
    const int port = other.GetLocalPort();
    QWidget mainWindow;
    // The address of a real QWidget is given as the main window handle. The module must resolve it
    // as the box's parent.
    core.mainWindowHandle = reinterpret_cast<intptr_t>(&mainWindow);

    const auto record = recordWithPort(port);
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0);
    ASSERT_TRUE(waitFor([&] { return presenter->shows == 1; }));
    // A predicate that never holds just pumps events for 300 ms, giving a second stop or a second
    // box time to appear.
    waitFor([] { return false; }, 300); // nothing more follows
    EXPECT_EQ(core.stopGameMode, 1);
    EXPECT_EQ(presenter->shows, 1);
    // The core's entry must come before "box", and only these two entries appear.
    EXPECT_EQ(core.sequence, (QStringList {QStringLiteral("3189"), QStringLiteral("box")}));
    EXPECT_FALSE(presenter->serverAtShow); // 1002 deleted the server before the box
    EXPECT_EQ(presenter->shownText, QStringLiteral("Port %1 is occupied by some other application. Maybe one more "
                                                   "instance of trading platform is running in GameMode.").arg(port));
    EXPECT_EQ(presenter->shownTitle, QStringLiteral("Error"));
    EXPECT_EQ(presenter->shownButton, QStringLiteral("Ok"));
    EXPECT_EQ(presenter->shownParent, &mainWindow);
    EXPECT_TRUE(serverThreadsGone());
}

TEST_F(ModuleFixture, MessageHasNoParentForAnUnknownWindowHandle)
{
    Communication::CFxSocket other(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    other.Listen(0, 5);
    core.mainWindowHandle = 0xdead0; // not a window of ours
    // With fireOffOnStop false, the fake does not answer the stop request with game mode off, so
    // the stopped server object remains.
    core.fireOffOnStop = false;      // and a core that does not end game mode
    const auto record = recordWithPort(other.GetLocalPort());
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0);
    ASSERT_TRUE(waitFor([&] { return presenter->shows == 1; }));
    EXPECT_EQ(presenter->shownParent, nullptr);
    ASSERT_NE(module->GetServer(), nullptr); // stopped, kept until game mode ends
    EXPECT_FALSE(module->GetServer()->IsRunning());
}

TEST_F(ModuleFixture, GameModeServesLoginsWithTheModulesKeyAndTexts)
{
    // The settings file goes in a temporary folder that the fake core reports as its instruments
    // folder. The module reads the key from it during game mode on.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    core.instrumentsFolder = folder.path();
    const QByteArray secret = "module-settings-key-24ch";
    {
        QFile file(Tamveld::moduleSettingsPath(folder.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Tamveld ScramblerKey=\"" + secret + "\"/>");
    }
    const auto record = recordWithPort(0);
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0);
    // Clearing the folder right after Fire shows the key was already read during that call.
    core.instrumentsFolder.clear();
    ASSERT_NE(module->GetEngine(), nullptr);
    // The record asks for port 0, so the test waits for the port the server actually bound.
    ASSERT_TRUE(waitFor([&] { return module->GetServer()->GetBoundPort() != 0; }));
    IdsClient::Client client(*Packet::ScramblerKey::fromText(secret));
    ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), module->GetServer()->GetBoundPort()));
    client.Authorize(QStringLiteral("module"), QStringLiteral("pw"));
    // ReadUntil gathers answers up to and including the one of type 207. The first answer must be
    // of type 192.
    const auto answers = client.ReadUntil(207);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.front().type, 192);
    EXPECT_EQ(answers.back().type, 207);
    // The documents were scrambled with the settings' key: the login name reads back.
    bool named = false;
    for (const auto& answer : answers)
        named = named || (answer.type == 216 && answer.kind == 2 && answer.xml.contains(QStringLiteral("LoginName=\"module\"")));
    EXPECT_TRUE(named);
    // Refusals carry the module's texts.
    client.ChangeDeposit(60000);
    const auto refusal = client.ReadUntil(160);
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_TRUE(IdsClient::describe(refusal[0]).contains(QStringLiteral("Unable to set deposit size more than 50000")));
    client.ChangeDeposit(-1);
    const auto invalid = client.ReadUntil(160);
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_TRUE(IdsClient::describe(invalid[0]).contains(QStringLiteral("Invalid deposit size")));
    // Game mode off also deletes the engine.
    EXPECT_EQ(Fire(Tamveld::GAME_MODE_OFF, nullptr), 0);
    EXPECT_EQ(module->GetEngine(), nullptr);
}

TEST_F(ModuleFixture, ScramblerKeyComesFromTheSettingsDocumentAndABadOneIsRefusedWithALogLine)
{
    // The key is 24 printable ASCII characters, ending in '~', which matches kLength.
    const QByteArray good = "abcdefghijklmnopqrstuvw~";
    ASSERT_EQ(good.size(), Packet::ScramblerKey::kLength);
    const auto defaultKey = Packet::ScramblerKey::defaultKey();
    struct Case {
        const char* name;
        QByteArray file; // empty: no file
        QByteArray expected;  // empty: the default key
        const char* secret;   // a refused value that no log line may show; null: no log line
    };
    // The 23- and 25-character cases sit on either side of the required 24. The control character
    // enters through a character entity, and the non-ASCII value through two UTF-8 bytes. In those
    // two cases, secret is the part before the bad character.
    const std::vector<Case> cases = {
        {"no file", {}, {}, nullptr},
        {"no value", "<Tamveld Other=\"1\"/>", {}, nullptr},
        {"24 printable", "<Tamveld ScramblerKey=\"" + good + "\"/>", good, nullptr},
        {"23 characters", "<Tamveld ScramblerKey=\"SECRETabcdefghijklmnopq\"/>", {}, "SECRETabcdefghijklmnopq"},
        {"25 characters", "<Tamveld ScramblerKey=\"SECRETabcdefghijklmnopqrs\"/>", {}, "SECRETabcdefghijklmnopqrs"},
        {"control character", "<Tamveld ScramblerKey=\"SECRETabcdefghijklmno&#9;pq\"/>", {}, "SECRETabcdefghijklmno"},
        {"not ASCII", "<Tamveld ScramblerKey=\"SECRETabcdefghijklmnop\xc3\xa9q\"/>", {}, "SECRETabcdefghijklmnop"},
        {"empty", "<Tamveld ScramblerKey=\"\"/>", {}, ""},
        {"damaged file", "<Tamveld ScramblerKey=\"SECRETabc", {}, "SECRETabc"},
        // Another root: the file is not ours to read a key from, and the log says so.
        {"other root", "<Settings ScramblerKey=\"" + good + "\"/>", {}, good.constData()},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        core.instrumentsFolder = folder.path();
        const QString path = Tamveld::moduleSettingsPath(folder.path());
        EXPECT_TRUE(path.endsWith(QStringLiteral("/Tamveld.cfg")));
        if (!c.file.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Every written file starts with an XML declaration before the case's content.
            file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + c.file);
        }
        core.logLines.clear();
        const auto record = recordWithPort(0);
        ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0) << c.name;
        ASSERT_NE(module->GetServer(), nullptr) << c.name;
        const auto expected = c.expected.isEmpty() ? defaultKey : *Packet::ScramblerKey::fromText(c.expected);
        EXPECT_TRUE(module->GetServer()->GetScramblerKey() == expected) << c.name;
        const bool damaged = std::string(c.name) == "damaged file";
        if (c.secret) {
            // A damaged file is named by the settings library too (its report reaches the core log).
            ASSERT_EQ(core.logLines.size(), damaged ? 2 : 1) << c.name;
            for (const QString& line : core.logLines) {
                EXPECT_TRUE(line.contains(QStringLiteral("Tamveld.cfg"))) << c.name;
                // An empty secret skips the check, because every line contains the empty string.
                if (*c.secret) {
                    EXPECT_FALSE(line.contains(QLatin1String(c.secret))) << c.name;
                }
            }
            if (damaged) {
                EXPECT_TRUE(core.logLines.front().contains(QLatin1String("unreadable")))
                    << core.logLines.front().toStdString();
            }
        } else {
            EXPECT_TRUE(core.logLines.isEmpty()) << c.name << " " << core.logLines.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(Fire(Tamveld::GAME_MODE_OFF, nullptr), 0);
        // The settings library's report went to the core log, not to the warning output.
        EXPECT_TRUE(takeWarnings().isEmpty()) << c.name;
        // The document is only read.
        EXPECT_EQ(QFile::exists(path), !c.file.isEmpty()) << c.name;
    }
    // Cleared so that later tests see no instruments folder.
    core.instrumentsFolder.clear();
}

TEST_F(ModuleFixture, ServerNoticesReachTheCoreLogOnTheGuiThread)
{
    const auto record = recordWithPort(0);
    ASSERT_EQ(Fire(Tamveld::GAME_MODE_ON, &record), 0);
    ASSERT_NE(module->GetServer(), nullptr);
    core.logLines.clear();
    // OnNotice runs on a separate thread that is joined before the check. The log is still empty
    // then, so the notice is queued to the GUI thread, and waitFor's event processing delivers it.
    std::thread worker([&] { module->GetServer()->OnNotice(QStringLiteral("no descriptor left")); });
    worker.join();
    EXPECT_TRUE(core.logLines.isEmpty()); // not from the worker thread itself
    ASSERT_TRUE(waitFor([&] { return !core.logLines.isEmpty(); }));
    EXPECT_EQ(core.logLines, QStringList {QStringLiteral("no descriptor left")});
}
