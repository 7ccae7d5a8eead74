/*
 * Implements the message's setters and the list model's operations on its id-keyed map. The map is
 * ascending by id while rows run newest first, so each row comes from the distance to the map's
 * end. Changes reach QML through the notify signals and the model's row and data signals.
 */
#include "common_data/msgstore/MessageViewModel.h"

namespace Msg {

MessageViewModel::MessageViewModel(QObject* parent) : QObject(parent) {}

// QObject cannot be copied, so the copy takes the source's parent; StoreCopy then reparents it to
// the model.
MessageViewModel::MessageViewModel(const MessageViewModel& other)
    : QObject(other.parent()),
      m_header(other.m_header),
      m_body(other.m_body),
      m_preview(other.m_preview),
      m_time(other.m_time),
      m_read(other.m_read),
      m_checked(other.m_checked),
      m_id(other.m_id),
      m_itemHeight(other.m_itemHeight),
      m_iconType(other.m_iconType),
      m_number(other.m_number)
{
}

QString MessageViewModel::GetTimeString() const
{
    return m_time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

void MessageViewModel::SetRead(bool read)
{
    if (m_read == read)
        return;
    m_read = read;
    emit isReadChanged();
}

void MessageViewModel::SetChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    emit isCheckedChanged();
}

void MessageViewModel::setItemHeight(int height)
{
    // The property has no notify signal, so a height set here does not make QML re-read it.
    if (m_itemHeight != height)
        m_itemHeight = height;
}

MessageListViewModel::MessageListViewModel(QObject* parent) : BaseListModel<MessageViewModel>(parent) {}

void MessageListViewModel::AddMessage(const MessageViewModel& message)
{
    const bool added = StoreCopy(message);
    // Emitted even when an id is only replaced, since an insertion at or above the selected row
    // shifts which message that row holds.
    emit SelectedIndexChanged();
    emit unreadMessagesCountChanged();
    if (added)
        emit rowCountChanged();
}

void MessageListViewModel::SetSelectedIndex(int index)
{
    // An empty model keeps its index; a non-empty one takes any value, and GetItem answers null
    // outside 0..count-1, so the selected getters then give null or an empty text.
    if (index == m_selectedIndex || m_items.empty())
        return;
    m_selectedIndex = index;
    emit SelectedIndexChanged();
}

MessageViewModel* MessageListViewModel::GetSelectedMessage() const
{
    return GetItem(m_selectedIndex);
}

QString MessageListViewModel::GetSelectedMessageHeader() const
{
    const MessageViewModel* message = GetSelectedMessage();
    return message ? message->GetHeader() : QString();
}

QString MessageListViewModel::GetSelectedMessageBody() const
{
    const MessageViewModel* message = GetSelectedMessage();
    return message ? message->GetBody() : QString();
}

int MessageListViewModel::GetUnreadCount() const
{
    int count = 0;
    for (const auto& entry : m_items)
        if (!entry.second->IsRead())
            ++count;
    return count;
}

void MessageListViewModel::SetCheckedById(int id, bool checked)
{
    const auto found = m_items.find(id);
    if (found == m_items.end())
        return;
    found->second->SetChecked(checked);
    // With ids 3, 7, 9, id 9 is one step from the end and sits at row 0, and id 3 is three steps
    // away at row 2.
    const QModelIndex changed = index(int(std::distance(found, m_items.end())) - 1, 0);
    emit dataChanged(changed, changed);
}

void MessageListViewModel::UpdateReadState(const MessageViewModel& message)
{
    const auto found = m_items.find(message.GetID());
    if (found == m_items.end())
        return;
    found->second->SetRead(message.IsRead());
    const QModelIndex changed = index(int(std::distance(found, m_items.end())) - 1, 0);
    emit dataChanged(changed, changed);
    emit unreadMessagesCountChanged();
}

void MessageListViewModel::RemoveMessage(const MessageViewModel& message)
{
    const auto found = m_items.find(message.GetID());
    if (found != m_items.end()) {
        const int row = int(std::distance(found, m_items.end())) - 1;
        // The row is reported removed around the erase, and the item is deleted only after
        // endRemoveRows, so the object still exists while views handle the removal.
        beginRemoveRows(QModelIndex(), row, row);
        MessageViewModel* item = found->second;
        m_items.erase(found);
        endRemoveRows();
        delete item;
    }
    emit SelectedIndexChanged();
    emit unreadMessagesCountChanged();
    emit rowCountChanged();
}

bool MessageListViewModel::SetItemHeight(int row, int height)
{
    MessageViewModel* message = GetItem(row);
    if (!message)
        return false;
    message->setItemHeight(height);
    return true;
}

int MessageListViewModel::GetItemHeight(int row)
{
    const MessageViewModel* message = GetItem(row);
    return message ? message->GetItemHeight() : 0;
}

} // namespace Msg
