/*
 * Tests CGameModeSwitch against a fake core built from a GameModeBus of lambdas. The fixture
 * records every fired event and every path sent to the game-mode server. Its flags decide whether
 * events exist, whether the server is there and whether it accepts. Each test writes gm.cfg or
 * transport.cfg into a temporary folder, builds a switch with Switch() and calls the start or stop
 * methods. It then checks the return values, the request's outcome, the sent paths and the fired
 * events with their copied ServerAddressRecord.
 */
#include "terminal/folders/GameModeSwitch.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <optional>

namespace {

// A core as the switch sees it: one folder for identifiers 0 and 2, two events, one optional
// game-mode server that accepts when told to.
class GameModeSwitchTest : public ::testing::Test {
protected:
    // One fired event as the fake bus saw it. record is set only when the event carried data, and
    // it is copied during the call, so later checks don't depend on the event's data pointer.
    struct Fired {
        intptr_t handle;
        QString name;
        int32_t code;
        int32_t size;
        intptr_t identity;
        std::optional<ServerAddressRecord> record;
    };

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Folder identifiers 0 and 2 resolve here, so every cfg file and game data path in the
        // tests lies in this temporary folder.
        folder = dir.path();
    }

    // The lambdas capture this, so flags changed after the switch is built still take effect; the
    // competition test relies on that.
    CGameModeSwitch Switch()
    {
        GameModeBus bus;
        // The core handle shows up as the identity of fired events, which the first test checks as
        // 0x1000.
        bus.coreHandle = [] { return intptr_t(0x1000); };
        bus.eventHandle = [this](const char* name) -> intptr_t {
            // Returning 0 means no event exists, and the switch must then fire nothing.
            if (!eventsAvailable)
                return 0;
            // Handle 11 for the game-mode event name and 22 for any other name, so tests can tell
            // which event was fired.
            return std::strcmp(name, GAME_MODE_EVENT_NAME) == 0 ? 11 : 22;
        };
        bus.fireEvent = [this](intptr_t handle, FXEvent* event) {
            Fired fired {handle, QString::fromLatin1(event->name), event->code, event->dataSize, event->identity, {}};
            if (event->data)
                fired.record = *reinterpret_cast<const ServerAddressRecord*>(event->data);
            fires.push_back(fired);
            return 0;
        };
        bus.findComponent = [this](const ComponentId& id) -> intptr_t {
            const bool match = std::strcmp(id.interfaceName, "Windowcomponent") == 0
                && std::strcmp(id.provider, "QUILLMAR") == 0 && std::strcmp(id.name, "GameModeServer") == 0;
            // Returns 77 only for this exact component id and only while serverPresent; 0 means no
            // server.
            return match && serverPresent ? 77 : 0;
        };
        bus.sendMessage = [this](intptr_t target, int id, intptr_t first, intptr_t) {
            // The switch must address the found server with message 18003 and pass a request whose
            // accepted flag is still 0.
            EXPECT_EQ(target, 77);
            EXPECT_EQ(id, 18003);
            auto* request = reinterpret_cast<GameModeServerRequest*>(first);
            EXPECT_EQ(request->accepted, 0);
            sentPaths << utf16Text(request->path, 255);
            if (serverAccepts)
                request->accepted = 1;
            return 0;
        };
        bus.folderToRecord = [this](FolderRequest* request) {
            // Every other folder id resolves to /tmp, so a switch reading the wrong folder would
            // miss the test's files.
            const QString path = (request->folderId == 0 || request->folderId == 2) ? folder : QStringLiteral("/tmp");
            // Zeroing first leaves the copied UTF-16 text terminated whenever it is shorter than
            // the field.
            std::memset(request->path, 0, sizeof(request->path));
            std::memcpy(request->path, path.utf16(), size_t(path.size()) * 2);
            return 0;
        };
        return CGameModeSwitch(bus);
    }

    static int32_t DealingPort(const ServerAddressRecord& record)
    {
        int32_t port = 0;
        // memcpy is used because 5913 is not a multiple of 4, so a direct int32_t read there would
        // be misaligned. ServerAddressFileTest pairs this port with the dealing address.
        std::memcpy(&port, reinterpret_cast<const char*>(&record) + 5913, 4);
        return port;
    }

