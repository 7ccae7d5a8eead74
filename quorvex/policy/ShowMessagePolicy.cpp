/*
 * Holds ignore flags under (account in upper case, kind) and reads and writes them as "Policy"
 * children of the "ShowMessagePolicy" element. SetIgnored and IsIgnored use the account that the
 * constructor's callback names at the time of the call, or an empty account without a callback.
 * Load adds to the entries already held, and Save replaces the element's children with all held
 * entries.
 */
#include "quorvex/policy/ShowMessagePolicy.h"

#include "common_data/workdata/XMLWorkData.h"

#include <memory>

namespace MessageStorageModule {

namespace {
constexpr const char* POLICIES = "ShowMessagePolicy";
constexpr const char* POLICY = "Policy";
} // namespace

ShowMessagePolicyManger::ShowMessagePolicyManger(std::function<QString()> currentAccount)
    : m_currentAccount(std::move(currentAccount))
{
}

void ShowMessagePolicyManger::SetIgnored(int kind, bool ignore)
{
    SetPolicy(m_currentAccount ? m_currentAccount() : QString(), kind, ignore);
}

bool ShowMessagePolicyManger::IsIgnored(int kind)
{
    // Both sides are in upper case, so "acc" and "ACC" share entries; a pair never set reads as
    // shown.
    const QString account = (m_currentAccount ? m_currentAccount() : QString()).toUpper();
    const auto found = m_entries.find({account, kind});
    return found != m_entries.end() && found->second;
}

void ShowMessagePolicyManger::SetPolicy(const QString& account, int kind, bool ignore)
{
    // A kind other than 0 or 2 is still stored, but always as false.
    m_entries[{account.toUpper(), kind}] = ignore && CanBeIgnored(kind);
}

void ShowMessagePolicyManger::Load(CXMLWorkData& moduleElement)
{
    moduleElement.Load();
    std::unique_ptr<CXMLWorkData> policies(moduleElement.FindFirstChild(POLICIES));
    if (!policies)
        return;
    policies->Load();
    for (std::unique_ptr<CXMLWorkData> policy(policies->FindFirstChild(POLICY)); policy;
         policy.reset(policies->FindNextChild())) {
        policy->Load();
        const QString account = policy->GetAttribute("Account", QString());
        const int kind = policy->GetIntAttribute("Type", -1);
        const bool ignore = policy->GetIntAttribute("Ignore", 0) != 0;
        // A Policy without a Type is skipped; one without an Account is stored under the empty
        // account.
        if (kind != -1)
            SetPolicy(account, kind, ignore);
    }
}

void ShowMessagePolicyManger::Save(CXMLWorkData& moduleElement)
{
    std::unique_ptr<CXMLWorkData> policies(moduleElement.GetChild(POLICIES, 0));
    if (!policies)
        return;
    // The old children are removed first, so an entry dropped by Clear does not stay in the file.
    policies->Clear();
    for (const auto& [key, ignore] : m_entries) {
        std::unique_ptr<CXMLWorkData> policy(policies->GetChild(POLICY, 1));
        if (!policy)
            continue;
        policy->SetAttribute("Account", key.first);
        policy->SetIntAttribute("Type", key.second);
        policy->SetIntAttribute("Ignore", ignore ? 1 : 0);
        policy->Save();
    }
    policies->Save();
}

} // namespace MessageStorageModule
