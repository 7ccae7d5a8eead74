// QUILL_DECLARE_MODULE(ClassName) defines the one module object of a library and its three
// exports. Every module uses it, so no module writes its exports differently.
#pragma once

#include "common_data/Module.h"

#include <memory>

// Gives the exports C linkage and default symbol visibility, so the loader finds them by their
// plain names even when the library hides its other symbols.
#define QUILL_EXPORT extern "C" __attribute__((visibility("default")))

// getModuleInstance builds the module on first call through a function-local static, so
// GetModuleInfo, Initialize and ReceiveMessage share one object and FillModuleInfo runs once
// before any of them uses it. Initialize resets the identity, calls Attach, then
// CreateServices(true), so the services see the callback and core handle already stored. A second
// Initialize on the same loaded library reuses the object, with its services and name, and keeps
// identity 0 until RegisterComponent sets a new one.
#define QUILL_DECLARE_MODULE(ModuleClass)                                                     \
    CModule* getModuleInstance()                                                              \
    {                                                                                         \
        /* Destroyed when the library is unloaded. */                                      \
        static std::unique_ptr<ModuleClass> instance = [] {                                   \
            auto module = std::make_unique<ModuleClass>();                                    \
            module->FillModuleInfo();                                                         \
            return module;                                                                    \
        }();                                                                                  \
        return instance.get();                                                                \
    }                                                                                         \
    QUILL_EXPORT int GetModuleInfo(void* info) { return getModuleInstance()->GetModuleInfo(info); } \
    QUILL_EXPORT int Initialize(ModuleCallback callback, intptr_t coreHandle, intptr_t moduleRef) \
    {                                                                                         \
        CModule* module = getModuleInstance();                                                \
        /* a new session with a core: the identity comes from this session's registrations */ \
        module->SetIdentity(0);                                                               \
        module->Attach(callback, coreHandle, moduleRef);                                      \
        module->CreateServices(true);                                                         \
        return 0;                                                                             \
    }                                                                                         \
    QUILL_EXPORT int ReceiveMessage(intptr_t handle, int id, intptr_t first, intptr_t second) \
    {                                                                                         \
        return getModuleInstance()->ReceiveMessage(handle, id, first, second);               \
    }
