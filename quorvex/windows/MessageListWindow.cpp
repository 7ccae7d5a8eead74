/*
 * Drives the message list form. The constructor takes its list model from the storage client (or
 * an empty one), wires the client's add and status signals and the model's count and selection
 * signals, puts both models into the QML context and then loads the form. The read, unread and
 * delete actions go through SelectedMessage and return early while no row is selected. Deletions
 * reach the store first and then the model, always on copies. The per-row checks and the
 * select-all box keep each other in step through m_echo, which drops the one box change the window
 * makes itself.
 */
#include "quorvex/windows/MessageListWindow.h"

#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/Module.h"
#include "common_data/QmlControls/ComboBox/QmlContextMenu.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/WebView/QmlWebView.h"
#include "common_data/fonts/FontModel.h"
#include "quorvex/policy/ShowMessagePolicy.h"
#include "quorvex/windows/PageTemplates.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QShortcut>
#include <QTextCodec>

#include <vector>

namespace MsgGui {

namespace {

// Registers both view models as metatypes and as QML types, skipping QML types already registered
// so that a second window does not register them again, then the web view and context menu types;
// it runs before SetSource so the form finds them.
void registerListTypes()
{
    qRegisterMetaType<Msg::MessageViewModel*>("MessageViewModel");
    qRegisterMetaType<Msg::MessageListViewModel*>("MessageListViewModel");
    if (!Gui::IsQmlTypeRegistered("QStyleItem", "MessageViewModel", Msg::MessageViewModel::staticMetaObject))
        qmlRegisterType<Msg::MessageViewModel>("QStyleItem", 1, 0, "MessageViewModel");
    if (!Gui::IsQmlTypeRegistered("QStyleItem", "MessageListViewModel", Msg::MessageListViewModel::staticMetaObject))
        qmlRegisterType<Msg::MessageListViewModel>("QStyleItem", 1, 0, "MessageListViewModel");
    Common::QmlWebView::RegisterQmlType();
    Gui::QmlContextMenu::RegisterQmlType();
}

// The local 8-bit words of the old buttons.
QString windows1251(const char* bytes)
{
    // Without the codec the bytes are read as Latin-1 characters, so some text still comes out.
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

MessageListWindow::MessageListWindow(QWidget* parent, Msg::MessageStorageClient* storage,
                                     Msg::ShowMessagePolicy* policy)
    : Gui::BaseForm(parent), m_storage(storage), m_policy(policy),
      m_menuModel(std::make_unique<Model::ComboBoxModel>())
{
    setObjectName(QStringLiteral("MessageListWindow"));
    setAccessibleName(Translate("ms0012"));
    // LoadMessages may return null; then, as without a client, an empty model is used, so m_model
    // is never null afterwards and the methods below use it unchecked.
    m_model = m_storage ? m_storage->LoadMessages() : std::make_shared<Msg::MessageListViewModel>();
    if (!m_model)
        m_model = std::make_shared<Msg::MessageListViewModel>();
    if (m_storage) {
        connect(m_storage, &Msg::MessageStorageClient::messageAdded, this, &MessageListWindow::messageAdded);
        connect(m_storage, &Msg::MessageStorageClient::messageStatusChanged, this,
                &MessageListWindow::messageStatusChanged);
    }
    connect(m_model.get(), &Msg::MessageListViewModel::unreadMessagesCountChanged, this,
            &MessageListWindow::unreadMessagesCountChanged);
    connect(m_model.get(), &Msg::MessageListViewModel::SelectedIndexChanged, this,
            &MessageListWindow::OnSelectedIndexChanged);
    // Together these form a chain: model count change, unreadMessagesCountChanged, the property's
    // notify, onCountMessagesChanged, and finally CountMessagesChanged carrying the new number.
    connect(this, &MessageListWindow::unreadMessagesCountLabelChanged, this, &MessageListWindow::onCountMessagesChanged);

    registerListTypes();
    QQmlContext* context = RootContext();
    // Set before SetSource so that the form's bindings find both names as it loads.
    context->setContextProperty(QStringLiteral("messageContextMenuModel"), m_menuModel.get());
    context->setContextProperty(QStringLiteral("myModel"), m_model.get());
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("MsgListWnd"));
    // Row 0 is selected only when there is at least one row.
    if (m_model->GetRowCount() > 0)
        m_model->SetSelectedIndex(0);
    // Escape and Cancel close the window wherever its keyboard is, the page included (a web page
    // keeps the keys it is given).
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Cancel})
        new QShortcut(QKeySequence(key), this, this, &MessageListWindow::CloseWindow, Qt::WidgetWithChildrenShortcut);
}

MessageListWindow::~MessageListWindow()
{
    // The form goes before the models it shows.
    setSource(QUrl());
}

