/*
 * Holds the list models behind the combo boxes. FXComboBoxModel keeps items with an id, text and
 * image, parented to itself, and answers lookups by row, id or text; it announces insertions with
 * the row signals that BaseComboBox listens to. ComboBoxModel keeps QObject items for QML, each
 * with text, image, an enabled flag, a name and a callable action, and hands them out through
 * get() and TriggerItem.
 */
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"

#include "common_data/GuiControls/QmlRegistration.h"

#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace Model {

FXComboBoxModel::FXComboBoxModel(QObject* parent) : QAbstractListModel(parent) { }

QHash<int, QByteArray> FXComboBoxModel::roleNames() const
{
    return {{IdRole, "id"}, {TextRole, "text"}, {ImageRole, "image"}};
}

int FXComboBoxModel::rowCount(const QModelIndex&) const
{
    return m_items.size();
}

QVariant FXComboBoxModel::data(const QModelIndex& index, int role) const
{
    // Rows outside the list give an empty QVariant, as does any role other than the three.
    const int row = index.row();
    if (row < 0 || row >= m_items.size())
        return {};
    const FXComboBoxModelItem* item = m_items.at(row);
    switch (role) {
    case IdRole: return item->Id();
    case TextRole: return item->Text();
    case ImageRole: return item->Image();
    default: return {};
    }
}

void FXComboBoxModel::AddItem(int id, const QString& text, const QString& image)
{
    // The item is parented to the model, so it is deleted with it. beginInsertRows and
    // endInsertRows emit rowsInserted, which makes a connected BaseComboBox rebuild its menu.
    auto* item = new FXComboBoxModelItem(id, text, image, this);
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(item);
    endInsertRows();
}

QString FXComboBoxModel::GetItem(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index)->Text() : QString();
}

QString FXComboBoxModel::GetItemById(int id) const
{
    return GetItem(GetIndex(id));
}

int FXComboBoxModel::GetIndex(int instrumentId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->Id() == instrumentId)
            return i;
    }
    // An unknown id gives the row count, one past the last row, so GetItem then returns an empty
    // string; with three items, an unknown id gives 3.
    return m_items.size();
}

int FXComboBoxModel::GetItemId(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index)->Id() : -1;
}

int FXComboBoxModel::GetItemId(const QString& alias) const
{
    // Returns the id of the first item whose text matches exactly, or -1.
    for (const FXComboBoxModelItem* item : m_items) {
        if (item->Text() == alias)
            return item->Id();
    }
    return -1;
}

ComboBoxModelItem::ComboBoxModelItem(QObject* parent) : QObject(parent) { }

ComboBoxModelItem::ComboBoxModelItem(const QString& text, const QString& image, bool enabled, const Action& action,
                                     QObject* parent, const QString& nameAction)
    : QObject(parent), m_text(text), m_image(image), m_enabled(enabled), m_action(action), m_nameAction(nameAction)
{
}

void ComboBoxModelItem::setText(const QString& text)
{
    // The setters only store the value and emit nothing.
    if (m_text != text)
        m_text = text;
}

void ComboBoxModelItem::setImage(const QString& image)
{
    if (m_image != image)
        m_image = image;
}

void ComboBoxModelItem::setEnabled(bool enabled)
{
    if (m_enabled != enabled)
        m_enabled = enabled;
}

void ComboBoxModelItem::setNameAction(const QString& nameAction)
{
    if (m_nameAction != nameAction)
        m_nameAction = nameAction;
}

ComboBoxModel::ComboBoxModel(QObject* parent) : QAbstractListModel(parent)
{
    // Every instance calls this; the check keeps the QML registration to once.
    RegisterQmlType();
}

ComboBoxModel::~ComboBoxModel()
{
    // Deletes only the items made while the model had no parent; the others belong to that parent.
    qDeleteAll(m_ownedItems);
}

void ComboBoxModel::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("FxComponent", "ComboBoxModelItem", ComboBoxModelItem::staticMetaObject))
        return;
    qmlRegisterType<ComboBoxModelItem>("FxComponent", 1, 0, "ComboBoxModelItem");
}

QHash<int, QByteArray> ComboBoxModel::roleNames() const
{
    return {{TextRole, "text"}, {ImageRole, "image"}, {NameActionRole, "nameAction"}, {EnabledRole, "enabled"}};
}

int ComboBoxModel::rowCount(const QModelIndex&) const
{
    return m_items.size();
}

ComboBoxModelItem* ComboBoxModel::At(int index) const
{
    // Also null when the item was destroyed elsewhere, since the list holds QPointers.
    return index >= 0 && index < m_items.size() ? m_items.at(index).data() : nullptr;
}

QVariant ComboBoxModel::data(const QModelIndex& index, int role) const
{
    const ComboBoxModelItem* item = At(index.row());
    if (!item)
        return {};
    switch (role) {
    case TextRole: return item->text();
    case ImageRole: return item->image();
    case EnabledRole: return item->enabled();
    case NameActionRole: return item->nameAction();
    default: return {};
    }
}

void ComboBoxModel::AddItem(const QString& text, const QString& image, bool enabled,
                            const ComboBoxModelItem::Action& action, const QString& nameAction)
{
    // Items are parented to the model's parent, not to the model; without a parent, the model
    // keeps them in m_ownedItems and deletes them itself.
    QObject* owner = parent();
    auto* item = new ComboBoxModelItem(text, image, enabled, action, owner, nameAction);
    // Items handed to QML through get() stay ours: the engine must not collect them.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    if (!owner)
        m_ownedItems.append(item);
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(item);
    endInsertRows();
}

void ComboBoxModelItem::Trigger()
{
    if (m_action)
        m_action();
}

void ComboBoxModel::Clear()
{
    if (m_items.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_items.size()) - 1);
    // Works on a copy, so the list is already empty while the items are deleted. An item destroyed
    // elsewhere reads as null, and deleting null does nothing. Items owned by the parent are
    // deleted here too.
    const QVector<QPointer<ComboBoxModelItem>> items = m_items;
    m_items.clear();
    m_ownedItems.clear();
    for (const auto& item : items)
        delete item.data();
    endRemoveRows();
}

void ComboBoxModel::TriggerItem(int index)
{
    // The action may clear the model: the item stays alive while it runs.
    QPointer<ComboBoxModelItem> item = At(index);
    if (item)
        item->Trigger();
}

ComboBoxModelItem* ComboBoxModel::get(int index) const
{
    return At(index);
}

QString ComboBoxModel::GetText(int index) const
{
    const ComboBoxModelItem* item = At(index);
    return item ? item->text() : QString();
}

QString ComboBoxModel::GetImage(int index) const
{
    const ComboBoxModelItem* item = At(index);
    return item ? item->image() : QString();
}

bool ComboBoxModel::IsEnabled(int index) const
{
    const ComboBoxModelItem* item = At(index);
    return item ? item->enabled() : false;
}

QString ComboBoxModel::GetNamAction(int index) const
{
    const ComboBoxModelItem* item = At(index);
    return item ? item->nameAction() : QString();
}

} // namespace Model
