/*
 * Talks to the message store module over the module bus: it finds the store's handle, reads
 * message headers and bodies into view models, deletes messages, changes their read state and
 * posts new messages as events. LoadMessages and OnMessageEvent both pre-mark record arrays as
 * NOT_FILLED and request headers only; FillViewModel then fetches each body separately into a
 * temporary buffer. OnMessageEvent turns store notices into messageAdded or messageStatusChanged
 * signals. Each successful change and each accepted notice emits unreadMessagesCountChanged.
 * MessageWindowClient forwards popup requests to the store and re-emits window events as signals.
 */
#include "common_data/msgstore/MessageStorageClient.h"

#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/Utf8Field.h"

#include <QDateTime>

#include <cstddef>
#include <cstring>
#include <vector>

namespace Msg {

namespace {

// Bodies above this size are not fetched: a damaged length must not allocate without bound.
constexpr int32_t MAX_BODY_BYTES = 64 * 1024 * 1024;
// A notice naming more messages than this is damaged.
constexpr int32_t MAX_NOTICE_COUNT = 100000;

} // namespace

QString utf8FieldText(const char* field, size_t size)
{
    if (!field)
        return QString();
    // strnlen stops at the first zero or after size bytes, so a field without a terminator still
    // ends within its buffer.
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

MessageStorageClient::MessageStorageClient(CModule* module, QObject* parent) : QObject(parent), m_module(module) {}

bool MessageStorageClient::RegisterEvents()
{
    MessageStoreLink link(m_module);
    return link.RegisterEventReceiver(EVENT_MESSAGE_STATE);
}

intptr_t MessageStorageClient::StoreHandle()
{
    // The lookup repeats while the handle is 0, so a failed lookup is retried on the next call.
    if (m_storeHandle == 0 && m_module)
        m_storeHandle = m_module->FindModule(QString::fromLatin1(STORE_INTERFACE), QString::fromLatin1(STORE_NAME),
                                             QString::fromLatin1(STORE_PROVIDER));
    return m_storeHandle;
}

void MessageStorageClient::FillViewModel(MsgStoreMessage& record, MessageViewModel& model)
{
    QString body;
    // A body length of 0, a negative length or one above 64 MiB is not fetched, and the model gets
    // an empty body.
    if (record.bodyLength >= 1 && record.bodyLength <= MAX_BODY_BYTES) {
        std::vector<char> buffer(size_t(record.bodyLength), 0);
        // The length is taken before the call, so decoding stays within the buffer's size whatever
        // the call leaves in the record.
        const int32_t length = record.bodyLength;
        record.body = reinterpret_cast<intptr_t>(buffer.data());
        m_module->SendBusMessage(StoreHandle(), MSG_STORE_READ_MESSAGE, reinterpret_cast<intptr_t>(&record),
                                 MESSAGE_PART_BODY);
        body = utf8FieldText(buffer.data(), size_t(length));
        // The record stops pointing at the local buffer before that buffer is freed at the end of
        // the block.
        record.body = 0;
    }
    model.SetID(record.id);
    model.SetHeader(utf8FieldText(record.title, sizeof(record.title)));
    model.SetBody(body);
    model.SetPreview(utf8FieldText(record.preview, sizeof(record.preview)));
    // The store keeps seconds since the epoch, read here as UTC.
    model.SetTime(QDateTime::fromSecsSinceEpoch(record.time, Qt::UTC));
    model.SetIconType(record.iconType);
    model.SetNumber(record.kind);
    // Any nonzero state reads as read; MakeRecord writes 1 for a read message.
    model.SetRead(record.state != 0);
}

bool MessageStorageClient::DeleteMessage(const MessageViewModel& message)
{
    if (!m_module)
        return false;
    int32_t id = message.GetID();
    MessageBatch batch {reinterpret_cast<intptr_t>(&id), 1};
    // A nonzero answer from the store counts as failure, and then no signal is emitted.
    if (m_module->SendBusMessage(StoreHandle(), MSG_STORE_DELETE, reinterpret_cast<intptr_t>(&batch), 0) != 0)
        return false;
    emit unreadMessagesCountChanged();
    return true;
}

bool MessageStorageClient::SetRead(const MessageViewModel& message, bool read)
{
    // When the state already matches, the method returns true without a bus call.
    if (message.IsRead() == read)
        return true;
    if (!m_module)
        return false;
    int32_t id = message.GetID();
    MessageBatch batch {reinterpret_cast<intptr_t>(&id), 1};
    // The last argument is 1 to mark the message read and 0 to mark it unread.
    if (m_module->SendBusMessage(StoreHandle(), MSG_STORE_CHANGE_STATE, reinterpret_cast<intptr_t>(&batch), read ? 1 : 0)
        != 0)
        return false;
    emit unreadMessagesCountChanged();
    return true;
}

MsgStoreMessage MessageStorageClient::MakeRecord(const MessageViewModel& message, QByteArray& body)
{
    MsgStoreMessage record;
    record.time = QDateTime::currentSecsSinceEpoch();
    record.iconType = message.GetIconType();
    record.kind = message.GetNumber();
    record.state = message.IsRead() ? 1 : 0;
    Common::copyUtf8Field(record.title, sizeof(record.title), message.GetHeader());
    Common::copyUtf8Field(record.preview, sizeof(record.preview), message.GetPreview());
    // The body is UTF-8 with a zero appended, and bodyLength counts that zero: "Hi" gives 3.
    // record.body points into the caller's QByteArray, which must outlive every use of the record.
    body = message.GetBody().toUtf8();
    body.append('\0');
    record.body = reinterpret_cast<intptr_t>(body.constData());
    record.bodyLength = int32_t(body.size());
    return record;
}

bool MessageStorageClient::AddMessage(const MessageViewModel& message)
{
    if (!m_module)
        return false;
    QByteArray body;
    MsgStoreMessage record = MakeRecord(message, body);
    CCoreModuleWrapper core(*m_module);
    const intptr_t handle = core.GetEventHandle(EVENT_NEW_MESSAGE);
    FXEvent event {};
    event.identity = m_module->GetIdentity();
    event.module = reinterpret_cast<intptr_t>(m_module);
    event.eventHandle = handle;
    // Copying at most size-1 characters keeps the last byte at the zero from the {} initializer.
    std::strncpy(event.name, EVENT_NEW_MESSAGE, sizeof(event.name) - 1);
    event.code = 3012;
    event.dataSize = int32_t(sizeof(record));
    event.data = reinterpret_cast<intptr_t>(&record);
    // With a 0 handle the method returns false, and FireEvent is not called.
    return handle != 0 && core.FireEvent(handle, &event);
}

std::shared_ptr<MessageListViewModel> MessageStorageClient::LoadMessages()
{
    auto list = std::make_shared<MessageListViewModel>();
    if (!m_module)
        return list;
    int32_t count = 0;
    // The store writes the count through the pointer in the last argument.
    m_module->SendBusMessage(StoreHandle(), MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
    // A count that is 0, negative or above 100000 gives an empty list.
    if (count <= 0 || count > MAX_NOTICE_COUNT)
        return list;
    // The count takes in messages the account cannot read (those filed under "common"): the
    // slots the store leaves unfilled are no messages.
    std::vector<MsgStoreMessage> records(static_cast<size_t>(count));
    for (MsgStoreMessage& record : records)
        record.bodyLength = NOT_FILLED;
    MessageBatch batch {reinterpret_cast<intptr_t>(records.data()), count};
    m_module->SendBusMessage(StoreHandle(), MSG_STORE_READ_ALL, reinterpret_cast<intptr_t>(&batch),
                             MESSAGE_PART_HEADER);
    for (MsgStoreMessage& record : records) {
        if (record.bodyLength == NOT_FILLED)
            continue;
        // Each model is parented to this client.
        MessageViewModel model(this);
        FillViewModel(record, model);
        list->AddMessage(model);
    }
    return list;
}

std::shared_ptr<MessageListViewModel> MessageStorageClient::LoadMessages(const QString&)
{
    return LoadMessages();
}

int MessageStorageClient::GetUnreadCount()
{
    return LoadMessages()->GetUnreadCount();
}

int MessageStorageClient::GetUnreadCount(const QString&)
{
    return GetUnreadCount();
}

void MessageStorageClient::OnMessageEvent(const FXEvent* event)
{
    if (!isEventForModule(event, m_module))
        return;
    if (event->code != EVT_MESSAGE_STATE_CHANGED && event->code != EVT_MESSAGE_STORED)
        return;
    // A notice too short to hold its count is no notice; its fields are read byte-wise, as a
    // packed record's may lie unaligned.
    if (!event->data || event->dataSize < int32_t(offsetof(MessageStateNotice, count) + sizeof(int32_t)))
        return;
    const auto* bytes = reinterpret_cast<const char*>(event->data);
    int32_t kind = 0;
    intptr_t items = 0;
    int32_t count = 0;
    std::memcpy(&kind, bytes + offsetof(MessageStateNotice, kind), sizeof(kind));
    std::memcpy(&items, bytes + offsetof(MessageStateNotice, items), sizeof(items));
    std::memcpy(&count, bytes + offsetof(MessageStateNotice, count), sizeof(count));
    if (kind != MESSAGE_NOTICE_STORED && kind != MESSAGE_NOTICE_STATE_CHANGED)
        return;
    // A notice without an items pointer, or with an out-of-range count, is ignored.
    if (count <= 0 || count > MAX_NOTICE_COUNT || items == 0)
        return;
    std::vector<MsgStoreMessage> records(static_cast<size_t>(count));
    // Kind 0 carries whole records, kind 1 an array of int32 ids: the ids lie a record or an id
    // apart.
    const char* base = reinterpret_cast<const char*>(items);
    const size_t stride = kind == MESSAGE_NOTICE_STORED ? sizeof(MsgStoreMessage) : sizeof(int32_t);
    for (int32_t i = 0; i < count; ++i) {
        // Id i is read at base + i * stride + offsetof(MsgStoreMessage, id): for an id array and i
        // = 2, that is base + 8 + offsetof(id).
        std::memcpy(&records[size_t(i)].id, base + size_t(i) * stride + offsetof(MsgStoreMessage, id),
                    sizeof(int32_t));
        records[size_t(i)].bodyLength = NOT_FILLED;
    }
    MessageBatch batch {reinterpret_cast<intptr_t>(records.data()), count};
    m_module->SendBusMessage(StoreHandle(), MSG_STORE_READ_MESSAGES, reinterpret_cast<intptr_t>(&batch),
                             MESSAGE_PART_HEADER);
    MessageList messages;
    for (MsgStoreMessage& record : records) {
        // An id the account cannot read (another account's, or one filed under "common").
        if (record.bodyLength == NOT_FILLED)
            continue;
        // Held by the receivers' shared pointers only: no QObject parent may delete them first.
        auto model = std::make_shared<MessageViewModel>();
        FillViewModel(record, *model);
        messages.push_back(model);
    }
    if (!messages.empty()) {
        // The notice kind chooses which signal carries the messages.
        if (kind == MESSAGE_NOTICE_STORED)
            emit messageAdded(messages);
        else
            emit messageStatusChanged(messages);
    }
    // Emitted even when none of the notice's messages is readable.
    emit unreadMessagesCountChanged();
}

MessageWindowClient::MessageWindowClient(CModule* module, QObject* parent) : QObject(parent), m_link(module) {}

int MessageWindowClient::ShowMessageWindow(int width, int height, QObject* anchor, int anchorKind, int zero1,
                                           int zero2, int messageId, QObject* view)
{
    MessagePopupRequest request {};
    request.anchor = reinterpret_cast<intptr_t>(anchor);
    request.anchorKind = anchorKind;
    request.width = width;
    request.height = height;
    request.zero1 = zero1;
    request.zero2 = zero2;
    request.messageId = messageId;
    request.view = reinterpret_cast<intptr_t>(view);
    // The store's answer is returned unchanged.
    return m_link.SendToStore(&request, MSG_MESSAGE_POPUP);
}

bool MessageWindowClient::RegisterEvents()
{
    return m_link.RegisterEventReceiver(EVENT_MESSAGE_WINDOW);
}

void MessageWindowClient::OnEvent(const FXEvent* event)
{
    if (!isEventForModule(event, m_link.Module()))
        return;
    switch (event->code) {
    case EVT_SHOW_MESSAGE_WINDOW: emit ShowMsgWindowSignal(event); break;
    case EVT_HIDE_MESSAGE_WINDOW: emit HideMsgWindowSignal(event); break;
    case EVT_MOVE_MESSAGE_WINDOW: emit MoveMsgWindowSignal(event); break;
    // Both store notice codes emit a single MessageReceivedSignal; any other code is ignored.
    case EVT_MESSAGE_STATE_CHANGED:
    case EVT_MESSAGE_STORED: emit MessageReceivedSignal(event); break;
    default: break;
    }
}

} // namespace Msg
