// Clients of the message store: the storage client reads the current account's messages into
// list models and follows "Message state changed"; the window client asks for the pop-up and
// follows "Message window event".
#pragma once

#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/MessageStoreLink.h"
#include "common_data/msgstore/MessageViewModel.h"

#include <QByteArray>
#include <QObject>

#include <list>
#include <memory>

class CModule;

namespace Msg {

using MessageList = std::list<std::shared_ptr<MessageViewModel>>;

class IMessageReceiver {
public:
    virtual ~IMessageReceiver() = default;
    virtual void OnMessageEvent(const FXEvent* event) = 0;
};

class MessageStorageClient : public QObject, public IMessageReceiver {
    Q_OBJECT
public:
    explicit MessageStorageClient(CModule* module, QObject* parent = nullptr);

    // Registers the module as listener of "Message state changed".
    bool RegisterEvents();
    // The store's messages of its current account, newest first. The account argument is kept
    // for callers that name it: the store answers for the account it has open.
    std::shared_ptr<MessageListViewModel> LoadMessages();
    std::shared_ptr<MessageListViewModel> LoadMessages(const QString& account);
    int GetUnreadCount();
    int GetUnreadCount(const QString& account);
    // Events 3013 and 3014 addressed to this module: kinds 0 and 1 are read back from the store
    // and announced; other events and kinds are ignored.
    void OnMessageEvent(const FXEvent* event) override;

    // Deletes the message from the store (7507); false when the store answers non-zero.
    bool DeleteMessage(const MessageViewModel& message);
    // Marks the message read (7506 to state 1) or unread (state 0); sends nothing when the message
    // already is so. The model's own flag follows when the store's notice comes back.
    bool SetRead(const MessageViewModel& message, bool read);
    // Hands the message to the store as an arriving one: "New message event" (3012) with a record
    // made from it (no account: the store files it under "common"). Texts are UTF-8, cut at a
    // character boundary to their fields. False when the event could not be fired.
    bool AddMessage(const MessageViewModel& message);
    // The record AddMessage fires; the body bytes (with their terminator) stay in body.
    static MsgStoreMessage MakeRecord(const MessageViewModel& message, QByteArray& body);

signals:
    void messageAdded(Msg::MessageList& messages);
    void messageStatusChanged(Msg::MessageList& messages);
    void unreadMessagesCountChanged();

private:
    intptr_t StoreHandle();
    // Fetches the body into the record's buffer (one 7502 when it has one) and builds the view model.
    void FillViewModel(MsgStoreMessage& record, MessageViewModel& model);

    CModule* m_module = nullptr;
    intptr_t m_storeHandle = 0;
};

class MessageWindowClient : public QObject {
    Q_OBJECT
public:
    explicit MessageWindowClient(CModule* module, QObject* parent = nullptr);

    // Asks the store for the pop-up of the message next to the anchor (7515); answers what the
    // store wrote into the answer slot.
    int ShowMessageWindow(int width, int height, QObject* anchor, int anchorKind, int zero1, int zero2,
                          int messageId, QObject* view);
    bool RegisterEvents();
    void OnEvent(const FXEvent* event);
    MessageStoreLink& Link() { return m_link; }

signals:
    void ShowMsgWindowSignal(const FXEvent* event);
    void HideMsgWindowSignal(const FXEvent* event);
    void MoveMsgWindowSignal(const FXEvent* event);
    void MessageReceivedSignal(const FXEvent* event);

private:
    MessageStoreLink m_link;
};

// The text of a fixed UTF-8 field, bounded by the field when it has no terminator.
QString utf8FieldText(const char* field, size_t size);

} // namespace Msg
