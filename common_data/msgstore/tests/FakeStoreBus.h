// A bus for the message-store clients: the core (component lookup, folders, named events) and a
// fake message store that answers the read requests from a small table of messages. Every send
// is logged with a copy of its record's bytes taken during the call, so tests check layouts at
// raw offsets.
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/Module.h"
#include "common_data/SharedHelpers.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fake {

// The fake answers only these two handles. Any other nonzero target is logged and gets result 0.
constexpr intptr_t CORE = 0x100;
constexpr intptr_t STORE = 0x700;
// This handle is handed out for every MSG_GET_EVENT_HANDLE and stamped on events built by
// eventFor.
constexpr intptr_t EVENT_HANDLE = 0x4242;
constexpr intptr_t IDENTITY = (intptr_t(3) << 32) | 0x99; // above 2^32: no field may cut it
constexpr intptr_t OTHER_IDENTITY = 0x77;

// A message in stored form. Its byte arrays go into the fixed record fields as they are, cut to
// the field size.
struct StoredMessage {
    QByteArray title;
    QByteArray preview;
    QByteArray body; // bytes as stored, terminator included when the store keeps one
    int32_t state = 0;
    int64_t time = 0;
    int32_t iconType = 2;
    int32_t kind = 0;
};

// One logged call. The record and the text are copied while the call runs, because the caller's
// buffers may be gone once it returns.
struct Sent {
    intptr_t target;
    int id;
    intptr_t first;
    intptr_t second;
    QByteArray record; // bytes of the record during the call (size by message)
    QByteArray text;   // 7510: the UTF-16 text bytes the request points to
    int32_t bodyBuffer = -1; // 7502: length the reader announced for its buffer
    std::vector<int32_t> ids; // 7506, 7507: the ids of the batch
};

// Reads a T at a byte offset. An offset out of range gives a zero T, so a short record fails its
// comparison instead of being read beyond its end.
template <class T>
T at(const QByteArray& bytes, size_t offset)
{
    T value {};
    if (offset + sizeof value <= size_t(bytes.size()))
        std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// Gives how many bytes the first argument points to for each message. Unknown ids and null
// pointers give an empty copy.
inline QByteArray recordBytes(int id, intptr_t first)
{
    size_t size = 0;
    switch (id) {
    case MSG_STORE_READ_MESSAGE: size = sizeof(MsgStoreMessage); break;
    case MSG_STORE_READ_MESSAGES:
    case MSG_STORE_READ_ALL:
    case MSG_STORE_CHANGE_STATE:
    case MSG_STORE_DELETE: size = sizeof(MessageBatch); break;
    case MSG_TIP_CREATE: size = sizeof(TipRequest); break;
    case MSG_MESSAGE_POPUP: size = sizeof(MessagePopupRequest); break;
    case MSG_MESSAGE_LIST_OPEN: size = sizeof(intptr_t); break;
    case MSG_MESSAGE_OFFER: size = sizeof(MessageOffer); break;
    case MSG_REGISTER_EVENT_LISTENER: size = sizeof(EventListenerRecord); break;
    // Fired events are kept in fired and firedData instead, which also copy the payload the event
    // points to.
    case MSG_FIRE_EVENT: size = 0; break;
    default: break;
    }
    if (!first || !size)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(first), qsizetype(size));
}

struct Bus {
    std::vector<Sent> sent;
    std::map<int, StoredMessage> messages;
    bool storePresent = true;
    bool accountOpen = true;
    int32_t unreadable = 0;    // counted by 7505 but read by no request (filed under "common")
    int32_t storeAnswer = 0;   // what the store writes into the answer slot of 7510/7515/7518/7521
    int offerResult = 0;       // result of 7522
    int fireResult = 0;        // result of 3113
    int registerResult = 0;    // result of 3110
    int changeResult = 0;      // result of 7506 and 7507
    QString folder161;         // answered to 3128 for 161; empty: refused
    std::vector<FXEvent> fired;
    std::vector<QByteArray> firedData; // the payload bytes of each fired event during the call

