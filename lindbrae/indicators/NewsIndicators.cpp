/*
 * Implements the news wrapper's bus calls and the indicator classes. Each AbstractIndicator
 * subscribes to an item under a counter value, and the store's notifications come back through
 * LindbraeIndicator, which finds the indicator by that value and dispatches on the record's change
 * mode. The graph side sends the price item's source text to the item's owner on attach and on
 * source change. The news side keeps the first data block of its item and, on new data, has every
 * attached viewer append or reload its titles. CollectNews walks that block's bars against a
 * caller-owned cursor, so each call hands out only titles not yet handed out.
 */
#include "lindbrae/indicators/NewsIndicators.h"

#include "common_data/DataStoreMessages.h"
#include "common_data/SharedHelpers.h"
#include "lindbrae/model/NewsListModel.h"
#include "lindbrae/module/LindbraeModule.h"
#include "lindbrae/viewer/LindbraeViewer.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

// Subscriber values of the indicators: never 0, never reused while the module lives.
int32_t nextSubscriberValue()
{
    // Reset to 0 at INT32_MAX so the pre-increment below yields 1 again instead of overflowing.
    static int32_t counter = 0;
    if (counter == INT32_MAX)
        counter = 0;
    return ++counter;
}

// Pointers travel through the bus as plain integer words.
intptr_t word(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

} // namespace

intptr_t CNewsModuleWrapper::FindTargetHandle()
{
    return m_module.FindModule(QString::fromLatin1(::Lindbrae::COMPONENT_INTERFACE), QString::fromLatin1(::Lindbrae::NEWS_COMPONENT_NAME),
                               QString::fromLatin1(::Lindbrae::COMPONENT_PROVIDER));
}

// Two calls: first the input count into a local, which stays 0 when no news component answers,
// then the inputs into a buffer of that size.
std::vector<intptr_t> CNewsModuleWrapper::GetNewsBlocks(intptr_t item)
{
    int32_t count = 0;
    CallTarget(MSG_ITEM_GET_INPUT_COUNT, item, word(&count));
    // A count outside 1..MAX_FILL_COUNT gives no blocks, so such a count never sizes the buffer.
    if (count <= 0 || count > MAX_FILL_COUNT)
        return {};
    std::vector<intptr_t> blocks(size_t(count), 0);
    // The request carries the count and the buffer's address; entries the component leaves
    // unfilled stay 0.
    InputListRecord request {count, word(blocks.data())};
    CallTarget(MSG_ITEM_GET_INPUTS, item, word(&request));
    return blocks;
}

bool CNewsModuleWrapper::ShowNewsBody(intptr_t item, int32_t newsId)
{
    // Only the news id goes out, widened to a word, with 0 as the second argument.
    return SendToTarget(::Lindbrae::MSG_NEWS_SHOW_BODY, intptr_t(newsId), 0);
}

