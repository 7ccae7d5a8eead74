/*
 * Records which controls a user has pressed while highlight hints are shown, per account and per
 * level. HighlightProperties keeps, for each account, HIGHLIGHT_LEVEL_COUNT maps from group name
 * to HighlightGroup, and each group owns its HighlightItems by name. An item connects a signal of
 * its target (a widget or a QML item, chosen by type and object name) to its own slots. A press
 * marks it pressed and passes ItemPressed from item to group to properties. BaseHighlightManager
 * registers for bus events, loads the accounts' files in Init and saves them in its destructor;
 * account events pick the current account, and game-mode events switch the highlights on or off.
 */
#include "common_data/highlight/Highlights.h"

#include "common_data/CoreMessages.h"
#include "common_data/FileReports.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/Module.h"
#include "common_data/SharedHelpers.h"
#include "common_data/settings/Settings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTabBar>

#include <cstring>

namespace fx_common {

namespace {

// RegisterEvents registers these names in this order and stops at the first one that fails.
const char* const EVENT_NAMES[] = {"DealingEvent", "Quillmar Game Mode", "Quillmar Competition Mode"};

// Indices run from 0 to HIGHLIGHT_LEVEL_COUNT - 1; callers that take 1-based levels subtract one
// before the check.
bool validLevelIndex(int index)
{
    return index >= 0 && index < HIGHLIGHT_LEVEL_COUNT;
}

// Whether the file opens as a settings document: an INI-form file is converted when it is opened,
// one too large for a settings document is not read.
bool readsAsDocument(const QString& path)
{
    QFile file(path);
    // The size is checked before the file is opened, so a file too large to read counts as
    // unreadable without being read.
    if (file.size() > Common::MaxConfigFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    // An INI-form file is accepted without parsing, since it is converted when it is opened.
    if (Common::CSettingsIO::IsIniFile(path))
        return true;
    Common::CSettingsIO probe(Common::CSettings::DoNotCreate, QStringLiteral("File"));
    // A document that parses but comes out null still counts as unreadable.
    return probe.ParseBytes(file.readAll()) && !probe.IsNull();
}

} // namespace

// ---- item ------------------------------------------------------------------------------

HighlightItem::HighlightItem(Msg::MessageStateNotifier* notifier, const QString& name, QObject* target, int tag,
                             int messageId, int messageKind)
    : m_target(target), m_tag(tag), m_messageKind(messageKind), m_messageId(messageId), m_notifier(notifier),
      m_name(name)
{
    // A null target, as given to placeholder items by HighlightGroup::Load, leaves the item
    // unconnected until Rebind.
    Attach();
}

// Looks up the signal on the target and the slot on this item by normalized signature. It returns
// false when either one is missing, so a control that lacks the signal is passed over.
// UniqueConnection stops a repeated Attach to the same target from connecting twice.
bool HighlightItem::ConnectTarget(const char* signal, const char* slot)
{
    QObject* target = m_target;
    const QMetaObject* meta = target->metaObject();
    const int signalIndex = meta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    const int slotIndex = metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot).constData());
    if (signalIndex < 0 || slotIndex < 0)
        return false;
    return bool(QObject::connect(target, meta->method(signalIndex), this, metaObject()->method(slotIndex),
                                 Qt::UniqueConnection));
}

void HighlightItem::Attach()
{
    QObject* target = m_target;
    if (!target)
        return;
    const QString objectName = target->objectName();
    // Object names are tested before types, so a control named "tableWidget" uses pressed()
    // whatever its class.
    if (objectName == QLatin1String("tableWidget")) {
        ConnectTarget("pressed()", "onButtonPressed()");
    } else if (objectName == QLatin1String("timeframeModel")) {
        ConnectTarget("TimeframeChanged()", "onButtonPressed()");
    } else if (target->inherits("Gui::BaseComboBox")) {
        ConnectTarget("Activated(int)", "OnItemActivated(int)");
    } else if (qobject_cast<QAbstractButton*>(target)) {
        ConnectTarget("pressed()", "onButtonPressed()");
    } else if (qobject_cast<QQuickItem*>(target)) {
        const QString className = QString::fromLatin1(target->metaObject()->className());
        auto has = [&className](const char* part) { return className.contains(QLatin1String(part)); };
        // For QML items, the branch is chosen by substrings of the class name, and the order
        // matters: the first substring found wins. A class name that matches none of them falls
        // through to clicked(bool).
        if (has("ImageButton") || has("ButtonTab")) {
            ConnectTarget("clicked()", "onButtonPressed()");
        } else if (has("SelectIndicatorButton")) {
            ConnectTarget("showMenu(int,int)", "onButtonPressed()");
        } else if (has("IconTextComboButton") || has("BaseComboBox")) {
            // Each of the three signals is tried on its own, and a missing one only makes its
            // ConnectTarget return false.
            ConnectTarget("clicked()", "onButtonPressed()");
            ConnectTarget("rightPartClicked()", "onButtonPressed()");
            ConnectTarget("pressed()", "onButtonPressed()");
        } else if (has("QQuickItem")) {
            ConnectTarget("clicked()", "onButtonPressed()");
        } else {
            ConnectTarget("clicked(bool)", "onButtonPressed()");
        }
    } else if (qobject_cast<QQuickWidget*>(target)) {
        ConnectTarget("clicked()", "onButtonPressed()");
    } else if (qobject_cast<QTabBar*>(target)) {
        // For a tab bar, the item's tag is the index of the tab that counts as a press.
        ConnectTarget("currentChanged(int)", "OnCurrentTabChanged(int)");
    } else if (qobject_cast<QComboBox*>(target)) {
        ConnectTarget("activated(int)", "OnItemActivated(int)");
    }
}

