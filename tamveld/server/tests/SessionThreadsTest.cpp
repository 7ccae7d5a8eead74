// One session changed from several threads at once: quotes on one thread, deals on another and
// deposit requests through the query thread. Built with -DQUILL_TSAN=ON this is the race check of
// the session's lock; in every build the account must come out consistent.
#include "common_data/ids/IdsPacketTypes.h"

#include "EngineHarness.h"
#include "tools/idsclient/IdsClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

TEST(SessionThreads, QuotesDealsAndDepositChangesOnOneSession)
{
    static Common::XercesInit xerces;
    harness::Engine engine {true};
    IdsClient::Client client(Packet::ScramblerKey::defaultKey());
    ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), engine.Port()));
    client.Authorize(QStringLiteral("busy"), QStringLiteral("pw"));
    ASSERT_EQ(client.ReadUntil(idsType(IdsPacketType::LoginEnd)).back().type, idsType(IdsPacketType::LoginEnd));
    CClientSession* session = engine.engine->FindSessionByLogin(QStringLiteral("busy"), QStringLiteral("pw"));
    ASSERT_NE(session, nullptr);

    std::atomic<bool> stop {false};
    // The quote path of the GUI thread.
    std::thread quotes([&] {
        int i = 0;
        while (!stop.load()) {
            engine.SetPrice(1, 1.3 + (i++ % 50) * 0.0001);
            engine.server->OnQuote(reinterpret_cast<intptr_t>(engine.Item(1).get()), nullptr);
            engine.engine->DistributeQuote(*engine.Item(1));
        }
    });
    // Deals, as the pending operations make them.
    std::thread deals([&] {
        for (int i = 0; i < 300; ++i) {
            PositionRequest r;
            r.InstrId = 1;
            r.Lot = 1000;
            r.Price = 13000 + i % 7;
            CPositionNlf record = session->CopyPositions().FromRequest(r);
            DealResult result;
            session->OpenPosition(record, result);
            if (i % 3 == 2) {
                r.Lot = -3000;
                CPositionNlf closing = session->CopyPositions().FromRequest(r);
                session->ChangePosition(closing, result);
            }
        }
    });
    // Deposit changes through the wire and the query thread.
    for (int i = 0; i < 100; ++i)
        client.ChangeDeposit(float(1000 + i));
    int deposits = 0;
    while (deposits < 100) {
        auto message = client.Next(3000);
        if (!message)
            break;
        deposits += message->type == idsType(IdsPacketType::Deposit);
    }
    deals.join();
    stop = true;
    quotes.join();

    EXPECT_EQ(deposits, 100);
    EXPECT_TRUE(std::isfinite(session->GetDeposit()));
    EXPECT_GE(session->GetDeposit(), 0.0);
    // 300 opens and 100 closes by change; every deal wrote its lines, none was lost.
    int opens = 0;
    int balances = 0;
    for (const auto& entry : session->GetHistory()) {
        opens += entry.line.text == QLatin1String("DDM001") || entry.line.text == QLatin1String("DDM007");
        balances += entry.line.code == 8;
    }
    EXPECT_EQ(opens, 300);
    EXPECT_EQ(balances, 100);
    EXPECT_TRUE(session->GetRecords().empty());
}

} // namespace