QString MessageListWindow::Translate(const char* key) const
{
    auto translate = Model::GetTranslateModel(getModuleInstance());
    // Without a translate model the key itself comes back, e.g. "ms0012".
    return translate ? translate->tr(QString::fromLatin1(key)) : QString::fromLatin1(key);
}

Msg::MessageViewModel* MessageListWindow::SelectedMessage() const
{
    const int index = m_model->GetSelectedIndex();
    // Covers both no selection (negative) and an index left past the end after rows were removed.
    if (index < 0 || index >= m_model->GetRowCount())
        return nullptr;
    return m_model->GetSelectedMessage();
}

QObject* MessageListWindow::SelectAllBox() const
{
    QQuickItem* root = rootObject();
    // Null before the form has a root or when no item is named selectAllCheckBox; callers then
    // leave the box alone.
    return root ? root->findChild<QObject*>(QStringLiteral("selectAllCheckBox")) : nullptr;
}

void MessageListWindow::CloseWindow()
{
    emit Reject();
}

void MessageListWindow::AddMessage()
{
    if (!m_storage)
        return;
    Msg::MessageViewModel sample;
    sample.SetHeader(QStringLiteral("test"));
    sample.SetBody(QStringLiteral("test"));
    sample.SetPreview(QStringLiteral("test"));
    sample.SetTime(QDateTime::currentDateTimeUtc());
    m_storage->AddMessage(sample);
}

void MessageListWindow::DeleteCheckedMessages()
{
    // Rows run newest first: from the bottom row up is ascending id order.
    std::vector<std::unique_ptr<Msg::MessageViewModel>> checked;
    for (int row = m_model->GetRowCount() - 1; row >= 0; --row) {
        const Msg::MessageViewModel* message = m_model->GetItem(row);
        if (message && message->IsChecked()) {
            // A copy is kept because RemoveMessage deletes the model's item; clearing the parent
            // leaves the unique_ptr its only owner. All rows are collected before any removal so
            // that removals do not shift the rows still to be read.
            checked.push_back(std::make_unique<Msg::MessageViewModel>(*message));
            checked.back()->setParent(nullptr);
        }
    }
    // Without a client only the model loses the message.
    for (const auto& message : checked) {
        if (m_storage)
            m_storage->DeleteMessage(*message);
        m_model->RemoveMessage(*message);
    }
}

void MessageListWindow::MarkSelectedMessageRead()
{
    Msg::MessageViewModel* message = SelectedMessage();
    if (!message)
        return;
    const int kind = message->GetNumber();
    if (m_storage)
        m_storage->SetRead(*message, true);
    // Writes back the policy's current value for this kind, which leaves the policy unchanged but
    // emits ignoreMessagesChanged so the form re-reads the box.
    setIgnoreMessages(m_policy && m_policy->IsIgnored(kind));
}

void MessageListWindow::MarkSelectedMessageUnread()
{
    Msg::MessageViewModel* message = SelectedMessage();
    if (!message)
        return;
    const int kind = message->GetNumber();
    if (m_storage)
        m_storage->SetRead(*message, false);
    setIgnoreMessages(m_policy && m_policy->IsIgnored(kind));
}

void MessageListWindow::DeleteSelectedMessage()
{
    Msg::MessageViewModel* selected = SelectedMessage();
    if (!selected)
        return;
    // The model deletes its item when the row goes: work on a copy.
    Msg::MessageViewModel message(*selected);
    message.setParent(nullptr);
    if (m_storage)
        m_storage->DeleteMessage(message);
    m_model->RemoveMessage(message);
}

void MessageListWindow::SetCheckedMessage(int id, bool checked)
{
    m_model->SetCheckedById(id, checked);
    QObject* box = SelectAllBox();
    if (!box)
        return;
    // Decides the box from the count: with 3 rows, 3 checked turns it on; 2 checked turns it off
    // if it was on.
    int checkedCount = 0;
    const int rows = m_model->GetRowCount();
    for (int row = 0; row < rows; ++row) {
        const Msg::MessageViewModel* message = m_model->GetItem(row);
        if (message && message->IsChecked())
            ++checkedCount;
    }
    const bool boxChecked = box->property("isChecked").toBool();
    // Cleared first so that a flag left from earlier cannot swallow a real click; it is set only
    // just before the window itself changes the box.
    m_echo = false;
    if (rows > 0 && checkedCount == rows) {
        if (boxChecked)
            return;
        m_echo = true;
        box->setProperty("isChecked", true);
    } else if (boxChecked) {
        m_echo = true;
        box->setProperty("isChecked", false);
    }
}

