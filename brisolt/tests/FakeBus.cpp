/*
 * Stands in for the core that the module talks to. Construction makes a bus current through a
 * file-level pointer, and the static callback given to the module forwards each message to that
 * bus. The bus records every message with a copy of any record it points to, then answers from
 * callables the test sets for the core or the dealing window. Without one, it falls back on
 * built-in answers for registration, lookup, configurations, relays, folders, documents, time
 * offset and languages. ensureApplication builds one offscreen application per process and
 * installs the accessibility state, engine release and XML setup with it.
 */
#include "common_data/settings/XercesInit.h"
#include "FakeBus.h"

#include "brisolt/Brisolt.h"

#include "common_data/CoreDataMessages.h"
#include "common_data/QmlControls/QuickAccessibleState.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// Set to the most recently constructed bus; a bus destroyed later clears it only while it still
// points to that bus.
FakeBus* s_bus = nullptr;

// The application object lives to the end of the process. Its QML engine goes when the tests are
// over, before static data is destroyed: a compilation still running on the engine's loader thread
// (the login form's, started as the module registers its components) is waited for there.
class EngineRelease : public ::testing::Environment {
public:
    void TearDown() override { Gui::ReleaseSharedQmlEngine(); }
};
} // namespace

// The shared GUI code reaches its module through getModuleInstance, which the plug-in defines.
CModule* getModuleInstance()
{
    return Brisolt::Instance();
}

QApplication* ensureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    // The platform and Quick backend are set before the application exists, since they are read
    // when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // QApplication keeps references to argc and argv, so they are statics that outlive it.
    static int argc = 1;
    static char name[] = "brisolt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    // As the program does, before any Quick item.
    Gui::InstallQuickAccessibleState();
    ::testing::AddGlobalTestEnvironment(new EngineRelease);
    // The saved logins and desktop files are XML documents.
    static Common::XercesInit xml;
    return app;
}

FakeBus::FakeBus()
{
    s_bus = this;
}

FakeBus::~FakeBus()
{
    if (s_bus == this)
        s_bus = nullptr;
}

void FakeBus::Attach(Brisolt& module)
{
    m_module = &module;
    // The callback is installed before CreateServices, so any message sent while the services are
    // created is recorded and answered here.
    module.Attach(&FakeBus::Callback, kCore, kModuleRef);
    module.CreateServices(true);
    module.SetCredentialStore(std::make_unique<MemoryCredentialStore>(keyring));
}

std::vector<const SentMessage*> FakeBus::WithId(int id) const
{
    std::vector<const SentMessage*> found;
    for (const SentMessage& message : sent)
        if (message.id == id)
            found.push_back(&message);
    return found;
}

int FakeBus::Callback(intptr_t target, int id, intptr_t first, intptr_t second)
{
    // With no current bus, a message gets -1, the same answer as an unknown component.
    return s_bus ? s_bus->Handle(target, id, first, second) : -1;
}

