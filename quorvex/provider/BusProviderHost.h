// The provider's partners on the bus: the core's folders (3128) and languages (3116, 3117),
// "New message event" (3012) and the dealing component (7525).
#pragma once

#include "quorvex/provider/MessageProvider.h"

#include <functional>

class CModule;

namespace MessageStorageModule {

class BusProviderHost : public IProviderHost {
public:
    BusProviderHost(CModule& module, std::function<QString()> account, std::function<bool(int)> kindIgnored,
                    std::function<bool(int32_t)> holdsMessage = {});

    QString FolderPath(int folderId) override;
    std::vector<std::pair<QString, bool>> Languages() override;
    QString CurrentAccount() override { return m_account(); }
    bool IsKindIgnored(int kind) override { return m_kindIgnored(kind); }
    void FireNewMessage(MsgStoreMessage& record) override;
    void SendBanner(BannerNotice& notice) override;
    bool HoldsMessage(int32_t messageId) override { return m_holdsMessage && m_holdsMessage(messageId); }

    // Bounds the language list asked for, whatever count the core reports.
    static constexpr int32_t MAX_LANGUAGES = 4096;

private:
    CModule& m_module;
    std::function<QString()> m_account;
    std::function<bool(int)> m_kindIgnored;
    std::function<bool(int32_t)> m_holdsMessage;
};

} // namespace MessageStorageModule
