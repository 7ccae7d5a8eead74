/*
 * Runs the message storage module: it holds the current account, registers its services, routes
 * bus messages to the message store, tips, message windows, state documents and message provider,
 * and reacts to core events. The account drives the rest. AccountHolder reads account events and
 * calls its listeners; this module, its own listener, loads the account's show policies and opens
 * the store when an account is set, and saves them, stops downloads and drops the store when it is
 * reset. The store exists only while there is an account; it and the provider are created on first
 * use. CreateServices replaces the state manager with one that uses the core, and MSG_STOP saves
 * and tears down.
 */
#include "quorvex/module/Quorvex.h"

#include "common_data/CoreDataMessages.h"
#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/Instruments.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/SharedHelpers.h"
#include "common_data/Utf8Field.h"
#include "common_data/WrapperMessages.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/translate/TranslateManager.h"
#include "common_data/workdata/XMLWorkData.h"
#include "quorvex/windows/MessageListWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace MessageStorageModule {

namespace Detail {
// The module offers no properties; its services exist so that the level messages find them.
class DummyPropertyProvider : public levels::BasePropertyProvider {
};
} // namespace Detail

// Both factory methods hand out the empty provider; the module itself has no properties.
class MessageStorePropertyProviderFactory : public levels::BasePropertyProviderFactory {
public:
    levels::BasePropertyProvider* CreateLevelProvider(int) override { return new Detail::DummyPropertyProvider; }
    levels::BasePropertyProvider* CreateModuleProvider() override { return new Detail::DummyPropertyProvider; }
};

void AccountHolder::OnSystemEvent(const FXEvent& event)
{
    // A reset is handled before anything else and ends any current account.
    if (event.code == EVT_ACCOUNT_RESET) {
        ResetAccount();
        return;
    }
    if (event.code != EVT_ACCOUNT_SET)
        return;
    // The dealing module's account record: the 8-bit name starts at byte 8. A payload too short to
    // hold a name sets nothing.
    constexpr int32_t nameOffset = int32_t(bus::ACCOUNT_NAME_OFFSET);
    // With the name at byte 8, an 8-byte payload or a missing one sets nothing.
    if (!event.data || event.dataSize <= nameOffset)
        return;
    // The read is clipped to both the payload and the name field; a 20-byte payload leaves 12
    // bytes of name unless the field is shorter.
    const size_t room = std::min<size_t>(size_t(event.dataSize - nameOffset), bus::ACCOUNT_NAME_SIZE);
    SetAccount(Common::utf8Field(reinterpret_cast<const char*>(event.data) + nameOffset, room));
}

void AccountHolder::SetAccount(const QString& account)
{
    // The previous account ends whatever comes: a name that cannot be a folder leaves none.
    if (!m_account.isEmpty() && m_account != account)
        ResetAccount();
    // When the name differs, the old account is already reset above, so a name that gives no
    // folder leaves no account. Setting the same account again skips the reset but calls the
    // listeners again.
    if (levels::accountFolderName(account).isEmpty())
        return;
    m_account = account;
    for (IAccountCallback* listener : m_listeners)
        listener->OnAccountSet(account);
}

void AccountHolder::ResetAccount()
{
    if (m_account.isEmpty())
        return;
    // The name stays in m_account until the listeners return, so Account() still gives the old
    // name during their calls.
    const QString account = m_account;
    for (IAccountCallback* listener : m_listeners)
        listener->OnAccountReset(account);
    m_account.clear();
}

} // namespace MessageStorageModule

using namespace MessageStorageModule;

