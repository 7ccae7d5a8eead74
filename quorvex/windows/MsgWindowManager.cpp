/*
 * Shows message pop-ups one at a time over the host's main window and opens at most one message
 * list dialog, passing the links clicked in either window on to the host. ShowPopup queues a copy
 * of each request. ShowNextPopup builds a pop-up from the front request once the host has both a
 * parent widget and a message store. The pop-up's closed signal reaches OnMsgWindowClose, which
 * empties the pop-up slot and shows the next request. The list dialog deletes itself when closed,
 * and its destroyed signal resets m_listWindow and m_listId so a later OpenMessageList can open a
 * new one.
 */
#include "quorvex/windows/MsgWindowManager.h"

#include "common_data/translate/CommonTexts.h"
#include "quorvex/windows/MessageWidget.h"
#include "quorvex/windows/Wrappers.h"

#include <QCoreApplication>
#include <QDialog>

namespace MessageStorageModule {

namespace {
// A text field of the record up to its first zero byte, never past its end.
template <size_t N>
QString utf8Field(const char (&field)[N])
{
    // qstrnlen stops at N when there is no zero byte. For a char[8] holding "abc" and then a zero,
    // the result is "abc"; eight bytes with no zero give all eight.
    return QString::fromUtf8(field, int(qstrnlen(field, N)));
}
} // namespace

CMsgWindowManager::CMsgWindowManager(IMsgWindowHost& host) : m_host(host) {}

CMsgWindowManager::~CMsgWindowManager()
{
    // The windows' code lives in this module: none may stay with the main window after it.
    DeleteWindows();
}

void CMsgWindowManager::DeleteWindows()
{
    m_queue.clear();
    // The pointers are copied and the members cleared before anything is deleted, and each window
    // is disconnected from this manager first. No slot of the manager then runs while the windows
    // are deleted. Deleting a null pointer does nothing.
    QPointer<MsgGui::MessageWidget> popup = m_popup;
    QPointer<QDialog> list = m_listWindow;
    m_popup = nullptr;
    m_popupId = 0;
    if (popup)
        popup->disconnect(this);
    delete popup.data();
    if (list)
        list->disconnect(this);
    delete list.data();
    m_listWindow = nullptr;
    m_listId = 0;
}

// The id written is the one of the pop-up open now. When another pop-up is already showing, that
// is not this request's pop-up. A null request only reports the id.
int CMsgWindowManager::ShowPopup(const MessagePopupRequest* request, int32_t* windowId)
{
    if (request) {
        m_queue.push_back(*request);
        // With a pop-up open, the request waits in the queue until OnMsgWindowClose calls
        // ShowNextPopup.
        if (!m_popupId)
            ShowNextPopup();
    }
    if (windowId)
        *windowId = m_popupId;
    return 0;
}

void CMsgWindowManager::ShowNextPopup()
{
    QWidget* parent = m_host.GetParentWidget();
    // Without a store no window is made: the request waits for an account (and 3233 drops it).
    if (m_queue.empty() || !parent || !m_host.HasMessageStore())
        return;
    const MessagePopupRequest request = m_queue.front();
    m_queue.pop_front();

    auto anchor = MsgGui::CreateWrapper(MsgGui::FindAnchorObject(request.anchor, request.anchorKind), request.anchorKind);
    auto* popup = new MsgGui::MessageWidget(std::move(anchor), parent);
    m_popup = popup;
    m_popupId = m_host.NextWindowId();
    popup->setProperty("messageWindowId", m_popupId);

    MsgStoreMessage record;
    if (!m_host.ReadStoredMessage(request.messageId, record))
        record = MsgStoreMessage();
    // The asked size holds until the pop-up takes its own; never more than the screen.
    if (request.width > 0 && request.height > 0)
        popup->setFixedSize(MsgGui::BoundedToScreen(QSize(request.width, request.height), popup));
    // The texts go in before the count and the message, as SetTexts requires.
    popup->SetTexts(m_host.TranslateText("ms0001"), m_host.TranslateText("ms0009"));
    popup->SetAccessibleNames(m_host.TranslateText("ms0010"), Common::commonText("cm0004"), m_host.TranslateText("ms0003"));
    popup->SetUnreadCount(m_host.CountUnreadMessages());
    popup->SetMessage(utf8Field(record.title), utf8Field(record.preview), record.iconType);
    // The size is fixed again from the filled content, which replaces the asked size.
    popup->setFixedSize(popup->sizeHint());
    popup->UpdatePosition();

    // The string overload goes to the title handler, which closes this pop-up and opens the list;
    // the URL overload goes to the host.
    connect(popup, qOverload<const QString&>(&MsgGui::MessageWidget::LinkClicked), this,
            &CMsgWindowManager::OnClickedMsgWindowTitle);
    connect(popup, qOverload<const QUrl&>(&MsgGui::MessageWidget::LinkClicked), this,
            &CMsgWindowManager::OnClickedMsgWindowLink);
    connect(popup, &MsgGui::AbstractTooltipWidget::closed, this, &CMsgWindowManager::OnMsgWindowClose);
    popup->show();
    popup->raise();
    // TakeFocus comes after show and raise. It records the widget that holds the keyboard now, so
    // the keyboard can go back there on close.
    popup->TakeFocus();
}

int CMsgWindowManager::ClosePopup()
{
    // Closing emits closed, and through OnMsgWindowClose the next queued request is shown.
    if (m_popupId && m_popup)
        m_popup->close();
    return 0;
}

int CMsgWindowManager::OpenMessageList(const void*, int32_t* windowId)
{
    // An open list returns 1 and leaves windowId untouched.
    if (m_listWindow)
        return 1;
    QObject* list = nullptr;
    QDialog* dialog = m_host.CreateMessageListDialog(m_host.GetParentWidget(), &list);
    if (!dialog) {
        if (windowId)
            *windowId = 0;
        return 0;
    }
    // Deleting on close makes destroyed fire, which lets MessageWindowDestroyed clear the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_listWindow = dialog;
    m_listId = m_host.NextWindowId();
    dialog->setProperty("messageWindowId", m_listId);
    // Rejecting clears only the id. The pointer stays until the dialog is destroyed, and setTitle
    // checks both.
    connect(dialog, &QDialog::rejected, this, &CMsgWindowManager::OnMsgListWindowClose);
    connect(dialog, &QObject::destroyed, this, &CMsgWindowManager::MessageWindowDestroyed);
    if (list)
        connect(list, SIGNAL(clickedLink(QUrl)), this, SLOT(OnClickedMsgWindowLink(QUrl)));
    dialog->setModal(false);
    dialog->show();
    // Opened from a pop-up or a link: the window comes up in front, with the keyboard.
    dialog->raise();
    dialog->activateWindow();
    if (windowId)
        *windowId = m_listId;
    return 0;
}

void CMsgWindowManager::OnClickedMsgWindowTitle(const QString&)
{
    // Closing first may already show the next queued pop-up before the list opens.
    ClosePopup();
    OpenMessageList(nullptr, nullptr);
}

void CMsgWindowManager::OnClickedMsgWindowLink(const QUrl& url)
{
    m_host.HandleLink(url);
}

void CMsgWindowManager::OnMsgWindowClose(QWidget* window)
{
    // Only a close of the current pop-up empties the slot.
    if (window && window == m_popup.data()) {
        m_popupId = 0;
        m_popup = nullptr;
    }
    ShowNextPopup();
}

void CMsgWindowManager::OnMsgListWindowClose()
{
    m_listId = 0;
}

void CMsgWindowManager::MessageWindowDestroyed(QObject*)
{
    m_listWindow = nullptr;
    m_listId = 0;
}

void CMsgWindowManager::setTitle(const QString& text)
{
    // With the translated text "Messages" and the text "3", the title becomes "Messages (3)".
    if (m_listId && m_listWindow)
        m_listWindow->setWindowTitle(QStringLiteral("%1 (%2)").arg(m_host.TranslateText("ms0001"), text));
}

} // namespace MessageStorageModule

namespace MessageStorageModule {

MsgGui::MessageWidget* CMsgWindowManager::Popup() const
{
    // Null when no pop-up is open or it has been deleted.
    return m_popup.data();
}

} // namespace MessageStorageModule
