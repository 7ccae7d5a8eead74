// Stand-in of a module that offers broker messages ("STANDIN", "QUILLMAR", "MessageOffers"), for
// trial runs while no control of the main window offers one yet. When an account is set
// ("DealingEvent" 16002) it offers the messages of QUILL_STANDIN_OFFER to the message store
// (7522, both skip flags 0) from the event loop, as a highlighted tool's first press would.
//
// Environment:
//   QUILL_STANDIN_OFFER  "<kind>:<id>" pairs separated by ",", e.g. "4:151"; nothing without it
#include "common_data/Instruments.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/RunLater.h"
#include "common_data/WrapperMessages.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace {

constexpr int kAccountSet = 16002;

class StandInOffersModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInOffers"));
        SetInfo("Stand-in.Offers", "Stand-in that offers broker messages at login (trial runs)", 2, 5, 5, 1);
    }
    void CreateServices(bool) override {}

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        CModule::OnStart(first, second);
        if (!Offers().empty())
            CCoreModuleWrapper(*this).RegisterEventReceiver(DEALING_EVENT_NAME, GetRegistrationId());
        return 0;
    }

    int ProcessMessage(intptr_t, int id, FX_WPARAM, FX_LPARAM) override
    {
        if (id == MSG_REGISTER_COMPONENTS)
            RegisterComponent("STANDIN", QUILLMAR_PROVIDER, "MessageOffers");
        return 0;
    }

    int OnEvent(const FXEvent* event) override
    {
        if (!event || event->module != reinterpret_cast<intptr_t>(this) || event->code != kAccountSet)
            return 0;
        // After the store has taken the account.
        Common::runLater(&m_context, 0, [this] { OfferAll(); });
        return 0;
    }

private:
    static std::vector<std::pair<int, int>> Offers()
    {
        std::vector<std::pair<int, int>> offers;
        for (const QString& pair : qEnvironmentVariable("QUILL_STANDIN_OFFER").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool kindOk = false;
            bool idOk = false;
            const int kind = pair.section(QLatin1Char(':'), 0, 0).trimmed().toInt(&kindOk);
            const int id = pair.section(QLatin1Char(':'), 1, 1).trimmed().toInt(&idOk);
            if (kindOk && idOk)
                offers.emplace_back(kind, id);
        }
        return offers;
    }

    void OfferAll()
    {
        const intptr_t store = CCoreModuleWrapper(*this).FindModule(Msg::STORE_INTERFACE, Msg::STORE_PROVIDER, Msg::STORE_NAME);
        if (!store)
            return;
        for (const auto& [kind, id] : Offers()) {
            MessageOffer offer {};
            offer.kind = kind;
            offer.id = id;
            SendBusMessage(store, MSG_MESSAGE_OFFER, reinterpret_cast<intptr_t>(&offer), 0);
        }
    }

    QObject m_context;
};

} // namespace

QUILL_DECLARE_MODULE(StandInOffersModule)