void HighlightItem::Press()
{
    // Only the first press sets the flag and reports the message state; ButtonPressed is emitted
    // on every press.
    if (!m_pressed) {
        m_pressed = true;
        // A value of -1 in either field means there is no message to report.
        if (m_messageId != -1 && m_messageKind != -1 && m_notifier)
            m_notifier->SetMessageState(m_messageId, m_messageKind);
    }
    emit ButtonPressed(this);
}

void HighlightItem::Rebind(const QString& name, QObject* target, int tag, int messageId, int messageKind)
{
    // Drops every connection from the old target to this item, so the old control no longer
    // presses it; m_pressed carries over to the new target.
    if (QObject* previous = m_target)
        QObject::disconnect(previous, nullptr, this, nullptr);
    m_name = name;
    m_target = target;
    m_tag = tag;
    m_messageId = messageId;
    m_messageKind = messageKind;
    Attach();
}

void HighlightItem::onButtonPressed() { Press(); }

void HighlightItem::onCheckButtonClicked(bool) { Press(); }

void HighlightItem::OnCurrentTabChanged(int index)
{
    // A tag of -1 matches no index, so such an item is never pressed through a tab change.
    if (m_tag != -1 && index == m_tag)
        Press();
}

void HighlightItem::OnItemActivated(int index)
{
    if (m_tag != -1 && index == m_tag)
        Press();
}

void HighlightItem::Load(const Common::CSettings& element)
{
    // Each value keeps its current setting when the element has no such key.
    m_pressed = element.GetValue<bool>(QStringLiteral("pressed"), m_pressed);
    m_name = element.GetValue<QString>(QStringLiteral("name"), m_name);
}

void HighlightItem::Save(Common::CSettings& element) const
{
    element.SetValue(QStringLiteral("pressed"), m_pressed);
    element.SetValue(QStringLiteral("name"), m_name);
}

// ---- group -----------------------------------------------------------------------------

HighlightGroup::HighlightGroup(const QString& name, Msg::MessageStateNotifier* notifier)
    : m_name(name), m_notifier(notifier)
{
}

HighlightGroup::~HighlightGroup()
{
    // The group owns its items as raw pointers and deletes them here.
    for (auto& entry : m_items)
        delete entry.second;
}

HighlightItem* HighlightGroup::MakeItem(const QString& key, const QString& name, QObject* target, int tag,
                                        int messageId, int messageKind)
{
    auto* item = new HighlightItem(m_notifier, name, target, tag, messageId, messageKind);
    // qOverload selects the one-argument ItemPressed slot, because the group also has a
    // two-argument ItemPressed signal.
    connect(item, &HighlightItem::ButtonPressed, this, qOverload<HighlightItem*>(&HighlightGroup::ItemPressed));
    // Both callers check FindItem first, so a key is only created here once.
    m_items[key] = item;
    return item;
}

void HighlightGroup::AddItem(const QString& itemName, QObject* target, int tag, int messageId, int messageKind)
{
    if (HighlightItem* item = FindItem(itemName)) {
        // An item that already exists, such as a placeholder from Load, is rebound in place and
        // keeps its loaded pressed state.
        item->Rebind(itemName, target, tag, messageId, messageKind);
        return;
    }
    MakeItem(itemName, itemName, target, tag, messageId, messageKind);
}

HighlightItem* HighlightGroup::FindItem(const QString& name) const
{
    auto it = m_items.find(name);
    return it == m_items.end() ? nullptr : it->second;
}

