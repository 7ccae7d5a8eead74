// The message list window: the current account's stored messages as a list of headers on the
// left and the selected message's page on the right, with a box under the page that stops
// messages of the selected message's kind. Selecting a message marks it read; checked messages
// can be deleted together; a row's context menu opens, marks unread or removes it. The QML form
// is "qrc:/MessageListWindow.qml"; the window is published to it as "MsgListWnd", the list
// model as "myModel" and the context menu's model as "messageContextMenuModel". Links clicked in
// the page come out of clickedLink and are never followed here. Escape and Cancel close the window
// wherever its keyboard is.
#pragma once

#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/msgstore/MessageStorageClient.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace Model {
class ComboBoxModel;
}

namespace Msg {
class ShowMessagePolicy;
}

namespace MsgGui {

class MessageListWindow : public Gui::BaseForm {
    Q_OBJECT
    Q_PROPERTY(QString unreadMessagesLabel READ getMessagesCountLabel NOTIFY unreadMessagesCountLabelChanged)
    Q_PROPERTY(QString removeBtnLabel READ getRemoveBtnLabel NOTIFY dummyNotify)
    Q_PROPERTY(QString closeBtnLabel READ getCloseBtnLabel NOTIFY dummyNotify)
    Q_PROPERTY(QString ignoreMessagesLabel READ getIgnoreMessagesLabel NOTIFY ignoreMessagesLabelChanged)
    Q_PROPERTY(bool ignoreMessages READ getIgnoreMessages WRITE setIgnoreMessages NOTIFY ignoreMessagesChanged)
    Q_PROPERTY(bool ignoreMessagesEnabled READ getIgnoreMessagesEnabled NOTIFY ignoreMessagesEnabledChanged)
public:
    static constexpr const char* SOURCE = "qrc:/MessageListWindow.qml";

    // Neither the client nor the policy is owned; both must outlive the window.
    MessageListWindow(QWidget* parent, Msg::MessageStorageClient* storage, Msg::ShowMessagePolicy* policy);
    ~MessageListWindow() override;

    Msg::MessageListViewModel* ListModel() const { return m_model.get(); }
    Model::ComboBoxModel* MenuModel() const { return m_menuModel.get(); }

signals:
    void unreadMessagesCountLabelChanged();
    void clickedLink(const QUrl& url);
    void dummyNotify();
    void ignoreMessagesChanged();
    void ignoreMessagesEnabledChanged();
    void ignoreMessagesLabelChanged();
    void CountMessagesChanged(const QString& count);

public slots:
    void CloseWindow();
    // Hands a sample message ("test" texts) to the store as an arriving one.
    void AddMessage();
    void DeleteCheckedMessages();
    void MarkSelectedMessageRead();
    void MarkSelectedMessageUnread();
    void SetCheckedMessage(int id, bool checked);
    void messageAdded(Msg::MessageList& messages);
    void messageStatusChanged(Msg::MessageList& messages);
    void unreadMessagesCountChanged();
    // The select-all box changed: every message takes its state, unless the window itself set it.
    void checkAllMessages(bool check);
    void linkClicked(const QUrl& url);
    void OnSelectedIndexChanged();
    QString getMessagesCountLabel();
    QString getRemoveBtnLabel();
    QString getCloseBtnLabel();
    QString getIgnoreMessagesLabel();
    bool getIgnoreMessages();
    void setIgnoreMessages(bool ignore);
    bool getIgnoreMessagesEnabled();
    void DeleteSelectedMessage();
    // Fills the context menu's model: "Open", "Mark as unread" and "Remove", enabled while a
    // message is selected.
    void UpdateMessageMenuModel();
    void OnMessageMenuItemClicked(int index);
    // The selected message's body as the page shows it (its "command://" links made clickable).
    QString PageHtml(const QString& body) const;

private slots:
    void onCountMessagesChanged();

private:
    // The selected message, null while no row within the list is selected.
    Msg::MessageViewModel* SelectedMessage() const;
    QObject* SelectAllBox() const;
    QString Translate(const char* key) const;

    std::shared_ptr<Msg::MessageListViewModel> m_model;
    Msg::MessageStorageClient* m_storage = nullptr;
    Msg::ShowMessagePolicy* m_policy = nullptr;
    std::unique_ptr<Model::ComboBoxModel> m_menuModel;
    // Set while the window itself changes the select-all box, so its echo is ignored once.
    bool m_echo = false;
};

} // namespace MsgGui
