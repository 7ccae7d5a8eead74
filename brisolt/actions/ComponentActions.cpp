#include "brisolt/actions/ComponentActions.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/actions/ActionsHost.h"
#include "common_data/Levels/Levels.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/WrapperMessages.h"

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
    auto levels = m_host.Bus().GetLevelsManager();
    if (levels && levels->GetLevel() == level)
        Send(code);
}

void ComponentActions::Send(int code)
{
    if (!m_handle)
        m_handle = m_host.GetCoreWrapper()->FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "DealingModern");
    m_host.Bus().SendBusMessage(m_handle, bus::MSG_DEALING_WINDOW_USER_ACTION, code, 0);
}

} // namespace MainGui
