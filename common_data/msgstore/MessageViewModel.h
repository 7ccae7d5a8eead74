// One broker message for QML and the list model of messages. Rows run in descending message id:
// row 0 is the newest message. Role names are the view model's property names in meta-object
// order ("objectName", "Header", "Body", ...); their numbers start at Qt::UserRole so that none
// of them is read as one of Qt's own roles (display, font, check state, ...).
#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QString>

#include <iterator>
#include <map>

namespace Msg {

class MessageViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Header READ GetHeader CONSTANT)
    Q_PROPERTY(QString Body READ GetBody CONSTANT)
    Q_PROPERTY(QString Preview READ GetPreview CONSTANT)
    Q_PROPERTY(QDateTime time READ GetTime CONSTANT)
    Q_PROPERTY(QString timeString READ GetTimeString CONSTANT)
    Q_PROPERTY(int itemHeight READ GetItemHeight WRITE setItemHeight)
    Q_PROPERTY(bool read READ IsRead WRITE SetRead NOTIFY isReadChanged)
    Q_PROPERTY(bool isChecked READ IsChecked WRITE SetChecked NOTIFY isCheckedChanged)
    Q_PROPERTY(int iconType READ GetIconType CONSTANT)
    Q_PROPERTY(int ID READ GetID CONSTANT)
public:
    explicit MessageViewModel(QObject* parent = nullptr);
    // Copies every field and takes the same parent.
    MessageViewModel(const MessageViewModel& other);

    QString GetHeader() const { return m_header; }
    QString GetBody() const { return m_body; }
    QString GetPreview() const { return m_preview; }
    QDateTime GetTime() const { return m_time; }
    QString GetTimeString() const;
    int GetItemHeight() const { return m_itemHeight; }
    bool IsRead() const { return m_read; }
    bool IsChecked() const { return m_checked; }
    int GetIconType() const { return m_iconType; }
    int GetID() const { return m_id; }
    // The record's second number (its kind), kept for the message windows.
    int GetNumber() const { return m_number; }

    void SetHeader(const QString& text) { m_header = text; }
    void SetBody(const QString& text) { m_body = text; }
    void SetPreview(const QString& text) { m_preview = text; }
    void SetTime(const QDateTime& time) { m_time = time; }
    void SetRead(bool read);
    void SetChecked(bool checked);
    void SetIconType(int type) { m_iconType = type; }
    void SetID(int id) { m_id = id; }
    void SetNumber(int number) { m_number = number; }

public slots:
    void setItemHeight(int height);

signals:
    void readImageChanged();
    void isReadChanged();
    void isCheckedChanged();

private:
    QString m_header;
    QString m_body;
    QString m_preview;
    QDateTime m_time;
    bool m_read = false;
    bool m_checked = false;
    int m_id = 0;
    int m_itemHeight = 0;
    int m_iconType = 2;
    int m_number = -1;
};

// A list of items keyed by id, shown newest first. The model owns its copies.
template <class T>
class BaseListModel : public QAbstractListModel {
public:
    explicit BaseListModel(QObject* parent = nullptr) : QAbstractListModel(parent)
    {
        const QMetaObject& meta = T::staticMetaObject;
        for (int i = 0; i < meta.propertyCount(); ++i)
            m_roles.insert(FirstRole + i, QByteArray(meta.property(i).name()));
    }
    ~BaseListModel() override
    {
        for (auto& entry : m_items)
            delete entry.second;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }
    static constexpr int FirstRole = Qt::UserRole;

    // The property the role names; an empty text for a row without item, nothing for Qt's roles.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_roles.contains(role))
            return QVariant();
        const T* item = index.isValid() ? GetItem(index.row()) : nullptr;
        if (!item)
            return QVariant(QString());
        return item->property(m_roles.value(role).constData());
    }
    QHash<int, QByteArray> roleNames() const override { return m_roles; }

    // The item at the row, null outside 0..count-1.
    T* GetItem(int row) const
    {
        const int count = int(m_items.size());
        if (row < 0 || row >= count)
            return nullptr;
        auto it = m_items.begin();
        std::advance(it, count - 1 - row);
        return it->second;
    }
    int Count() const { return int(m_items.size()); }

protected:
    // Stores a copy of the item under its id at the row its id gives; a known id is replaced in
    // place. Answers true when a row was added.
    bool StoreCopy(const T& item)
    {
        const int id = item.GetID();
        auto found = m_items.find(id);
        if (found != m_items.end()) {
            T* copy = new T(item);
            copy->setParent(this);
            delete found->second;
            found->second = copy;
            const int row = RowOf(found);
            const QModelIndex changed = index(row, 0);
            emit dataChanged(changed, changed);
            return false;
        }
        const int row = int(std::distance(m_items.upper_bound(id), m_items.end()));
        beginInsertRows(QModelIndex(), row, row);
        T* copy = new T(item);
        copy->setParent(this);
        m_items.emplace(id, copy);
        endInsertRows();
        return true;
    }

    std::map<int, T*> m_items;
    QHash<int, QByteArray> m_roles;

private:
    int RowOf(typename std::map<int, T*>::const_iterator it) const
    {
        return int(std::distance(it, m_items.cend())) - 1;
    }
};

class MessageListViewModel : public BaseListModel<MessageViewModel> {
    Q_OBJECT
    Q_PROPERTY(int SelectedIndex READ GetSelectedIndex WRITE SetSelectedIndex NOTIFY SelectedIndexChanged)
    Q_PROPERTY(QObject* SelectedMessage READ GetSelectedMessageObject NOTIFY SelectedIndexChanged)
    Q_PROPERTY(int RowCount READ GetRowCount NOTIFY rowCountChanged)
    Q_PROPERTY(QString SelectedMessageHeader READ GetSelectedMessageHeader NOTIFY SelectedIndexChanged)
    Q_PROPERTY(QString SelectedMessageBody READ GetSelectedMessageBody NOTIFY SelectedIndexChanged)
public:
    explicit MessageListViewModel(QObject* parent = nullptr);

    void AddMessage(const MessageViewModel& message);

    int GetSelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int index);
    MessageViewModel* GetSelectedMessage() const;
    QObject* GetSelectedMessageObject() const { return GetSelectedMessage(); }
    QString GetSelectedMessageHeader() const;
    QString GetSelectedMessageBody() const;
    int GetRowCount() const { return Count(); }
    int GetUnreadCount() const;
    // The message's check mark; its row is reported changed. Unknown ids are ignored.
    void SetCheckedById(int id, bool checked);
    // Takes the read flag of the message with the same id, reports its row changed and the unread
    // count; other ids are ignored.
    void UpdateReadState(const MessageViewModel& message);
    // Removes the message's row when the model holds it; then announces the selection, the unread
    // count and the row count in any case.
    void RemoveMessage(const MessageViewModel& message);

public slots:
    bool SetItemHeight(int row, int height);
    int GetItemHeight(int row);

signals:
    void SelectedIndexChanged();
    void unreadMessagesCountChanged();
    void rowCountChanged();

private:
    int m_selectedIndex = 0;
};

} // namespace Msg