void HighlightGroup::ItemPressed(HighlightItem* item)
{
    // A press on any item in the group clears the group's highlight.
    m_isHighlight = false;
    emit ItemPressed(this, item);
}

bool HighlightGroup::HasAttachedItem() const
{
    for (const auto& entry : m_items)
        if (entry.second->IsAttached())
            return true;
    return false;
}

bool HighlightGroup::IsHighlighted() const
{
    return m_enabled && m_isHighlight && HasAttachedItem();
}

void HighlightGroup::Load(const Common::CSettings& element)
{
    m_name = element.GetValue<QString>(QStringLiteral("name"), m_name);
    // A missing key reads as false, so a group is not highlighted unless the file says so.
    m_isHighlight = element.GetValue<bool>(QStringLiteral("IsHighlight"), false);
    for (Common::CSettings child = element.FirstChild(); !child.IsNull(); child = child.Next()) {
        const QString key = child.GetAttribute(QStringLiteral("name"));
        HighlightItem* item = FindItem(key);
        if (!item)
            item = MakeItem(key, QString(), nullptr, -1, -1, -1);
        item->Load(child);
    }
}

void HighlightGroup::Save(Common::CSettings& element) const
{
    element.SetValue(QStringLiteral("name"), m_name);
    element.SetValue(QStringLiteral("IsHighlight"), m_isHighlight);
    for (const auto& entry : m_items) {
        const HighlightItem* item = entry.second;
        // Unattached items are not written, but their elements already in the opened document are
        // left as they were.
        if (!item->IsAttached())
            continue;
        // An existing item element with the same name is reused, so saving again does not add
        // duplicates.
        Common::CSettings child = element.GetChildByAttribute(QStringLiteral("item"), QStringLiteral("name"),
                                                              item->Name(), false, Common::CSettings::DoNotCreate);
        if (child.IsNull())
            child = element.AddChild(QStringLiteral("item"));
        if (!child.IsNull())
            item->Save(child);
    }
}

// ---- properties ------------------------------------------------------------------------

HighlightProperties::HighlightProperties(CModule* module) : m_module(module), m_notifier(module) {}

HighlightProperties::~HighlightProperties()
{
    for (auto& account : m_accounts)
        for (auto& level : account.second)
            for (auto& entry : level)
                delete entry.second;
}

void HighlightProperties::AddAccount(const QString& name)
{
    // try_emplace leaves an existing account's groups untouched.
    m_accounts.try_emplace(name);
}

HighlightGroup* HighlightProperties::GetAccountGroup(const QString& account, int levelIndex, const QString& groupName)
{
    if (!validLevelIndex(levelIndex))
        return nullptr;
    AddAccount(account);
    // levelIndex is 0-based here; the array has one map of groups per level.
    LevelGroups& groups = m_accounts[account][size_t(levelIndex)];
    auto it = groups.find(groupName);
    if (it != groups.end())
        return it->second;
    auto* group = new HighlightGroup(groupName, &m_notifier);
    // The group is connected once, when it is created; later lookups return the same object.
    connect(group, qOverload<HighlightGroup*, HighlightItem*>(&HighlightGroup::ItemPressed), this,
            &HighlightProperties::OnItemPressed);
    groups.emplace(groupName, group);
    return group;
}

void HighlightProperties::AddItem(const QString& groupName, const QString& itemName, int level, QObject* target,
                                  int messageId, int messageKind)
{
    // The target gets a tag of -1, so signals that carry an index never press this item.
    AddItem(groupName, itemName, level, HighlightTarget {target, -1}, messageId, messageKind);
}

void HighlightProperties::AddItem(const QString& groupName, const QString& itemName, int level,
                                  const HighlightTarget& target, int messageId, int messageKind)
{
    // The level is 1-based here: level 1 maps to index 0, and 0 or anything above
    // HIGHLIGHT_LEVEL_COUNT is ignored. A current account and a target are required.
    if (!target.object || m_currentAccount.isEmpty() || !validLevelIndex(level - 1))
        return;
    if (m_accounts.find(m_currentAccount) == m_accounts.end())
        return;
    if (HighlightGroup* group = GetAccountGroup(m_currentAccount, level - 1, groupName))
        group->AddItem(itemName, target.object, target.tag, messageId, messageKind);
}

bool HighlightProperties::SetAccount(const QString& name)
{
    m_currentAccount = name;
    // An empty name clears the current account, so AddItem and FindGroup find nothing until an
    // account is set again.
    if (!name.isEmpty())
        AddAccount(name);
    return true;
}

