#include "brisolt/hints/HighlightManager.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/TablesController.h"
#include "brisolt/hints/HintsHost.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Module.h"

#include <QQuickItem>
#include <QTimerEvent>
#include <QWidget>


namespace MainGui {

namespace {

// Every item offers its message (when it has one) as kind 1.
constexpr int MESSAGE_KIND = 1;

enum class Target {
    SupportButton, // the support button in the corner of the window's tab bar
    TableWidget,   // the tables view's item "tableWidget"
    TradeButton,   // the tables view's toggle button of the row's index (0 "buttonTrade", 1 "buttonSimpleTrade")
    Element,       // the main window's element of the row's code
};

struct Row {
    int fromLevel; // the rows of levels 1 to 4 are applied from this level on; "SupportGroup" also at 5
    const char* group;
    const char* item;
    int level;     // the trader level whose groups the item joins
    Target target;
    int index;     // element code or button index
    int message;   // offered at the first press; -1 none
};

constexpr int ANALYTICS_ELEMENT = 11;

constexpr Row kRows[] = {
    {1, "SupportGroup", "supportButton", 1, Target::SupportButton, 0, -1},
    {1, "TableGroup", "tableController", 1, Target::TableWidget, 0, -1},
    {2, "LSGroup", "buttonDirectLine", 2, Target::Element, 6, 151},
    {2, "NewsTabGroup", "newsTabButton", 2, Target::Element, 10, -1},
    {2, "NewsGroup", "showNewsElement", 2, Target::Element, 2, -1},
    {2, "NewsGroup", "showNewsLabelsElement", 2, Target::Element, 1, -1},
    {2, "TableGroup", "tableController", 2, Target::TableWidget, 0, -1},
    {3, "LS1Group", "buttonTopLine", 3, Target::Element, 7, 152},
    {3, "GraphGroup", "showBloombergGraphElement", 3, Target::Element, 3, -1},
    {3, "GraphGroup", "showModernGraphElement", 3, Target::Element, 4, -1},
    {3, "GraphGroup", "showCandleGraphElement", 3, Target::Element, 5, 153},
    {3, "AnalyticsGroup", "analyticsTabButton", 3, Target::Element, ANALYTICS_ELEMENT, -1},
    {3, "GroupTableButtons", "buttonTrade", 3, Target::TradeButton, 0, -1},
    {3, "GroupTableButtons", "buttonSimpleTrade", 3, Target::TradeButton, 1, -1},
    {4, "SelectIndicatorButton", "addIndicatorElement", 4, Target::Element, 0, -1},
};
constexpr const Row& kSupportRow = kRows[0];
constexpr const Row& kAnalyticsRow = kRows[11];

// The highest level whose rows are applied; above it only the support button's.
constexpr int LAST_GUIDED_LEVEL = 4;

// The row's control, or no object when it is not there (element missing, view without the item,
// button not built yet).
fx_common::HighlightTarget findTarget(brisolt::HintsHost* host, const Row& row)
{
    QWidget* window = host ? host->MainWindowWidget() : nullptr;
    if (!window)
        return {};
    switch (row.target) {
    case Target::SupportButton:
        return {host->SupportButton(), -1};
    case Target::TableWidget: {
        Gui::TablesController* view = host->TablesView();
        QQuickItem* root = view ? view->rootObject() : nullptr;
        if (!root)
            return {};
        if (root->objectName() == QLatin1String("tableWidget"))
            return {root, -1};
        return {root->findChild<QQuickItem*>(QStringLiteral("tableWidget")), -1};
    }
    case Target::TradeButton: {
        Gui::TablesController* view = host->TablesView();
        return {view ? view->FindTradeButton(row.index).first : nullptr, -1};
    }
    case Target::Element: {
        Gui::ElementGeometry geometry;
        if (!host->GetElementRect(row.index, geometry) || !geometry.Owner())
            return {};
        // A tab is its tab bar with the tab's index; a button stands for itself (index -1).
        return {geometry.Owner(), geometry.Index()};
    }
    }
    return {};
}

} // namespace

HighlightManager::HighlightManager(CModule* module, brisolt::HintsHost* host)
    : fx_common::BaseHighlightManager(module), m_host(host)
{
    connect(m_properties.get(), &fx_common::HighlightProperties::ItemPressed, this, &HighlightManager::OnItemPressed);
    if (module)
        if (auto levels = module->GetLevelsManager())
            connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &HighlightManager::OnLevelChanged);
}

HighlightManager::~HighlightManager() = default;

void HighlightManager::SetLevel(int level)
{
    m_pendingLevel = level;
    if (m_timerId == 0)
        m_timerId = startTimer(0);
}

void HighlightManager::OnLevelChanged(int, int newLevel)
{
    SetLevel(newLevel);
}

void HighlightManager::OnItemPressed()
{
    emit ItemPressed();
}

void HighlightManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    killTimer(m_timerId);
    m_timerId = 0;
    ApplyLevel(m_pendingLevel);
    emit ItemPressed();
}

void HighlightManager::ApplyLevel(int level)
{
    // The Analytics tab moves as the tabs before it come and go.
    if (QWidget* window = m_host ? m_host->MainWindowWidget() : nullptr)
        connect(window, SIGNAL(AnalyticsTabChanged(int)), this, SLOT(OnAnalyticsTabChanged(int)),
                Qt::UniqueConnection);
    auto add = [this](const Row& row) {
        m_properties->AddItem(QLatin1String(row.group), QLatin1String(row.item), row.level, findTarget(m_host, row),
                              row.message, MESSAGE_KIND);
    };
    if (level > LAST_GUIDED_LEVEL) {
        add(kSupportRow);
    } else {
        for (const Row& row : kRows)
            if (level >= row.fromLevel)
                add(row);
    }
    m_appliedLevel = level;
    m_properties->SetLevel(level);
}

void HighlightManager::OnAnalyticsTabChanged(int index)
{
    // A pending apply looks the tab up itself; other levels have no Analytics row.
    if (m_timerId != 0 || m_appliedLevel < kAnalyticsRow.fromLevel || m_appliedLevel > LAST_GUIDED_LEVEL)
        return;
    if (index >= 0) {
        RegisterAnalyticsTab();
        return;
    }
    // The tab went: the item keeps its tab bar, so its state is still written, but no tab presses it.
    const auto& accounts = m_properties->Accounts();
    auto account = accounts.find(m_properties->CurrentAccount());
    if (account == accounts.end())
        return;
    const auto& groups = account->second[size_t(kAnalyticsRow.level - 1)];
    auto group = groups.find(QLatin1String(kAnalyticsRow.group));
    if (group == groups.end())
        return;
    if (fx_common::HighlightItem* item = group->second->FindItem(QLatin1String(kAnalyticsRow.item)))
        if (item->IsAttached())
            group->second->AddItem(item->Name(), item->Target(), -1, kAnalyticsRow.message, MESSAGE_KIND);
}

void HighlightManager::RegisterAnalyticsTab()
{
    m_properties->AddItem(QLatin1String(kAnalyticsRow.group), QLatin1String(kAnalyticsRow.item), kAnalyticsRow.level,
                          findTarget(m_host, kAnalyticsRow), kAnalyticsRow.message, MESSAGE_KIND);
}

} // namespace MainGui
