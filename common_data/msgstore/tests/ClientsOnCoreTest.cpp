// The message-store clients, the tips client and the highlights on the real core: a fixture
// module with a store component and a client component finds the store through the component
// registry, reads and offers messages, receives "Message state changed" through the event
// registry and saves its highlights into the core's folder 161.
#include "fixture/ClientsFixture.h"

#include "common_data/WrapperMessages.h"
#include "common_data/tests/support/TestFiles.h"
#include "terminal/docs/tests/TestCore.h"

#include <QApplication>

namespace {

class ClientsOnCoreTest : public CoreTest {
public:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_EQ(core->Modules().LoadModule(QStringLiteral(QUILL_CLIENTS_FIXTURE), nullptr), MODULE_LOADED);
        core->InitializeModules(coreModuleCallback);
        core->RegisterModuleComponents(0, nullptr);
        core->StartModules(0, nullptr);
        ComponentQuery query {};
        copyCString(query.id.interfaceName, sizeof(query.id.interfaceName), CLIENTS_FIXTURE_INTERFACE);
        copyCString(query.id.name, sizeof(query.id.name), CLIENTS_FIXTURE_NAME);
        copyCString(query.id.provider, sizeof(query.id.provider), "QUILLMAR");
        query.count = 1;
        query.handles = &client;
        Send(MSG_FIND_COMPONENTS, &query);
        ASSERT_NE(client, 0);
        To(CLIENTS_SET_JOURNAL, reinterpret_cast<intptr_t>(&journal));
    }
    void TearDown() override
    {
        if (client)
            To(CLIENTS_SET_JOURNAL, 0);
        core->StopModules();
        core->UnloadModules();
        CoreTest::TearDown();
    }
    int To(int id, intptr_t first = 0, intptr_t second = 0)
    {
        return coreModuleCallback(client, id, first, second);
    }
    // Fires "DealingEvent" with the account name at byte 8 of the payload, as the dealing module does.
    void LogIn(const char* account)
    {
        EventHandleRecord handle {};
        copyCString(handle.name, sizeof(handle.name), "DealingEvent");
        ASSERT_EQ(Send(MSG_GET_EVENT_HANDLE, &handle), 0);
        char payload[312] {};
        copyCString(payload + 8, 20, account);
        FXEvent event {};
        event.eventHandle = handle.handle;
        copyCString(event.name, sizeof(event.name), "DealingEvent");
        event.code = 16002;
        event.dataSize = sizeof payload;
        event.data = reinterpret_cast<intptr_t>(payload);
        ASSERT_EQ(Send(MSG_FIRE_EVENT, handle.handle, reinterpret_cast<intptr_t>(&event)), 0);
    }

    intptr_t client = 0;
    std::vector<std::string> journal;
};

// One test: a module library is loaded once per process (its statics would outlive a second core).
TEST_F(ClientsOnCoreTest, MessagesTipsAndHighlightsThroughTheCore)
{
    std::vector<int> ids;
    EXPECT_EQ(To(CLIENTS_LOAD, reinterpret_cast<intptr_t>(&ids)), 1);
    EXPECT_EQ(ids, std::vector<int>({9, 5}));
    EXPECT_EQ(journal, std::vector<std::string>({"7504 2", "7502 9 1"}));

    journal.clear();
    std::vector<int> changed {5, 9};
    EXPECT_EQ(To(CLIENTS_STORE_FIRE, 1, reinterpret_cast<intptr_t>(&changed)), 0);
    EXPECT_EQ(journal, std::vector<std::string>({"7503 2", "7502 9 1", "status 5:five 9:nine", "unread"}));

    journal.clear();
    EXPECT_EQ(To(CLIENTS_STORE_FIRE, 2, reinterpret_cast<intptr_t>(&changed)), 0);
    EXPECT_TRUE(journal.empty());

    // Highlights: the account arrives with "DealingEvent"; the first press offers the message,
    // the second does not; the state is written into folder 161 at shutdown.
    LogIn("ACC1");
    EXPECT_EQ(To(CLIENTS_PRESS), 0);
    EXPECT_EQ(journal, std::vector<std::string>({"7522 1 151"}));
    EXPECT_EQ(To(CLIENTS_TIP), 77);
    EXPECT_EQ(journal.back(), "7510 6 Hello");

    const QString file = core->GetFolder(161) + QStringLiteral("/ACC1/HighlightProperties.rdd");
    EXPECT_FALSE(QFile::exists(file)); // saved at shutdown only
    core->StopModules();
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(testsupport::xpath(file, QStringLiteral("string(/File/level[@level='0']/group[@name='LSGroup']/@IsHighlight)")),
              QStringLiteral("false"));
    client = 0;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
