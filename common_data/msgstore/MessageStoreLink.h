// The clients' road to the message store: the link finds the store component and one named
// event and sends requests with an int32 answer slot; the notifier offers a message to the store.
// Handles are looked up on first use and kept; a 0 answer is looked up again on the next use, so
// a store that registers late is still found.
#pragma once

#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <cstdint>

class CModule;

namespace Msg {

// Whether an event record is addressed to this module (its identity and its module object).
bool isEventForModule(const FXEvent* event, const CModule* module);

class MessageStoreLink {
public:
    explicit MessageStoreLink(CModule* module);

    // The handle of the named event, asked from the core once (one link serves one event name).
    intptr_t GetEventHandle(const char* name);
    // Fires the named event with the code and no payload; 0 when the core accepted it, else 1.
    int FireEvent(int code, const char* name);
    // The store component's handle, 0 when there is none (yet).
    intptr_t GetStoreHandle();
    // Sends the request to the store with a pointer to an int32 (starting at 0) as extra and
    // answers that int32 as the store left it.
    int SendToStore(const void* record, int messageId);
    // Registers the module, with its identity, as listener of the named event.
    bool RegisterEventReceiver(const char* name);
    // Asks the store to open its message list over the main window (a QWidget* in the value);
    // answers what the store wrote (0 when the list was already open).
    int NotifyMessageLinkActivated(intptr_t mainWindow);

    CModule* Module() const { return m_module; }

private:
    intptr_t m_eventHandle = 0;
    CModule* m_module = nullptr;
    intptr_t m_storeHandle = 0;
};

class MessageStateNotifier {
public:
    explicit MessageStateNotifier(CModule* module);

    // Offers the message to the store (7522, both skip flags 0); true when the store answered 0.
    bool SetMessageState(int identifier, int kind);

private:
    CModule* m_module = nullptr;
    intptr_t m_storeHandle = 0;
};

} // namespace Msg