bool HighlightProperties::SetLevel(int level)
{
    m_levelIndex = level - 1;
    // Applying the current enabled state again switches the groups over to the new level.
    SetEnabled(m_enabled);
    return true;
}

void HighlightProperties::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    for (auto& account : m_accounts)
        for (int i = 0; i < HIGHLIGHT_LEVEL_COUNT; ++i)
            for (auto& entry : account.second[size_t(i)])
                entry.second->SetEnabled(i == m_levelIndex && enabled);
}

HighlightGroup* HighlightProperties::FindGroup(const QString& groupName) const
{
    if (m_currentAccount.isEmpty() || !validLevelIndex(m_levelIndex))
        return nullptr;
    auto account = m_accounts.find(m_currentAccount);
    if (account == m_accounts.end())
        return nullptr;
    // Groups are looked up in the current account at the current level only.
    const LevelGroups& groups = account->second[size_t(m_levelIndex)];
    auto it = groups.find(groupName);
    return it == groups.end() ? nullptr : it->second;
}

bool HighlightProperties::IsGroupHighlighted(const QString& groupName) const
{
    const HighlightGroup* group = FindGroup(groupName);
    return group && group->IsHighlighted();
}

void HighlightProperties::OnItemPressed(HighlightGroup* group, HighlightItem* item)
{
    emit ItemPressed(group, item);
}

QString HighlightProperties::AccountsFolder()
{
    if (!m_module)
        return m_accountsFolder;
    FolderRequest request {};
    request.folderId = FOLDER_ACCOUNTS;
    // Asked directly: the shared helper falls back to the program's folder, where these files
    // must never go.
    if (m_module->SendBusMessage(m_module->GetOwnHandle(), MSG_GET_FOLDER, reinterpret_cast<intptr_t>(&request), 0) != 0)
        return m_accountsFolder;
    // Forces a terminator in the last slot, so fromUtf16 stops inside the buffer.
    request.path[std::size(request.path) - 1] = 0;
    QString path = QString::fromUtf16(request.path);
    // Trailing slashes are stripped, but a lone "/" is kept: "/data/acc//" becomes "/data/acc".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // An empty reply keeps the folder found earlier.
    if (!path.isEmpty())
        m_accountsFolder = path;
    return m_accountsFolder;
}

void HighlightProperties::Load()
{
    const QString root = AccountsFolder();
    if (root.isEmpty())
        return;
    const QDir folder(root);
    const QStringList accounts = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& account : accounts) {
        // Folders whose names accountFolderName rejects are skipped, as Save skips them.
        if (levels::accountFolderName(account).isEmpty())
            continue;
        const QString path = folder.filePath(account + QLatin1Char('/') + QLatin1String(HIGHLIGHT_FILE_NAME));
        if (QFileInfo(path).isFile())
            LoadFile(account, path);
    }
}

void HighlightProperties::LoadFile(const QString& account, const QString& path)
{
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("File"));
    if (!document.Open(path) || document.IsNull())
        return;
    for (Common::CSettings level = document.FirstChild(); !level.IsNull(); level = level.Next()) {
        // A level outside the eight maps is passed over.
        const int index = level.GetAttribute(QStringLiteral("level")).toInt();
        if (!validLevelIndex(index))
            continue;
        for (Common::CSettings element = level.FirstChild(); !element.IsNull(); element = element.Next()) {
            const QString groupName = element.GetAttribute(QStringLiteral("name"));
            // GetAccountGroup creates the account and the group when needed, so the file's groups
            // exist before any control is added.
            if (HighlightGroup* group = GetAccountGroup(account, index, groupName))
                group->Load(element);
        }
    }
}