namespace {
const std::vector<std::pair<const char*, const char*>> kDefaultTexts = {
    {"ms0001", "Messages"},
    {"ms0002", "Remove"},
    {"ms0003", "Close"},
    {"ms0004", "Do not send this kind of messages"},
    {"ms0005", "Do not receive \"Do you know that\" messages"},
    {"ms0006", "Do not receive advertizing messages"},
    {"ms0007", "Mark as unread"},
    {"ms0008", "Open"},
    {"ms0009", "Details"},
    // Names a screen reader reads of the pop-up and the message list.
    {"ms0010", "Message"},
    {"ms0012", "Message list"},
    {"ms0013", "Select all"},
    {"ms0014", "Check message"},
    // The name a screen reader reads of a tip window.
    {"ms0015", "Tip"},
};

// Codes 3004 and 3005 belong to "Tips window event"; other events may use the same numbers.
bool IsTipsEvent(const FXEvent& event)
{
    // The compare stops at the size of the name field, so a name that fills the field without a
    // terminator is not read past it.
    return std::strncmp(event.name, Msg::EVENT_TIPS_WINDOW, sizeof(event.name)) == 0;
}

bool IsMessageWindowEvent(const FXEvent& event)
{
    return std::strncmp(event.name, Msg::EVENT_MESSAGE_WINDOW, sizeof(event.name)) == 0;
}

constexpr const char* DESKTOP_ELEMENT = "GraphModuleDesktop";
constexpr const char* MODULE_ELEMENT = "CQuorvex";
// The document path travels in a 255-unit field with its terminator.
constexpr qsizetype MAX_DOCUMENT_PATH = 254;
} // namespace

const std::vector<std::pair<const char*, const char*>>& CQuorvex::DefaultTexts()
{
    return kDefaultTexts;
}

// Each lambda reads the account when it is called, so the policy manager always sees the current
// one.
CQuorvex::CQuorvex()
    : m_tips(std::make_unique<CTipsWindowManager>(*this)),
      m_messages(std::make_unique<CMsgWindowManager>(*this)),
      m_storage(std::make_unique<Msg::MessageStorageClient>(this)),
      m_policy(std::make_shared<ShowMessagePolicyManger>([this] { return m_account.Account(); }))
{
    // This first state manager has no callback and no handle; CreateServices(true) replaces it
    // with one that goes through the core.
    m_states = std::make_unique<StateStorageManager>([this] { return AccountsFolder(); }, nullptr, 0);
    m_info.m_versionRevision = 5;
    m_info.m_versionMinor = 5;
    m_info.m_versionMajor = 2;
    m_info.m_interfaceVersion = MODULE_INTERFACE_VERSION;
    m_info.m_build = 92;
    m_account.AddListener(this);
}

// The windows and tips close before the provider, the store and the state documents are released.
CQuorvex::~CQuorvex()
{
    m_messages->DeleteWindows();
    m_tips->CloseAll();
    m_provider.reset();
    m_store.reset();
    m_states.reset();
}

void CQuorvex::FillModuleInfo()
{
    SetModuleName(QStringLiteral("CQuorvex"));
    SetInfo("DiZo.Message storage module", "Message storage module (modern)", 2, 5, 5, 92);
}

void CQuorvex::CreateServices(bool first)
{
    // Properties are registered on every call; the other services only on the first.
    RegisterService(SERVICE_PROPERTIES,
                    std::make_shared<levels::PropertyManager>(*this, std::make_shared<MessageStorePropertyProviderFactory>()));
    if (!first)
        return;
    RegisterService(SERVICE_LEVELS,
                    std::make_shared<levels::LevelsManager>(std::make_shared<MessageStorePropertyProviderFactory>(), 1));
    RegisterService(SERVICE_TRANSLATE,
                    std::make_shared<CTranslateManager>(QString::fromLatin1(Quorvex::TRANSLATION_CONTEXT), this));
    SetTranslationContext(Quorvex::TRANSLATION_CONTEXT);
    RegisterService(SERVICE_TRANSLATE_MODEL, std::make_shared<Model::TranslateModel>());
    RegisterService(SERVICE_FONTS, font::CreateManagerForLanguage(Gui::QueryCurrentLanguage(this)));
    RegisterService(SERVICE_FONT_MODEL, std::make_shared<Model::FontModel>());
    // The state documents go through the core from now on.
    m_states = std::make_unique<StateStorageManager>([this] { return AccountsFolder(); }, GetCallback(), GetOwnHandle());
}

