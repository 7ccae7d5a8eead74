// The news titles one viewer shows: at most 26 rows, newest first, so that every row carries one
// letter A to Z. The model remembers the last selected title, tells its viewer when the user
// clicks a row (the viewer fires the selection event) or double-clicks one (the viewer asks for the
// whole news), and lets the module move the selection without any event.
#pragma once

#include "lindbrae/LindbraeMessages.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(TNewsTitleData)

namespace Lindbrae {
// Equal when all 2,572 bytes are.
bool sameNews(const TNewsTitleData& a, const TNewsTitleData& b);
// The title and the text of a record, each read no further than its field.
QString newsTitle(const TNewsTitleData& record);
QString newsText(const TNewsTitleData& record);
TNewsTitleData emptyNews();
} // namespace Lindbrae

namespace FinanceViewer {

// What a click on a row does.
class ISelectionAction {
public:
    virtual ~ISelectionAction() = default;
    virtual void Execute(int row) = 0;
};

class SendEventSelectionAction : public ISelectionAction {
public:
    explicit SendEventSelectionAction(std::function<void(int)> function) : m_function(std::move(function)) {}
    void Execute(int row) override
    {
        if (m_function)
            m_function(row);
    }

private:
    std::function<void(int)> m_function;
};

} // namespace FinanceViewer

namespace Model {

class Item : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString dateTime READ dateTime WRITE setDateTime)
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight)
public:
    Item(const TNewsTitleData& record, time_t time, QObject* owner);

    const TNewsTitleData& Record() const { return m_record; }
    time_t Time() const { return m_time; }
    QString description() const { return m_description; }
    QString dateTime() const { return m_dateTime; }
    int itemHeight() const { return m_itemHeight; }

    // The low 32 bits of the time as seconds since 1970, "hh:mm dd.MM" in local time.
    static QString FormatTime(time_t time);

public slots:
    void setDescription(const QString& value);
    void setDateTime(const QString& value);
    void setItemHeight(int value);

signals:
    void dataChanged();

private:
    TNewsTitleData m_record;
    time_t m_time;
    QString m_description;
    QString m_dateTime;
    QObject* m_owner;
    int m_itemHeight = 0;
};

class List : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool isBigTimeframe READ IsBigTimeframe WRITE SetBigTimeframe NOTIFY TimeframeChanged)
public:
    static constexpr int DescriptionRole = 33;
    static constexpr int DateTimeRole = 34;
    static constexpr int RowLimit = 26;

    explicit List(QObject* parent = nullptr);
    ~List() override;

    void AddItem(const TNewsTitleData& record, time_t time);
    void Clear();
    // Selects the row equal to the first record without telling anyone.
    void SelectItems(const std::vector<TNewsTitleData>& records);
    void ReselectSelected();
    Item* FindItem(const TNewsTitleData& record) const;
    Item* ItemAt(int row) const;
    const TNewsTitleData& Selected() const { return m_selected; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE bool IsBigTimeframe() const { return m_bigTimeframe; }
    Q_INVOKABLE void SetBigTimeframe(bool value);

    // Swaps the click action (SelectionActionSwap); returns the previous one.
    std::unique_ptr<FinanceViewer::ISelectionAction> SwapSelectionAction(std::unique_ptr<FinanceViewer::ISelectionAction> action);

signals:
    void ShowNewsBodyClicked(TNewsTitleData record, time_t time);
    void ItemNewsClicked(TNewsTitleData record, time_t time);
    void currentIndexChangedByModule(int index);
    void TimeframeChanged();

public slots:
    void ItemDoubleClick(int row);
    void ItemClicked(int row);
    void NotifyAboutSelection(int row);
    bool SetItemHeight(int row, int height);
    int GetItemHeight(int row);

private slots:
    void handleItemChange();

private:
    void TrimToLimit();

    QList<Item*> m_rows;
    TNewsTitleData m_selected;
    bool m_bigTimeframe = false;
    std::unique_ptr<FinanceViewer::ISelectionAction> m_action;
};

} // namespace Model
