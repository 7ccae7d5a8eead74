// The list models behind the terminal's combo boxes and drop-down menus. Items are only ever
// appended.
//
//   FXComboBoxModel: id, text and image of each entry; roles 33 "id", 34 "text", 35 "image".
//   ComboBoxModel:   text, image, enabled flag and action name; roles 33 "text", 34 "image",
//                    35 "enabled" (a bool), 36 "nameAction". QML reads it through its slots.
//
// Lookups by position outside 0..count-1 give an empty text, -1, false or null; they never fail.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

namespace Model {

class FXComboBoxModelItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id READ Id CONSTANT)
    Q_PROPERTY(QString text READ Text CONSTANT)
    Q_PROPERTY(QString image READ Image CONSTANT)
public:
    FXComboBoxModelItem(int id, const QString& text, const QString& image, QObject* parent)
        : QObject(parent), m_id(id), m_text(text), m_image(image) { }

    int Id() const { return m_id; }
    QString Text() const { return m_text; }
    QString Image() const { return m_image; }

private:
    int m_id;
    QString m_text;
    QString m_image;
};

class FXComboBoxModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Fixed numbers the QML and the widget combo boxes share (not Qt::UserRole based).
    enum Roles { IdRole = 33, TextRole = 34, ImageRole = 35 };

    explicit FXComboBoxModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends an entry; views see one row inserted at the end.
    void AddItem(int id, const QString& text, const QString& image);

public slots:
    int rowCount(const QModelIndex& parent) const override;
    int rowCount() const { return m_items.size(); }
    // The text at a position; empty outside the list.
    QString GetItem(int index) const;
    QString GetItemById(int id) const;
    // The position of the first entry with the id; the count when none has it.
    int GetIndex(int instrumentId) const;
    // The id at a position; -1 outside the list.
    int GetItemId(int index) const;
    // The id of the first entry whose text equals alias exactly; -1 when none.
    int GetItemId(const QString& alias) const;

private:
    QList<FXComboBoxModelItem*> m_items;
};

class ComboBoxModelItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString image READ image WRITE setImage)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QString nameAction READ nameAction WRITE setNameAction)
public:
    // Stored with the entry and copied with it; Trigger (a menu's choice) calls it.
    using Action = std::function<void()>;

    explicit ComboBoxModelItem(QObject* parent = nullptr);
    ComboBoxModelItem(const QString& text, const QString& image, bool enabled, const Action& action,
                      QObject* parent, const QString& nameAction);

    QString text() const { return m_text; }
    QString image() const { return m_image; }
    bool enabled() const { return m_enabled; }
    QString nameAction() const { return m_nameAction; }
    const Action& action() const { return m_action; }
    // Runs the action; nothing without one.
    void Trigger();

public slots:
    void setText(const QString& text);
    void setImage(const QString& image);
    void setEnabled(bool enabled);
    void setNameAction(const QString& nameAction);

private:
    QString m_text;
    QString m_image;
    bool m_enabled = true;
    Action m_action;
    QString m_nameAction;
};

class ComboBoxModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
public:
    enum Roles { TextRole = 33, ImageRole = 34, EnabledRole = 35, NameActionRole = 36 };

    explicit ComboBoxModel(QObject* parent = nullptr);
    ~ComboBoxModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends an entry. The item belongs to the model's parent object; without one the model
    // keeps it alive until the model dies.
    void AddItem(const QString& text, const QString& image, bool enabled = true,
                 const ComboBoxModelItem::Action& action = {}, const QString& nameAction = QString());

    // Removes and deletes every item (a removal of all rows is announced when there were any).
    void Clear();
    // Runs the action of the item at the index; an index outside the items does nothing.
    void TriggerItem(int index);

    // Registers "ComboBoxModelItem" in "FxComponent" 1.0 once per process.
    static void RegisterQmlType();

public slots:
    int count() const { return m_items.size(); }
    // The item at a position, C++-owned (QML never collects it); null outside the list.
    Model::ComboBoxModelItem* get(int index) const;
    QString GetText(int index) const;
    QString GetImage(int index) const;
    bool IsEnabled(int index) const;
    QString GetNamAction(int index) const;

private:
    ComboBoxModelItem* At(int index) const;

    QVector<QPointer<ComboBoxModelItem>> m_items;
    // Items made while the model had no parent object: the model frees them.
    QList<ComboBoxModelItem*> m_ownedItems;
};

} // namespace Model