int CQuorvex::OnStart(FX_WPARAM first, FX_LPARAM second)
{
    CModule::OnStart(first, second);
    CCoreModuleWrapper core(*this);
    const intptr_t identity = GetRegistrationId();
    // Each receiver is registered under the module's registration id; OnEvent keeps only events
    // whose module field is this object.
    for (const char* name : {DEALING_EVENT_NAME, Msg::EVENT_TIPS_WINDOW, Msg::EVENT_MESSAGE_WINDOW, Msg::EVENT_NEW_MESSAGE})
        core.RegisterEventReceiver(name, identity);
    // "Message state changed".
    m_storage->RegisterEvents();
    m_core = std::make_unique<CCoreModuleWrapper>(*this);
    return 0;
}

int CQuorvex::ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second)
{
    // Unknown ids return 0. Store requests also return 0 without an account, because no store is
    // made then; state requests without a manager and offers without an account return 1.
    switch (id) {
    case MSG_STOP:
        return OnStop();
    case MSG_REGISTER_COMPONENTS:
        RegisterComponents();
        SetDefaultTexts();
        return 0;
    case MSG_MAIN_WINDOW_CREATED:
        return OnMainWindowCreated();
    case Quorvex::MSG_CLEAR_SESSION:
        return OnClearSession();
    case MSG_STORE_READ_MESSAGE: {
        MessageStore* store = GetMessageStore();
        return store ? store->ReadOne(reinterpret_cast<MsgStoreMessage*>(first), int(second)) : 0;
    }
    case MSG_STORE_READ_MESSAGES:
        if (MessageStore* store = GetMessageStore())
            store->ReadById(reinterpret_cast<const MessageBatch*>(first), int(second));
        return 0;
    case MSG_STORE_READ_ALL:
        if (MessageStore* store = GetMessageStore())
            store->ReadAll(reinterpret_cast<const MessageBatch*>(first), int(second));
        return 0;
    case MSG_STORE_GET_COUNT: {
        MessageStore* store = GetMessageStore();
        return store ? store->GetCount(reinterpret_cast<int32_t*>(second)) : 0;
    }
    case MSG_STORE_CHANGE_STATE: {
        MessageStore* store = GetMessageStore();
        return store ? store->ChangeState(reinterpret_cast<const MessageBatch*>(first), int(second)) : 0;
    }
    case MSG_STORE_DELETE: {
        MessageStore* store = GetMessageStore();
        return store ? store->DeleteMessages(reinterpret_cast<const MessageBatch*>(first)) : 0;
    }
    case MSG_TIP_CREATE:
        return m_tips->ShowTip(reinterpret_cast<const TipRequest*>(first), reinterpret_cast<int32_t*>(second));
    case MSG_TIP_CREATE_MANY:
        return m_tips->ShowTips(reinterpret_cast<const TipBatch*>(first), reinterpret_cast<const intptr_t*>(second));
    case MSG_TIP_CLOSE_ALL:
        return m_tips->CloseAll();
    case MSG_TIP_MOVE:
        return m_tips->MoveTips();
    case MSG_TIP_GET_COUNT:
        return m_tips->GetTipWindowCount(reinterpret_cast<int32_t*>(second));
    case MSG_MESSAGE_POPUP:
        return m_messages->ShowPopup(reinterpret_cast<const MessagePopupRequest*>(first), reinterpret_cast<int32_t*>(second));
    case MSG_MESSAGE_POPUP_CLOSE:
        return m_messages->ClosePopup();
    case MSG_MESSAGE_WINDOWS_MOVE:
        return m_messages->MoveWindows();
    case MSG_MESSAGE_LIST_OPEN:
        return m_messages->OpenMessageList(reinterpret_cast<const void*>(first), reinterpret_cast<int32_t*>(second));
    case MSG_MESSAGE_WINDOWS_IGNORED_A:
        return m_messages->IgnoreWindowsRequestA();
    case MSG_MESSAGE_WINDOWS_IGNORED_B:
        return m_messages->IgnoreWindowsRequestB();
    case MSG_STATE_OPEN_NODE:
        // m_states is empty only after OnStop has released it.
        return m_states ? m_states->OpenNode(reinterpret_cast<Quorvex::StateNodeRequest*>(first)) : 1;
    case MSG_STATE_FIND_NODE:
        return m_states ? m_states->FindNode(reinterpret_cast<Quorvex::StateNodeRequest*>(first)) : 1;
    case MSG_MESSAGE_OFFER:
        if (m_account.Account().isEmpty())
            return 1;
        // The provider is created on the first offer that comes with an account.
        return GetMessageProvider()->Offer(reinterpret_cast<const MessageOffer*>(first));
    case MSG_MESSAGE_PRUNE_LOADED:
        if (m_account.Account().isEmpty())
            return 1;
        return GetMessageProvider()->PruneLoaded(reinterpret_cast<const PruneLoadedRequest*>(first));
    default:
        return 0;
    }
}