namespace Components {

// ---- AbstractIndicator -------------------------------------------------------------------------

AbstractIndicator::AbstractIndicator(CLindbraeModule& module) : m_module(module), m_value(nextSubscriberValue()) {}

AbstractIndicator::~AbstractIndicator()
{
    // m_item is set only by Subscribe, so an indicator that never subscribed sends no unsubscribe.
    if (m_item)
        m_module.GetCoreWrapper().UnsubscribeItem(m_value, m_item);
}

bool AbstractIndicator::Subscribe(intptr_t item)
{
    // Stored before the store is asked, so the destructor unsubscribes even when SubscribeItem
    // failed.
    m_item = item;
    return m_module.GetCoreWrapper().SubscribeItem(m_value, item);
}

bool AbstractIndicator::OnNewData(intptr_t record)
{
    const auto* data = reinterpret_cast<const NewDataRecord*>(record);
    if (!data)
        return false;
    // A null record or a mode other than 0, 1 or 2 returns false without reaching a handler.
    switch (data->change.mode) {
    case 0: return OnNewData0(record);
    case 1: return OnNewData1(record);
    case 2: return OnNewData2(record);
    default: return false;
    }
}

// ---- GraphIndicator ----------------------------------------------------------------------------

bool GraphIndicator::Attach(const ::Lindbrae::NewsIndicatorInfo& info)
{
    // Both the price item and its first input must exist; the results of the send and the
    // subscription below do not change the true returned.
    const intptr_t item = info.priceItem;
    if (!item)
        return false;
    m_data = m_module.GetCoreWrapper().GetFirstItemInput(item);
    if (!m_data)
        return false;
    SendSourceText(item);
    Subscribe(item);
    return true;
}

bool GraphIndicator::SendSourceText(intptr_t item)
{
    // The source text is the UTF-16 text at the start of the price item's first input entry.
    std::memset(m_text, 0, sizeof(m_text));
    // m_data is the first input entry, so this needs Attach to have found it; Refresh checks the
    // same.
    const auto* entry = reinterpret_cast<const OwnerInputEntry*>(m_data);
    // At most 255 units are read from the entry's name, and m_text was zeroed first so the units
    // after the text are 0 in the request.
    const QString text = boundedUtf16(entry->descriptor.name, 255);
    copyQStringToUtf16Bounded(m_text, 1023, text);
    bus::ItemOwnerRequestBuffer buffer {};
    std::memcpy(buffer.text, m_text, sizeof(buffer.text));
    return m_module.GetCoreWrapper().SendToTarget(MSG_ITEM_OWNER_REQUEST, item, word(&buffer));
}

bool GraphIndicator::Refresh()
{
    if (!m_data)
        return false;
    // Resends to the item stored by Subscribe.
    return SendSourceText(m_item);
}

// ---- NewsIndicator -----------------------------------------------------------------------------

bool NewsIndicator::Attach(const ::Lindbrae::NewsIndicatorInfo& info)
{
    // Subscribes even when the item has no blocks; m_data then stays as it was and CollectNews
    // returns nothing.
    Subscribe(info.newsItem);
    const std::vector<intptr_t> blocks = m_module.GetNewsWrapper().GetNewsBlocks(info.newsItem);
    if (!blocks.empty())
        m_data = blocks.front();
    return true;
}

bool NewsIndicator::IsBigTimeframe() const
{
    const auto* block = reinterpret_cast<const ::Lindbrae::NewsDataBlock*>(m_data);
    if (!block)
        return false;
    switch (block->periodUnit) {
    case 'D':
    case 'M':
    case 'W':
    case 'Y':
        return true;
    case 'I':
        return block->periodLength == 180 && m_module.GetLevel() <= 3;
    default:
        return false;
    }
}

std::vector<NewsGroup> NewsIndicator::CollectNews(NewsReadCursor& cursor) const
{
    const auto* block = reinterpret_cast<const ::Lindbrae::NewsDataBlock*>(m_data);
    if (!block)
        return {};
    // For a big timeframe no bar is read: one group with time 0 holds a single record with id -1
    // and special 1 carrying the module's special message, and the cursor is left unchanged.
    if (IsBigTimeframe()) {
        TNewsTitleData special = ::Lindbrae::emptyNews();
        special.id = -1;
        special.special = 1;
        const QString text = m_module.SpecialMessage();
        // At most NEWS_TEXT_UNITS units are copied; the record was zeroed by emptyNews, so a
        // shorter message ends in 0 units.
        std::memcpy(special.text, text.utf16(), size_t(std::min<qsizetype>(text.size(), ::Lindbrae::NEWS_TEXT_UNITS)) * 2);
        return {NewsGroup {{special}, 0}};
    }
    std::vector<NewsGroup> groups;
    if (block->bars == 0)
        return groups;
    constexpr size_t recordSize = sizeof(TNewsTitleData);
    for (int32_t bar = 0; bar < block->barCount; ++bar) {
        // The count and the array are read again at every step: the news component owns them.
        const auto* base = reinterpret_cast<const char*>(block->bars);
        if (!base)
            break;
        // Record reads are bounded by barCount times NEWS_BAR_SIZE from the array start, so a
        // record that would reach past the last bar is not read.
        const size_t arrayBytes = size_t(uint32_t(block->barCount)) * ::Lindbrae::NEWS_BAR_SIZE;
        const size_t barOffset = size_t(bar) * ::Lindbrae::NEWS_BAR_SIZE;
        int32_t n = 0;
        std::memcpy(&n, base + barOffset + ::Lindbrae::NEWS_BAR_COUNT, sizeof(n));
        if (n <= 0)
            continue;
        int64_t time = 0;
        std::memcpy(&time, base + barOffset + ::Lindbrae::NEWS_BAR_RECORDS, sizeof(time));
        // A bar older than the cursor's time is skipped, a newer one restarts the cursor at its
        // time with count 0, and the same time resumes after the records already handed out.
        if (time < cursor.barTime)
            continue;
        if (time > cursor.barTime)
            cursor = {time, 0};
        NewsGroup group;
        group.time = time;
        // Example: cursor {100, 2} and a bar at 100 with n 5 yields records 2 to 4 and leaves
        // {100, 5}; the next call gives an empty group for that bar, and a bar at 120 with n 3
        // then leaves {120, 3}.
        for (int32_t i = std::max(cursor.count, 0); i < n; ++i) {
            // Only records that lie wholly inside the bar array are read.
            const size_t offset = barOffset + ::Lindbrae::NEWS_BAR_RECORDS + size_t(i) * recordSize;
            if (offset + recordSize > arrayBytes)
                break;
            TNewsTitleData record;
            std::memcpy(&record, base + offset, recordSize);
            group.records.push_back(record);
        }
        // The count grows only by the records actually read, so records stopped by the array bound
        // are tried again on the next call.
        if (!group.records.empty() && cursor.count < n)
            cursor.count += int(group.records.size());
        // Empty groups are kept, so a bar already fully handed out still yields a group with its
        // time.
        groups.push_back(std::move(group));
    }
    return groups;
}

// Mode 0 appends to the viewer, modes 1 and 2 reload it; other modes, a null record and a null
// viewer do nothing.
void NewsIndicator::UpdateViewer(intptr_t record, Components::Lindbrae* viewer)
{
    const auto* data = reinterpret_cast<const NewDataRecord*>(record);
    if (!data || !viewer)
        return;
    switch (data->change.mode) {
    case 0:
        viewer->AppendNews(this);
        break;
    case 1:
    case 2:
        viewer->ReloadNews(this);
        break;
    default:
        break;
    }
}

// ---- LindbraeIndicator -------------------------------------------------------------------------

LindbraeIndicator::LindbraeIndicator(CLindbraeModule& module, const ::Lindbrae::NewsIndicatorInfo& info)
    : m_module(module), m_graph(std::make_shared<GraphIndicator>(module)), m_news(std::make_shared<NewsIndicator>(module))
{
    // A pair whose indicators could not attach stays and shows nothing.
    m_graph->Attach(info);
    m_news->Attach(info);
}

LindbraeIndicator::~LindbraeIndicator()
{
    // Viewers go first, then the news indicator before the graph one; each reset destroys its
    // indicator when no other shared owner holds it, and that destructor unsubscribes.
    m_viewers.clear();
    m_news.reset();
    m_graph.reset();
}

bool LindbraeIndicator::Owns(intptr_t value) const
{
    // Subscriber values are never 0, so 0 matches neither indicator.
    return value != 0 && ((m_graph && m_graph->Value() == value) || (m_news && m_news->Value() == value));
}

AbstractIndicator* LindbraeIndicator::FindIndicator(intptr_t value) const
{
    if (value == 0)
        return nullptr;
    if (m_graph && m_graph->Value() == value)
        return m_graph.get();
    if (m_news && m_news->Value() == value)
        return m_news.get();
    return nullptr;
}

void LindbraeIndicator::OnNewData(intptr_t value, intptr_t record)
{
    if (AbstractIndicator* indicator = FindIndicator(value))
        indicator->OnNewData(record);
    // The viewers are updated whichever indicator the value matched.
    if (!m_news)
        return;
    // A viewer's update never adds or removes viewers of the pair; a copy keeps the loop safe all
    // the same.
    const std::set<Components::Lindbrae*> viewers = m_viewers;
    // The membership check skips a viewer detached while an earlier one in the copy was being
    // updated.
    for (Components::Lindbrae* viewer : viewers)
        if (m_viewers.count(viewer))
            m_news->UpdateViewer(record, viewer);
}

void LindbraeIndicator::OnInputsReloaded(intptr_t value, intptr_t record)
{
    if (AbstractIndicator* indicator = FindIndicator(value))
        indicator->OnInputsReloaded(record);
}

void LindbraeIndicator::OnSourceChanged(intptr_t value)
{
    // The graph indicator resends its source text; the news indicator's Refresh does nothing and
    // returns false.
    if (AbstractIndicator* indicator = FindIndicator(value))
        indicator->Refresh();
}

bool LindbraeIndicator::SetSource(const char* descriptor)
{
    // Both subscribed items get the same descriptor; true is returned whatever the calls did.
    if (m_graph)
        m_module.GetCoreWrapper().SetItemSourceDescriptor(m_graph->Item(), descriptor);
    if (m_news)
        m_module.GetCoreWrapper().SetItemSourceDescriptor(m_news->Item(), descriptor);
    return true;
}

void LindbraeIndicator::AttachViewer(Components::Lindbrae* viewer)
{
    // Inserting a viewer already present changes nothing; a new viewer is given a reload at once
    // instead of waiting for the next notification.
    m_viewers.insert(viewer);
    if (viewer && m_news)
        viewer->ReloadNews(m_news.get());
}

void LindbraeIndicator::DetachViewer(Components::Lindbrae* viewer)
{
    // Erasing a viewer that is not attached does nothing.
    m_viewers.erase(viewer);
}

void LindbraeIndicator::ShowNewsBody(const TNewsTitleData& record)
{
    if (!m_news)
        return;
    // A wrapper made for this call alone.
    CNewsModuleWrapper news(m_module);
    if (news.ShowNewsBody(m_news->Item(), record.id))
        return;
    // Without a news component (or when it refused) the title's text is all there is to show.
    auto* box = new QMessageBox(QMessageBox::Information, m_module.Text("nf0005"), ::Lindbrae::newsText(record), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(m_module.Text("nf0006"));
    // The box deletes itself on close and show does not block, so the method returns while it is
    // open; title and button text come from the module's texts.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("LindbraeNewsBox"));
    box->show();
}

} // namespace Components
