/*
 * Shows the tips of the module's current trader level through a tips-window client, and counts or
 * hides them through the same client.
 */
#include "common_data/msgstore/BaseTipsManager.h"

#include "common_data/Levels/Levels.h"
#include "common_data/Module.h"
#include "common_data/msgstore/ObjectWindow.h"

namespace MsgGui {

BaseTipsManager::BaseTipsManager(CModule* module, std::shared_ptr<Msg::TipsWindowClient> client, QObject* parent)
    : QObject(parent), m_module(module), m_client(std::move(client))
{
}

void BaseTipsManager::ShowTips(QObject* parent)
{
    if (!m_module || !m_client)
        return;
    // Without a levels service there is no trader level, hence no tips to list.
    auto levels = m_module->GetLevelsManager();
    if (!levels)
        return;
    const std::vector<TipItem> tips = GetTipsForLevel(levels->GetLevel());
    for (const TipItem& tip : tips) {
        // A tip is requested only when CreateObjectWindow succeeds for its anchor, kind, parent
        // and view; otherwise it is skipped without a message.
        if (!CreateObjectWindow(tip.anchor, tip.anchorKind, parent, tip.view))
            continue;
        m_client->ShowTip(tip.text, tip.style, m_tipWidth, m_tipHeight, tip.anchor, tip.anchorKind, tip.view,
                          tip.pointerType, tip.offset);
    }
}

int BaseTipsManager::GetShownTipsCount()
{
    return m_client ? m_client->GetTipsCount() : 0;
}

int BaseTipsManager::HideTips()
{
    // Without a client, HideTips returns 1, while GetShownTipsCount returns 0.
    return m_client ? m_client->HideTipWindows() : 1;
}

} // namespace MsgGui