void CQuorvex::RegisterComponents()
{
    RegisterComponent(Msg::STORE_INTERFACE, Msg::STORE_PROVIDER, Msg::STORE_NAME);
}

void CQuorvex::SetDefaultTexts()
{
    // The translate service exists only when CreateServices ran with first set; otherwise no
    // default texts are added.
    auto translator = std::dynamic_pointer_cast<CTranslateManager>(FindService(SERVICE_TRANSLATE));
    if (!translator)
        return;
    for (const auto& [key, text] : kDefaultTexts)
        translator->AddDefaultText(key, text);
}

intptr_t CQuorvex::GetMainWindowHandle()
{
    // A found handle is cached; a zero result is looked up again on the next call.
    if (!m_mainWindow)
        m_mainWindow = CMainWindowModuleWrapper(*this).FindTargetHandle();
    return m_mainWindow;
}

int CQuorvex::OnMainWindowCreated()
{
    if (!GetMainWindowHandle())
        return 0;
    intptr_t window = 0;
    // The main window module writes its widget handle into window.
    SendBusMessage(m_mainWindow, MSG_GET_MAIN_WINDOW_HANDLE, reinterpret_cast<intptr_t>(&window), 0);
    // Only one of our own top-level widgets becomes the parent of the module's windows.
    QWidget* widget = applicationWidgetFromHandle(window);
    // Anything that is not a top-level widget leaves the windows without a parent.
    m_parent = widget && widget->isWindow() ? widget : nullptr;
    return 0;
}

int CQuorvex::OnClearSession()
{
    // The reset runs OnAccountReset first, which saves the policies and drops the store before any
    // window closes.
    m_account.ResetAccount();
    m_tips->CloseAll();
    // Without the account no next pop-up is shown; the waiting ones are dropped.
    m_messages->ClosePopup();
    m_messages->ClearQueue();
    m_messages->IgnoreWindowsRequestA();
    // No download goes on into the next session.
    GetMessageProvider()->Stop();
    // The policies are cleared after the reset has saved them.
    m_policy->Clear();
    return 0;
}

int CQuorvex::OnStop()
{
    // A normal exit keeps what the user refused as a logout does: the program ends without
    // resetting the account.
    if (!m_account.Account().isEmpty())
        SaveShowPolicies(m_account.Account());
    m_messages->DeleteWindows();
    // The tips are the main window's children but this module's code: none stays behind.
    m_tips->CloseAll();
    // Saves and closes the state documents.
    m_states.reset();
    // The provider goes after the state documents are saved and closed.
    m_provider.reset();
    return 0;
}

MessageProvider* CQuorvex::GetMessageProvider()
{
    if (!m_provider) {
        // Each lambda is evaluated when the provider calls it; without an account or store, no
        // broker message counts as held.
        m_providerHost = std::make_unique<BusProviderHost>(
            *this, [this] { return m_account.Account(); }, [this](int kind) { return m_policy->IsIgnored(kind); },
            [this](int32_t messageId) {
                MessageStore* store = GetMessageStore();
                return store && store->HoldsBrokerMessage(messageId);
            });
        m_provider = std::make_unique<MessageProvider>(*m_providerHost);
    }
    return m_provider.get();
}

