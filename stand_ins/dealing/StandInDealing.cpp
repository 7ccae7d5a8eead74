// Stand-in of the dealing component ("DEALING", "QUILLMAR", "ModernDealingQuillmar") and of its
// window component ("Windowcomponent", "QUILLMAR", "DealingModern"), for running the program and
// its tests without the real dealing module. It serves the account names (16000/16001), the
// instrument list (16026/16027) and groups (16067/16068), answers the main window's requests
// (16004 to 16064, 3175, 3210, 3223 to 3225), answers the frame protocol for "DealingModern"
// (stand_ins/frames, QUILL_STANDIN_FRAMES_LOG; the frame shows the account, its deposit, its open
// positions, the last answer in words and the last trading report: DealingPanel.h), hands out a
// login session (16062) and fires "DealingEvent" when a test asks (StandInMessages.h). Closing the
// session (16024) fires 16003 with the account's record from the event loop, as a logout does. Its
// built-in list has three currency pairs and one account, "demo".
//
// Environment:
//   QUILL_STANDIN_DEALING_LOGIN     when "1", fires "DealingEvent" 16002 (an account is set) once
//                                   the main window exists (3066), as a login would
//   QUILL_STANDIN_DEALING_TRACE     file that receives one line per list request: "<id> <count>"
//   QUILL_STANDIN_DEALING_ACCOUNTS  JSON file: {"accounts": [{"name", "password", "id", "level",
//                                   "serviceLevel", "nextServiceLevel", "kind"}],
//                                   "refuseClose": n (the first n 16064 answer 0), "restricted":
//                                   bool (16049), "vetoClose": n (the first n 3175 polls get 0),
//                                   "savePassword": bool (module property 0, 3),
//                                   "levelProperties": {"0": bool, "2": bool} (the window
//                                   component's level properties of group 0; absent ones are
//                                   not known), "objection": text (every 3224 answers 1 and
//                                   writes the text)}
//   QUILL_STANDIN_DEALING_REQUESTS  file that receives one line per request of the main window:
//                                   "<id> <detail>" (16050: the dialog's code; 3581: its first
//                                   parameter; 7525 from the message store: the message id and
//                                   the banner's path); 16047, an analytics launch, is answered
//                                   with 16052 state 3 now and state 0 a second later, and a box
//                                   names the application the real component would launch
//   QUILL_STANDIN_DEALING_ACCOUNT   an account name: logs it in once the main window exists (16002
//                                   with the account record, name at byte 8) and out when the main
//                                   window closes (16003 at 3081)
//
// A wrong login is refused with a message box over the login form (LoginRefusedBox.h); a practice
// account request fills the form with the first account, "Restore" and the dealing dialogs
// (16050 but the report) answer with boxes (StandInBoxes.h). A login without registration enters
// game mode and trades on the game server (GameModeDealing.h); its answers show in the dealing
// window's panel, or in a box while no panel is on screen (trader level 5 starts without one), which
// closes when the game account ends; at level 5, where the toolbar cannot close a position, the
// session's first box says that the trade table closes them. The trade table lists the game
// account's open positions (STANDIN_DEALING_POSITIONS) and closes one with 16015, naming its
// instrument. The level a user switches to (3571) is kept per account for the program's run and
// set again at the account's next login. Its own accounts deal nowhere: a
// trading request for them (16014, 16015, 16048, and 16050 with the report's code 5) is answered
// with a box that says how to trade in the demo (DemoTradingBox.h) and with the panel's last
// answer. The quote table and the chart stand-ins send 16015 on a double click, naming the
// instrument in the request's text.

#include "common_data/InstrumentSubscriptions.h"
#include "common_data/Instruments.h"
#include "common_data/ModuleExports.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInMessages.h"
#include "stand_ins/frames/FrameResponder.h"
#include "DealingPanel.h"
#include "DemoTradingBox.h"
#include "GameModeDealing.h"
#include "LoginRefusedBox.h"
#include "stand_ins/StandInInstruments.h"
#include "StandInBoxes.h"

#include "common_data/CoreMessages.h"
#include "common_data/ModuleWrappers.h"

#include "common_data/AuthorizationSession.h"
#include "common_data/FrameMessages.h"
#include "common_data/Levels/LevelChange.h"
#include "common_data/Levels/Property.h"
#include "common_data/translate/TranslateManager.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

DealingRecord makeRecord(const char* symbol, int id, int sortKey, const char* description)
{
    DealingRecord record {};
    copyCString(record.symbol, sizeof(record.symbol), symbol);
    record.priceScale = 10000;
    record.digits = 4;
    record.id = uint8_t(id);
    copyQStringToUtf16Bounded(record.description, 255, QString::fromLatin1(description));
    copyQStringToUtf16Bounded(record.baseCurrency, 255, QString::fromLatin1(symbol).left(3));
    copyQStringToUtf16Bounded(record.quoteCurrency, 255, QString::fromLatin1(symbol).mid(3));
    record.minVolume = 1000;
    record.maxVolume = 10000000;
    record.volumeStep = 1000;
    record.enabled = 1;
    record.type = 1;
    record.sortKey = sortKey;
    return record;
}

constexpr int kEventAccountSet = 16002;
// The stand-in's translated texts: its context (the 20 characters a module's information block
// holds for it, so that the core binds the language file to the module) and the English defaults.
// The Russian ones are in stand_ins/Localization/Language/Russian_StandInDealing.lng, which ./scripts/run ships
// with the demo.
constexpr const char* kTextContext = "StandInDealing";
// How a level-5 user closes a position; %1 is the trade table's name in the Add Component menu.
constexpr const char* kTextCloseAtLevel5 = "sd0001";
const std::pair<const char*, const char*> kDefaultTexts[] = {
    {kTextCloseAtLevel5, "At this level Close Position is off: positions are closed in the trade table. Choose Add "
                         "Component, then \"%1\", and click where it goes on the sheet. The table lists the open "
                         "positions: double-click one, or press Return on its row, to close it."},
};
// 16050's code of the trading report.
constexpr int kDialogReport = 5;

