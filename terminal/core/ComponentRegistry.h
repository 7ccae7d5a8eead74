// Elements of the component registry.
#pragma once

#include "terminal/core/CEList.h"

#include <string>

class CInterfaceModule;

// Longest name kept by the registry: the 255-byte record field less its terminator.
constexpr size_t REGISTRY_NAME_MAX = 254;

// One named list of the registry: the components of one interface word.
class CListInfo : public baseItemElementForList {
public:
    explicit CListInfo(const char* name);
    const std::string& Name() const { return m_name; }
    CEList& Entries() { return m_entries; }
    const CEList& Entries() const { return m_entries; }

private:
    std::string m_name;
    CEList m_entries; // fxOwnerInfo, owned
};

// One registered component: provider, name and its delivery handle (owned).
class fxOwnerInfo : public baseItemElementForList {
public:
    fxOwnerInfo(const char* owner, const char* component, CInterfaceModule* listener);
    ~fxOwnerInfo() override;
    const std::string& Owner() const { return m_owner; }
    const std::string& Component() const { return m_component; }
    CInterfaceModule* Listener() const { return m_listener; }

private:
    std::string m_owner;
    std::string m_component;
    CInterfaceModule* m_listener;
};