int CQuorvex::OnEvent(const FXEvent* event)
{
    if (!event || event->module != reinterpret_cast<intptr_t>(this))
        return 0;
    // Account events are read first, so an account set by this very event is current for the
    // switch below. Every other code needs an account.
    m_account.OnSystemEvent(*event);
    if (m_account.Account().isEmpty())
        return 0;
    switch (event->code) {
    case Quorvex::EVT_NEW_MESSAGE:
        // The payload is read as a whole record: it is taken only when its stated size covers one.
        // A sender that states no size (0) may hand anything, so its payload is not read either.
        if (!event->data || event->dataSize < 0 || size_t(event->dataSize) < sizeof(MsgStoreMessage))
            break;
        if (MessageStore* store = GetMessageStore())
            store->StoreNewMessage(reinterpret_cast<MsgStoreMessage*>(event->data));
        break;
    case EVT_MESSAGE_STATE_CHANGED:
    case EVT_MESSAGE_STORED:
        m_storage->OnMessageEvent(event);
        break;
    case EVT_HIDE_TIPS:
        // The name is checked too, because other events may use the same code.
        if (IsTipsEvent(*event))
            m_tips->CloseAll();
        break;
    case EVT_MOVE_TIPS:
        if (IsTipsEvent(*event))
            m_tips->MoveTips();
        break;
    case EVT_HIDE_MESSAGE_WINDOW:
        if (IsMessageWindowEvent(*event))
            m_messages->ClosePopup();
        break;
    case EVT_MOVE_MESSAGE_WINDOW:
    case Quorvex::EVT_MESSAGE_WINDOW_IGNORED_A:
    case Quorvex::EVT_MESSAGE_WINDOW_IGNORED_B:
        // These codes are accepted and do nothing.
        break;
    default:
        break;
    }
    return 0;
}

MessageStore* CQuorvex::GetMessageStore()
{
    // A new store forgets the cached state event handle, so the next FireStateEvent looks it up
    // again. It rescans as soon as it is made.
    if (!m_store && !m_account.Account().isEmpty()) {
        m_stateEvent = 0;
        m_store = std::make_unique<MessageStore>(*this, m_account.Account());
        m_store->Rescan();
    }
    return m_store.get();
}

QString CQuorvex::AccountsFolder()
{
    // Before the core callback exists there is no folder, and OpenPolicyDocument then returns 0.
    if (!GetCallback())
        return QString();
    return levels::accountsFolder(*this);
}

void CQuorvex::FireStateEvent(int code, MessageStateNotice& notice)
{
    CCoreModuleWrapper core(*this);
    // The handle is looked up once and cached while it stays nonzero.
    if (!m_stateEvent)
        m_stateEvent = core.GetEventHandle(MESSAGE_STATE_EVENT_NAME);
    core.RaiseEvent(m_stateEvent, code, MESSAGE_STATE_EVENT_NAME, &notice, int(sizeof(notice)), GetRegistrationId());
}

void CQuorvex::FireTipsEvent(int code, int32_t& value)
{
    // Without the core callback no event is raised.
    if (!GetCallback())
        return;
    CCoreModuleWrapper core(*this);
    if (!m_tipsEvent)
        m_tipsEvent = core.GetEventHandle(Msg::EVENT_TIPS_WINDOW);
    // Listeners read the value during the call.
    core.RaiseEvent(m_tipsEvent, code, Msg::EVENT_TIPS_WINDOW, &value, int(sizeof(value)), GetRegistrationId());
}

void CQuorvex::OnAccountSet(const QString& account)
{
    // The policies are loaded before the store is opened for the new account.
    LoadShowPolicies(account);
    GetMessageStore();
}

void CQuorvex::OnAccountReset(const QString& account)
{
    SaveShowPolicies(account);
    // The account's downloads and its list of loaded messages end with it.
    if (m_provider)
        m_provider->Stop();
    // The next GetMessageStore makes a store for whichever account is then current.
    m_store.reset();
    m_stateEvent = 0;
    // The properties service is removed along with the account.
    UnregisterService(SERVICE_PROPERTIES);
    m_policy->Clear();
}