void logRequest(int id, const QByteArray& detail)
{
    const QString path = qEnvironmentVariable("QUILL_STANDIN_DEALING_REQUESTS");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QByteArray::number(id) + ' ' + detail + '\n');
}

// 7525 from the message store: "7525 <message id> <banner path>".
void logBanner(intptr_t record)
{
    constexpr int pathUnits = 1024;
    const auto* bytes = reinterpret_cast<const char*>(record);
    if (!bytes) {
        logRequest(7525, "none");
        return;
    }
    int32_t messageId = 0;
    std::memcpy(&messageId, bytes, sizeof(messageId));
    char16_t path[pathUnits];
    std::memcpy(path, bytes + sizeof(messageId), sizeof(path));
    int length = 0;
    while (length < pathUnits && path[length])
        ++length;
    logRequest(7525, QByteArray::number(messageId) + ' ' + QString::fromUtf16(path, length).toUtf8());
}

struct Account {
    QByteArray name;
    QByteArray password;
    int32_t id = 1;
    int32_t level = 1;
    int32_t serviceLevel = 0;
    int32_t nextServiceLevel = 0;
    int32_t kind = 0;
};

class StandInDealingModule;

// "savePassword" (module property 0, 3) as the accounts file sets it.
bool s_savePassword = false;
// "levelProperties": the level properties of group 0 the accounts file gives.
std::map<int, bool> s_levelProperties;
// The accounts file's "objection": when set, every 3224 answers 1 with it.
QByteArray s_objection;

// The module properties of the stand-in, as a settings window sees them: group 0 (deposit and
// account number shown, "savePassword"), group 2 (banners, sounds on) and group 7 (the sound
// files, none until a window stores them). 3223 hands out its address, 3225 replaces it.
levels::PropertyContainer& moduleProperties()
{
    static levels::PropertyContainer container;
    return container;
}

void resetModuleProperties()
{
    levels::PropertyContainer& container = moduleProperties();
    container = levels::PropertyContainer();
    container.AddValue<bool>(0, 0, true);
    container.AddValue<bool>(0, 1, true);
    container.AddValue<bool>(0, 3, s_savePassword);
    container.AddValue<bool>(2, 1, true);
    container.AddValue<bool>(2, 3, true);
}

// The "key=value" lines of the properties that are not true booleans, for the requests file.
QByteArray describeProperties(const levels::PropertyContainer& container)
{
    QByteArray text;
    for (const auto& [key, property] : container.Properties()) {
        QByteArray value;
        if (const bool* flag = std::any_cast<bool>(&property.Value()))
            value = *flag ? "true" : "false";
        else if (const QString* string = std::any_cast<QString>(&property.Value()))
            value = string->toLocal8Bit();
        else
            continue;
        text += (text.isEmpty() ? "" : " ") + QByteArray::number(key.first) + ',' + QByteArray::number(key.second) + '=' + value;
    }
    return text;
}

// The levels service (noted, holding nothing but "savePassword") or the module properties service
// (answering from the stand-in's container).
class PropertyNotes : public BaseModuleProvider {
public:
    explicit PropertyNotes(bool levels) : m_levels(levels) {}

    int ReceiveMessage(int id, FX_WPARAM first, FX_LPARAM second) override
    {
        logRequest(id, "");
        if (id == MSG_GET_PROPERTY) {
            auto* request = reinterpret_cast<const PropertyRequest*>(first);
            auto* property = reinterpret_cast<levels::Property*>(second);
            const int32_t group = request ? request->group : -1;
            const int32_t propertyId = request ? request->id : -1;
            if (!property)
                return 0;
            const auto level = s_levelProperties.find(propertyId);
            if (m_levels && group == 0 && level != s_levelProperties.end())
                *property = levels::Property(0, propertyId, level->second);
            else if (!m_levels && moduleProperties().HasProperty(group, propertyId))
                *property = moduleProperties().GetProperty(group, propertyId);
            else if (m_levels && group == 0 && propertyId == 3 && s_savePassword)
                *property = levels::Property(0, 3, true);
            else
                *property = levels::Property::Invalid();
        } else if (id == MSG_GET_PROPERTY_CONTAINER) {
            if (auto* container = reinterpret_cast<intptr_t*>(first))
                *container = !m_levels ? reinterpret_cast<intptr_t>(&moduleProperties()) : 0;
        }
        return 0;
    }

private:
    bool m_levels;
};

// The login session of 16062: Login checks the name (and the password when one is set), then
// reports from the event loop: status 1, account set (16002), LoginAccepted, LoginCompleted,
// status 2.
class StandInSession : public Ids::AuthorizationSession {
public:
    StandInSession(StandInDealingModule* module, Ids::AuthorizationCustomer* customer, intptr_t window)
        : m_module(module), m_customer(customer), m_window(window) {}
    bool Login(const QString& login, const QString& password) override;
    void NewDemoAccount() override;
    void LoginWithoutRegistration(int level) override;
    void CancelLogin() override;
    void ForgotPassword() override;
    void Release() override;

private:
    StandInDealingModule* m_module;
    Ids::AuthorizationCustomer* m_customer;
    intptr_t m_window;
    QObject m_context;
};

