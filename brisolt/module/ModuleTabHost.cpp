/*
 * Serves the information tab pages from the module host, including its links, the dealing module's
 * handle and the dealing dialogs.
 */
#include "brisolt/module/ModuleTabHost.h"

#include "brisolt/module/ModuleHost.h"
#include "common_data/ModuleWrappers.h"

namespace brisolt {

CModule& ModuleTabHost::Bus()
{
    return m_module.Bus();
}

QString ModuleTabHost::Text(const char* key)
{
    return m_module.Text(key);
}

// The core wrapper may be null, and the language is then an empty string.
QString ModuleTabHost::CurrentLanguage()
{
    CCoreModuleWrapper* core = m_module.GetCoreWrapper();
    return core ? core->GetCurrentLanguage() : QString();
}

const BrokerLinks& ModuleTabHost::Links() const
{
    return m_module.Links();
}

intptr_t ModuleTabHost::DealingModule() const
{
    return m_module.Partners().dealingModule;
}

bool ModuleTabHost::OpenDealingDialog(int code)
{
    return m_module.OpenDealingDialog(code);
}

} // namespace brisolt
