/*
 * Answers the About form's texts, bus and core wrapper by forwarding each call to the module host
 * it was built with.
 */
#include "brisolt/module/ModuleAboutFormHost.h"

#include "brisolt/module/ModuleHost.h"

namespace brisolt {

QString ModuleAboutFormHost::Text(const char* key) const
{
    return m_module.Text(key);
}

CModule& ModuleAboutFormHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleAboutFormHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

} // namespace brisolt
