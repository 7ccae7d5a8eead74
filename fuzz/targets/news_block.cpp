// The news viewer's reading of a news component's data block, on arbitrary bars: bytes 0 to 4 are
// the period unit and length, the rest is the bar array (as many whole 2,592-byte bars as there
// are). Records are read only inside the array, each at most once, and a second reading of the
// same data hands out nothing new.
#include "fuzz.h"

#include "lindbrae/indicators/NewsIndicators.h"
#include "lindbrae/module/LindbraeModule.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A module without services: trader level 1, English texts.
CLindbraeModule* newsModule()
{
    static CLindbraeModule* module = new CLindbraeModule;
    return module;
}

} // namespace

// The module the shared GUI code of the news viewer reaches (no other target uses one).
CModule* getModuleInstance()
{
    return newsModule();
}

FUZZ_TARGET(news_block)
{
    if (size < 5)
        return;
    CLindbraeModule* module = newsModule();
    Lindbrae::NewsDataBlock block;
    std::memset(&block, 0, sizeof(block));
    block.periodUnit = char(data[0]);
    std::memcpy(&block.periodLength, data + 1, 4);
    const size_t bars = std::min<size_t>((size - 5) / Lindbrae::NEWS_BAR_SIZE, 64);
    // Exactly the bars, on the heap: a read past them is a sanitizer error.
    std::unique_ptr<char[]> array(bars ? new char[bars * Lindbrae::NEWS_BAR_SIZE] : nullptr);
    if (bars)
        std::memcpy(array.get(), data + 5, bars * Lindbrae::NEWS_BAR_SIZE);
    block.bars = reinterpret_cast<intptr_t>(array.get());
    block.barCount = int32_t(bars);

    Components::NewsIndicator indicator(*module);
    indicator.SetData(&block);
    const bool big = indicator.IsBigTimeframe();
    NewsReadCursor cursor;
    size_t first = 0;
    for (const auto& group : indicator.CollectNews(cursor))
        first += group.records.size();
    // Every record handed out lies wholly inside the array.
    const size_t fits = bars ? (bars * Lindbrae::NEWS_BAR_SIZE - Lindbrae::NEWS_BAR_RECORDS) / sizeof(TNewsTitleData) : 0;
    if (!big && first > bars * fits)
        std::abort();
    if (big && first != 1)
        std::abort();
    size_t second = 0;
    for (const auto& group : indicator.CollectNews(cursor))
        second += group.records.size();
    if (!big && second != 0)
        std::abort();
}
