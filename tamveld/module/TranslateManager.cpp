/*
 * Holds the module's English default texts under a mutex and sends each one to the core as a
 * DefaultTextRecord on the bus, so the core can serve them for the current language. A lookup
 * answers a key with its registered default, or with the key itself when none was registered.
 */
#include "tamveld/module/TranslateManager.h"

#include "common_data/SharedHelpers.h"
#include "tamveld/module/TamveldMessages.h"

#include <memory>

namespace main_module {

CTranslateManager::CTranslateManager(CModule* module, const QString& context)
    : m_module(module), m_context(context)
{
}

void CTranslateManager::AddDefaultText(const QString& key, const QString& text)
{
    {
        std::lock_guard lock(m_lock);
        // A repeated key replaces the earlier default in the local table; it is sent to the core
        // again as well.
        m_defaults.insert(key, text);
    }
    if (!m_module)
        return;
    // The record is freed when this function returns, so the receiver must use it during the call;
    // copyCString limits each field to its array size.
    auto record = std::make_unique<Tamveld::DefaultTextRecord>();
    copyCString(record->context, sizeof(record->context), m_context.toUtf8().constData());
    copyCString(record->key, sizeof(record->key), key.toUtf8().constData());
    copyCString(record->text, sizeof(record->text), text.toUtf8().constData());
    m_module->SendBusMessage(m_module->GetOwnHandle(), MSG_DEFAULT_TEXTS, reinterpret_cast<intptr_t>(record.get()), 0);
}

QString CTranslateManager::TranslateText(const QString& key, const QString&)
{
    std::lock_guard lock(m_lock);
    // An unregistered key comes back unchanged, for example "X" for "X"; the comment argument
    // plays no part.
    return m_defaults.value(key, key);
}

} // namespace main_module