class StandInDealingModule : public CModule {
    // 16006: one item per instrument (as many as the request holds), each naming the quotes
    // stand-in, which serves the prices, with the instrument's symbol and its number as word.
    int FillInstrumentItems(const dealing::InstrumentItemsRequest* request)
    {
        if (!request || !request->items || request->count < 0)
            return 1;
        const intptr_t quotes = FindModule(QString::fromLatin1(bus::QUOTES_INTERFACE), QString::fromLatin1(bus::QUOTES_NAME),
                                           QString::fromLatin1(QUILLMAR_PROVIDER));
        auto* items = reinterpret_cast<char*>(request->items);
        for (int i = 0; i < request->count && i < int(m_instruments.size()); ++i) {
            char* item = items + std::size_t(i) * dealing::INSTRUMENT_ITEM_SIZE;
            std::memcpy(item + dealing::ITEM_HANDLE_OFFSET, &quotes, sizeof(quotes));
            const int32_t word = i + 1;
            std::memcpy(item + dealing::ITEM_WORD_OFFSET, &word, sizeof(word));
            copyCString(item + dealing::ITEM_NAME_OFFSET, dealing::SUBSCRIPTION_NAME_CHARS + 1, m_instruments[size_t(i)].symbol);
        }
        return 0;
    }

public:
    StandInDealingModule()
    {
        m_instruments = {makeRecord("EURUSD", 1, 10, "EUR/USD"), makeRecord("GBPUSD", 2, 20, "GBP/USD"),
                         makeRecord("USDJPY", 3, 30, "USD/JPY")};
        m_accounts = {QByteArray("demo")};
        m_details = {Account {QByteArray("demo"), QByteArray(), 1, 1}};
        ReadAccounts();
        resetModuleProperties();
        m_gameMode = std::make_unique<standin::GameModeDealing>(GameModeHost());
    }