    QTemporaryDir dir;
    QString folder;
    bool eventsAvailable = true;
    bool serverPresent = true;
    bool serverAccepts = true;
    std::vector<Fired> fires;
    QStringList sentPaths;
};

TEST_F(GameModeSwitchTest, AcceptedStartFiresStartingThenOnWithTheGameServers)
{
    // Only the MFReal server is given, with port 4321; every other entry must come from defaults.
    writeTestFile(folder + "/gm.cfg", "<File><MFReal><First Address=\"127.0.0.1\" Port=\"4321\"/></MFReal></File>");
    auto gameMode = Switch();
    // -5 is a sentinel, and the switch overwrites outcome with 0 when the start is accepted.
    GameModeStartRequest request {-5};
    EXPECT_EQ(gameMode.StartGameMode(&request), 0);
    EXPECT_EQ(request.outcome, 0);
    EXPECT_EQ(sentPaths, QStringList {folder + "/GMData.rgm"});
    ASSERT_EQ(fires.size(), 2u);
    // First a data-less event with code 1003, then code 1001 on handle 11 carrying the full record
    // with the configured port and the game data path.
    EXPECT_EQ(fires[0].code, 1003);
    EXPECT_EQ(fires[0].size, 0);
    EXPECT_FALSE(fires[0].record);
    EXPECT_EQ(fires[1].code, 1001);
    EXPECT_EQ(fires[1].handle, 11);
    EXPECT_EQ(fires[1].name, "Quillmar Game Mode");
    EXPECT_EQ(fires[1].identity, 0x1000);
    EXPECT_EQ(fires[1].size, 8236);
    ASSERT_TRUE(fires[1].record);
    EXPECT_EQ(DealingPort(*fires[1].record), 4321);
    // The record holds the full path in the folder, not just the default file name.
    EXPECT_EQ(utf16Text(fires[1].record->gameDataFile, 1030), folder + "/GMData.rgm");
    // "gm.cfg" is completed with the default entries.
    const QByteArray gm = readTestFile(folder + "/gm.cfg");
    for (const char* part : {"Address_VaZ1", "RealTime", "History", "News_Server", "GMFile", "4321"})
        EXPECT_TRUE(gm.contains(part)) << part;

    // A second request asks again and fires again; a null request is served the same way.
    EXPECT_EQ(gameMode.StartGameMode(nullptr), 0);
    // Two more events and one more server request, so a repeated start is served again rather than
    // skipped.
    EXPECT_EQ(fires.size(), 4u);
    EXPECT_EQ(sentPaths.size(), 2);
}

TEST_F(GameModeSwitchTest, RefusalsFireNothing)
{
    const struct {
        const char* what;
        bool present, accepts, events;
        QByteArray gm;
        int32_t outcome;
        int sent;
    } cases[] = {
        {"no game-mode server", false, true, true, "<File/>", 1, 0},
        {"server refuses", true, false, true, "<File/>", 1, 1},
        {"no event handle", true, true, false, "<File/>", -5, 0},
        {"name leaves the folder", true, true, true, "<File><GMFile FileName=\"../x.rgm\"/></File>", 1, 0},
        {"path too long", true, true, true, "<File><GMFile FileName=\"" + QByteArray(260, 'g') + "\"/></File>", 1, 0},
    };
    // Every refusal returns 1 and fires nothing. outcome stays -5 only when no event handle
    // exists, so that check comes before the server is asked and before outcome is written. A
    // refusing server still received one path, while a name climbing out with ../ or 260
    // characters long is refused before any request.
    for (const auto& c : cases) {
        serverPresent = c.present;
        serverAccepts = c.accepts;
        eventsAvailable = c.events;
        fires.clear();
        sentPaths.clear();
        writeTestFile(folder + "/gm.cfg", c.gm);
        auto gameMode = Switch();
        GameModeStartRequest request {-5};
        EXPECT_EQ(gameMode.StartGameMode(&request), 1) << c.what;
        EXPECT_EQ(request.outcome, c.outcome) << c.what;
        EXPECT_EQ(sentPaths.size(), c.sent) << c.what;
        EXPECT_TRUE(fires.empty()) << c.what;
    }
}