void MessageListWindow::checkAllMessages(bool check)
{
    // Box changes made by SetCheckedMessage or messageAdded arrive here and are dropped once;
    // otherwise unchecking one row, which clears the box, would uncheck every row.
    if (m_echo) {
        m_echo = false;
        return;
    }
    // Ids are gathered first and set afterwards, and only rows whose state differs from check are
    // touched.
    std::vector<int> ids;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        const Msg::MessageViewModel* message = m_model->GetItem(row);
        if (message && message->IsChecked() != check)
            ids.push_back(message->GetID());
    }
    for (int id : ids)
        m_model->SetCheckedById(id, check);
}

void MessageListWindow::messageAdded(Msg::MessageList& messages)
{
    for (const auto& message : messages) {
        // Null entries in the list are skipped.
        if (message)
            m_model->AddMessage(*message);
    }
    QObject* box = SelectAllBox();
    // A new row arrives unchecked, so a checked select-all box no longer holds; it is cleared and
    // its echo flagged.
    if (box && box->property("isChecked").toBool()) {
        m_echo = true;
        box->setProperty("isChecked", false);
    }
}

void MessageListWindow::messageStatusChanged(Msg::MessageList& messages)
{
    for (const auto& message : messages) {
        if (message)
            m_model->UpdateReadState(*message);
    }
}

void MessageListWindow::unreadMessagesCountChanged()
{
    emit unreadMessagesCountLabelChanged();
}

void MessageListWindow::linkClicked(const QUrl& url)
{
    emit clickedLink(url);
}

void MessageListWindow::OnSelectedIndexChanged()
{
    // All three ignore properties depend on the selected message, so each is re-announced.
    emit ignoreMessagesChanged();
    emit ignoreMessagesEnabledChanged();
    emit ignoreMessagesLabelChanged();
}

QString MessageListWindow::getMessagesCountLabel()
{
    // The model's unread count as text, e.g. "3".
    return QString::number(m_model->GetUnreadCount());
}

QString MessageListWindow::getRemoveBtnLabel()
{
    return windows1251("\xD3\xE4\xE0\xEB\xE8\xF2\xFC");
}

QString MessageListWindow::getCloseBtnLabel()
{
    return windows1251("\xC7\xE0\xEA\xF0\xFB\xF2\xFC");
}

QString MessageListWindow::getIgnoreMessagesLabel()
{
    const Msg::MessageViewModel* message = SelectedMessage();
    // With no selection the kind is -1, which, like any kind other than 0 or 2, gets the last
    // label.
    const int kind = message ? message->GetNumber() : -1;
    if (kind == 0)
        return Translate("ms0005");
    if (kind == 2)
        return Translate("ms0006");
    return Translate("ms0004");
}

bool MessageListWindow::getIgnoreMessages()
{
    const Msg::MessageViewModel* message = SelectedMessage();
    // False while nothing is selected or no policy is set.
    return message && m_policy && m_policy->IsIgnored(message->GetNumber());
}

void MessageListWindow::setIgnoreMessages(bool ignore)
{
    const Msg::MessageViewModel* message = SelectedMessage();
    // With no selection or policy nothing is stored, but the notify still goes out so the form
    // re-reads the value, which is then false.
    if (message && m_policy)
        m_policy->SetIgnored(message->GetNumber(), ignore);
    emit ignoreMessagesChanged();
}

bool MessageListWindow::getIgnoreMessagesEnabled()
{
    const Msg::MessageViewModel* message = SelectedMessage();
    return message && m_policy && m_policy->CanBeIgnored(message->GetNumber());
}

void MessageListWindow::UpdateMessageMenuModel()
{
    // Rebuilt on each call, so it is cleared first; its items are disabled while no row is
    // selected.
    m_menuModel->Clear();
    const bool enabled = SelectedMessage() != nullptr;
    const QString name = QStringLiteral("NoName");
    m_menuModel->AddItem(Translate("ms0008"), QString(), enabled, [this] { MarkSelectedMessageRead(); }, name);
    m_menuModel->AddItem(Translate("ms0007"), QString(), enabled, [this] { MarkSelectedMessageUnread(); }, name);
    m_menuModel->AddItem(Translate("ms0002"), QString(), enabled, [this] { DeleteSelectedMessage(); }, name);
}

void MessageListWindow::OnMessageMenuItemClicked(int index)
{
    // The index is the position in the order UpdateMessageMenuModel adds items: 0 marks read, 1
    // marks unread, 2 deletes.
    m_menuModel->TriggerItem(index);
}

void MessageListWindow::onCountMessagesChanged()
{
    emit CountMessagesChanged(getMessagesCountLabel());
}

QString MessageListWindow::PageHtml(const QString& body) const
{
    // The same normaliseCommandLinks that MessageWidget::Load applies, so command links read alike
    // in the list and in the pop-up.
    return normaliseCommandLinks(body);
}

} // namespace MsgGui
