// Loading of module libraries: the record of each loaded module, the component handles that
// point back to it, and the list of loaded modules in load order.
#pragma once

#include "common_data/ModuleInterface.h"
#include "terminal/core/CEList.h"

#include <QString>

#include <memory>
#include <vector>

class QLibrary;
class CConfigItem;

// Load result codes of a module file.
enum ModuleLoadResult : int {
    MODULE_LOADED = 0,
    MODULE_LIBRARY_NOT_LOADED = 1,
    MODULE_NO_GET_MODULE_INFO = 2,
    MODULE_NO_INITIALIZE = 4,
    MODULE_NO_RECEIVE_MESSAGE = 5,
    MODULE_BAD_INTERFACE_VERSION = 6,
};

// Owning holder of one library object. Deleting the holder does not unload the library.
class ModuleLibrary {
public:
    ModuleLibrary();
    explicit ModuleLibrary(const QString& fileName);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool Load();
    void* Resolve(const char* symbol);
    bool Unload();
    bool IsLoaded() const;
    QString ErrorString() const;
    QString FileName() const;
    void SetFileName(const QString& fileName);

private:
    QLibrary* m_library;
};

// Resolves an export by its plain name, else by the name with a leading underscore.
void* resolveModuleEntry(ModuleLibrary& library, const char* name);

class CConnectedModule {
public:
    explicit CConnectedModule(QString path);
    ~CConnectedModule();

    // Loads (or adopts) the library and checks it; a ModuleLoadResult.
    int Load(std::unique_ptr<ModuleLibrary> library = nullptr);
    int ReceiveMessage(intptr_t handle, int id, intptr_t first, intptr_t second) const
    {
        return m_receiveMessage ? m_receiveMessage(handle, id, first, second) : 1;
    }
    int Initialize(ModuleCallback callback, intptr_t coreHandle);
    int Unload();
    const ModuleInfo* Info() const { return &m_info; }
    bool HasTranslationContext(const QString& name) const;
    const QString& Path() const { return m_path; }
    ReceiveMessageFn ReceiveEntry() const { return m_receiveMessage; }

private:
    QString m_path;
    std::unique_ptr<ModuleLibrary> m_library;
    ReceiveMessageFn m_receiveMessage = nullptr;
    GetModuleInfoFn m_getModuleInfo = nullptr;
    InitializeFn m_initialize = nullptr;
    ModuleInfo m_info;
};

// The handle of one registered component: the module that registered it and the value the
// module wants back as the first argument of ReceiveMessage.
class CInterfaceModule : public baseItemElementForList {
public:
    CInterfaceModule(CConnectedModule* module, intptr_t ownHandle) : m_module(module), m_ownHandle(ownHandle) {}
    int SendMessage(int id, intptr_t first, intptr_t second) const
    {
        return m_module ? m_module->ReceiveMessage(m_ownHandle, id, first, second) : -1;
    }
    CConnectedModule* Module() const { return m_module; }
    intptr_t OwnHandle() const { return m_ownHandle; }

private:
    CConnectedModule* m_module;
    intptr_t m_ownHandle;
};

// The loaded modules in load order: the order of every broadcast, relay, initialisation and unload.
class ModuleList {
public:
    // Loads one module file; the module enters the list only when it loads and passes the checks.
    int LoadModule(const QString& path, CConfigItem* entry);
    // Adds an already checked module (used by tests and by the loader).
    void Append(std::shared_ptr<CConnectedModule> module) { m_modules.push_back(std::move(module)); }
    void InitializeAll(ModuleCallback callback, intptr_t coreHandle);
    int Broadcast(int id, intptr_t first, intptr_t second) const;
    int SendToOthers(const struct RelayRecord* record) const;
    void UnloadAll();
    bool Contains(intptr_t moduleRef) const;
    int Count() const { return int(m_modules.size()); }
    CConnectedModule* At(int index) const { return m_modules.at(size_t(index)).get(); }
    CConnectedModule* FindByContext(const QString& name) const;
    void Clear() { m_modules.clear(); }

private:
    std::vector<std::shared_ptr<CConnectedModule>> m_modules;
};

// True when the path ends in ".dll", ".so" or ".dylib" (case-sensitive).
bool isModuleFileName(const QString& path);
