// Stand-in of the quotes component ("CANDLE", "QUILLMAR", "CANDLE_QUILLMAR"), for running the
// program and its tests without the real quotes module. It records every subscription (4006) and
// unsubscription (4007) and, when a test asks (StandInMessages.h), sends 4022 to a subscriber with
// the word that subscriber gave in its 4006 record.
#include "common_data/ModuleExports.h"
#include "common_data/QuoteMessages.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInMessages.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace {

class StandInQuotesModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInQuotes"));
        SetInfo("Stand-in.Quotes", "Stand-in of the quotes component (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent(bus::QUOTES_INTERFACE, QUILLMAR_PROVIDER, bus::QUOTES_NAME);
            return 0;
        case MSG_SUBSCRIBE_QUOTES: {
            auto* record = reinterpret_cast<const QuoteSubscriptionRecord*>(first);
            if (!record || !second)
                return 1;
            ++m_subscribeCount;
            m_subscriptions.push_back({record->identity, record->subscriber,
                                       QByteArray(reinterpret_cast<const char*>(second), qsizetype(QUOTE_DESCRIPTOR_SIZE))});
            return 0;
        }
        case MSG_UNSUBSCRIBE_QUOTES: {
            auto* record = reinterpret_cast<const QuoteSubscriptionRecord*>(second);
            if (!record)
                return 1;
            for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it) {
                if (it->identity == record->identity && it->subscriber == record->subscriber) {
                    m_subscriptions.erase(it);
                    return 0;
                }
            }
            return 1;
        }
        case STANDIN_QUOTES_COUNT:
            return int(m_subscriptions.size());
        case STANDIN_QUOTES_SUBSCRIBE_COUNT:
            return m_subscribeCount;
        case STANDIN_QUOTES_GET: {
            auto* out = reinterpret_cast<intptr_t*>(second);
            if (first < 0 || size_t(first) >= m_subscriptions.size() || !out)
                return -1;
            out[0] = m_subscriptions[size_t(first)].identity;
            out[1] = m_subscriptions[size_t(first)].subscriber;
            return 0;
        }
        case STANDIN_QUOTES_SEND: {
            if (first < 0 || size_t(first) >= m_subscriptions.size())
                return -1;
            const Subscription& s = m_subscriptions[size_t(first)];
            return SendBusMessage(s.identity, MSG_QUOTE_CHANGED, s.subscriber, second);
        }
        default:
            return 0;
        }
    }

private:
    struct Subscription {
        intptr_t identity;
        intptr_t subscriber;
        QByteArray descriptor;
    };
    std::vector<Subscription> m_subscriptions;
    int m_subscribeCount = 0;
};

} // namespace

QUILL_DECLARE_MODULE(StandInQuotesModule)