intptr_t CQuorvex::OpenPolicyDocument(const QString& account, bool forSaving)
{
    const QString folder = levels::accountFolderName(account);
    const QString base = AccountsFolder();
    if (folder.isEmpty() || base.isEmpty())
        return 0;
    // A base of "/data/Accounts" and a folder "acct1" give "/data/Accounts/acct1/Quorvex.xml", 32
    // units; anything longer than 254 returns 0.
    const QString path = base + QLatin1Char('/') + folder + QStringLiteral("/Quorvex.xml");
    if (path.size() > MAX_DOCUMENT_PATH)
        return 0;
    // Reading makes nothing: an account without a document has no policies yet.
    if (!forSaving && !QFileInfo::exists(path))
        return 0;
    // The policies are the account's data, the user's alone like its other files: a new document
    // is created 0600 in a 0700 folder, an older one open to others is tightened.
    if (forSaving && !levels::keepFileToOwner(path, DESKTOP_ELEMENT))
        return 0;
    return CCoreModuleWrapper(*this).OpenXmlDocument(path);
}

bool CQuorvex::LoadShowPolicies(const QString& account)
{
    const intptr_t document = OpenPolicyDocument(account, false);
    if (!document)
        return false;
    {
        // The scope ends the XML objects before the document is closed below.
        CXMLWorkData desktop(GetOwnHandle(), document, DESKTOP_ELEMENT, GetCallback());
        std::unique_ptr<CXMLWorkData> module(desktop.FindFirstChild(MODULE_ELEMENT));
        // Without the module element nothing is loaded and the policies stay as they are.
        if (module)
            m_policy->Load(*module);
    }
    CCoreModuleWrapper(*this).CloseXmlDocument(document);
    return true;
}

bool CQuorvex::SaveShowPolicies(const QString& account)
{
    const intptr_t document = OpenPolicyDocument(account, true);
    if (!document)
        return false;
    {
        CXMLWorkData desktop(GetOwnHandle(), document, DESKTOP_ELEMENT, GetCallback());
        // Saving uses GetChild here, where loading only looks for the first existing child.
        std::unique_ptr<CXMLWorkData> module(desktop.GetChild(MODULE_ELEMENT, 0));
        if (module) {
            m_policy->Save(*module);
            // The element is written back before the document closes.
            module->Save();
        }
    }
    CCoreModuleWrapper(*this).CloseXmlDocument(document);
    return true;
}

// The message pop-ups and the list window.

bool CQuorvex::ReadStoredMessage(int32_t id, MsgStoreMessage& record)
{
    MessageStore* store = GetMessageStore();
    if (!store)
        return false;
    MsgStoreMessage read;
    read.id = id;
    // A read counts only when ReadOne returns 0 and gives back the same id.
    if (store->ReadOne(&read, 0) != 0 || read.id != id)
        return false;
    // The record handed out carries no body, only its header fields.
    read.body = 0;
    read.bodyLength = 0;
    record = read;
    return true;
}

int CQuorvex::CountUnreadMessages()
{
    MessageStore* store = GetMessageStore();
    // Without an account there is no store and the count is 0.
    return store ? store->CountUnread() : 0;
}

int32_t CQuorvex::OpenMessageListWindow()
{
    int32_t id = 0;
    // The id stays 0 when OpenMessageList writes nothing.
    m_messages->OpenMessageList(nullptr, &id);
    return id;
}

int CQuorvex::CurrentLevel() const
{
    auto levels = GetLevelsManager();
    // Without a levels manager the level is 0.
    return levels ? levels->GetLevel() : 0;
}

void CQuorvex::RequestLevel(int level)
{
    // Without the core callback the request is dropped.
    if (GetCallback())
        CMainWindowModuleWrapper(*this).RequestLevel(level);
}

QDialog* CQuorvex::CreateMessageListDialog(QWidget* parent, QObject** listWindow)
{
    // It is cleared first, so a caller sees null whenever no dialog is made.
    if (listWindow)
        *listWindow = nullptr;
    // Without an account there are no messages to list.
    if (!m_storage || !GetMessageStore())
        return nullptr;
    // The list is made without a parent and passed into the dialog, which is returned to the
    // caller.
    auto* list = new MsgGui::MessageListWindow(nullptr, m_storage.get(), m_policy.get());
    auto* dialog = new Gui::BaseQmlFormDialog(parent, list);
    dialog->setObjectName(QStringLiteral("MessageListDialog"));
    dialog->setAccessibleName(Translate("ms0001"));
    // The list has the keyboard as the window opens.
    list->setFocus(Qt::OtherFocusReason);
    if (listWindow)
        *listWindow = list;
    return dialog;
}
