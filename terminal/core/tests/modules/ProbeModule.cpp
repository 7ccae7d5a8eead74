// The probe module: level properties (service 0), module properties (service 1) and an
// instruments storage (service 7), driven and read through ProbeModule.h.
#include "ProbeModule.h"

#include "common_data/Instruments.h"
#include "common_data/Levels/Levels.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QString>

#include <sstream>

namespace {

// Level properties: group 1, id <level> holds true; module properties: one of every type.
class ProbeProvider : public levels::BaseEventPropertyProvider {
};

// Each level's provider holds true at group 1, with the level number as id. The module provider
// holds the defaults that SetTestProperties overwrites.
class ProbeFactory : public levels::BasePropertyProviderFactory {
public:
    levels::BasePropertyProvider* CreateLevelProvider(int level) override
    {
        if (level == 5)
            return nullptr; // a level without provider
        auto* provider = new ProbeProvider;
        // For level 3 this stores true at group 1, id 3.
        provider->Container().SetBool(1, level, true);
        return provider;
    }
    levels::BasePropertyProvider* CreateModuleProvider() override
    {
        auto* provider = new ProbeProvider;
        // The keys and types here match those in SetTestProperties: group 1 holds ids 1 to 3 as
        // int, double and bool, and group 2 holds ids 1 and 2 as QString and std::string.
        provider->Container().AddValue<int>(1, 1, 7);
        provider->Container().AddValue<double>(1, 2, 0.5);
        provider->Container().AddValue<bool>(1, 3, false);
        provider->Container().AddValue<QString>(2, 1, QStringLiteral("default"));
        provider->Container().AddValue<std::string>(2, 2, std::string("std default"));
        return provider;
    }
};

std::string describe(const std::any& value)
{
    std::ostringstream out;
    // Checks the types in order: int, double, bool, QString, std::string. An empty value or any
    // other type prints "<empty>". A double goes through the stream's default format, so 0.1
    // prints as "0.1".
    if (auto* v = std::any_cast<int>(&value))
        out << *v;
    else if (auto* v = std::any_cast<double>(&value))
        out << *v;
    else if (auto* v = std::any_cast<bool>(&value))
        out << (*v ? "true" : "false");
    else if (auto* v = std::any_cast<QString>(&value))
        out << v->toStdString();
    else if (auto* v = std::any_cast<std::string>(&value))
        out << *v;
    else
        out << "<empty>";
    return out.str();
}

class ProbeModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("Probe"));
        SetInfo("Test.Probe", "Probe module of the tests", 2, 5, 5, 1);
    }

    void CreateServices(bool first) override
    {
        // The levels manager and the storage are made on the first call only. A new property
        // manager is registered on every call, and it shares m_factory.
        if (first) {
            auto levelsManager = std::make_shared<levels::LevelsManager>(m_factory, 1);
            QObject::connect(levelsManager.get(), &levels::LevelsManager::LevelChanged, [this](int from, int to) {
                Note("LevelChanged " + std::to_string(from) + " " + std::to_string(to));
            });
            RegisterService(SERVICE_LEVELS, levelsManager);
            MakeStorage();
        }
        RegisterService(SERVICE_PROPERTIES, std::make_shared<levels::PropertyManager>(*this, m_factory));
    }

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        // The storage sees every message first; its answer is used only for the quotes.
        auto storage = Common::getInstrumentsStorageProvider(*this);
        // With no storage registered the result is 1, which is what MSG_QUOTE_CHANGED then
        // answers. Every id passes through the storage before the switch, including the probe's
        // own control ids.
        const int storageResult = storage ? storage->HandleMessage(id, first, second) : 1;
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            // Registers the component that tests address the PROBE_* control messages to.
            RegisterComponent(PROBE_INTERFACE, QUILLMAR_PROVIDER, PROBE_NAME);
            return 0;
        case MSG_LEVEL_CHANGED:
            Note("dispatch 3571");
            return 0;
        case MSG_QUOTE_CHANGED:
            return storageResult;
        case PROBE_SET_JOURNAL:
            // Keeps the caller's vector pointer as given; the vector must stay alive for as long
            // as the probe notes into it.
            m_journal = reinterpret_cast<std::vector<std::string>*>(first);
            return 0;
        case PROBE_LIST_INSTRUMENTS:
            return ListInstruments(reinterpret_cast<std::vector<std::string>*>(first));
        case PROBE_SET_PROPERTIES:
            SetTestProperties();
            return 0;
        case PROBE_LIST_PROPERTIES:
            return ListProperties(reinterpret_cast<std::vector<std::string>*>(first));
        case PROBE_TRANSFER_PROPERTIES:
            // The probe follows no login: its account is the one the dealing stand-in names.
            return levels::transferModuleProperties(*this, false, first != 0, IdsModuleWrapper(*this).GetAccountNames().value(0)) ? 1 : 0;
        case PROBE_SUBSCRIBE:
            if (storage)
                storage->Subscribe();
            return 0;
        case PROBE_DROP_STORAGE:
            UnregisterService(SERVICE_INSTRUMENTS);
            return 0;
        default:
            return 0;
        }
    }

