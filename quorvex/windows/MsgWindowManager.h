// The message pop-ups and the message list window. Pop-up requests (7515) queue up and are shown
// one at a time, each as soon as the one before it closes; 7516 closes the current one. 7518
// opens the list window once. The links clicked in either window go to the module's link handler.
#pragma once

#include "common_data/msgstore/MessageStoreMessages.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <deque>


class QWidget;

namespace MsgGui {
class MessageWidget;
}

namespace MessageStorageModule {

// What the manager needs of its module.
class IMsgWindowHost {
public:
    virtual ~IMsgWindowHost() = default;
    // The main window, the parent of every pop-up; null until it is known.
    virtual QWidget* GetParentWidget() const = 0;
    // Whether the current account has a message store (none without an account).
    virtual bool HasMessageStore() = 0;
    // The stored message of the id into the record; false (the record untouched) when it cannot
    // be read.
    virtual bool ReadStoredMessage(int32_t id, MsgStoreMessage& record) = 0;
    virtual int CountUnreadMessages() = 0;
    virtual QString TranslateText(const char* key) = 0;
    // The next window id (never 0), shared with the tips.
    virtual int32_t NextWindowId() = 0;
    virtual void HandleLink(const QUrl& url) = 0;
    // A new message list in a dialog with the parent; the list window (which signals
    // clickedLink(QUrl)) into listWindow. Null when there is none to show.
    virtual QDialog* CreateMessageListDialog(QWidget* parent, QObject** listWindow) = 0;
};

class CMsgWindowManager : public QObject {
    Q_OBJECT
public:
    explicit CMsgWindowManager(IMsgWindowHost& host);
    ~CMsgWindowManager() override;

    // 7515: queues a copy of the request and shows it when no pop-up is open; the id of the open
    // pop-up (0 when none) into windowId. 0.
    int ShowPopup(const MessagePopupRequest* request, int32_t* windowId);
    // 7516, event 3007 and 3233: closes the current pop-up, which shows the next one. 0.
    int ClosePopup();
    // 3233: forgets the waiting requests.
    void ClearQueue() { m_queue.clear(); }
    // 7518: 1 when the list window is open already; else opens it, its id into windowId, 0.
    int OpenMessageList(const void* record, int32_t* windowId);
    // 7517 and event 3008; 7519 and event 3010; 7520 and event 3011: nothing to do.
    int MoveWindows() { return 0; }
    int IgnoreWindowsRequestA() { return 0; }
    int IgnoreWindowsRequestB() { return 0; }

    // 3005 and the module's end: every window and request goes, without closing events.
    void DeleteWindows();

    int32_t PopupId() const { return m_popupId; }
    int32_t ListWindowId() const { return m_listId; }
    MsgGui::MessageWidget* Popup() const;
    QDialog* ListWindow() const { return m_listWindow; }
    size_t QueuedCount() const { return m_queue.size(); }

private slots:
    void OnMsgListWindowClose();
    void OnClickedMsgWindowTitle(const QString& text);
    void OnClickedMsgWindowLink(const QUrl& url);
    void OnMsgWindowClose(QWidget* window);
    void setTitle(const QString& text);
    void MessageWindowDestroyed(QObject* object);

private:
    void ShowNextPopup();

    IMsgWindowHost& m_host;
    int32_t m_popupId = 0;
    int32_t m_listId = 0;
    std::deque<MessagePopupRequest> m_queue;
    QPointer<QDialog> m_listWindow;
    QPointer<MsgGui::MessageWidget> m_popup;
};

} // namespace MessageStorageModule
