/*
 * Keeps one viewer's title rows as Item objects, each holding a copied record, its time and the
 * two texts the view shows, and exposes them as a one-column list model with description and date
 * roles. New titles enter at the top and the oldest row falls off past RowLimit. The last selected
 * record is kept by value in m_selected, starting all zero, and is restored after each insert by
 * matching the title identifier. Clicks run a swappable action that normally reports the
 * selection; SelectItems swaps in a no-op for its duration so a selection moved by the module
 * reports nothing back.
 */
#include "lindbrae/model/NewsListModel.h"

#include "common_data/SharedHelpers.h"

#include <QDateTime>
#include <QWidget>

#include <cstring>

namespace Lindbrae {

bool sameNews(const TNewsTitleData& a, const TNewsTitleData& b)
{
    // Compares every byte, padding included; records built by emptyNews are zeroed throughout, so
    // they compare equal to each other.
    return std::memcmp(&a, &b, sizeof(TNewsTitleData)) == 0;
}

QString newsTitle(const TNewsTitleData& record)
{
    return boundedUtf16(record.title, NEWS_TITLE_UNITS);
}

QString newsText(const TNewsTitleData& record)
{
    return boundedUtf16(record.text, NEWS_TEXT_UNITS);
}

TNewsTitleData emptyNews()
{
    TNewsTitleData record;
    // Zeroes all bytes, padding too, so sameNews against this record is the test for nothing
    // chosen.
    std::memset(&record, 0, sizeof(record));
    return record;
}

} // namespace Lindbrae

namespace {

class DummySelectionAction : public FinanceViewer::ISelectionAction {
public:
    // Ignores the row, so nothing is selected or reported.
    void Execute(int) override {}
};

// While it lives, a click reported by the view selects nothing and fires nothing.
class SelectionActionSwap {
public:
    // Installs the no-op and keeps the action it replaced.
    explicit SelectionActionSwap(Model::List& model)
        : m_model(model), m_own(model.SwapSelectionAction(std::make_unique<DummySelectionAction>()))
    {
    }
    // Puts the kept action back, discarding the no-op.
    ~SelectionActionSwap() { m_model.SwapSelectionAction(std::move(m_own)); }
    SelectionActionSwap(const SelectionActionSwap&) = delete;
    SelectionActionSwap& operator=(const SelectionActionSwap&) = delete;

private:
    Model::List& m_model;
    std::unique_ptr<FinanceViewer::ISelectionAction> m_own;
};

} // namespace

namespace Model {

// Description and date text are computed once here; the raw time is kept for the signals.
Item::Item(const TNewsTitleData& record, time_t time, QObject* owner)
    : QObject(owner), m_record(record), m_time(time), m_description(Lindbrae::newsTitle(record)),
      m_dateTime(FormatTime(time)), m_owner(owner)
{
}

QString Item::FormatTime(time_t time)
{
    // Example: a time of 0x100000010 keeps 16 seconds, and -1 becomes 4294967295 rather than a
    // negative time.
    const auto seconds = qint64(uint32_t(uint64_t(time)));
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(QStringLiteral("hh:mm dd.MM"));
}

void Item::setDescription(const QString& value)
{
    // Each setter emits only on a real change, which List turns into dataChanged for that item's
    // row.
    if (value == m_description)
        return;
    m_description = value;
    emit dataChanged();
}

void Item::setDateTime(const QString& value)
{
    if (value == m_dateTime)
        return;
    m_dateTime = value;
    emit dataChanged();
}

void Item::setItemHeight(int value)
{
    if (value == m_itemHeight)
        return;
    m_itemHeight = value;
    emit dataChanged();
}

// m_selected starts all zero, meaning nothing chosen, and the default action forwards clicks to
// NotifyAboutSelection.
List::List(QObject* parent)
    : QAbstractListModel(parent), m_selected(Lindbrae::emptyNews()),
      m_action(std::make_unique<FinanceViewer::SendEventSelectionAction>([this](int row) { NotifyAboutSelection(row); }))
{
    // Registered so these types can travel as signal arguments through queued connections.
    qRegisterMetaType<TNewsTitleData>("TNewsTitleData");
    qRegisterMetaType<time_t>("time_t");
}

List::~List() = default;

QHash<int, QByteArray> List::roleNames() const
{
    return {{DescriptionRole, "description"}, {DateTimeRole, "dateTime"}};
}

int List::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has 0 children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant List::data(const QModelIndex& index, int role) const
{
    // Only column 0 has data; unknown roles give an empty QVariant.
    if (!index.isValid() || index.column() != 0)
        return {};
    Item* item = ItemAt(index.row());
    if (!item)
        return {};
    if (role == DescriptionRole)
        return item->description();
    if (role == DateTimeRole)
        return item->dateTime();
    return {};
}

Item* List::ItemAt(int row) const
{
    // Out-of-range rows give null, which every caller checks.
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    return m_rows.at(row);
}

Item* List::FindItem(const TNewsTitleData& record) const
{
    // The first byte-equal row from the top.
    for (Item* item : m_rows)
        if (Lindbrae::sameNews(item->Record(), record))
            return item;
    return nullptr;
}

void List::AddItem(const TNewsTitleData& record, time_t time)
{
    // Items are parented to the model's parent widget; without one nothing is added.
    auto* owner = qobject_cast<QWidget*>(QObject::parent());
    if (!owner)
        return;
    // The record with id -1 only enters an empty list.
    if (record.id == -1 && !m_rows.isEmpty())
        return;
    // Copied before the insert, so the choice used below is the one in force before this row,
    // whatever the trim's signal sets off.
    const TNewsTitleData selected = m_selected;
    auto* item = new Item(record, time, owner);
    connect(item, &Item::dataChanged, this, &List::handleItemChange);
    // Newest at row 0, oldest at the end where the trim removes.
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.prepend(item);
    endInsertRows();
    TrimToLimit();
    // Nothing was chosen yet: no row may pass for the choice (a title with identifier 0 would).
    if (Lindbrae::sameNews(selected, Lindbrae::emptyNews()))
        return;
    // Matched by identifier alone, first from the top; the click runs the current action, which by
    // default emits ItemNewsClicked and replaces m_selected with that row's record.
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows.at(row)->Record().id == selected.id) {
            ItemClicked(row);
            break;
        }
    }
}

