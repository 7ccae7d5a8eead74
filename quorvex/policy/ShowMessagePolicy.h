// The kinds of broker messages a user refuses, per account: the "Do you know that" messages
// (kind 0) and advertising (kind 2). Kept in the account's "Quorvex.xml" as
//   GraphModuleDesktop/CQuorvex/ShowMessagePolicy/Policy Account="ACC" Type="0" Ignore="1"
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <utility>

class CXMLWorkData;

namespace Msg {

class ShowMessagePolicy {
public:
    virtual ~ShowMessagePolicy() = default;
    virtual void Clear() = 0;
    virtual void SetIgnored(int kind, bool ignore) = 0;
    virtual bool IsIgnored(int kind) = 0;
    virtual bool CanBeIgnored(int kind) = 0;
};

} // namespace Msg

namespace MessageStorageModule {

class ShowMessagePolicyManger : public Msg::ShowMessagePolicy {
public:
    // currentAccount gives the account whose entries take effect.
    explicit ShowMessagePolicyManger(std::function<QString()> currentAccount);

    void Clear() override { m_entries.clear(); }
    void SetIgnored(int kind, bool ignore) override;
    bool IsIgnored(int kind) override;
    bool CanBeIgnored(int kind) override { return kind == 0 || kind == 2; }

    // Stores ignore && CanBeIgnored(kind) under (account in upper case, kind).
    void SetPolicy(const QString& account, int kind, bool ignore);

    // The "ShowMessagePolicy" element under the module's element.
    void Load(CXMLWorkData& moduleElement);
    void Save(CXMLWorkData& moduleElement);

    // (account, kind) -> ignore, in set order.
    const std::map<std::pair<QString, int>, bool>& Entries() const { return m_entries; }

private:
    std::function<QString()> m_currentAccount;
    std::map<std::pair<QString, int>, bool> m_entries;
};

} // namespace MessageStorageModule
