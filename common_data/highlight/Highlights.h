// Highlights: groups of controls shown marked until the user presses one of them once, per
// account and per trader level, kept in "HighlightProperties.rdd" of each account's folder.
//
//   manager (BaseHighlightManager) --owns--> properties (HighlightProperties)
//       --owns--> groups (HighlightGroup, 8 levels per account) --own--> items (HighlightItem)
//
// Items watch their controls through guarded pointers and never own them. A press runs
// item -> group (flag cleared) -> properties -> the derived manager's refresh.
#pragma once

#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/MessageStoreLink.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <map>
#include <memory>

class CModule;

namespace Common {
class CSettings;
}

namespace fx_common {

inline constexpr int HIGHLIGHT_LEVEL_COUNT = 8;
inline constexpr int FOLDER_ACCOUNTS = 161;
inline constexpr const char* HIGHLIGHT_FILE_NAME = "HighlightProperties.rdd";

// Codes the manager follows.
enum HighlightEventCode : int {
    EVT_GAME_MODE_ON = 1001,
    EVT_GAME_MODE_OFF = 1002,
    EVT_ACCOUNT_SET = 16002,
    EVT_ACCOUNT_RESET = 16003,
    EVT_ACCOUNT_SWITCHED = 16037,
};

class HighlightItem : public QObject {
    Q_OBJECT
public:
    HighlightItem(Msg::MessageStateNotifier* notifier, const QString& name, QObject* target, int tag, int messageId,
                  int messageKind);

    // First press: pressed set and the message offered when it has one. Every press signals.
    void Press();
    void Rebind(const QString& name, QObject* target, int tag, int messageId, int messageKind);
    bool IsAttached() const { return !m_target.isNull(); }
    bool IsPressed() const { return m_pressed; }
    const QString& Name() const { return m_name; }
    QObject* Target() const { return m_target; }
    int Tag() const { return m_tag; }

    void Load(const Common::CSettings& element);
    void Save(Common::CSettings& element) const;

signals:
    void ButtonPressed(HighlightItem* item);

public slots:
    void onButtonPressed();
    void onCheckButtonClicked(bool checked);
    void OnCurrentTabChanged(int index);
    void OnItemActivated(int index);

private:
    void Attach();
    // Connects the target's signal to one of this item's slots when the target has it.
    bool ConnectTarget(const char* signal, const char* slot);

    QPointer<QObject> m_target;
    int m_tag = -1;
    int m_messageKind = -1;
    int m_messageId = -1;
    Msg::MessageStateNotifier* m_notifier = nullptr;
    bool m_pressed = false;
    QString m_name;
};

class HighlightGroup : public QObject {
    Q_OBJECT
public:
    HighlightGroup(const QString& name, Msg::MessageStateNotifier* notifier);
    ~HighlightGroup() override;

    // Rebinds the item of that name or makes it.
    void AddItem(const QString& itemName, QObject* target, int tag, int messageId, int messageKind);
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool HasAttachedItem() const;
    bool IsHighlighted() const;
    bool IsHighlightFlagSet() const { return m_isHighlight; }
    const QString& Name() const { return m_name; }
    HighlightItem* FindItem(const QString& name) const;
    const std::map<QString, HighlightItem*>& Items() const { return m_items; }

    void Load(const Common::CSettings& element);
    void Save(Common::CSettings& element) const;

signals:
    void ItemPressed(HighlightGroup* group, HighlightItem* item);

public slots:
    void ItemPressed(HighlightItem* item);

private:
    HighlightItem* MakeItem(const QString& key, const QString& name, QObject* target, int tag, int messageId,
                            int messageKind);

    std::map<QString, HighlightItem*> m_items;
    QString m_name;
    Msg::MessageStateNotifier* m_notifier = nullptr;
    bool m_isHighlight = true;
    bool m_enabled = true;
};

// A control, or one tab or entry of it (tag), to register.
struct HighlightTarget {
    QObject* object = nullptr;
    int tag = -1;
};

class HighlightProperties : public QObject {
    Q_OBJECT
public:
    using LevelGroups = std::map<QString, HighlightGroup*>;
    using AccountLevels = std::array<LevelGroups, HIGHLIGHT_LEVEL_COUNT>;

    explicit HighlightProperties(CModule* module);
    ~HighlightProperties() override;

    // Registers a control of trader level 1 to 8 for the current account; nothing happens without
    // a target, without a current account or for a level outside 1 to 8.
    void AddItem(const QString& groupName, const QString& itemName, int level, QObject* target, int messageId = -1,
                 int messageKind = -1);
    void AddItem(const QString& groupName, const QString& itemName, int level, const HighlightTarget& target,
                 int messageId = -1, int messageKind = -1);

    virtual bool SetLevel(int level);
    virtual bool SetAccount(const QString& name);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    bool IsGroupHighlighted(const QString& groupName) const;
    HighlightGroup* FindGroup(const QString& groupName) const;
    const QString& CurrentAccount() const { return m_currentAccount; }
    int LevelIndex() const { return m_levelIndex; }
    const std::map<QString, AccountLevels>& Accounts() const { return m_accounts; }

    // Every account's file of folder 161 in, every known account's file out.
    void Load();
    void Save();
    void LoadFile(const QString& account, const QString& path);

signals:
    void ItemPressed(HighlightGroup* group, HighlightItem* item);

public slots:
    void OnItemPressed(HighlightGroup* group, HighlightItem* item);

private:
    void AddAccount(const QString& name);
    HighlightGroup* GetAccountGroup(const QString& account, int levelIndex, const QString& groupName);
    // Folder 161 as the core gives it. When the core no longer answers (the bus closes at
    // shutdown, before the last save) the folder it gave earlier serves; empty when it never did.
    QString AccountsFolder();

    CModule* m_module = nullptr;
    QString m_currentAccount;
    int m_levelIndex = 0;
    std::map<QString, AccountLevels> m_accounts;
    Msg::MessageStateNotifier m_notifier;
    bool m_enabled = true;
    QString m_accountsFolder;
};

class BaseHighlightManager {
public:
    explicit BaseHighlightManager(CModule* module);
    // Writes every account's file.
    virtual ~BaseHighlightManager();
    BaseHighlightManager(const BaseHighlightManager&) = delete;
    BaseHighlightManager& operator=(const BaseHighlightManager&) = delete;

    // Listens to "DealingEvent", "Quillmar Game Mode" and "Quillmar Competition Mode" (stopping at
    // the first refusal), then loads the files.
    void Init();
    bool RegisterEvents();
    bool RegisterEventReceiver(const char* eventName);
    // 1 when the record is not for this module's identity, 0 otherwise.
    int OnEvent(const FXEvent* event);
    bool IsGroupHighlighted(const QString& groupName) const;
    HighlightProperties* GetProperties() const { return m_properties.get(); }

    // The trader level changed.
    virtual void SetLevel(int level) = 0;

protected:
    std::unique_ptr<HighlightProperties> m_properties;
    CModule* m_module = nullptr;
};

} // namespace fx_common
