/*
 * Carries the clients' requests to the message store through the module. Store and event handles
 * are looked up lazily and kept once non-zero. Requests go out as bus messages, and events are
 * raised and registered through the core wrapper. MessageStateNotifier keeps its own store handle,
 * apart from any link's.
 */
#include "common_data/msgstore/MessageStoreLink.h"

#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"

namespace Msg {

static intptr_t findStore(CModule* module)
{
    return module ? module->FindModule(QString::fromLatin1(STORE_INTERFACE), QString::fromLatin1(STORE_NAME),
                                       QString::fromLatin1(STORE_PROVIDER))
                  : 0;
}

// An event passes only when its identity equals the module's and its module field holds this
// module object's address; a null event or module answers false.
bool isEventForModule(const FXEvent* event, const CModule* module)
{
    return event && module && event->identity == module->GetIdentity() &&
           event->module == reinterpret_cast<intptr_t>(module);
}

MessageStoreLink::MessageStoreLink(CModule* module) : m_module(module) {}

intptr_t MessageStoreLink::GetEventHandle(const char* name)
{
    // Only a zero handle triggers a lookup, so a failed lookup is retried on the next call, and
    // the name matters only until one lookup succeeds.
    if (m_eventHandle == 0 && m_module) {
        CCoreModuleWrapper core(*m_module);
        m_eventHandle = core.GetEventHandle(name);
    }
    return m_eventHandle;
}

int MessageStoreLink::FireEvent(int code, const char* name)
{
    if (!m_module)
        return 1;
    const intptr_t handle = GetEventHandle(name);
    CCoreModuleWrapper core(*m_module);
    return core.RaiseEvent(handle, code, name, nullptr, 0) ? 0 : 1;
}

intptr_t MessageStoreLink::GetStoreHandle()
{
    if (m_storeHandle == 0)
        m_storeHandle = findStore(m_module);
    return m_storeHandle;
}

int MessageStoreLink::SendToStore(const void* record, int messageId)
{
    // The answer starts at 0 and the bus call's own return is ignored, so with no module, or a
    // store that writes nothing, the result is 0.
    int32_t answer = 0;
    if (m_module)
        m_module->SendBusMessage(GetStoreHandle(), messageId, reinterpret_cast<intptr_t>(record),
                                 reinterpret_cast<intptr_t>(&answer));
    return answer;
}

bool MessageStoreLink::RegisterEventReceiver(const char* name)
{
    if (!m_module)
        return false;
    CCoreModuleWrapper core(*m_module);
    return core.RegisterEventReceiver(name);
}

int MessageStoreLink::NotifyMessageLinkActivated(intptr_t mainWindow)
{
    return SendToStore(&mainWindow, MSG_MESSAGE_LIST_OPEN);
}

MessageStateNotifier::MessageStateNotifier(CModule* module) : m_module(module) {}

bool MessageStateNotifier::SetMessageState(int identifier, int kind)
{
    if (!m_module)
        return false;
    if (m_storeHandle == 0)
        m_storeHandle = findStore(m_module);
    // Value-initialised so both skip flags and the padding go out as 0; success here is the bus
    // call's return, unlike SendToStore, which reports the answer slot.
    MessageOffer offer {};
    offer.kind = kind;
    offer.id = identifier;
    return m_module->SendBusMessage(m_storeHandle, MSG_MESSAGE_OFFER, reinterpret_cast<intptr_t>(&offer), 0) == 0;
}

} // namespace Msg
