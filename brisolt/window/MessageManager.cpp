/*
 * Keeps the status bar's message title in step with the message store and shows newly stored
 * messages as pop-ups. The manager is a child of the status bar and listens to the message window
 * client's notices. Each accepted notice refreshes the unread title, and a notice of stored
 * messages also opens a pop-up for the first message, anchored to a status bar element. A link on
 * the bar opens the full list through the module. The client is held weakly, so each use locks it
 * first and skips the work if it has gone.
 */
#include "brisolt/window/MessageManager.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/window/StatusBar.h"
#include "brisolt/window/WindowHost.h"
#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/MessageStorageClient.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <QQuickItem>

#include <cstddef>
#include <cstring>

namespace MainGui {

// The parent ties this manager's lifetime to the bar; the title is set here so a count shows
// before any notice arrives.
MessageManager::MessageManager(brisolt::WindowHost* module, Gui::MainWindowStatusBar* statusBar)
    : QObject(statusBar), m_statusBar(statusBar), m_module(module)
{
    if (m_module) {
        m_client = m_module->GetMessageWindowClient();
        if (std::shared_ptr<Msg::MessageWindowClient> client = m_client.lock())
            connect(client.get(), &Msg::MessageWindowClient::MessageReceivedSignal, this,
                    &MessageManager::onMessageReceived);
    }
    if (m_statusBar)
        connect(m_statusBar, &Gui::MainWindowStatusBar::OnMessageLinkActivated, this,
                &MessageManager::OnMessageLinkActivated);
    UpdateMessageTitle();
}

MessageManager::~MessageManager()
{
    if (std::shared_ptr<Msg::MessageWindowClient> client = m_client.lock())
        disconnect(client.get(), &Msg::MessageWindowClient::MessageReceivedSignal, this,
                   &MessageManager::onMessageReceived);
}

void MessageManager::UpdateMessageTitle()
{
    if (!m_module || !m_statusBar)
        return;
    Msg::MessageStorageClient* storage = m_module->GetMessageStorageClient();
    // A missing storage client counts as no unread messages.
    const int unread = storage ? storage->GetUnreadCount() : 0;
    m_statusBar->SetIsExistNewMessage(unread > 0);
    // For example, 3 unread messages give the unread text followed by " (3)".
    if (unread > 0)
        m_statusBar->SetMessageTitle(m_module->Text("ma0288") + QStringLiteral(" (%1)").arg(unread));
    else
        m_statusBar->SetMessageTitle(m_module->Text("ma0289"));
}

void MessageManager::onMessageReceived(const FXEvent* event)
{
    if (!event)
        return;
    const intptr_t data = event->data;
    const int32_t size = event->dataSize;
    // kind at 0, the items at 4, their count at 12.
    if (!data || size < int32_t(offsetof(MessageStateNotice, count) + sizeof(int32_t)))
        return;
    const auto* bytes = reinterpret_cast<const char*>(data);
    int32_t kind = 0;
    intptr_t items = 0;
    int32_t count = 0;
    // memcpy reads each field without assuming the buffer is aligned.
    std::memcpy(&kind, bytes, sizeof(kind));
    std::memcpy(&items, bytes + offsetof(MessageStateNotice, items), sizeof(items));
    std::memcpy(&count, bytes + offsetof(MessageStateNotice, count), sizeof(count));
    // Kinds outside this range are ignored entirely, including the title refresh.
    if (kind < MESSAGE_NOTICE_STORED || kind > MESSAGE_NOTICE_RESCANNED)
        return;
    // The title first: the first pop-up of a run loads the web engine, which can take seconds,
    // and the count of unread messages should not wait for it.
    UpdateMessageTitle();
    // Only a stored notice with a non-empty, non-null item list opens a pop-up; other kinds only
    // refresh the title.
    if (kind == MESSAGE_NOTICE_STORED && count != 0 && items != 0 && m_statusBar) {
        // The first message's identifier is the first int32 of its record.
        int32_t id = 0;
        std::memcpy(&id, reinterpret_cast<const void*>(items), sizeof(id));
        const auto [item, view] = m_statusBar->FindElement(1);
        std::shared_ptr<Msg::MessageWindowClient> client = m_client.lock();
        // No pop-up opens if the bar has no element 1 or the client has gone.
        if (item && client)
            client->ShowMessageWindow(POPUP_WIDTH, POPUP_HEIGHT, item, ANCHOR_QML_ITEM, 0, 0, id, view);
    }
}

void MessageManager::OnMessageLinkActivated()
{
    // The bar is the main window's own.
    if (m_module)
        m_module->OpenMessageList(m_statusBar ? m_statusBar->window() : nullptr);
}

} // namespace MainGui