    // ---- game mode (GameModeDealing.h) ----
    // The login form's customer waits for the game account while game mode starts.
    void StartGameLogin(Ids::AuthorizationCustomer* customer, int level)
    {
        m_gameCustomer = customer;
        if (customer)
            customer->StatusChanged(Ids::STATUS_PROCESSED);
        m_gameMode->RequestGameMode(level);
    }
    void CancelGameLogin(Ids::AuthorizationCustomer* customer)
    {
        if (m_gameCustomer == customer)
            m_gameMode->CancelRequest();
    }
    void ForgetCustomer(Ids::AuthorizationCustomer* customer)
    {
        if (m_gameCustomer == customer)
            m_gameCustomer = nullptr;
    }
    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        const int result = CModule::OnStart(first, second);
        CCoreModuleWrapper(*this).RegisterEventReceiver(GAME_MODE_EVENT_NAME);
        return result;
    }
    int OnEvent(const FXEvent* event) override
    {
        m_gameMode->OnEvent(event);
        return 0;
    }
    // The main window's requests that run on the game server while a game account is set; the
    // main window closing (3081) ends the connection.
    bool HandleGameMode(int id, FX_WPARAM first, FX_LPARAM second)
    {
        switch (id) {
        case bus::MSG_DEALING_TRADE:
            return m_gameMode->Trade(first);
        case bus::MSG_DEALING_CHANGE_LIMITS:
        case bus::MSG_DEALING_CHANGE_POSITION:
            if (!m_gameMode->Decline(QStringLiteral("%1: the dealing stand-in sets no limits and changes no position; "
                                                    "Trade opens 0.1 lot, Close Position closes the last position")
                                         .arg(RequestName(id, first))))
                return false;
            logRequest(id, "game declined");
            return true;
        case 16050: {
            const auto* code = reinterpret_cast<const int32_t*>(second);
            return code && m_gameMode->Dialog(*code);
        }
        case 16024:
            if (m_gameMode->AccountRecord().isEmpty())
                return false;
            logRequest(id, "game account");
            // From the event loop, as a logout arrives: the account ends and game mode goes off.
            QTimer::singleShot(0, &m_context, [this] { m_gameMode->Logout(); });
            return true;
        case 16004:
        case 16006:
            return m_gameInstruments && !m_gameMode->AccountRecord().isEmpty() && GameItems(id, second);
        case MSG_MAIN_WINDOW_CLOSING:
            m_gameMode->Exit();
            return false;
        default:
            return false;
        }
    }
    // The game account's instrument items: the server's instruments, each a 2,722-byte item with
    // no module to subscribe at (handle 0, word 0) and the 8-bit symbol behind them.
    bool GameItems(int id, FX_LPARAM second)
    {
        constexpr size_t itemSize = sizeof(intptr_t) + 4 + 2666 + 48;
        constexpr size_t nameOffset = sizeof(intptr_t) + 4;
        const auto count = int32_t(m_instruments.size());
        logRequest(id, "game " + QByteArray::number(count));
        if (id == 16004) {
            if (auto* answer = reinterpret_cast<int32_t*>(second))
                *answer = count;
            return true;
        }
        struct ItemsRequest {
            int32_t count;
            intptr_t items;
        } __attribute__((packed));
        auto* request = reinterpret_cast<ItemsRequest*>(second);
        if (!request || !request->items)
            return true;
        auto* items = reinterpret_cast<char*>(request->items);
        for (int32_t i = 0; i < request->count && i < count; ++i)
            copyCString(items + size_t(i) * itemSize + nameOffset, 20, m_instruments[size_t(i)].symbol);
        return true;
    }
    standin::GameModeDealing::Host GameModeHost()
    {
        standin::GameModeDealing::Host host;
        host.sendToCore = [this](int id, intptr_t first, intptr_t second) {
            return SendBusMessage(GetOwnHandle(), id, first, second);
        };
        host.sendToMainWindow = [this](int id, intptr_t first, intptr_t second) {
            if (const intptr_t window = FindModule(QString::fromLatin1(MAIN_WINDOW_INTERFACE),
                                                   QString::fromLatin1(MAIN_WINDOW_NAME), QString::fromLatin1(QUILLMAR_PROVIDER)))
                SendBusMessage(window, id, first, second);
        };
        host.accountSet = [this](const QByteArray& record) {
            m_currentRecord = record;
            m_gameEventRecord = record;
            m_closeHintGiven = false;
            Fire(kEventAccountSet, reinterpret_cast<intptr_t>(m_gameEventRecord.data()), int(m_gameEventRecord.size()));
            if (auto* customer = std::exchange(m_gameCustomer, nullptr)) {
                customer->LoginCompleted();
                customer->StatusChanged(Ids::STATUS_LOGINED);
            }
        };
        host.accountReset = [this](const QByteArray& record) {
            m_gameEventRecord = record;
            m_currentRecord.fill('\0');
            // The box of the game server's answers goes with the account it spoke of (logout,
            // Close Session, game mode off): the next session never finds it.
            standin::closeGameAnswer();
            Fire(EVT_ACCOUNT_RESET, reinterpret_cast<intptr_t>(m_gameEventRecord.data()), int(m_gameEventRecord.size()));
        };
        host.setInstruments = [this](const std::vector<DealingRecord>& records) {
            if (records.empty()) {
                if (std::exchange(m_gameInstruments, false))
                    m_instruments = m_ownInstruments;
                return;
            }
            if (!std::exchange(m_gameInstruments, true))
                m_ownInstruments = m_instruments;
            m_instruments = records;
        };
        host.settingsPath = [this] {
            // The game module keeps its settings document in the folder of "instruments.dat".
            constexpr int folderInstruments = 152;
            return CCoreModuleWrapper(*this).GetFolderPath(folderInstruments) + QStringLiteral("/Tamveld.cfg");
        };
        host.failed = [this] {
            if (auto* customer = std::exchange(m_gameCustomer, nullptr))
                customer->StatusChanged(Ids::STATUS_WAIT);
        };
        host.log = [](int id, const QByteArray& detail) { logRequest(id, detail); };
        host.changed = [this] { RefreshPanels(); };
        host.answered = [this](const QString& words, const std::vector<standin::ReportRow>* report) {
            // The panel shows the answer where it is on screen; else a box does (at trader level 5
            // the work sheet starts without the panel).
            if (AnyPanelShown())
                return;
            QString text = words;
            if (report && !report->empty())
                text += QStringLiteral("\n\n") + standin::DealingPanel::ReportText(*report);
            // Level 5 has no Close Position: its first box of the session says where positions
            // are closed.
            const auto game = m_gameMode->Current();
            if (game && game->level >= 5 && !m_closeHintGiven) {
                const QString hint = CloseHint();
                m_closeHintGiven = !hint.isEmpty();
                if (!hint.isEmpty())
                    text += QStringLiteral("\n\n") + hint;
            }
            standin::showGameAnswer(CMainWindowModuleWrapper(*this).GetMainWindowWidget(), text);
        };
        return host;
    }

    // How a level-5 user closes a position, naming the trade table as the Add Component menu does
    // (its answer to 5022); empty when no trade table is there to close one.
    QString CloseHint()
    {
        const intptr_t table = FindModule(QString::fromLatin1(bus::WINDOW_COMPONENT_INTERFACE), QStringLiteral("TradeTable"),
                                          QString::fromLatin1(QUILLMAR_PROVIDER));
        ComponentInfoRecord info {};
        if (!table || SendBusMessage(table, MSG_COMPONENT_GET_INFO, reinterpret_cast<intptr_t>(&info), 0) != 0)
            return {};
        const QString name = boundedUtf16(info.name, COMPONENT_NAME_UNITS);
        if (name.isEmpty())
            return {};
        return Text(kTextCloseAtLevel5).arg(name);
    }
    // The text of the id in the interface language; its English default where no language
    // file of the stand-in's is installed.
    QString Text(const char* id)
    {
        const QString translated = Translate(id);
        if (!translated.isEmpty() && translated != QLatin1String(id))
            return translated;
        for (const auto& [key, english] : kDefaultTexts)
            if (qstrcmp(key, id) == 0)
                return QString::fromLatin1(english);
        return QString::fromLatin1(id);
    }

    // 3571: the level the user switched to is kept for the account set, for the program's run,
    // and its record carries it; a game account's summary follows it.
    void LevelChanged(const levels::LevelChangedRecord* change)
    {
        const QString name = OwnAccountName();
        if (!change || change->newLevel < 1 || change->newLevel > 5 || name.isEmpty())
            return;
        const int32_t level = change->newLevel;
        m_keptLevels[name.toLatin1()] = level;
        if (m_currentRecord.size() >= qsizetype(bus::ACCOUNT_LEVEL_OFFSET + sizeof(level)))
            std::memcpy(m_currentRecord.data() + bus::ACCOUNT_LEVEL_OFFSET, &level, sizeof(level));
        m_gameMode->LevelChanged(level);
        logRequest(MSG_LEVEL_CHANGED, name.toLatin1() + ' ' + QByteArray::number(level));
    }

    // ---- the window's panels (DealingPanel.h) ----
    QWidget* NewPanel()
    {
        auto* panel = new standin::DealingPanel;
        std::erase_if(m_panels, [](const QPointer<standin::DealingPanel>& gone) { return gone.isNull(); });
        m_panels.push_back(panel);
        panel->Show(standin::DealingPanel::From(*m_gameMode, m_currentRecord, m_ownAnswer));
        return panel;
    }
    // Whether a panel is on screen: in a shown frame of a shown window, not minimized.
    bool AnyPanelShown() const
    {
        for (const auto& panel : m_panels)
            if (panel && panel->isVisible() && !panel->window()->isMinimized() && !panel->size().isEmpty())
                return true;
        return false;
    }
    // Once the current message is handled, so that the panels show the account as it is then.
    void RefreshPanels()
    {
        if (m_panels.empty() || std::exchange(m_refreshPosted, true))
            return;
        QTimer::singleShot(0, &m_context, [this] {
            m_refreshPosted = false;
            const auto content = standin::DealingPanel::From(*m_gameMode, m_currentRecord, m_ownAnswer);
            for (const auto& panel : m_panels)
                if (panel)
                    panel->Show(content);
        });
    }

    // The accounts of the JSON file, when one is named and readable.
    void ReadAccounts()
    {
        QFile file(qEnvironmentVariable("QUILL_STANDIN_DEALING_ACCOUNTS"));
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        if (root.contains(QStringLiteral("accounts"))) {
            m_accounts.clear();
            m_details.clear();
            for (const QJsonValue& value : root.value(QStringLiteral("accounts")).toArray()) {
                const QJsonObject object = value.toObject();
                Account account;
                account.name = object.value(QStringLiteral("name")).toString().toLocal8Bit();
                account.password = object.value(QStringLiteral("password")).toString().toLocal8Bit();
                account.id = object.value(QStringLiteral("id")).toInt(int(m_details.size()) + 1);
                account.level = object.value(QStringLiteral("level")).toInt(1);
                account.serviceLevel = object.value(QStringLiteral("serviceLevel")).toInt(0);
                account.nextServiceLevel = object.value(QStringLiteral("nextServiceLevel")).toInt(0);
                account.kind = object.value(QStringLiteral("kind")).toInt(0);
                m_accounts.push_back(account.name);
                m_details.push_back(account);
            }
        }
        m_refuseClose = root.value(QStringLiteral("refuseClose")).toInt(0);
        m_vetoClose = root.value(QStringLiteral("vetoClose")).toInt(0);
        m_restricted = root.value(QStringLiteral("restricted")).toBool(false);
        s_savePassword = root.value(QStringLiteral("savePassword")).toBool(false);
        s_levelProperties.clear();
        const QJsonObject levelProperties = root.value(QStringLiteral("levelProperties")).toObject();
        for (auto it = levelProperties.begin(); it != levelProperties.end(); ++it) {
            bool ok = false;
            const int propertyId = it.key().toInt(&ok);
            if (ok && it.value().isBool())
                s_levelProperties[propertyId] = it.value().toBool();
        }
        s_objection = root.value(QStringLiteral("objection")).toString().toLocal8Bit();
    }

    // Fires 16002 with the 312-byte record of the account: key word at 0, id at 4, name at 8,
    // kind at 263, level at 300, service level at 304, next service level at 308.
    int FireAccountSet(const Account& account)
    {
        static bus::AccountRecord record;
        std::memset(&record, 0, sizeof(record));
        record.keyWord = 1;
        record.id = account.id;
        copyCString(record.name, sizeof(record.name), account.name.constData());
        // The level last switched to in this run, else the one of the accounts file.
        const auto kept = m_keptLevels.find(account.name);
        record.traderLevel = kept != m_keptLevels.end() ? kept->second : account.level;
        record.kind = account.kind;
        record.serviceLevel = account.serviceLevel;
        record.nextServiceLevel = account.nextServiceLevel;
        m_currentRecord = QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(record)));
        return Fire(kEventAccountSet, reinterpret_cast<intptr_t>(&record), int(sizeof(record)));
    }

    // The account a practice account request hands out: the first of the list.
    const Account* PracticeAccount() const { return m_details.empty() ? nullptr : &m_details.front(); }
    // The logged-in account's name (byte 8 of its record), empty when none is.
    QString CurrentAccountName() const
    {
        if (m_currentRecord.size() <= 8 || m_currentRecord[8] == '\0')
            return {};
        return QString::fromLatin1(m_currentRecord.constData() + 8,
                                   qsizetype(qstrnlen(m_currentRecord.constData() + 8, size_t(m_currentRecord.size() - 8))));
    }

    const Account* FindAccount(const QByteArray& name) const
    {
        for (const Account& account : m_details)
            if (account.name == name)
                return &account;
        return nullptr;
    }

    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInDealing"));
        SetInfo("Stand-in.Dealing", "Stand-in of the dealing component (tests and trial runs)", 2, 5, 5, 1);
    }

    // The property requests (3210, 3221, 3223) reach the module's services: one that notes them
    // and holds no property.
    void CreateServices(bool first) override
    {
        // A new account (3588 through the core's relay).
        if (!first)
            logRequest(MSG_RECREATE_SERVICES, "services");
        RegisterService(SERVICE_LEVELS, std::make_shared<PropertyNotes>(true));
        RegisterService(SERVICE_PROPERTIES, std::make_shared<PropertyNotes>(false));
        if (first) {
            RegisterService(SERVICE_TRANSLATE, std::make_shared<CTranslateManager>(QString::fromLatin1(kTextContext), this));
            SetTranslationContext(kTextContext);
        }
    }
    int ValidateProperties(FX_WPARAM, FX_LPARAM second) override
    {
        logRequest(MSG_VALIDATE_PROPERTIES, s_objection.isEmpty() ? QByteArray() : QByteArray("objection"));
        if (s_objection.isEmpty())
            return 0;
        // The caller's buffer holds 1,024 bytes.
        if (auto* text = reinterpret_cast<char*>(second))
            copyCString(text, 1024, s_objection.constData());
        return 1;
    }
    int ApplyProperties(FX_WPARAM first, FX_LPARAM) override
    {
        auto* container = reinterpret_cast<const levels::PropertyContainer*>(first);
        if (container && container != &moduleProperties())
            moduleProperties() = *container;
        logRequest(MSG_APPLY_PROPERTIES, describeProperties(moduleProperties()));
        return 0;
    }

    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        int answer = 0;
        if (m_frames.Handle(handle, id, first, second, answer))
            return answer;
        if (HandleGameMode(id, first, second))
            return 0;
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent(bus::DEALING_INTERFACE, QUILLMAR_PROVIDER, bus::DEALING_NAME);
            if (auto texts = std::dynamic_pointer_cast<CTranslateManager>(FindService(SERVICE_TRANSLATE)))
                for (const auto& [key, english] : kDefaultTexts)
                    texts->AddDefaultText(key, english);
            m_frames.Register("DealingModern");
            m_frames.SetContentFactory([this](const QString&) { return NewPanel(); });
            return 0;
        case MSG_QUERY_CAN_CLOSE: {
            // The flag comes in either parameter.
            logRequest(id, m_vetoClose > 0 ? "veto" : "allow");
            if (m_vetoClose > 0) {
                --m_vetoClose;
                for (intptr_t flag : {first, second})
                    if (flag)
                        *reinterpret_cast<int32_t*>(flag) = 0;
            }
            return 0;
        }
        case 16064: {
            const bool refuse = m_refuseClose > 0;
            if (refuse)
                --m_refuseClose;
            logRequest(id, refuse ? "refuse" : "confirm");
            if (auto* answer = reinterpret_cast<uint8_t*>(second))
                *answer = refuse ? 0 : 1;
            return 0;
        }
        case 16049:
            logRequest(id, m_restricted ? "1" : "0");
            if (auto* answer = reinterpret_cast<uint8_t*>(second))
                *answer = m_restricted ? 1 : 0;
            return 0;
        case 16045:
        case 16057:
            logRequest(id, QByteArray::number(qint64(first)));
            if (auto* answer = reinterpret_cast<uint8_t*>(second))
                *answer = id == 16057 ? 1 : 0;
            return 0;
        case dealing::MSG_GET_INSTRUMENT_COUNT:
            logRequest(id, QByteArray::number(qint64(first)));
            if (auto* count = reinterpret_cast<int32_t*>(second))
                *count = int32_t(m_instruments.size());
            return 0;
        case dealing::MSG_GET_INSTRUMENT_ITEMS:
            logRequest(id, QByteArray::number(qint64(first)));
            return FillInstrumentItems(reinterpret_cast<const dealing::InstrumentItemsRequest*>(second));
        case 16047: {
            // An analytics application "starts": 16052 busy (3) now, idle (0) a second later,
            // both from the event loop; a box says which application the dealing component
            // would launch.
            logRequest(id, QByteArray::number(qint64(first)));
            const int application = int(first);
            QTimer::singleShot(0, &m_context, [this, application] {
                FireAnalyticsState(3);
                standin::showAnalyticsLaunch(application, CMainWindowModuleWrapper(*this).GetMainWindowWidget(),
                                             CurrentAccountName());
            });
            QTimer::singleShot(1000, &m_context, [this] { FireAnalyticsState(0); });
            return 0;
        }
        case bus::MSG_DEALING_CHANGE_LIMITS:
        case bus::MSG_DEALING_TRADE:
        case bus::MSG_DEALING_CHANGE_POSITION:
            logRequest(id, QByteArray::number(qint64(first)));
            AnswerOwnAccount(RequestName(id, first));
            return 0;
        case 16056:
            logRequest(id, QByteArray::number(qint64(first)));
            return 0;
        case 16050: {
            // The dialog's code comes behind the second parameter. The stand-in has no dialogs:
            // a box over the main window says which one the real component would open.
            const auto* code = reinterpret_cast<const int32_t*>(second);
            logRequest(id, code ? QByteArray::number(*code) : QByteArray("none"));
            if (code && *code == kDialogReport) {
                AnswerOwnAccount(QStringLiteral("Report"));
            } else if (code && !standin::dealingDialogTitle(*code).isEmpty()) {
                const int dialog = *code;
                QTimer::singleShot(0, &m_context, [this, dialog] {
                    standin::showDealingDialog(dialog, CMainWindowModuleWrapper(*this).GetMainWindowWidget(), CurrentAccountName());
                });
            }
            return 0;
        }
        case 16024:
            // The session ends as a logout does: 16003 with the account's record, from the event
            // loop.
            logRequest(id, QByteArray::number(qint64(first)));
            QTimer::singleShot(0, &m_context, [this] {
                // Forgotten first: what the logout sets off belongs to no account.
                m_logoutRecord = m_currentRecord;
                m_currentRecord.fill('\0');
                Fire(EVT_ACCOUNT_RESET, reinterpret_cast<intptr_t>(m_logoutRecord.data()), int(m_logoutRecord.size()));
            });
            return 0;
        case 16062: {
            auto* request = reinterpret_cast<Ids::SessionRequest*>(first);
            if (!request || !request->customer)
                return 1;
            logRequest(id, "session");
            request->session = reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationSession*>(
                new StandInSession(this, reinterpret_cast<Ids::AuthorizationCustomer*>(request->customer), request->window)));
            return 0;
        }
        case 5003:
            logRequest(id, "");
            return 0;
        case 7525:
            logBanner(first);
            return 0;
        case bus::MSG_DEALING_WINDOW_USER_ACTION:
            logRequest(id, QByteArray::number(qint64(first)));
            return 0;
        case 5022:
            logRequest(id, "");
            if (auto* name = reinterpret_cast<char16_t*>(first))
                copyQStringToUtf16Bounded(name, 255, QStringLiteral("Dealing (stand-in)"));
            return 0;
        case MSG_MAIN_WINDOW_CREATED:
            // The first account, as a login would set it.
            if (qEnvironmentVariable("QUILL_STANDIN_DEALING_LOGIN") == QLatin1String("1") && !m_details.empty())
                FireAccountSet(m_details.front());
            if (const QByteArray name = qgetenv("QUILL_STANDIN_DEALING_ACCOUNT"); !name.isEmpty())
                LogIn(name.constData());
            return 0;
        case MSG_MAIN_WINDOW_CLOSING:
            if (!qgetenv("QUILL_STANDIN_DEALING_ACCOUNT").isEmpty())
                Fire(EVT_ACCOUNT_RESET, 0);
            return 0;
        case bus::MSG_DEALING_GET_ACCOUNT_COUNT: {
            auto* record = reinterpret_cast<bus::AccountCountRecord*>(first);
            if (!record)
                return 1;
            record->count = m_forcedAccountCount >= 0 ? m_forcedAccountCount : int32_t(m_accounts.size());
            return 0;
        }
        case bus::MSG_DEALING_GET_ACCOUNTS: {
            auto* request = reinterpret_cast<bus::AccountListRequest*>(first);
            if (!request || request->count < 0)
                return 1;
            ++m_accountFills;
            char* records = reinterpret_cast<char*>(request->records);
            for (int i = 0; i < request->count && i < int(m_accounts.size()) && records; ++i)
                copyCString(records + size_t(i) * bus::ACCOUNT_RECORD_SIZE + bus::ACCOUNT_NAME_OFFSET,
                            bus::ACCOUNT_NAME_SIZE, m_accounts[size_t(i)].constData());
            return 0;
        }
        case MSG_DEALING_GET_INSTRUMENT_COUNT: {
            auto* count = reinterpret_cast<int32_t*>(second);
            if (!count)
                return 1;
            *count = int32_t(m_instruments.size());
            Trace(id, *count);
            return 0;
        }
        case MSG_DEALING_GET_INSTRUMENTS: {
            auto* request = reinterpret_cast<DealingRecordsRequest*>(second);
            if (!request || (request->count > 0 && !request->records))
                return 1;
            for (int i = 0; i < request->count && i < int(m_instruments.size()); ++i)
                request->records[i] = m_instruments[size_t(i)];
            Trace(id, request->count);
            return 0;
        }
        case MSG_DEALING_GET_GROUP_COUNT: {
            auto* count = reinterpret_cast<int32_t*>(first);
            if (!count)
                return 1;
            *count = 1;
            Trace(id, *count);
            return 0;
        }
        case MSG_DEALING_GET_GROUPS: {
            auto* request = reinterpret_cast<DealingGroupsRequest*>(first);
            if (!request || (request->count > 0 && !request->groups))
                return 1;
            for (int i = 0; i < request->count; ++i)
                copyCString(request->groups[i].bytes, sizeof(request->groups[i].bytes), "Majors");
            Trace(id, request->count);
            return 0;
        }
        case STANDIN_DEALING_SET_INSTRUMENTS: {
            auto* records = reinterpret_cast<const DealingRecord*>(first);
            m_instruments.clear();
            for (intptr_t i = 0; records && i < second; ++i)
                m_instruments.push_back(records[i]);
            return 0;
        }
        case STANDIN_DEALING_SET_ACCOUNTS: {
            m_accounts.clear();
            if (auto* text = reinterpret_cast<const char*>(first))
                for (const QByteArray& name : QByteArray(text).split('\n'))
                    m_accounts.push_back(name);
            return 0;
        }
        case STANDIN_DEALING_FORCE_ACCOUNT_COUNT:
            m_forcedAccountCount = int32_t(first);
            m_accountFills = 0;
            return 0;
        case STANDIN_DEALING_FIRE_EVENT:
            return Fire(int(first), second);
        case STANDIN_DEALING_ACCOUNT_FILLS:
            return m_accountFills;
        case STANDIN_DEALING_LOG_IN:
            return first ? LogIn(reinterpret_cast<const char*>(first)) : Fire(EVT_ACCOUNT_RESET, 0);
        case STANDIN_DEALING_POSITIONS: {
            const auto positions = m_gameMode->Positions();
            auto* out = reinterpret_cast<StandInPosition*>(first);
            for (intptr_t i = 0; out && i < second && i < intptr_t(positions.size()); ++i) {
                out[i] = StandInPosition {};
                copyCString(out[i].instrument, sizeof(out[i].instrument), positions[size_t(i)].instrument.toLatin1().constData());
                out[i].lots = positions[size_t(i)].lots;
            }
            return int(positions.size());
        }
        case MSG_LEVEL_CHANGED:
            LevelChanged(reinterpret_cast<const levels::LevelChangedRecord*>(first));
            return 0;
        case STANDIN_DEALING_DESCRIBE:
            if (auto* text = reinterpret_cast<QString*>(first)) {
                *text = m_gameMode->Describe();
                if (text->isEmpty())
                    *text = !OwnAccountName().isEmpty()
                        ? QStringLiteral("Account %1: trades are made in game mode").arg(OwnAccountName())
                        : QStringLiteral("No account");
            }
            return 0;
        default:
            return 0;
        }
    }

