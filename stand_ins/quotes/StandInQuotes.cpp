// Stand-in of the quotes component ("CANDLE", "QUILLMAR", "CANDLE_QUILLMAR"), for running the
// program and its tests without the real quotes module. It records every subscription (4006) and
// unsubscription (4007) and, when a test asks (StandInMessages.h), sends 4022 to a subscriber with
// the word that subscriber gave in its 4006 record.
//
// Prices: once the main window exists (3066) it sends 4022, on the GUI thread, to every
// subscription whose instrument has a price, and again whenever that price changes. Prices come
// from the file named by QUILL_STANDIN_PRICES, one line "<ValCode> <price>" each (the ValCode as
// in the subscription's descriptor); lines appended to the file later are read as they arrive.
// Subscriptions of a dealing account's instruments (3231 {key; callback}, ended by 3232) are
// called back with direction 1 when a price of their instrument rises and 2 when it falls.
//
// With QUILL_STANDIN_PRICE_WALK (a seed; ./scripts/run sets one) the prices move: every few
// seconds a step of a slow random walk around the file's prices (PriceWalk.h), published as a
// price line of the file would be. Without it the prices stay as the file gives them.
#include "common_data/InstrumentSubscriptions.h"
#include "common_data/ModuleExports.h"
#include "common_data/QuoteMessages.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInMessages.h"
#include "stand_ins/quotes/PriceWalk.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <optional>