void List::TrimToLimit()
{
    if (int(m_rows.size()) <= RowLimit)
        return;
    // One row per call suffices since AddItem adds one; 27 rows drop row 26.
    const int last = int(m_rows.size()) - 1;
    Item* item = m_rows.at(last);
    // The view hears the selection is gone before the selected row leaves.
    if (Lindbrae::sameNews(item->Record(), m_selected))
        emit currentIndexChangedByModule(-1);
    beginRemoveRows(QModelIndex(), last, last);
    m_rows.removeAt(last);
    endRemoveRows();
    // Disconnected so its later signals miss handleItemChange, unparented so the owner widget does
    // not delete it, and deleted once control returns to the event loop.
    item->disconnect(this);
    item->setParent(nullptr);
    item->deleteLater();
}

void List::Clear()
{
    // Emitted even on an empty list; m_selected is kept, so a later AddItem can reselect the same
    // identifier.
    emit currentIndexChangedByModule(-1);
    if (m_rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    // m_rows is emptied before the items are deleted, between the begin and end of the removal.
    const QList<Item*> rows = std::exchange(m_rows, {});
    for (Item* item : rows)
        delete item;
    endRemoveRows();
}

void List::SelectItems(const std::vector<TNewsTitleData>& records)
{
    // Only the first record counts; an empty vector changes nothing.
    if (records.empty())
        return;
    // While swap lives, a click the view reports in answer to the signal below runs the no-op.
    SelectionActionSwap swap(*this);
    const TNewsTitleData& first = records.front();
    int found = -1;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (Lindbrae::sameNews(m_rows.at(row)->Record(), first)) {
            found = row;
            break;
        }
    }
    // Set even when the record has no row, in which case the view gets -1.
    m_selected = first;
    emit currentIndexChangedByModule(found);
}

void List::ReselectSelected()
{
    // Looks up by full bytes; an all-zero m_selected finds only an all-zero row.
    if (FindItem(m_selected)) {
        const std::vector<TNewsTitleData> records {m_selected};
        SelectItems(records);
    } else {
        emit currentIndexChangedByModule(-1);
    }
}

void List::SetBigTimeframe(bool value)
{
    if (value == m_bigTimeframe)
        return;
    m_bigTimeframe = value;
    emit TimeframeChanged();
}

std::unique_ptr<FinanceViewer::ISelectionAction> List::SwapSelectionAction(std::unique_ptr<FinanceViewer::ISelectionAction> action)
{
    std::swap(m_action, action);
    return action;
}

void List::ItemDoubleClick(int row)
{
    // A row that does not exist emits nothing.
    if (Item* item = ItemAt(row))
        emit ShowNewsBodyClicked(item->Record(), item->Time());
}

void List::ItemClicked(int row)
{
    // A null action makes a click do nothing.
    if (m_action)
        m_action->Execute(row);
}

void List::NotifyAboutSelection(int row)
{
    Item* item = ItemAt(row);
    if (!item)
        return;
    // Set before the signal, so handlers already see the new choice in Selected().
    m_selected = item->Record();
    emit ItemNewsClicked(item->Record(), item->Time());
}

bool List::SetItemHeight(int row, int height)
{
    Item* item = ItemAt(row);
    if (!item)
        return false;
    item->setItemHeight(height);
    return true;
}

int List::GetItemHeight(int row)
{
    Item* item = ItemAt(row);
    // 0 for a row that does not exist.
    return item ? item->itemHeight() : 0;
}

void List::handleItemChange()
{
    auto* item = qobject_cast<Item*>(sender());
    // An item already removed is no longer in m_rows, so its change is dropped.
    const int row = item ? int(m_rows.indexOf(item)) : -1;
    if (row < 0)
        return;
    const QModelIndex at = index(row, 0);
    if (at.isValid())
        emit dataChanged(at, at);
}

} // namespace Model