private:
    static void Trace(int id, int count)
    {
        const QString trace = qEnvironmentVariable("QUILL_STANDIN_DEALING_TRACE");
        if (trace.isEmpty())
            return;
        QFile file(trace);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(QByteArray::number(id) + ' ' + QByteArray::number(count) + '\n');
    }

    // 16002 with the dealing module's account record: the 8-bit name at byte 8.
    int LogIn(const char* name)
    {
        char record[bus::ACCOUNT_RECORD_SIZE] {};
        copyCString(record + bus::ACCOUNT_NAME_OFFSET, bus::ACCOUNT_NAME_SIZE, name);
        m_currentRecord = QByteArray(record, int(sizeof(record)));
        return Fire(EVT_ACCOUNT_SET, reinterpret_cast<intptr_t>(record), int(sizeof(record)));
    }

    int FireAnalyticsState(int32_t state)
    {
        m_analyticsState = state;
        return Fire(16052, reinterpret_cast<intptr_t>(&m_analyticsState), int(sizeof(m_analyticsState)));
    }

    // The name of the stand-in's own account last set; empty when none is.
    QString OwnAccountName() const
    {
        if (m_currentRecord.size() <= qsizetype(bus::ACCOUNT_NAME_OFFSET))
            return {};
        const char* name = m_currentRecord.constData() + bus::ACCOUNT_NAME_OFFSET;
        const size_t room = std::min(bus::ACCOUNT_NAME_SIZE, size_t(m_currentRecord.size()) - bus::ACCOUNT_NAME_OFFSET);
        return QString::fromLatin1(name, qsizetype(qstrnlen(name, room)));
    }

    // "Trade EUR/USD", "Close Position", "Change Limits" or "Change Position" for a trading
    // request (16014, 16015, 16048).
    static QString RequestName(int id, intptr_t request)
    {
        if (id == bus::MSG_DEALING_CHANGE_LIMITS)
            return QStringLiteral("Change Limits");
        if (id == bus::MSG_DEALING_CHANGE_POSITION)
            return QStringLiteral("Change Position");
        bus::TradingRequest trade {};
        if (request)
            std::memcpy(&trade, reinterpret_cast<const void*>(request), sizeof(trade));
        if (trade.closeFlag)
            return QStringLiteral("Close Position");
        const QString instrument = standin::instrumentName(
            QString::fromLatin1(trade.text, qsizetype(qstrnlen(trade.text, sizeof(trade.text)))));
        return instrument.isEmpty() ? QStringLiteral("Trade") : QStringLiteral("Trade ") + instrument;
    }

    // A request for the stand-in's own account, which deals nowhere: the box says how to trade in
    // the demo, and the panel keeps it as its last answer.
    void AnswerOwnAccount(const QString& request)
    {
        const QString account = OwnAccountName();
        const QString text = account.isEmpty()
            ? QStringLiteral("%1: no account is logged in. Log in as \"demo\" with any password, or choose \"Enter the "
                             "platform without registering\" on the login form to trade in game mode.")
                  .arg(request)
            : standin::demoTradingText(request, account);
        m_ownAnswer = QStringLiteral("%1: not booked (trades are made in game mode)").arg(request);
        RefreshPanels();
        standin::showDemoTradingBox(CMainWindowModuleWrapper(*this).GetMainWindowWidget(), text);
    }

    int Fire(int code, intptr_t payload, int size = -1)
    {
        if (code == kEventAccountSet || code == EVT_ACCOUNT_RESET) {
            m_ownAnswer.clear();
            RefreshPanels();
        }
        EventHandleRecord handle {};
        copyCString(handle.name, sizeof(handle.name), DEALING_EVENT_NAME);
        SendBusMessage(GetOwnHandle(), MSG_GET_EVENT_HANDLE, reinterpret_cast<intptr_t>(&handle), 0);
        FXEvent event {};
        event.identity = GetIdentity();
        event.module = reinterpret_cast<intptr_t>(this);
        event.eventHandle = handle.handle;
        copyCString(event.name, sizeof(event.name), DEALING_EVENT_NAME);
        event.code = code;
        event.dataSize = size >= 0 ? size : payload ? 4 : 0;
        event.data = payload;
        return SendBusMessage(GetOwnHandle(), MSG_FIRE_EVENT, handle.handle, reinterpret_cast<intptr_t>(&event));
    }

    std::vector<DealingRecord> m_instruments;
    std::vector<QByteArray> m_accounts;
    int32_t m_forcedAccountCount = -1;
    int m_accountFills = 0;
    std::vector<Account> m_details;
    int m_refuseClose = 0;
    int m_vetoClose = 0;
    bool m_restricted = false;
    // The record of the account last set, fired again when its session is closed (16024).
    QByteArray m_currentRecord = QByteArray(int(bus::ACCOUNT_RECORD_SIZE), '\0');
    QByteArray m_logoutRecord;
    int32_t m_analyticsState = 0;
    QObject m_context;
    standin::FrameResponder m_frames {*this};
    // Game mode: the built-in instruments come back when the game account ends.
    std::vector<DealingRecord> m_ownInstruments;
    bool m_gameInstruments = false;
    std::unique_ptr<standin::GameModeDealing> m_gameMode;
    std::vector<QPointer<standin::DealingPanel>> m_panels;
    bool m_refreshPosted = false;
    // The last answer to a request for the stand-in's own account, for the panels.
    QString m_ownAnswer;
    Ids::AuthorizationCustomer* m_gameCustomer = nullptr;
    QByteArray m_gameEventRecord;
    // Whether this game session's boxes have said how a level-5 user closes a position.
    bool m_closeHintGiven = false;
    // The trader level last switched to per account name, for the program's run.
    std::map<QByteArray, int32_t> m_keptLevels;
};

