// A stand-in for the core on the module's bus: records what the module sends and answers like the
// core does for the messages the module uses. 3189 fires "Quillmar Game Mode" 1002 back, as the
// core's game-mode switch does.
#pragma once

#include "terminal/language/Translator.h"

#include <QCoreApplication>

#include "common_data/CoreMessages.h"
#include "tamveld/module/TamveldMessages.h"
#include "tamveld/server/ServerAddressRecord.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

// Plays the core's side of the module's bus in tests. Handle routes each call by target, keeps
// what it received in the public fields for assertions, and answers the messages the module uses.
// Current holds the instance that Callback forwards to, so only one instance is active at a time.
struct FakeCore {
    using Receive = std::function<int(intptr_t, int, intptr_t, intptr_t)>;

    Receive receive;                       // the module's ReceiveMessage
    intptr_t moduleRef = 0x1234;
    intptr_t coreHandle = 0x1111;
    // The bit above 32 makes a handle that fits only in 64 bits, so it catches any code that cuts
    // a handle to int.
    intptr_t componentHandle = (intptr_t(1) << 32) | 0x4711; // written back by 3000, above 2^32
    intptr_t mainWindowTarget = 0x600;
    intptr_t mainWindowHandle = 0;         // answer of 3502
    intptr_t quotesTarget = 0x700;         // the quotes component, found by 3001 when present
    bool quotesPresent = false;
    std::vector<QByteArray> subscriptions; // the raw 16-byte records of 4006, in order
    // When false, 3189 is only counted, and the module keeps its server until the test sends an
    // "off" event itself.
    bool fireOffOnStop = true;

    std::vector<int> coreIds;              // messages to the core, in order
    QStringList sequence;                  // notable steps, in order
    QStringList textKeys;
    QStringList textContexts;
    CTranslator translator;
    bool translatorInstalled = false;
    QString registeredInterface, registeredProvider, registeredName;
    intptr_t registeredHandleIn = 0;
    QString listenedEvent;
    intptr_t listenerTarget = 0;
    intptr_t listenerValue = 0;
    int listenerMask = 0;
    int stopGameMode = 0;
    QStringList logLines;
    // Left empty, MSG_GET_FOLDER answers 1 for every folder, so the module falls back to the
    // default scrambler key.
    QString instrumentsFolder;             // answer of 3128 for folder 152; empty: not served

    static FakeCore*& Current()
    {
        static FakeCore* current = nullptr;
        return current;
    }
    static int Callback(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        // With no current instance every call answers -1, as for an unknown target.
        return Current() ? Current()->Handle(target, id, first, second) : -1;
    }