    // The static Callback has no object, so it reaches the bus through this function-local
    // pointer. A test must set it before any send.
    static Bus*& Current()
    {
        static Bus* bus = nullptr;
        return bus;
    }
    static int Callback(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        return Current()->Handle(target, id, first, second);
    }

    std::vector<Sent> SentWith(int id) const
    {
        std::vector<Sent> result;
        for (const Sent& s : sent)
            if (s.id == id)
                result.push_back(s);
        return result;
    }

    // Builds the header in a fresh record and copies only the bytes before body, so the reader's
    // own body pointer survives. A title or preview longer than its field is cut with no
    // terminator.
    void FillHeader(MsgStoreMessage& record, int id, const StoredMessage& m)
    {
        MsgStoreMessage filled;
        filled.id = id;
        filled.kind = m.kind;
        filled.iconType = m.iconType;
        filled.state = m.state;
        filled.time = m.time;
        std::memcpy(filled.title, m.title.constData(), std::min<size_t>(m.title.size(), sizeof filled.title));
        std::memcpy(filled.preview, m.preview.constData(), std::min<size_t>(m.preview.size(), sizeof filled.preview));
        filled.bodyLength = int32_t(m.body.size());
        // The store copies every byte before the body pointer.
        std::memcpy(static_cast<void*>(&record), &filled, offsetof(MsgStoreMessage, body));
    }

    int HandleStore(Sent& s)
    {
        switch (s.id) {
        // Writes the count through second and answers 1 when second is null. For example, two
        // messages plus an unreadable count of 1 give 3.
        case MSG_STORE_GET_COUNT:
            if (!s.second)
                return 1;
            *reinterpret_cast<int32_t*>(s.second) = int32_t(messages.size()) + unreadable;
            return 0;
        // Fills records in ascending id order, which is std::map order, and stops at the batch
        // count even when more messages exist.
        case MSG_STORE_READ_ALL: {
            auto* batch = reinterpret_cast<MessageBatch*>(s.first);
            auto* records = reinterpret_cast<MsgStoreMessage*>(batch->items);
            int i = 0;
            for (const auto& [id, m] : messages) {
                if (i >= batch->count)
                    break;
                FillHeader(records[i++], id, m);
            }
            return 0;
        }
        // Each record asks by its own id. An unknown id leaves that record untouched, and the call
        // still answers 0.
        case MSG_STORE_READ_MESSAGES: {
            auto* batch = reinterpret_cast<MessageBatch*>(s.first);
            auto* records = reinterpret_cast<MsgStoreMessage*>(batch->items);
            for (int i = 0; i < batch->count; ++i) {
                auto it = messages.find(records[i].id);
                if (it != messages.end())
                    FillHeader(records[i], it->first, it->second);
            }
            return 0;
        }
        case MSG_STORE_READ_MESSAGE: {
            auto* record = reinterpret_cast<MsgStoreMessage*>(s.first);
            auto it = messages.find(record->id);
            if (it == messages.end())
                return 1;
            // Logged so a test can see the buffer length the reader announced.
            s.bodyBuffer = record->bodyLength;
            // The body is copied only when the requested part reaches the body and a buffer is
            // given, and at most the shorter of the two lengths is copied: a 3-byte buffer for an
            // 8-byte body gets 3 bytes.
            if (s.second >= MESSAGE_PART_BODY && record->body)
                std::memcpy(reinterpret_cast<char*>(record->body), it->second.body.constData(),
                            std::min<size_t>(size_t(record->bodyLength), size_t(it->second.body.size())));
            return 0;
        }
        case MSG_TIP_CREATE:
        case MSG_TIP_GET_COUNT:
        case MSG_MESSAGE_POPUP:
        case MSG_MESSAGE_LIST_OPEN:
            // A closed account refuses these four messages with 1 and writes nothing.
            if (!accountOpen)
                return 1;
            if (s.second)
                *reinterpret_cast<int32_t*>(s.second) = storeAnswer;
            return 0;
        case MSG_MESSAGE_OFFER: return accountOpen ? offerResult : 1;
        case MSG_STORE_CHANGE_STATE:
        case MSG_STORE_DELETE: {
            const auto* batch = reinterpret_cast<const MessageBatch*>(s.first);
            // Here the batch items are read as int32 ids, whereas the read requests treat them as
            // full records.
            if (batch && batch->items)
                s.ids.assign(reinterpret_cast<const int32_t*>(batch->items),
                             reinterpret_cast<const int32_t*>(batch->items) + batch->count);
            return changeResult;
        }
        default: return 0;
        }
    }