TEST_F(GameModeSwitchTest, ConfiguredGameDataFileIsKept)
{
    // A configured FileName replaces the default, and reading gm.cfg does not rewrite it back to
    // GMData.rgm.
    writeTestFile(folder + "/gm.cfg", "<File><GMFile FileName=\"Season2.rgm\"/></File>");
    auto gameMode = Switch();
    EXPECT_EQ(gameMode.StartGameMode(nullptr), 0);
    EXPECT_EQ(sentPaths, QStringList {folder + "/Season2.rgm"});
    EXPECT_TRUE(readTestFile(folder + "/gm.cfg").contains("Season2.rgm"));
}

TEST_F(GameModeSwitchTest, StopFiresOffWithTheBrokerServersEvenWhenOff)
{
    // No game mode was started, yet stop still fires, with the dealing server taken from
    // transport.cfg.
    writeTestFile(folder + "/transport.cfg", "<File><MFReal><First Address=\"deal.broker\" Port=\"9000\"/></MFReal></File>");
    auto gameMode = Switch();
    EXPECT_EQ(gameMode.StopGameMode(), 0);
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_EQ(fires[0].code, 1002);
    EXPECT_EQ(fires[0].size, 8236);
    ASSERT_TRUE(fires[0].record);
    EXPECT_EQ(DealingPort(*fires[0].record), 9000);
    EXPECT_STREQ(fires[0].record->dealingAddress, "deal.broker");

    // Without an event handle stop returns 1 and fires nothing.
    eventsAvailable = false;
    EXPECT_EQ(gameMode.StopGameMode(), 1);
    EXPECT_EQ(fires.size(), 1u);
}

TEST_F(GameModeSwitchTest, CompetitionModeFillsTheCallersBuffer)
{
    writeTestFile(folder + "/transport.cfg",
                  "<File><Competition_VaZ1><RealTime><First Address=\"contest.rt\" Port=\"5005\"/></RealTime>"
                  "</Competition_VaZ1></File>");
    auto gameMode = Switch();
    // A null buffer returns 1 and, as the final count of two events shows, fires nothing.
    EXPECT_EQ(gameMode.StartCompetitionMode(nullptr), 1);
    auto buffer = std::make_unique<ServerAddressRecord>();
    // Filling with 0x5a shows which bytes the switch writes: reserved2[0] reading 0 means that
    // area is cleared, not left alone.
    std::memset(static_cast<void*>(buffer.get()), 0x5a, sizeof(ServerAddressRecord));
    eventsAvailable = false; // nobody can hear it: the buffer is filled all the same
    EXPECT_EQ(gameMode.StartCompetitionMode(buffer.get()), 1);
    EXPECT_STREQ(buffer->realTimeAddress, "contest.rt");
    EXPECT_EQ(buffer->realTimePort2, 5005);
    EXPECT_EQ(buffer->reserved2[0], 0);

    eventsAvailable = true;
    // With events back the start returns 0 and fires on handle 22, the handle the fake gives to
    // names other than the game-mode event.
    EXPECT_EQ(gameMode.StartCompetitionMode(buffer.get()), 0);
    EXPECT_EQ(gameMode.StopCompetitionMode(), 0);
    ASSERT_EQ(fires.size(), 2u);
    EXPECT_EQ(fires[0].code, 2001);
    EXPECT_EQ(fires[0].handle, 22);
    EXPECT_EQ(fires[0].name, "Quillmar Competition Mode");
    EXPECT_STREQ(fires[0].record->realTimeAddress, "contest.rt");
    EXPECT_EQ(fires[1].code, 2002);
    // The stop event's record holds real-time port 2020, not the competition server's 5005.
    EXPECT_EQ(fires[1].record->realTimePort, 2020);
}

} // namespace
