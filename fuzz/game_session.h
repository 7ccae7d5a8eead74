// The game server's dealing engine for the fuzz targets: built once, never started (no thread, no
// port), prices standing on instruments 1 and 2, and a fresh logged-in session for every input.
// At most one session is kept, and one idle for no time at all is freed at the next login, so each
// input starts from a new account and leaves nothing behind.
#pragma once

#include "tamveld/server/GameEngine.h"
#include "tamveld/server/GameServer.h"

#include "common_data/QuoteMessages.h"
#include "common_data/settings/XercesInit.h"

#include <QString>

#include <cstring>
#include <memory>

namespace fuzz {

class GameSession {
public:
    static constexpr double kPrices[] = {1.3, 1.5};

    GameSession()
    {
        Tamveld::ServerAddressRecord record;
        std::memset(&record, 0, sizeof(record));
        server = std::make_unique<CGameServer>(record, QString());
        engine = std::make_unique<CGameEngine>(*server, Packet::ScramblerKey::defaultKey());
        engine->SetSessionLimits(1, 0);
        for (int id = 1; id <= 2; ++id) {
            coreCalcDpa quote {};
            quote.value4 = kPrices[id - 1];
            if (auto item = server->Subscribers().FindSubscriber(id))
                item->StoreQuote(quote);
        }
    }

    // Logs in a new account (the one before is freed); null only when the engine refuses.
    CClientSession* NewSession()
    {
        ++m_logins;
        return engine->FindOrCreateSession(QStringLiteral("fuzz%1").arg(m_logins), QStringLiteral("fuzz"));
    }

    Common::XercesInit xerces;
    std::unique_ptr<CGameServer> server;
    std::unique_ptr<CGameEngine> engine;

private:
    quint64 m_logins = 0;
};

} // namespace fuzz
