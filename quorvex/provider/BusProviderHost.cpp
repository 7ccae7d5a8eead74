/*
 * Carries the provider's requests onto the bus through the module: folder paths and the language
 * list from the core, new messages raised as an event, and banners sent to the dealing component.
 * Each bus call first checks the module's callback and does nothing, or answers empty, without it.
 * Questions about the account, ignored kinds and held messages go to the functions given at
 * construction.
 */
#include "quorvex/provider/BusProviderHost.h"

#include "common_data/CoreMessages.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/WrapperMessages.h"
#include "quorvex/QuorvexMessages.h"

#include <cstring>

namespace MessageStorageModule {

BusProviderHost::BusProviderHost(CModule& module, std::function<QString()> account, std::function<bool(int)> kindIgnored,
                                 std::function<bool(int32_t)> holdsMessage)
    : m_module(module),
      m_account(std::move(account)),
      m_kindIgnored(std::move(kindIgnored)),
      m_holdsMessage(std::move(holdsMessage))
{
}

QString BusProviderHost::FolderPath(int folderId)
{
    if (!m_module.GetCallback())
        return QString();
    return CCoreModuleWrapper(m_module).GetFolderPath(folderId);
}

std::vector<std::pair<QString, bool>> BusProviderHost::Languages()
{
    std::vector<std::pair<QString, bool>> languages;
    if (!m_module.GetCallback())
        return languages;
    int32_t count = 0;
    // The list comes in two steps: the count first, then that many records. A failed send, a count
    // of zero or less, or a count above MAX_LANGUAGES gives an empty list.
    if (m_module.SendBusMessage(m_module.GetOwnHandle(), MSG_GET_LANGUAGE_COUNT, reinterpret_cast<intptr_t>(&count), 0) != 0
        || count <= 0 || count > MAX_LANGUAGES)
        return languages;
    std::vector<LanguageRecord> records(static_cast<size_t>(count));
    // Zeroed records keep any name the core leaves short or unfilled readable; strnlen below still
    // stops at the field's end for a name that fills it.
    std::memset(records.data(), 0, records.size() * sizeof(LanguageRecord));
    LanguageListRequest request {count, records.data()};
    if (m_module.SendBusMessage(m_module.GetOwnHandle(), MSG_GET_LANGUAGES, reinterpret_cast<intptr_t>(&request), 0) != 0)
        return languages;
    // The core may report more entries than were allocated; only the allocated records are read.
    const int32_t filled = std::min(request.count, count);
    for (int32_t i = 0; i < filled; ++i) {
        const char* name = records[size_t(i)].name;
        languages.emplace_back(QString::fromLocal8Bit(name, qsizetype(strnlen(name, sizeof(records[size_t(i)].name)))),
                               records[size_t(i)].current == 1);
    }
    return languages;
}

void BusProviderHost::FireNewMessage(MsgStoreMessage& record)
{
    if (!m_module.GetCallback())
        return;
    CCoreModuleWrapper core(m_module);
    // The handle is asked for each time: the event may have been registered meanwhile.
    const intptr_t handle = core.GetEventHandle(NEW_MESSAGE_EVENT_NAME);
    // The size is stated: the store reads the payload only when it covers a whole record.
    core.RaiseEvent(handle, Quorvex::EVT_NEW_MESSAGE, NEW_MESSAGE_EVENT_NAME, &record, int(sizeof(record)),
                    m_module.GetRegistrationId());
}

void BusProviderHost::SendBanner(BannerNotice& notice)
{
    if (!m_module.GetCallback())
        return;
    const intptr_t dealing = CCoreModuleWrapper(m_module).FindModule(bus::DEALING_INTERFACE, QUILLMAR_PROVIDER, bus::DEALING_NAME);
    // Without a dealing module the notice is dropped.
    if (dealing)
        m_module.SendBusMessage(dealing, MSG_MESSAGE_BANNER_READY, reinterpret_cast<intptr_t>(&notice), 0);
}

} // namespace MessageStorageModule
