/*
 * Looks each form text up in the module host.
 */
#include "brisolt/module/ModuleFormTexts.h"

#include "brisolt/module/ModuleHost.h"

namespace brisolt {

QString ModuleFormTexts::Text(const char* key) const
{
    return m_module.Text(key);
}

} // namespace brisolt