void HighlightProperties::Save()
{
    const QString root = AccountsFolder();
    if (root.isEmpty())
        return;
    for (const auto& account : m_accounts) {
        // Only a plain name becomes a folder: nothing is written outside folder 161.
        const QString folderName = levels::accountFolderName(account.first);
        if (folderName.isEmpty())
            continue;
        const QString folder = root + QLatin1Char('/') + folderName;
        const QString path = folder + QLatin1Char('/') + QLatin1String(HIGHLIGHT_FILE_NAME);
        // A file that cannot be read (damaged, or too large to read) is kept beside a fresh one:
        // left in its place it would never be written again.
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink() && !readsAsDocument(path)) {
            // An empty result means the file could not be moved, and it is reported and left for
            // this account.
            const QString kept = Common::setDamagedFileAside(path);
            if (kept.isEmpty()) {
                Common::reportFile(path, QStringLiteral("unreadable and cannot be moved aside; left as it is"));
                continue;
            }
            Common::reportFile(path, QStringLiteral("unreadable, kept as \"%1\"; a fresh file is started")
                                         .arg(QFileInfo(kept).fileName()));
        }
        // Account data: the folder and the file are the user's alone, an older file included.
        if (!levels::keepFileToOwner(path))
            continue;
        Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("File"));
        if (!document.Open(path) || document.IsNull())
            continue;
        // A level element is found or created for every index, even one with no groups.
        for (int i = 0; i < HIGHLIGHT_LEVEL_COUNT; ++i) {
            const QString number = QString::number(i);
            Common::CSettings level = document.GetChildByAttribute(QStringLiteral("level"), QStringLiteral("level"),
                                                                   number, false, Common::CSettings::DoNotCreate);
            if (level.IsNull()) {
                level = document.AddChild(QStringLiteral("level"));
                if (level.IsNull())
                    continue;
                level.SetAttribute(QStringLiteral("level"), number);
            }
            for (const auto& entry : account.second[size_t(i)]) {
                const HighlightGroup* group = entry.second;
                // Groups with no attached item are left out; their old elements remain in the
                // document.
                if (!group->HasAttachedItem())
                    continue;
                Common::CSettings element = level.GetChildByAttribute(
                    QStringLiteral("group"), QStringLiteral("name"), group->Name(), false, Common::CSettings::DoNotCreate);
                if (element.IsNull())
                    element = level.AddChild(QStringLiteral("group"));
                if (!element.IsNull())
                    group->Save(element);
            }
        }
        document.Save();
    }
}

// ---- manager ---------------------------------------------------------------------------

BaseHighlightManager::BaseHighlightManager(CModule* module)
    : m_properties(std::make_unique<HighlightProperties>(module)), m_module(module)
{
}

BaseHighlightManager::~BaseHighlightManager()
{
    // Highlights are saved when the manager is destroyed.
    m_properties->Save();
}

void BaseHighlightManager::Init()
{
    // Events are registered before the files are loaded.
    RegisterEvents();
    m_properties->Load();
}

bool BaseHighlightManager::RegisterEvents()
{
    for (const char* name : EVENT_NAMES)
        if (!RegisterEventReceiver(name))
            return false;
    return true;
}

bool BaseHighlightManager::RegisterEventReceiver(const char* eventName)
{
    if (!m_module)
        return false;
    EventListenerRecord record {};
    copyChars(record.name, sizeof(record.name), eventName);
    record.handle = 0;
    record.target = m_module->GetIdentity();
    // The module's address is stored as the record's value; OnEvent compares it with the event's
    // module field.
    record.value = reinterpret_cast<intptr_t>(m_module);
    // All mask bits are set.
    record.mask = -1;
    return m_module->SendBusMessage(m_module->GetOwnHandle(), MSG_REGISTER_EVENT_LISTENER,
                                    reinterpret_cast<intptr_t>(&record), 0) == 0;
}

int BaseHighlightManager::OnEvent(const FXEvent* event)
{
    // Events for another identity, or a null event or module, return 1; everything else returns 0.
    if (!event || !m_module || event->identity != m_module->GetIdentity())
        return 1;
    // An event for the same identity but another module instance is ignored.
    if (event->module != reinterpret_cast<intptr_t>(m_module))
        return 0;
    switch (event->code) {
    case EVT_ACCOUNT_SET:
    case EVT_ACCOUNT_SWITCHED: {
        // The account name is the terminated 8-bit text at byte 8 of the payload, bounded by the
        // payload when its size is given; a payload that ends before the name holds none.
        if (event->data == 0 || (event->dataSize > 0 && event->dataSize <= 8))
            break;
        // With dataSize 20, the bound is 12 bytes; with no size given (0), the bound is 255.
        const size_t bound = event->dataSize > 8 ? size_t(event->dataSize) - 8 : 255;
        m_properties->SetAccount(fieldText(reinterpret_cast<const char*>(event->data) + 8, bound));
        break;
    }
    // Clearing the account hides every group until the next account event.
    case EVT_ACCOUNT_RESET: m_properties->SetAccount(QString()); break;
    // Game mode disables every group without changing the level, and leaving it enables the
    // current level again.
    case EVT_GAME_MODE_ON: m_properties->SetEnabled(false); break;
    case EVT_GAME_MODE_OFF: m_properties->SetEnabled(true); break;
    default: break;
    }
    return 0;
}

bool BaseHighlightManager::IsGroupHighlighted(const QString& groupName) const
{
    return m_properties->IsGroupHighlighted(groupName);
}

} // namespace fx_common