bool StandInSession::Login(const QString& login, const QString& password)
{
    logRequest(16062, "Login " + login.toLocal8Bit());
    const Account* account = m_module->FindAccount(login.trimmed().toLocal8Bit());
    if (!account || (!account->password.isEmpty() && account->password != password.toLocal8Bit())) {
        // Refused: the form hears it (Notify) and the user sees why.
        QTimer::singleShot(0, &m_context, [this, login] {
            if (m_customer)
                m_customer->Notify();
            standin::showLoginRefused(m_window, login);
        });
        return false;
    }
    const Account chosen = *account;
    QTimer::singleShot(0, &m_context, [this, chosen] {
        if (m_customer)
            m_customer->StatusChanged(Ids::STATUS_PROCESSED);
        m_module->FireAccountSet(chosen);
        if (m_customer) {
            m_customer->LoginAccepted();
            m_customer->LoginCompleted();
            m_customer->StatusChanged(Ids::STATUS_LOGINED);
        }
    });
    return true;
}

void StandInSession::NewDemoAccount()
{
    logRequest(16062, "NewDemoAccount");
    const Account* account = m_module->PracticeAccount();
    if (!account)
        return;
    // Any password opens an account without one of its own.
    const QString login = QString::fromLatin1(account->name);
    const QString password = account->password.isEmpty() ? QStringLiteral("practice") : QString::fromLatin1(account->password);
    QTimer::singleShot(0, &m_context, [this, login, password] {
        if (m_customer) {
            m_customer->StatusChanged(Ids::STATUS_GENERATING);
            m_customer->RegistrationCompleted(login, password);
            m_customer->StatusChanged(Ids::STATUS_WAIT);
        }
        standin::showPracticeAccountOpened(m_window, login);
    });
}

void StandInSession::ForgotPassword()
{
    logRequest(16062, "ForgotPassword");
    QTimer::singleShot(0, &m_context, [this] { standin::showPasswordNotRestored(m_window); });
}

void StandInSession::LoginWithoutRegistration(int level)
{
    logRequest(16062, "LoginWithoutRegistration " + QByteArray::number(level));
    QTimer::singleShot(0, &m_context, [this, level] { m_module->StartGameLogin(m_customer, level); });
}

void StandInSession::CancelLogin()
{
    logRequest(16062, "CancelLogin");
    m_module->CancelGameLogin(m_customer);
}

void StandInSession::Release()
{
    logRequest(16062, "Release");
    m_module->ForgetCustomer(m_customer);
    if (m_customer)
        m_customer->SessionReleased();
    delete this;
}

} // namespace

QUILL_DECLARE_MODULE(StandInDealingModule)

