// The other modules' window components as the window tests' fake core knows them: a module that
// stands for them on the bus, their names and handles, the core's answers to "find components"
// and "component id", and the frame responder that answers for their windows.
#pragma once

#include "FakeBus.h"
#include "common_data/CoreMessages.h"
#include "common_data/Module.h"
#include "common_data/SharedHelpers.h"
#include "stand_ins/frames/FrameResponder.h"

#include <QString>

#include <cstring>
#include <functional>
#include <memory>

namespace wintest {

// The component side of the bus: the frame responder answers the window components through it.
class ComponentsModule : public CModule {
public:
    void FillModuleInfo() override { SetModuleName(QStringLiteral("WindowTestComponents")); }
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};

struct Component {
    intptr_t handle;
    const char* name;
};
inline constexpr Component kWindowComponents[] = {
    {0x7101, "QuoteModernTable"}, {0x7102, "Graphics Modern"}, {0x7103, "deDozeZazari"}, {0x7104, "DealingModern"},
    {0x7105, "TradeTable"}, {0x7106, "CANDLE_QUILLMAR"}, {0x7107, "Lindbrae"},
};
// The message store, for the tests that have one.
inline constexpr Component kMessageStore {0x7200, "MessageStore"};

// Answers a "find components" query by name from the window components (and the store when
// withStore), leaving out the handles missing says are gone.
inline int findComponent(intptr_t first, bool withStore, const std::function<bool(intptr_t)>& missing = {})
{
    auto* query = reinterpret_cast<ComponentQuery*>(first);
    query->count = 0;
    auto offer = [&](const Component& component) {
        if (std::strcmp(query->id.name, component.name) == 0 && query->handles && !(missing && missing(component.handle))) {
            query->handles[0] = component.handle;
            query->count = 1;
        }
    };
    for (const Component& component : kWindowComponents)
        offer(component);
    if (withStore)
        offer(kMessageStore);
    return 0;
}

// Answers "component id" for a window component's handle; -1 for any other.
inline int componentIdOf(intptr_t handle, intptr_t second)
{
    auto* id = reinterpret_cast<ComponentId*>(second);
    for (const Component& component : kWindowComponents)
        if (component.handle == handle) {
            copyCString(id->interfaceName, sizeof(id->interfaceName), "Windowcomponent");
            copyCString(id->provider, sizeof(id->provider), "QUILLMAR");
            copyCString(id->name, sizeof(id->name), component.name);
            return 0;
        }
    return -1;
}

// A frame responder on the components module that answers for every window component.
inline std::unique_ptr<standin::FrameResponder> windowComponentsResponder(CModule& components)
{
    auto responder = std::make_unique<standin::FrameResponder>(components);
    for (const Component& component : kWindowComponents)
        responder->Add(QString::fromLatin1(component.name), component.handle);
    return responder;
}

} // namespace wintest
