/*
 * Passes user steps to the dealing window through the host, each only when the trader level
 * matches the step's level, and keeps the window's handle once it is found.
 */
#include "brisolt/actions/ComponentActions.h"

#include "brisolt/actions/ActionsHost.h"
#include "common_data/Levels/Levels.h"

namespace MainGui {

void ComponentActions::OnShowNewsOnGraphics()
{
    SendAtLevel(2, m_value);
}

void ComponentActions::OnDrawCandleGraphics()
{
    SendAtLevel(3, 12);
}

void ComponentActions::OnAddComponent()
{
    SendAtLevel(5, 22);
}

void ComponentActions::SendAtLevel(int level, int code)
{
    auto levels = m_host.GetLevelsManager();
    if (levels && levels->GetLevel() == level)
        Send(code);
}

void ComponentActions::Send(int code)
{
    // A zero handle means the window was not found, so the lookup repeats on every send until it
    // answers.
    if (!m_handle)
        m_handle = m_host.FindDealingWindow();
    m_host.SendUserAction(m_handle, code);
}

} // namespace MainGui
