// A game server with its dealing engine for the tests: built on a free loopback port, started on
// request, with prices set directly on its subscriber items. Answer texts are left untranslated,
// so an answer carries the text id itself ("DDM020").
#pragma once

#include "tamveld/server/GameEngine.h"
#include "tamveld/server/GameServer.h"

#include <QString>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace harness {

template <class Predicate>
bool waitUntil(Predicate done, int milliseconds = 3000)
{
    for (int i = 0; i < milliseconds / 5; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct Engine {
    std::unique_ptr<CGameServer> server;
    std::unique_ptr<CGameEngine> engine;

    explicit Engine(bool start, const Packet::ScramblerKey& key = Packet::ScramblerKey::defaultKey())
    {
        Tamveld::ServerAddressRecord record;
        std::memset(&record, 0, sizeof(record));
        server = std::make_unique<CGameServer>(record, QString());
        engine = std::make_unique<CGameEngine>(*server, key);
        server->SetSessions(engine.get());
        server->SetDispatcher(engine.get());
        if (start)
            server->Start();
    }
    ~Engine()
    {
        server.reset();
        engine.reset();
    }
    int Port()
    {
        waitUntil([&] { return server->GetBoundPort() != 0; });
        return server->GetBoundPort();
    }
    subs::SubscriberPtr Item(int id) { return server->Subscribers().FindSubscriber(id); }
    void SetPrice(int id, double price)
    {
        coreCalcDpa quote {};
        quote.value4 = price;
        Item(id)->StoreQuote(quote);
    }
};

} // namespace harness