    int Handle(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        if (target == CORE && id == MSG_FIND_COMPONENTS) {
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            const QString name = fieldText(query->id.name, sizeof query->id.name);
            const QString face = fieldText(query->id.interfaceName, sizeof query->id.interfaceName);
            const QString provider = fieldText(query->id.provider, sizeof query->id.provider);
            // Only these exact name, interface and provider strings find the store. Any other
            // query answers 0 with a count of 0, so the client sees no store.
            if (storePresent && name == QLatin1String("MessageStore") &&
                face == QLatin1String("MessageStoreComponent") && provider == QLatin1String("QUILLMAR")) {
                query->handles[0] = STORE;
                query->count = 1;
            } else {
                query->count = 0;
            }
            return 0;
        }
        // Component queries and folder lookups return before logging, so sent never holds them.
        if (target == CORE && id == MSG_GET_FOLDER) {
            auto* request = reinterpret_cast<FolderRequest*>(first);
            // Only folder 161 is known, and only while folder161 is non-empty.
            if (request->folderId != 161 || folder161.isEmpty())
                return 1;
            copyQStringToUtf16Bounded(request->path, std::size(request->path), folder161);
            return 0;
        }
        // Target 0 stands for a store that was never found. The call fails with -1 and is not
        // logged.
        if (target == 0)
            return -1;
        // The record is copied before HandleStore writes into it, so it shows the request as the
        // client sent it.
        Sent s {target, id, first, second, recordBytes(id, first), {}, -1, {}};
        if (id == MSG_TIP_CREATE && first) {
            const auto* request = reinterpret_cast<const TipRequest*>(first);
            // textLength counts UTF-16 units of two bytes each, terminator included.
            if (request->text && request->textLength > 0)
                s.text = QByteArray(reinterpret_cast<const char*>(request->text),
                                    qsizetype(request->textLength) * 2);
        }
        int result = 0;
        if (target == CORE) {
            if (id == MSG_GET_EVENT_HANDLE) {
                reinterpret_cast<EventHandleRecord*>(first)->handle = EVENT_HANDLE;
            } else if (id == MSG_FIRE_EVENT) {
                const auto* event = reinterpret_cast<const FXEvent*>(second);
                // The event and its payload are copied because the caller's buffers may be gone
                // once the call returns.
                fired.push_back(*event);
                firedData.push_back(event->data && event->dataSize > 0
                                        ? QByteArray(reinterpret_cast<const char*>(event->data), event->dataSize)
                                        : QByteArray());
                result = fireResult;
            } else if (id == MSG_REGISTER_EVENT_LISTENER) {
                result = registerResult;
            }
        } else if (target == STORE) {
            result = HandleStore(s);
        }
        // The call is logged after handling, so fields set by HandleStore, such as bodyBuffer and
        // ids, are kept.
        sent.push_back(s);
        return result;
    }
};

// The smallest concrete module: it has a name, creates no services and answers every message with
// 0.
class Module : public CModule {
public:
    void FillModuleInfo() override { SetModuleName(QStringLiteral("ClientModule")); }
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};

// An event record as the core delivers it to the module.
inline FXEvent eventFor(const CModule& module, int code, const void* data = nullptr, int size = 0)
{
    // The event is shaped as the core delivers it, with the module's identity, its address and the
    // bus's event handle. The data is not copied, so it must outlive the event.
    FXEvent event {};
    event.identity = module.GetIdentity();
    event.module = reinterpret_cast<intptr_t>(&module);
    event.eventHandle = EVENT_HANDLE;
    event.code = code;
    event.dataSize = size;
    event.data = reinterpret_cast<intptr_t>(data);
    return event;
}

inline int runTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets built by the code under test need a QApplication alive while the tests run.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace fake