    int FireGameMode(int code, const Tamveld::ServerAddressRecord* record, intptr_t module, intptr_t identity)
    {
        FXEvent event {};
        event.identity = identity;
        event.module = module;
        // The event is zero-initialised and strncpy stops one short of the array, so the name
        // always keeps a terminating zero.
        std::strncpy(event.name, Tamveld::GAME_MODE_EVENT, sizeof(event.name) - 1);
        event.code = code;
        // A null record gives size 0 and data 0, which OnEvent refuses for "on" and accepts for
        // "off".
        event.dataSize = record ? static_cast<int32_t>(sizeof(*record)) : 0;
        event.data = reinterpret_cast<intptr_t>(record);
        return receive(identity, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }

    int Handle(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        // The main-window and quotes targets are checked before the core handle, so their calls
        // are not added to coreIds.
        if (target == mainWindowTarget) {
            if (id == MSG_GET_MAIN_WINDOW_HANDLE && first) {
                *reinterpret_cast<intptr_t*>(first) = mainWindowHandle;
                return 0;
            }
            return 0;
        }
        if (quotesPresent && target == quotesTarget) {
            if (id == MSG_SUBSCRIBE_QUOTES && first)
                subscriptions.push_back(QByteArray(reinterpret_cast<const char*>(first), 16));
            return 0;
        }
        // Any other target answers -1, as the core does when the quotes component is missing and
        // the target is 0.
        if (target != coreHandle)
            return -1;
        coreIds.push_back(id);
        switch (id) {
        case MSG_REGISTER_COMPONENT: {
            auto* reg = reinterpret_cast<ComponentRegistration*>(first);
            registeredInterface = QString::fromLatin1(reg->id.interfaceName);
            registeredProvider = QString::fromLatin1(reg->id.provider);
            registeredName = QString::fromLatin1(reg->id.name);
            registeredHandleIn = reg->handle;
            // A component handle is written back only for the expected module reference; any other
            // reference gets 0.
            reg->handle = reg->moduleRef == moduleRef ? componentHandle : 0;
            return 0;
        }
        case MSG_FIND_COMPONENTS: {
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            if (QString::fromLatin1(query->id.name) == QLatin1String(MAIN_WINDOW_NAME) && query->handles) {
                query->handles[0] = mainWindowTarget;
                query->count = 1;
            } else if (quotesPresent && QString::fromLatin1(query->id.name) == QLatin1String(Tamveld::QUOTES_NAME)
                       && query->handles) {
                query->handles[0] = quotesTarget;
                query->count = 1;
            } else {
                // An unknown name, or quotes while quotesPresent is false, gives a count of 0 and
                // leaves the handles untouched.
                query->count = 0;
            }
            return 0;
        }
        case MSG_DEFAULT_TEXTS: {
            auto* record = reinterpret_cast<const Tamveld::DefaultTextRecord*>(first);
            textContexts << QString::fromLatin1(record->context);
            textKeys << QString::fromLatin1(record->key);
            // As the core does: the default becomes the text of the current language.
            translator.AddText(QByteArray(record->context), QByteArray(record->key), QString::fromLatin1(record->text));
            // The translator is installed only once, and only when an application object exists;
            // until then the texts are collected but not used by Qt lookups.
            if (!translatorInstalled && QCoreApplication::instance())
                translatorInstalled = QCoreApplication::installTranslator(&translator);
            return 0;
        }
        case MSG_REGISTER_EVENT_LISTENER: {
            auto* record = reinterpret_cast<EventListenerRecord*>(first);
            listenedEvent = QString::fromLatin1(record->name);
            listenerTarget = record->target;
            listenerValue = record->value;
            listenerMask = record->mask;
            // Writes back a fixed nonzero listener handle.
            record->handle = 0x77;
            return 0;
        }
        case MSG_WRITE_CORE_LOG: {
            auto* record = reinterpret_cast<const CoreLogRecord*>(first);
            logLines << QString::fromLocal8Bit(record->message);
            return 0;
        }
        case MSG_GET_FOLDER: {
            auto* request = reinterpret_cast<FolderRequest*>(first);
            // Only the instruments folder is served, and only when a path was set; any other
            // request answers 1.
            if (!request || request->folderId != Tamveld::FOLDER_INSTRUMENTS || instrumentsFolder.isEmpty())
                return 1;
            // Keeps one unit free for the terminator: with a 260-unit array at most 259 characters
            // are copied, and the memset leaves the rest zero.
            const QString path = instrumentsFolder.left(static_cast<int>(std::size(request->path)) - 1);
            std::memset(request->path, 0, sizeof(request->path));
            std::memcpy(request->path, path.utf16(), static_cast<size_t>(path.size()) * sizeof(char16_t));
            return 0;
        }
        case Tamveld::MSG_STOP_GAME_MODE:
            ++stopGameMode;
            sequence << QStringLiteral("3189");
            if (fireOffOnStop)
                FireGameMode(Tamveld::GAME_MODE_OFF, nullptr, listenerValue, listenerTarget);
            return 0;
        default:
            // Any other core message is recorded in coreIds and answered 1.
            return 1; // folders, formatter and the rest: not served here
        }
    }
};
