/*
 * Holds the button strip's instruments as a flat Qt list model that owns heap items, one per row
 * in button order. Each item signals its own property changes, and the list relays them as row
 * dataChanged so the QML view repaints that button. Rows are found by key with a linear search,
 * and the current index is a separate property that the strip binds to.
 */
#include "brisolt/frames/InstrumentsList.h"

#include "common_data/Instruments.h"

#include <QQmlEngine>

#include <algorithm>

namespace Model {

InstrumentsListItem::InstrumentsListItem(const QString& key, const QString& name, QObject* parent)
    : QObject(parent), m_key(key), m_name(name)
{
}

void InstrumentsListItem::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    emit dataChanged(this);
}

void InstrumentsListItem::setIconPath(const QString& path)
{
    if (path == m_iconPath)
        return;
    m_iconPath = path;
    emit iconPathChanged();
    emit dataChanged(this);
}

InstrumentsList::InstrumentsList(QObject* parent) : QAbstractListModel(parent)
{
    // A function-local static, so the item type is registered with QML once per process, however
    // many lists are built.
    static const bool registered = [] {
        qmlRegisterUncreatableType<InstrumentsListItem>("FxComponent", 1, 0, "InstrumentsListItem",
                                                        QStringLiteral("Object of class 'InstrumentsListItem' can not be created."));
        return true;
    }();
    Q_UNUSED(registered);
}

InstrumentsList::~InstrumentsList()
{
    // Items are made without a parent, so the list owns them and deletes each one here.
    for (InstrumentsListItem* item : m_items)
        delete item;
}

int InstrumentsList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant InstrumentsList::data(const QModelIndex& index, int role) const
{
    const InstrumentsListItem* item = Item(index.row());
    // An invalid index, a row out of range or any column but 0 yields an empty QVariant.
    if (!item || index.column() != 0)
        return {};
    if (role == NameRole)
        return item->name();
    if (role == IconPathRole)
        return item->iconPath();
    return {};
}

QHash<int, QByteArray> InstrumentsList::roleNames() const
{
    return {{NameRole, "name"}, {IconPathRole, "iconPath"}};
}

const InstrumentsListItem* InstrumentsList::Item(int row) const
{
    return row >= 0 && row < int(m_items.size()) ? m_items[size_t(row)] : nullptr;
}

void InstrumentsList::InsertInstrument(int index, const Common::CommonInstrument& instrument)
{
    InsertItem(index, instrument.GetName(), instrument.GetDescription());
}

void InstrumentsList::InsertItem(int index, const QString& key, const QString& name)
{
    // Clamped to the row count, so -5 inserts at 0 and 10 with 3 items appends at 3.
    index = std::clamp(index, 0, int(m_items.size()));
    beginInsertRows(QModelIndex(), index, index);
    auto* item = new InstrumentsListItem(key, name);
    // Lets the list turn an item's own property changes into a model dataChanged for its row.
    connect(item, &InstrumentsListItem::dataChanged, this, &InstrumentsList::OnItemDataChanged);
    m_items.insert(m_items.begin() + index, item);
    endInsertRows();
}

void InstrumentsList::RemoveInstrument(const QString& key)
{
    const int row = IndexOf(key);
    if (row < 0)
        return;
    // The item is taken out between beginRemoveRows and endRemoveRows and only deleted afterwards,
    // so views never reach a freed item during the removal. When keys repeat, only the first match
    // goes.
    beginRemoveRows(QModelIndex(), row, row);
    InstrumentsListItem* item = m_items[size_t(row)];
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
    delete item;
}

void InstrumentsList::SelectInstrument(const QString& key)
{
    const int row = IndexOf(key);
    // An unknown key leaves the current index unchanged.
    if (row >= 0)
        setCurrentIndex(row);
}

void InstrumentsList::SetInstrumentDirection(const QString& key, int direction)
{
    const int row = IndexOf(key);
    if (row < 0)
        return;
    if (direction == 1)
        m_items[size_t(row)]->setIconPath(QStringLiteral(":/arrowUp.png"));
    else if (direction == 2)
        m_items[size_t(row)]->setIconPath(QStringLiteral(":/arrowDown.png"));
}

int InstrumentsList::IndexOf(const QString& key) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Key() == key)
            return int(i);
    return -1;
}

void InstrumentsList::setCurrentIndex(int index)
{
    // Not clamped to the row count; a repeated value emits nothing.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

// Linear search for the item's row; an item that is no longer listed is ignored.
void InstrumentsList::OnItemDataChanged(const InstrumentsListItem* item)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == item) {
            const QModelIndex at = index(int(i));
            emit dataChanged(at, at);
            return;
        }
    }
}

// Takes the text by value, so the caller's string stays unchanged.
QString InstrumentsList::HightlightUSD(QString text) const
{
    return text.replace(QStringLiteral("USD"), QStringLiteral("<font color=\"#325683\">USD</font>"));
}

} // namespace Model
