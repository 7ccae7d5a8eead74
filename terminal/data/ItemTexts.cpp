// The descriptions and titles of an item's chain of sources, as the caller's text buffer takes them.
#include "terminal/data/FxCoreData.h"

#include "terminal/data/StoreInternals.h"

#include <algorithm>
#include <cstring>

using namespace data_store;

namespace {

// Appends text to the caller's buffer, never past its capacity less one unit.
class TextAppender {
public:
    // The capacity is read byte by byte and clamped to 0 through ITEM_TEXT_UNITS. The current
    // length is the first zero unit. When there is none, the length becomes capacity − 1, so the
    // last unit is overwritten by the next terminator.
    explicit TextAppender(ItemTextBuffer* buffer) : m_buffer(buffer)
    {
        int32_t capacity = 0;
        std::memcpy(&capacity, reinterpret_cast<const char*>(buffer) + offsetof(ItemTextBuffer, capacity), 4);
        m_capacity = std::clamp(capacity, 0, ITEM_TEXT_UNITS);
        if (m_capacity < 1)
            return;
        m_length = m_capacity - 1;
        for (int i = 0; i < m_capacity; ++i) {
            char16_t c;
            std::memcpy(&c, Unit(i), 2);
            if (c == 0) {
                m_length = i;
                break;
            }
        }
    }

    // Copies UTF-16 code units and always writes a terminator afterwards. For example, with
    // capacity 4 and "ab" already present, appending "xyz" writes only x, which leaves "abx"
    // followed by zero.
    void Append(const QString& text)
    {
        if (m_capacity < 1)
            return;
        for (QChar c : text) {
            if (m_length >= m_capacity - 1)
                break;
            const char16_t unit = c.unicode();
            std::memcpy(Unit(m_length++), &unit, 2);
        }
        const char16_t zero = 0;
        std::memcpy(Unit(m_length), &zero, 2);
    }

private:
    char* Unit(int i) { return reinterpret_cast<char*>(m_buffer) + 2 * i; }
    ItemTextBuffer* m_buffer;
    int m_capacity = 0;
    int m_length = 0;
};

} // namespace

// Depth-first over all sources. The path list skips an item already on the current branch, and
// items without sources add no text. A standalone item adds its name and a comma. Any other item
// adds its name, type, period unit and a space, plus the period length when the unit is 'I', as in
// "X T I 5".
void CFxCoreDataItem::AppendText(ItemTextBuffer* buffer, bool title)
{
    TextAppender out(buffer);
    std::vector<const CFxCoreDataItem*> path;
    std::function<void(const CFxCoreDataItem*)> walk = [&](const CFxCoreDataItem* item) {
        if (std::find(path.begin(), path.end(), item) != path.end())
            return;
        path.push_back(item);
        if (item->m_sources.Size() > 0) {
            QString piece;
            if (item->m_kind == ITEM_KIND_STANDALONE) {
                piece = nameOf(item->m_descriptor) + QLatin1Char(',');
            } else {
                const DataDescriptor* from = &item->m_descriptor;
                // Titles take the name and period from the first owner input's descriptor when
                // there is one, while the type always comes from the item's own descriptor.
                if (title)
                    if (OwnerInputEntry* entry = item->InputAt(0))
                        from = &entry->descriptor;
                const DataItemPeriod period = periodOf(*from);
                piece = nameOf(*from) + QLatin1Char(' ') + typeOf(item->m_descriptor) + QLatin1Char(' ') +
                        QChar(char16_t(static_cast<unsigned char>(period.unit))) + QLatin1Char(' ');
                if (period.unit == 'I')
                    piece += QString::number(period.lenPeriod);
            }
            out.Append(piece);
            for (CEListNode* node = item->m_sources.Head(); node; node = node->next)
                if (const CFxCoreDataItem* source = static_cast<CFxInData*>(node->element)->item)
                    walk(source);
        }
        path.pop_back();
    };
    walk(this);
}

int CFxCoreDataItem::appendChainDescription(ItemTextBuffer* buffer)
{
    if (!buffer)
        return -1;
    AppendText(buffer, false);
    return 0;
}

int CFxCoreDataItem::appendChainTitle(ItemTextBuffer* buffer)
{
    if (!buffer)
        return -1;
    AppendText(buffer, true);
    return 0;
}