private:
    void Note(const std::string& line)
    {
        // Until PROBE_SET_JOURNAL arrives, notes are dropped.
        if (m_journal)
            m_journal->push_back(line);
    }

    void MakeStorage()
    {
        // Added instruments are noted as "added <position>:<name>...", for example "added 0:A
        // 2:B". Each added instrument also gets its QuoteChanged connected to a note "quote <name>
        // <value4> <direction as int>". Removals are noted with their count, and changes as
        // "changed <name> 1" or "changed <name> 0" by enabled state.
        auto storage = std::make_shared<Common::InstrumentsStorage>(
            *this,
            [this](const std::vector<std::pair<int, Common::InstrumentPtr>>& added) {
                std::string line = "added";
                for (const auto& [position, instrument] : added) {
                    line += " " + std::to_string(position) + ":" + instrument->GetName().toStdString();
                    QObject::connect(instrument.get(), &Common::CommonInstrument::QuoteChanged,
                                     [this, name = instrument->GetName().toStdString()](coreCalcDpa quote, Common::CommonInstrument::QuoteDirection direction) {
                                         std::ostringstream out;
                                         out << "quote " << name << " " << quote.value4 << " " << int(direction);
                                         Note(out.str());
                                     });
                }
                Note(line);
            },
            [this](const std::vector<Common::InstrumentPtr>& removed) { Note("removed " + std::to_string(removed.size())); },
            [this](const Common::InstrumentPtr& changed) {
                Note("changed " + changed->GetName().toStdString() + " " + (changed->IsEnabled() ? "1" : "0"));
            });
        RegisterService(SERVICE_INSTRUMENTS, storage);
    }

    int ListInstruments(std::vector<std::string>* out)
    {
        auto storage = Common::getInstrumentsStorageProvider(*this);
        // Answers 1 without an output vector or a storage. Otherwise it writes one line per stored
        // instrument in the storage's order, for example "A id=5 quoted=1 price=1.25".
        if (!out || !storage)
            return 1;
        for (const auto& instrument : storage->Instruments()) {
            std::ostringstream line;
            line << instrument->GetName().toStdString() << " id=" << instrument->GetId()
                 << " quoted=" << (instrument->HasQuote() ? 1 : 0) << " price=" << instrument->GetQuote().value4;
            out->push_back(line.str());
        }
        return 0;
    }

    void SetTestProperties()
    {
        auto manager = GetPropertyManager();
        // Without a property manager nothing is stored.
        if (!manager)
            return;
        // Each value keeps the type of the default at the same key. The QString carries non-ASCII
        // letters, markup characters and quotes.
        manager->SetProperty(levels::Property(1, 1, std::any(-42)));
        manager->SetProperty(levels::Property(1, 2, std::any(0.1)));
        manager->SetProperty(levels::Property(1, 3, std::any(true)));
        manager->SetProperty(levels::Property(2, 1, std::any(QStringLiteral("Grüße <&> \"x\""))));
        manager->SetProperty(levels::Property(2, 2, std::any(std::string("std text"))));
    }

    int ListProperties(std::vector<std::string>* out)
    {
        auto manager = GetPropertyManager();
        // Answers 1 when the vector, the manager or its module properties are missing. After
        // PROBE_SET_PROPERTIES the first line reads "1 1 <int's type name> -42".
        if (!out || !manager || !manager->GetModuleProperties())
            return 1;
        for (const auto& [key, property] : manager->GetModuleProperties()->Properties())
            out->push_back(std::to_string(key.first) + " " + std::to_string(key.second) + " "
                           + levels::propertyTypeName(property.Value()).toStdString() + " " + describe(property.Value()));
        return 0;
    }

    // Shared by the levels manager and every property manager CreateServices makes.
    std::shared_ptr<ProbeFactory> m_factory = std::make_shared<ProbeFactory>();
    std::vector<std::string>* m_journal = nullptr;
};

} // namespace

QUILL_DECLARE_MODULE(ProbeModule)
