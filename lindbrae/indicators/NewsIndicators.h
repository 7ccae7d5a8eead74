// Chart indicators of the news viewer. For each instrument whose chart got a news indicator the
// module keeps a LindbraeIndicator: one indicator on the chart's price data item and one on the
// news indicator's data item, both subscribed to the core's data store. The news indicator reads
// the news component's data block for its item, decides whether the chart's period is too long
// for news and hands the viewers their titles bar by bar.
//
// Each indicator subscribes with a value from a counter; the store hands the value back with its
// notifications, and a value of an indicator that is gone finds nothing.
#pragma once

#include "common_data/ModuleWrappers.h"
#include "lindbrae/LindbraeMessages.h"

#include <memory>
#include <set>
#include <vector>

class CLindbraeModule;

namespace Components {
class Lindbrae;
}

// The news component ("Windowcomponent", "QUILLMAR", "deDozeZazari").
class CNewsModuleWrapper : public CAbstractModuleWrapper {
public:
    using CAbstractModuleWrapper::CAbstractModuleWrapper;
    intptr_t FindTargetHandle() override;

    // 3043 then 3042: the item's data blocks (empty without a news component).
    std::vector<intptr_t> GetNewsBlocks(intptr_t item);
    // 16507: true when the news component showed the news.
    bool ShowNewsBody(intptr_t item, int32_t newsId);
};

namespace Components {

// A group of titles of one bar.
struct NewsGroup {
    std::vector<TNewsTitleData> records;
    int64_t time = 0;
};

class AbstractIndicator {
public:
    explicit AbstractIndicator(CLindbraeModule& module);
    virtual ~AbstractIndicator();
    AbstractIndicator(const AbstractIndicator&) = delete;
    AbstractIndicator& operator=(const AbstractIndicator&) = delete;

    virtual bool Refresh() = 0;
    virtual bool OnInputsReloaded(intptr_t record) = 0;
    virtual bool OnNewData0(intptr_t record) = 0;
    virtual bool OnNewData1(intptr_t record) = 0;
    virtual bool OnNewData2(intptr_t record) = 0;

    // By the change kind of the store's 3009 record.
    bool OnNewData(intptr_t record);

    int32_t Value() const { return m_value; }
    intptr_t Item() const { return m_item; }
    intptr_t Data() const { return m_data; }

protected:
    bool Subscribe(intptr_t item);

    CLindbraeModule& m_module;
    intptr_t m_item = 0;
    intptr_t m_data = 0;
    char16_t m_text[1023] = {};

private:
    int32_t m_value;
};

class GraphIndicator : public AbstractIndicator {
public:
    using AbstractIndicator::AbstractIndicator;
    bool Attach(const ::Lindbrae::NewsIndicatorInfo& info);
    bool Refresh() override;
    bool OnInputsReloaded(intptr_t) override { return false; }
    bool OnNewData0(intptr_t) override { return true; }
    bool OnNewData1(intptr_t) override { return true; }
    bool OnNewData2(intptr_t) override { return true; }

private:
    bool SendSourceText(intptr_t item);
};

class NewsIndicator : public AbstractIndicator {
public:
    using AbstractIndicator::AbstractIndicator;
    bool Attach(const ::Lindbrae::NewsIndicatorInfo& info);
    bool Refresh() override { return false; }
    bool OnInputsReloaded(intptr_t) override { return false; }
    bool OnNewData0(intptr_t) override { return true; }
    bool OnNewData1(intptr_t) override { return true; }
    bool OnNewData2(intptr_t) override { return true; }

    bool IsBigTimeframe() const;
    std::vector<NewsGroup> CollectNews(NewsReadCursor& cursor) const;
    void UpdateViewer(intptr_t record, Components::Lindbrae* viewer);

    // Tests and stand-ins hand a block directly.
    void SetData(const ::Lindbrae::NewsDataBlock* block) { m_data = reinterpret_cast<intptr_t>(block); }
};

class LindbraeIndicator {
public:
    LindbraeIndicator(CLindbraeModule& module, const ::Lindbrae::NewsIndicatorInfo& info);
    ~LindbraeIndicator();
    LindbraeIndicator(const LindbraeIndicator&) = delete;
    LindbraeIndicator& operator=(const LindbraeIndicator&) = delete;

    bool Owns(intptr_t value) const;
    AbstractIndicator* FindIndicator(intptr_t value) const;
    void OnNewData(intptr_t value, intptr_t record);
    void OnInputsReloaded(intptr_t value, intptr_t record);
    void OnSourceChanged(intptr_t value);
    bool SetSource(const char* descriptor);
    void AttachViewer(Components::Lindbrae* viewer);
    void DetachViewer(Components::Lindbrae* viewer);
    void ShowNewsBody(const TNewsTitleData& record);

    GraphIndicator* Graph() const { return m_graph.get(); }
    NewsIndicator* News() const { return m_news.get(); }
    const std::set<Components::Lindbrae*>& Viewers() const { return m_viewers; }

private:
    CLindbraeModule& m_module;
    std::shared_ptr<GraphIndicator> m_graph;
    std::shared_ptr<NewsIndicator> m_news;
    std::set<Components::Lindbrae*> m_viewers;
};

} // namespace Components
