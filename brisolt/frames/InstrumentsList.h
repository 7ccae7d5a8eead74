// The instruments of a chart frame's button strip, in button order: each item keeps the
// instrument's key (its descriptor name), the name shown on its button and the picture of the
// last price move. The QML strip reads roles 33 "name" and 34 "iconPath".
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace Common {
class CommonInstrument;
}

namespace Model {

class InstrumentsListItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString iconPath READ iconPath WRITE setIconPath NOTIFY iconPathChanged)
public:
    InstrumentsListItem(const QString& key, const QString& name, QObject* parent = nullptr);

    const QString& Key() const { return m_key; }
    QString name() const { return m_name; }
    QString iconPath() const { return m_iconPath; }
    void setName(const QString& name);
    void setIconPath(const QString& path);

signals:
    void dataChanged(const Model::InstrumentsListItem* item);
    void nameChanged();
    void iconPathChanged();

private:
    QString m_key;
    QString m_name;
    QString m_iconPath;
};

class InstrumentsList : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    enum Roles { NameRole = 33, IconPathRole = 34 };

    explicit InstrumentsList(QObject* parent = nullptr);
    ~InstrumentsList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // At the index, clamped to the count: key = the instrument's name, shown name = its display name.
    void InsertInstrument(int index, const Common::CommonInstrument& instrument);
    void InsertItem(int index, const QString& key, const QString& name);
    // Nothing when no item has that key.
    void RemoveInstrument(const QString& key);
    void SelectInstrument(const QString& key);
    // 1 shows the up arrow, 2 the down arrow; anything else leaves the picture.
    void SetInstrumentDirection(const QString& key, int direction);
    int IndexOf(const QString& key) const;
    const InstrumentsListItem* Item(int row) const;

    int currentIndex() const { return m_currentIndex; }

public slots:
    void setCurrentIndex(int index);
    void OnItemDataChanged(const Model::InstrumentsListItem* item);
    // Every "USD" (case-sensitive) set in the strip's accent colour.
    QString HightlightUSD(QString text) const;

signals:
    void currentIndexChanged();

private:
    std::vector<InstrumentsListItem*> m_items;
    int m_currentIndex = 0;
};

} // namespace Model