int FakeBus::Handle(intptr_t target, int id, intptr_t first, intptr_t second)
{
    // The record holds a copy of the bytes the pointer names at send time, so a test can read them
    // after the sender's storage is gone; for events it copies the event's own data and size.
    SentMessage message {target, id, first, second, {}};
    if (id == MSG_ADD_DEFAULT_TEXT && first)
        message.record = QByteArray(reinterpret_cast<const char*>(first), sizeof(DefaultTextRecord));
    if (id == MSG_FIRE_EVENT && second) {
        auto* event = reinterpret_cast<const FXEvent*>(second);
        if (event->data && event->dataSize > 0)
            message.record = QByteArray(reinterpret_cast<const char*>(event->data), event->dataSize);
    }
    if (id == MSG_SEND_TO_ALL_MODULES && first)
        message.record = QByteArray(reinterpret_cast<const char*>(first), sizeof(RelayRecord));
    if (id == MSG_REGISTER_EVENT_LISTENER && first)
        message.record = QByteArray(reinterpret_cast<const char*>(first), sizeof(EventListenerRecord));
    if (id == MSG_SEND_TO_ALL_COMPONENTS && first)
        message.record = QByteArray(reinterpret_cast<const char*>(first), sizeof(RelayRecord));
    sent.push_back(message);
    // Dealing-window messages with no callable answer 0, other non-core targets go to others or
    // -1, and a core callable for the id overrides the built-in cases.
    if (target == kDealing) {
        auto it = dealing.find(id);
        return it == dealing.end() ? 0 : it->second(first, second);
    }
    if (target != kCore)
        return others ? others(target, id, first, second) : -1;
    if (auto answer = core.find(id); answer != core.end())
        return answer->second(first, second);
    switch (id) {
    case MSG_REGISTER_COMPONENT: {
        auto* record = reinterpret_cast<ComponentRegistration*>(first);
        record->handle = kIdentity;
        return 0;
    }
    case MSG_FIND_COMPONENTS: {
        auto* query = reinterpret_cast<ComponentQuery*>(first);
        const bool isDealing = std::strcmp(query->id.name, "ModernDealingQuillmar") == 0;
        const auto component = components.find(query->id.name);
        // Only one handle is written and only into a caller-supplied array; the dealing window is
        // found only when dealingFound is set, otherwise the count is 0.
        if (isDealing && dealingFound && query->handles) {
            query->handles[0] = kDealing;
            query->count = 1;
        } else if (component != components.end() && query->handles) {
            query->handles[0] = component->second;
            query->count = 1;
        } else {
            query->count = 0;
        }
        return 0;
    }
    case MSG_GET_CONFIG_COUNT:
        reinterpret_cast<ConfigCountRecord*>(first)->count = int32_t(configurations.size());
        return 0;
    case MSG_GET_CONFIGS: {
        auto* request = reinterpret_cast<ConfigListRequest*>(first);
        const int32_t capacity = request->count;
        // Clamped to the caller's capacity: with a capacity of 2 and 5 configurations, 2 entries
        // are copied and count becomes 2.
        const int count = std::min<int>(capacity, int(configurations.size()));
        for (int i = 0; i < count; ++i)
            request->entries[i] = configurations[size_t(i)];
        request->count = count;
        return 0;
    }
    case MSG_SEND_TO_ALL_MODULES: {
        auto* relay = reinterpret_cast<const RelayRecord*>(first);
        // Only ids listed in relayedToModule reach the module, with a target of 0.
        if (relay && m_module && std::find(relayedToModule.begin(), relayedToModule.end(), relay->id) != relayedToModule.end())
            m_module->ReceiveMessage(0, relay->id, relay->first, relay->second);
        return 0;
    }
    case MSG_SEND_TO_ALL_COMPONENTS: {
        auto* relay = reinterpret_cast<const RelayRecord*>(first);
        // The can-close query is answered by writing canClose into the int the relay's first value
        // points to.
        if (relay && relay->id == MSG_QUERY_CAN_CLOSE && relay->first)
            *reinterpret_cast<int32_t*>(relay->first) = canClose;
        return 0;
    }
    case MSG_GET_FOLDER: {
        auto* request = reinterpret_cast<FolderRequest*>(first);
        auto found = folders.find(request->folderId);
        // An unknown folder answers 1 and leaves the path untouched.
        if (found == folders.end())
            return 1;
        copyQStringToUtf16Bounded(request->path, std::size(request->path), found->second);
        return 0;
    }
    case MSG_OPEN_XML_DOCUMENT: {
        auto* request = reinterpret_cast<XmlOpenRequest*>(first);
        openedDocuments.push_back(QString::fromUtf16(request->path));
        return 0;
    }
    case MSG_GET_SERVER_TIME_OFFSET:
        *reinterpret_cast<int32_t*>(first) = utcOffset;
        return 0;
    case MSG_GET_LANGUAGE_COUNT:
        // No language named gives 0 languages, otherwise 2.
        reinterpret_cast<LanguageCountRecord*>(first)->count = language.isEmpty() ? 0 : 2;
        return 0;
    case MSG_GET_LANGUAGES: {
        // "English", then the current language; English is current when the test names it.
        auto* request = reinterpret_cast<LanguageListRequest*>(first);
        const QByteArray names[2] = {"English", language.toLocal8Bit()};
        const int count = std::min<int>(request->count, 2);
        for (int i = 0; i < count; ++i) {
            LanguageRecord& record = request->records[i];
            record = LanguageRecord {};
            copyCString(record.name, sizeof(record.name), names[i].constData());
            // With language "French", entry 0 gives (true == false) so 0 and entry 1 gives (false
            // == false) so 1; with "English", entry 0 is current and its duplicate is not.
            record.current = (i == 0) == (language == QLatin1String("English")) ? 1 : 0;
        }
        request->count = count;
        return 0;
    }
    default:
        return 0;
    }
}
