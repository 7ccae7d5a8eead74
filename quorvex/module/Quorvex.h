// CQuorvex: the bus face of the message store module.
//
// It registers the component ("MessageStoreComponent", "QUILLMAR", "MessageStore") and its texts,
// follows the account through "DealingEvent" (16002 set, 16003 reset), keeps the account's store
// (created and rescanned when the account is set, deleted at reset) and its show policies
// ("Quorvex.xml", loaded at set, saved at reset), answers the store requests 7502 to 7507 and the
// state nodes 7523/7524, stores what "New message event" (3012) brings, hands offered messages
// (7522, 7526) to its provider and the tip requests (7510 to 7513, 7521, "Tips window event"
// 3004/3005) to its tip window manager, and the pop-ups and the message list (7515 to 7520,
// "Message window event" 3007/3008/3010/3011) to its message window manager.
#pragma once

#include "common_data/Module.h"
#include "common_data/msgstore/MessageStorageClient.h"
#include "quorvex/QuorvexMessages.h"
#include "quorvex/policy/ShowMessagePolicy.h"
#include "quorvex/provider/BusProviderHost.h"
#include "quorvex/provider/MessageProvider.h"
#include "quorvex/state/StateStorageManager.h"
#include "quorvex/store/MessageStore.h"
#include "quorvex/windows/LinkHandler.h"
#include "quorvex/windows/MsgWindowManager.h"
#include "quorvex/windows/TipsWindowManager.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class CCoreModuleWrapper;

namespace MessageStorageModule {

class IAccountCallback {
public:
    virtual void OnAccountSet(const QString& account) = 0;
    virtual void OnAccountReset(const QString& account) = 0;
    virtual ~IAccountCallback() = default;
};

// The current account (empty when none) and who hears of its changes.
class AccountHolder {
public:
    void AddListener(IAccountCallback* listener) { m_listeners.push_back(listener); }
    // 16002 sets the account named at byte 8 of the payload, 16003 resets it.
    void OnSystemEvent(const FXEvent& event);
    // A name that cannot be a folder name sets nothing. Another account resets the current one
    // first.
    void SetAccount(const QString& account);
    void ResetAccount();
    const QString& Account() const { return m_account; }

private:
    QString m_account;
    std::vector<IAccountCallback*> m_listeners;
};

} // namespace MessageStorageModule

class CQuorvex : public CModule,
                 public MessageStorageModule::IAccountCallback,
                 public MessageStorageModule::IStoreHost,
                 public MessageStorageModule::ITipsHost,
                 public MessageStorageModule::IMsgWindowHost,
                 public MessageStorageModule::ILinkHost {
public:
    CQuorvex();
    ~CQuorvex() override;

    void FillModuleInfo() override;
    int OnStart(FX_WPARAM first, FX_LPARAM second) override;
    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override;
    void CreateServices(bool first) override;
    int OnEvent(const FXEvent* event) override;

    // IAccountCallback
    void OnAccountSet(const QString& account) override;
    void OnAccountReset(const QString& account) override;

    // IStoreHost
    QString AccountsFolder() override;
    QString CurrentAccount() override { return m_account.Account(); }
    bool IsKindIgnored(int kind) override { return m_policy->IsIgnored(kind); }
    void FireStateEvent(int code, MessageStateNotice& notice) override;

    // The store of the current account, created and rescanned on first use; null without account.
    MessageStorageModule::MessageStore* GetMessageStore();
    intptr_t GetMainWindowHandle();
    CCoreModuleWrapper* GetCoreWrapper() const { return m_core.get(); }
    Msg::MessageStorageClient* GetStorageClient() const { return m_storage.get(); }

    // ITipsHost
    QWidget* GetParentWidget() const override { return m_parent; }
    QString GetCurrentAccount() const override { return m_account.Account(); }
    void FireTipsEvent(int code, int32_t& value) override;
    MessageStorageModule::CTipsWindowManager& GetTipsWindowManager() { return *m_tips; }
    MessageStorageModule::CMsgWindowManager& GetMsgWindowManager() { return *m_messages; }
    MessageStorageModule::LinkHandler& GetLinkHandler() { return m_links; }

    // IMsgWindowHost
    bool HasMessageStore() override { return GetMessageStore() != nullptr; }
    bool ReadStoredMessage(int32_t id, MsgStoreMessage& record) override;
    int CountUnreadMessages() override;
    QString TranslateText(const char* key) override { return Translate(key); }
    int32_t NextWindowId() override { return m_tips->NextWindowId(); }
    void HandleLink(const QUrl& url) override { m_links.OnLinkClicked(url); }
    QDialog* CreateMessageListDialog(QWidget* parent, QObject** listWindow) override;

    // ILinkHost
    void CloseMessagePopup() override { m_messages->ClosePopup(); }
    int32_t OpenMessageListWindow() override;
    int CurrentLevel() const override;
    void RequestLevel(int level) override;
    MessageStorageModule::ShowMessagePolicyManger& GetShowPolicy() { return *m_policy; }
    MessageStorageModule::StateStorageManager* GetStateStorage() { return m_states.get(); }
    // The message provider, created on first use; it lives until 3005.
    MessageStorageModule::MessageProvider* GetMessageProvider();

    void RegisterComponents();
    void SetDefaultTexts();
    // "Quorvex.xml" in the account's folder; nothing happens for a name that is no folder name.
    bool LoadShowPolicies(const QString& account);
    bool SaveShowPolicies(const QString& account);

    // The default texts in registration order (ms0001 to ms0009).
    static const std::vector<std::pair<const char*, const char*>>& DefaultTexts();

private:
    int OnMainWindowCreated();
    int OnClearSession();
    int OnStop();
    // The document "Quorvex.xml" of the account, or 0 (also when reading and there is none).
    intptr_t OpenPolicyDocument(const QString& account, bool forSaving);

    intptr_t m_mainWindow = 0;
    std::unique_ptr<MessageStorageModule::CTipsWindowManager> m_tips;
    std::unique_ptr<MessageStorageModule::CMsgWindowManager> m_messages;
    MessageStorageModule::LinkHandler m_links{*this};
    std::unique_ptr<MessageStorageModule::MessageStore> m_store;
    std::unique_ptr<MessageStorageModule::StateStorageManager> m_states;
    std::unique_ptr<CCoreModuleWrapper> m_core;
    std::unique_ptr<Msg::MessageStorageClient> m_storage;
    std::shared_ptr<MessageStorageModule::ShowMessagePolicyManger> m_policy;
    MessageStorageModule::AccountHolder m_account;
    QPointer<QWidget> m_parent;
    intptr_t m_stateEvent = 0;
    intptr_t m_tipsEvent = 0;
    std::unique_ptr<MessageStorageModule::BusProviderHost> m_providerHost;
    std::unique_ptr<MessageStorageModule::MessageProvider> m_provider;
};