#include <cmath>
#include <cstring>
#include <memory>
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
        case MSG_MAIN_WINDOW_CREATED:
            StartPrices();
            return 0;
        case MSG_MAIN_WINDOW_CLOSING:
        case MSG_STOP:
            m_publishing = false;
            m_poll.reset();
            m_walkTimer.reset();
            // The callbacks are the subscribers' code: they go while every module is loaded.
            if (id == MSG_STOP)
                m_accountSubscriptions.clear();
            return 0;
        case dealing::MSG_SUBSCRIBE: {
            const auto* request = reinterpret_cast<const dealing::SubscriptionRequest*>(first);
            const auto* key = request ? std::any_cast<dealing::SubscriptionKey>(&request->key) : nullptr;
            if (!key || !request->callback)
                return 1;
            m_accountSubscriptions.push_back({*key, request->callback});
            return 0;
        }
        case dealing::MSG_UNSUBSCRIBE: {
            const auto* request = reinterpret_cast<const dealing::SubscriptionRequest*>(first);
            const auto* key = request ? std::any_cast<dealing::SubscriptionKey>(&request->key) : nullptr;
            if (!key)
                return 1;
            for (auto it = m_accountSubscriptions.begin(); it != m_accountSubscriptions.end(); ++it)
                if (it->key == *key) {
                    m_accountSubscriptions.erase(it);
                    break;
                }
            return 0;
        }
        case MSG_SUBSCRIBE_QUOTES: {
            auto* record = reinterpret_cast<const QuoteSubscriptionRecord*>(first);
            if (!record || !second)
                return 1;
            ++m_subscribeCount;
            m_subscriptions.push_back({record->identity, record->subscriber,
                                       QByteArray(reinterpret_cast<const char*>(second), qsizetype(QUOTE_DESCRIPTOR_SIZE))});
            // A known price reaches the new subscriber once the subscription call has returned.
            if (m_publishing && m_prices.contains(ValCodeOf(m_subscriptions.back().descriptor)))
                QTimer::singleShot(0, this->Context(), [this, s = m_subscriptions.back()] { SendPrice(s); });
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
        case STANDIN_QUOTES_PRICES:
            if (auto* text = reinterpret_cast<QString*>(first)) {
                text->clear();
                for (const QString& code : m_order)
                    *text += code + QLatin1Char(' ') + m_texts.value(code) + QLatin1Char('\n');
                return 0;
            }
            return 1;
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

    QObject* Context()
    {
        if (!m_context)
            m_context = std::make_unique<QObject>();
        return m_context.get();
    }

    // The ValCode at the start of a descriptor: UTF-16, at most 255 units.
    static QString ValCodeOf(const QByteArray& descriptor)
    {
        QString code;
        for (int i = 0; i + 1 < descriptor.size() && i < 510; i += 2) {
            const char16_t unit = char16_t(uint8_t(descriptor[i]) | (uint8_t(descriptor[i + 1]) << 8));
            if (unit == 0)
                break;
            code.append(QChar(unit));
        }
        return code;
    }

    void StartPrices()
    {
        m_publishing = true;
        m_path = qEnvironmentVariable("QUILL_STANDIN_PRICES");
        StartWalk();
        ReadNewLines();
        for (const auto& s : m_subscriptions)
            if (m_prices.contains(ValCodeOf(s.descriptor)))
                QTimer::singleShot(0, Context(), [this, s] { SendPrice(s); });
        if (!m_path.isEmpty() && !m_poll) {
            m_poll = std::make_unique<QTimer>();
            QObject::connect(m_poll.get(), &QTimer::timeout, Context(), [this] { ReadNewLines(); });
            m_poll->start(20);
        }
    }

    // Reads the whole lines appended since the last read and publishes their prices.
    void ReadNewLines()
    {
        if (m_path.isEmpty())
            return;
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        if (file.size() < m_offset) {
            // Rewritten from the start: read it again.
            m_offset = 0;
            m_pending.clear();
        }
        file.seek(m_offset);
        m_pending += file.readAll();
        m_offset = file.pos();
        for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            const QList<QByteArray> words = line.simplified().split(' ');
            bool ok = false;
            const double price = words.size() == 2 ? words[1].toDouble(&ok) : 0.0;
            if (!ok || !std::isfinite(price))
                continue; // not a price line
            const QString code = QString::fromUtf8(words[0]);
            // A line of the file anchors the walk anew.
            if (m_walk)
                m_walk->Anchor(code, price);
            SetPrice(code, price, QString::fromUtf8(words[1]));
        }
    }

    // The price of the instrument of a quote code is now this: the subscribers of the instrument
    // get it, and the account subscriptions its direction.
    void SetPrice(const QString& code, double price, const QString& text)
    {
        const auto before = m_prices.constFind(code);
        const int direction = before == m_prices.constEnd() || before.value() == price ? 0 : (price > before.value() ? 1 : 2);
        if (before == m_prices.constEnd())
            m_order.push_back(code);
        m_prices[code] = price;
        m_texts[code] = text;
        if (direction && m_publishing)
            TellAccountSubscriptions(code.toUtf8(), price, direction);
        if (!m_publishing)
            return;
        for (const auto& s : m_subscriptions)
            if (ValCodeOf(s.descriptor) == code)
                SendPrice(s);
    }

    // The demo's market (QUILL_STANDIN_PRICE_WALK): a step every few seconds.
    void StartWalk()
    {
        const QString value = qEnvironmentVariable("QUILL_STANDIN_PRICE_WALK");
        if (value.isEmpty() || m_walkTimer)
            return;
        const std::optional<quint32> seed = standin::priceWalkSeed(value);
        if (!seed) {
            qWarning("QUILL_STANDIN_PRICE_WALK=\"%s\" is no seed (a whole number): the prices stay as the file gives them",
                     qPrintable(value));
            return;
        }
        if (!m_walk)
            m_walk = std::make_unique<standin::PriceWalk>(*seed);
        m_walkTimer = std::make_unique<QTimer>();
        QObject::connect(m_walkTimer.get(), &QTimer::timeout, Context(), [this] {
            for (const auto& move : m_walk->Step())
                SetPrice(move.code, move.price, move.text);
        });
        m_walkTimer->start(kWalkStepMs);
    }

    // The callbacks of the account subscriptions of that instrument (a callback may end its own
    // subscription: the list is copied first).
    void TellAccountSubscriptions(const QByteArray& symbol, double price, int direction)
    {
        const auto subscriptions = m_accountSubscriptions;
        for (const auto& subscription : subscriptions) {
            dealing::SubscriptionEntry entry;
            std::memset(&entry, 0, sizeof(entry));
            std::memcpy(&entry, subscription.key.data(), subscription.key.size());
            if (QByteArray(entry.name, int(qstrnlen(entry.name, sizeof(entry.name)))) != symbol)
                continue;
            entry.price = price;
            entry.direction = direction;
            subscription.callback(std::any(entry));
        }
    }

    void SendPrice(const Subscription& s)
    {
        // Only a subscription that is still held gets the price.
        bool held = false;
        for (const auto& other : m_subscriptions)
            held = held || (other.identity == s.identity && other.subscriber == s.subscriber);
        const auto it = m_prices.constFind(ValCodeOf(s.descriptor));
        if (!m_publishing || !held || it == m_prices.constEnd())
            return;
        coreCalcDpa quote {};
        quote.value4 = it.value();
        SendBusMessage(s.identity, MSG_QUOTE_CHANGED, s.subscriber, reinterpret_cast<intptr_t>(&quote));
    }

    struct AccountSubscription {
        dealing::SubscriptionKey key;
        std::function<int(const std::any&)> callback;
    };
    std::vector<AccountSubscription> m_accountSubscriptions;
    std::vector<Subscription> m_subscriptions;
    int m_subscribeCount = 0;
    bool m_publishing = false;
    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_pending;
    QHash<QString, double> m_prices;
    // The prices as they are written ("1.3000"), and the quote codes in the order they came.
    QHash<QString, QString> m_texts;
    std::vector<QString> m_order;
    std::unique_ptr<QTimer> m_poll;
    // A few pips a minute: a step of one pip at most every 3 seconds.
    static constexpr int kWalkStepMs = 3000;
    std::unique_ptr<standin::PriceWalk> m_walk;
    std::unique_ptr<QTimer> m_walkTimer;
    std::unique_ptr<QObject> m_context;
};

} // namespace

QUILL_DECLARE_MODULE(StandInQuotesModule)
