// The "File" menu and the support button on a stand-in bus: which entries a state enables, what
// each entry asks of the dealing module, which links reach the desktop's handler, and how Close
// Session ends the session.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/AddingComponentMode.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/MainWindowMenuBar.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Instruments.h"
#include "common_data/platform/Links.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <set>

using Bar = MainGui::MainWindowMenuBar;

namespace {

// Writes text as UTF-16 into the zeroed block at a byte offset, passing 1024 as the copy's bound;
// the offsets used below fall inside the block as sized in SetUp.
void putText(std::vector<char>& block, size_t offset, const QString& text)
{
    copyQStringToUtf16Bounded(reinterpret_cast<char16_t*>(block.data() + offset), 1024, text);
}

// Fixture that starts the module on the bus with link texts, dealing answers and a recorder of
// dialog codes, then hands each test the started window and its menu bar.
class MenuBarTest : public ::testing::Test {
protected:
    // The order matters: the application exists before any widget, the buffers are sized and
    // zeroed before FillLinks writes into them, and Start runs last so every handler copies
    // buffers that are already filled.
    void SetUp() override
    {
        ensureApplication();
        // Sized to the structures the module expects, so the memcpy in each core handler fills
        // exactly that many bytes.
        links.assign(sizeof(CustomizationLinks), 0);
        info.assign(sizeof(CustomizationInfo), 0);
        FillLinks();
        Start();
    }
    // Virtual so a derived fixture can put other texts at the same offsets; the tests below pair
    // the links offsets 0 and 4096 with Manage Trading Account and Trading Rules, and the info
    // offsets 0, 2048, 15356 and 17404 with the website, Feedback, the support button and Help.
    virtual void FillLinks()
    {
        putText(links, 0, QStringLiteral("https://broker.example/manage"));
        putText(links, 4096, QStringLiteral("https://broker.example/rules"));
        putText(info, 0, QStringLiteral("https://broker.example/"));
        putText(info, 2048, QStringLiteral("mailto:desk@broker.example"));
        putText(info, 15356, QStringLiteral("https://broker.example/support"));
        putText(info, 17404, QStringLiteral("https://broker.example/help"));
    }
    // Stops the module after each test so the next fixture starts a fresh one.
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    // Installs the bus answers first, because startModule runs the module against them; the
    // ASSERTs leave window and bar non-null for every test body.
    void Start()
    {
        // Reports that the dealing module is present, so the dealing handlers below are the ones
        // answering.
        bus.dealingFound = true;
        // Both core handlers treat the first argument as the module's destination buffer and copy
        // the whole of their block, so the buffer must be at least that size.
        bus.core[MSG_GET_CUSTOMIZATION_LINKS] = [this](intptr_t first, intptr_t) {
            std::memcpy(reinterpret_cast<void*>(first), links.data(), links.size());
            return 0;
        };
        bus.core[MSG_GET_CUSTOMIZATION_INFO] = [this](intptr_t first, intptr_t) {
            std::memcpy(reinterpret_cast<void*>(first), info.data(), info.size());
            return 0;
        };
        // Records each dialog request: the code the second argument points to, or -1 when it is
        // null.
        bus.dealing[16050] = [this](intptr_t, intptr_t second) {
            dialogs.push_back(second ? *reinterpret_cast<const int32_t*>(second) : -1);
            return 0;
        };
        // Answers through the byte the second argument points to, 1 when the test sets
        // busyDealing; the state test feeds its B flag here.
        bus.dealing[16045] = [this](intptr_t, intptr_t answer) {
            *reinterpret_cast<uint8_t*>(answer) = busyDealing ? 1 : 0;
            return 0;
        };
        // Answers the same way from restricted, which decides the Change Deposit and Change
        // Password visibility and whether Close Session asks first.
        bus.dealing[16049] = [this](intptr_t, intptr_t answer) {
            *reinterpret_cast<uint8_t*>(answer) = restricted ? 1 : 0;
            return 0;
        };
        window = testsupport::startModule(bus, module);
        ASSERT_NE(window, nullptr);
        // Every test works on this bar; the menu only re-reads the module's state when OpenMenu
        // fires aboutToShow.
        bar = window->GetMenuBar();
        ASSERT_NE(bar, nullptr);
    }

    // kind: the account kind at byte 263 (1 makes an account of type 0).
    void AccountEvent(int code, int32_t kind = 0)
    {
        // Being static, the block outlives each call. It holds id 7 at byte 4 and the name "demo"
        // at byte 8; the dialog and Close Session tests expect that 7 back, and the saved desktop
        // path uses "demo".
        static char account[312];
        std::memset(account, 0, sizeof(account));
        const int32_t id = 7;
        std::memcpy(account + 4, &id, 4);
        std::strcpy(account + 8, "demo");
        // memcpy because byte 263 is not aligned for an int32_t.
        std::memcpy(account + 263, &kind, 4);
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = sizeof(account);
        event.data = reinterpret_cast<intptr_t>(account);
        // Addresses the event to the module's accounts listener; code 16002 gives the host an
        // account and 16003 takes it away, as the state test asserts through HasAccount.
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }

    // The entries as the menu shows them when it opens.
    void OpenMenu() { emit bar->FileMenu()->aboutToShow(); }

    FakeBus bus;
    Brisolt module;
    Gui::MainWindow* window = nullptr;
    Bar* bar = nullptr;
    std::vector<char> links;
    std::vector<char> info;
    std::vector<int32_t> dialogs;
    // Both flags are read when the dealing handlers are called, so a test may change them after
    // Start.
    bool busyDealing = false;
    bool restricted = false;
};

// The left corner is 74 wide with the 56-wide bar at x 9, leaving 9 on each side; the right corner
// is the support button's width plus 8.
TEST_F(MenuBarTest, FileMenuSitsInTheTabBarCornerWithItsEntriesInOrder)
{
    Gui::TabWidget* tabs = window->GetTabWidget();
    QWidget* left = tabs->cornerWidget(Qt::TopLeftCorner);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->size(), QSize(74, 30));
    EXPECT_EQ(bar->parentWidget(), left);
    EXPECT_EQ(bar->size(), QSize(56, 24));
    EXPECT_EQ(bar->geometry().topLeft(), QPoint(9, 7));
    QWidget* right = tabs->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(bar->SupportButton()->parentWidget(), right);
    EXPECT_EQ(right->size(), QSize(bar->SupportButton()->width() + 8, 30));
    EXPECT_EQ(bar->SupportButton()->accessibleName(), QStringLiteral("Contact Client Support"));
    EXPECT_EQ(bar->SupportButton()->toolTip(), QStringLiteral("Contact Client Support"));

    // The bar carries one top-level action, File; Information is a submenu inside it.
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions().first()->text(), QStringLiteral("File"));
    QStringList file;
    for (QAction* action : bar->FileMenu()->actions())
        file << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // "-" marks each separator, so the expected list checks the grouping as well as the order.
    EXPECT_EQ(file, (QStringList {"Manage Trading Account", "Deposit Funds", "Change Deposit...", "-", "Quotation Mode...",
                                  "Support by Levels...", "Change Password...", "-", "Information", "Instrument Manager",
                                  "Feedback", "Settings...", "-", "Close Session", "Exit"}));
    QStringList information;
    for (QAction* action : bar->InformationMenu()->actions())
        information << action->text();
    EXPECT_EQ(information, (QStringList {"Account Info...", "Trading Rules", "Visit Official Website",
                                         "Versions Information...", "About Velmora", "About Velmora..."}));
    for (QAction* action : bar->FileMenu()->actions() + bar->InformationMenu()->actions())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
}

// Each case sets the module's state from scratch and then opens the menu, checking which of the
// listed entries are enabled and which are shown.
TEST_F(MenuBarTest, EntriesFollowLoginAccountGameModeAndAddingMode)
{
    struct Case {
        const char* what;
        // b is what the dealing module answers as busy, adding turns the window's adding mode on,
        // and typeZero sends kind 1 in the account event.
        bool busy, account, b, game, adding, typeZero, restricted;
        std::set<Bar::Entry> enabled; // among the entries below
        bool changeDepositShown, changePasswordShown;
    };
    const Bar::Entry checked[] = {Bar::DepositFunds, Bar::ChangeDeposit, Bar::QuotationMode, Bar::SupportByLevels,
                                  Bar::ChangePassword, Bar::InstrumentManager, Bar::AccountInfo,
                                  Bar::VersionsInformation, Bar::Settings, Bar::About, Bar::CloseSession,
                                  Bar::ManageAccount, Bar::TradingRules, Bar::VisitSite, Bar::Help, Bar::Feedback,
                                  Bar::Exit};
    // The entries enabled in every case where login is not busy, with or without an account.
    const std::set<Bar::Entry> idle = {Bar::ManageAccount, Bar::TradingRules, Bar::VisitSite, Bar::Help,
                                       Bar::Feedback, Bar::Exit};
    // Builds a case's enabled set as the idle set plus the case's own entries.
    auto with = [&idle](std::initializer_list<Bar::Entry> more) {
        std::set<Bar::Entry> all = idle;
        all.insert(more);
        return all;
    };
    // A busy login leaves only About and Exit, and adding mode under it leaves only Exit; with an
    // account, game mode drops Quotation Mode, Support by Levels, Change Password and Instrument
    // Manager, B leaves only Account Info, Versions Information and About beyond the idle set, and
    // adding mode leaves only Close Session.
    const Case cases[] = {
        {"no account", false, false, false, false, false, false, false, with({Bar::Settings, Bar::About}), false, false},
        {"no account, game mode, B", false, false, true, true, false, false, false, with({Bar::About}), false, false},
        {"no account, busy", true, false, false, false, false, false, false, {Bar::About, Bar::Exit}, false, false},
        {"no account, busy, adding", true, false, false, false, true, false, false, {Bar::Exit}, false, false},
        {"account", false, true, false, false, false, false, false,
         with({Bar::DepositFunds, Bar::ChangeDeposit, Bar::QuotationMode, Bar::SupportByLevels, Bar::ChangePassword,
               Bar::InstrumentManager, Bar::AccountInfo, Bar::VersionsInformation, Bar::Settings, Bar::About,
               Bar::CloseSession}),
         false, true},
        {"account, busy", true, true, false, false, false, false, false, {Bar::About, Bar::Exit}, false, true},
        {"account, game mode", false, true, false, true, false, false, false,
         with({Bar::DepositFunds, Bar::ChangeDeposit, Bar::AccountInfo, Bar::VersionsInformation, Bar::Settings,
               Bar::About, Bar::CloseSession}),
         false, true},
        {"account, B", false, true, true, false, false, false, false,
         with({Bar::AccountInfo, Bar::VersionsInformation, Bar::About}), false, true},
        {"account, adding", false, true, false, false, true, false, false, with({Bar::CloseSession}), false, true},
        {"type-0 account", false, true, false, false, false, true, false,
         with({Bar::DepositFunds, Bar::ChangeDeposit, Bar::QuotationMode, Bar::SupportByLevels, Bar::ChangePassword,
               Bar::InstrumentManager, Bar::AccountInfo, Bar::VersionsInformation, Bar::Settings, Bar::About,
               Bar::CloseSession}),
         true, true},
        {"restricted account", false, true, false, false, false, false, true,
         with({Bar::DepositFunds, Bar::ChangeDeposit, Bar::QuotationMode, Bar::SupportByLevels, Bar::ChangePassword,
               Bar::InstrumentManager, Bar::AccountInfo, Bar::VersionsInformation, Bar::Settings, Bar::About,
               Bar::CloseSession}),
         true, false},
    };
    for (const Case& c : cases) {
        // The account event comes first, so the flags below are applied to the account state this
        // case asks for.
        if (c.account)
            AccountEvent(16002, c.typeZero ? 1 : 0);
        else
            AccountEvent(16003);
        ASSERT_EQ(module.Host().HasAccount(), c.account) << c.what;
        busyDealing = c.b;
        restricted = c.restricted;
        // 1001 switches game mode on and 1002 off, per the case's game flag.
        module.OnGameModeEvent(c.game ? 1001 : 1002);
        if (c.adding)
            window->AddingMode().Start(0x4242);
        else
            window->AddingMode().Cancel();
        // Set last before opening, and the busy state is checked whatever the other flags say.
        module.Host().SetLoginBusy(c.busy);
        // The entries are only re-evaluated here, so every state change above must come before it.
        OpenMenu();
        // A hidden entry is never enabled (Qt disables what it hides).
        for (Bar::Entry entry : checked)
            EXPECT_EQ(bar->Action(entry)->isEnabled(), c.enabled.count(entry) == 1 && bar->Action(entry)->isVisible())
                << c.what << ": " << bar->Action(entry)->text().toStdString();
        // The whole Information submenu follows the login's busy state alone.
        EXPECT_EQ(bar->InformationMenu()->menuAction()->isEnabled(), !c.busy) << c.what;
        EXPECT_EQ(bar->Action(Bar::ChangeDeposit)->isVisible(), c.changeDepositShown) << c.what;
        EXPECT_EQ(bar->Action(Bar::ChangePassword)->isVisible(), c.changePasswordShown) << c.what;
        // Instrument Manager stays hidden in every case, so by the rule above it is never enabled
        // either.
        EXPECT_FALSE(bar->Action(Bar::InstrumentManager)->isVisible()) << c.what;
    }
}

// With an account, each dealing entry sends one 16050 request to the dealing module carrying its
// dialog code.
TEST_F(MenuBarTest, EachDealingEntryAsksForItsDialog)
{
    // The dialog code each entry is expected to send.
    const std::pair<Bar::Entry, int32_t> cases[] = {
        {Bar::DepositFunds, 9}, {Bar::ChangeDeposit, 4}, {Bar::QuotationMode, 3}, {Bar::SupportByLevels, 7},
        {Bar::ChangePassword, 2}, {Bar::InstrumentManager, 10}, {Bar::AccountInfo, 8}, {Bar::VersionsInformation, 6},
    };
    AccountEvent(16002);
    OpenMenu();
    for (const auto& [entry, code] : cases) {
        // Both records are cleared so each trigger is judged on its own request only.
        dialogs.clear();
        bus.sent.clear();
        bar->Action(entry)->trigger();
        EXPECT_EQ(dialogs, (std::vector<int32_t> {code})) << bar->Action(entry)->text().toStdString();
        const auto sent = bus.WithId(16050);
        ASSERT_EQ(sent.size(), size_t(1));
        EXPECT_EQ(sent[0]->target, FakeBus::kDealing);
        // The account's id goes with the code.
        EXPECT_EQ(sent[0]->first, 7);
    }
}

// Each link entry, the support button and F1 pass their customisation text to the desktop's link
// handler, as collected in sink.opened.
TEST_F(MenuBarTest, LinkEntriesF1AndTheSupportButtonHandTheirLinkToTheDesktop)
{
    UrlSink sink;
    const std::pair<Bar::Entry, const char*> entries[] = {
        {Bar::ManageAccount, "https://broker.example/manage"}, {Bar::TradingRules, "https://broker.example/rules"},
        {Bar::VisitSite, "https://broker.example/"},          {Bar::Help, "https://broker.example/help"},
        {Bar::Feedback, "mailto:desk@broker.example"},
    };
    // Each pair comes from a different slot filled in FillLinks, so a swapped offset shows up as a
    // wrong link.
    for (const auto& [entry, link] : entries) {
        sink.opened.clear();
        bar->Action(entry)->trigger();
        EXPECT_EQ(sink.opened, QStringList {QString::fromLatin1(link)}) << link;
    }
    sink.opened.clear();
    QTest::mouseClick(bar->SupportButton(), Qt::LeftButton);
    EXPECT_EQ(sink.opened, QStringList {QStringLiteral("https://broker.example/support")});

    // F1 wherever the focus is in the window.
    window->activateWindow();
    // F1 only reaches the window's handling when the window is active and something in it has
    // focus.
    QApplication::setActiveWindow(window);
    window->GetTabWidget()->setFocus();
    sink.opened.clear();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_F1);
    EXPECT_EQ(sink.opened, QStringList {QStringLiteral("https://broker.example/help")});
    // The link actions must not ask the dealing module for any dialog.
    EXPECT_TRUE(dialogs.empty());
}

// The keyboard's road to the menu: F10 and Alt+F open "File" with its first usable entry
// highlighted, the arrows walk it and Escape closes it.
TEST_F(MenuBarTest, F10AndAltFOpenTheFileMenuForTheKeyboard)
{
    // The keyboard tests need a shown, active, exposed window, or key clicks never reach the menu
    // bar.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QMenu* menu = bar->FileMenu();
    // Both key paths run in turn on the same window, so each iteration must leave the menu and the
    // bar closed.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_F10), QKeyCombination(Qt::AltModifier, Qt::Key_F)}) {
        window->GetTabWidget()->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, keys.key(), keys.keyboardModifiers());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000)) << "keys " << keys.toCombined();
        ASSERT_NE(menu->activeAction(), nullptr);
        // With no account in this fixture, Manage Trading Account is the first enabled entry, so
        // it is the one highlighted.
        EXPECT_EQ(menu->activeAction(), bar->Action(Bar::ManageAccount));
        // Down must skip disabled entries and land on another enabled one.
        QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_NE(menu->activeAction(), bar->Action(Bar::ManageAccount));
        EXPECT_TRUE(menu->activeAction() && menu->activeAction()->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
        // Escape in the bar itself leaves the menu mode.
        if (bar->activeAction())
            QTest::keyClick(bar, Qt::Key_Escape);
    }
}

// The support button is on the keyboard's road: Tab takes it (a click does not), Return, Enter and
// Space press it, and a white frame on the dark tab bar shows where the keyboard is.
TEST_F(MenuBarTest, TheKeyboardReachesAndPressesTheSupportButton)
{
    // The sink must be alive before the key clicks so the support link is collected.
    UrlSink sink;
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QPushButton* support = bar->SupportButton();
    // TabFocus means Tab gives the button focus but a mouse click does not.
    EXPECT_EQ(support->focusPolicy(), Qt::TabFocus);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        sink.opened.clear();
        support->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(support->hasFocus());
        QTest::keyClick(support, key);
        EXPECT_EQ(sink.opened, QStringList {QStringLiteral("https://broker.example/support")}) << key;
    }
    // Back and forth with the keyboard: the frame shows.
    QTest::keyClick(support, Qt::Key_Backtab);
    ASSERT_FALSE(support->hasFocus());
    // Tab from whatever now has focus must come back to the support button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(support->hasFocus());
    // Reads the leftmost pixel halfway down; white there is the keyboard focus frame.
    EXPECT_EQ(support->grab().toImage().pixelColor(0, support->height() / 2), QColor(Qt::white));
}

// A link the desktop cannot open: a box over the window tells the user and shows the address.
TEST_F(MenuBarTest, ALinkTheDesktopCannotOpenIsToldInABox)
{
    // An opener that always fails makes every link unopenable; the previous opener is kept to be
    // restored below.
    const LinkOpener previous = setLinkOpener([](const QUrl&) { return false; });
    window->show();
    for (Bar::Entry entry : {Bar::Help, Bar::Feedback}) {
        bar->Action(entry)->trigger();
        QMessageBox* box = nullptr;
        // Picks the visible box, as the window may own other message boxes.
        for (QMessageBox* candidate : window->findChildren<QMessageBox*>())
            if (candidate->isVisible())
                box = candidate;
        ASSERT_NE(box, nullptr) << entry;
        EXPECT_TRUE(box->text().contains(entry == Bar::Help ? QStringLiteral("https://broker.example/help")
                                                            : QStringLiteral("mailto:desk@broker.example")))
            << box->text().toStdString();
        box->close();
        // Deleted so the next entry's check finds only its own box.
        delete box;
    }
    setLinkOpener(previous);
}

// Customisation texts that are no web or mail links.
class BadLinksTest : public MenuBarTest {
protected:
    // Writes only texts that are neither web nor mail links into the same slots; the help slot
    // stays zeroed.
    void FillLinks() override
    {
        putText(links, 0, QStringLiteral("file:///etc/passwd"));
        putText(links, 4096, QStringLiteral("/etc/passwd"));
        putText(info, 0, QStringLiteral("ftp://broker.example/x"));
        putText(info, 2048, QStringLiteral("javascript:alert(1)"));
        putText(info, 15356, QStringLiteral("file:///etc/passwd"));
        // The help link is left empty.
    }
};

// None of these texts may reach the desktop handler, whether from the entries or from the support
// button.
TEST_F(BadLinksTest, LinksOtherThanWebAndMailNeverReachTheDesktop)
{
    UrlSink sink;
    for (Bar::Entry entry : {Bar::ManageAccount, Bar::TradingRules, Bar::VisitSite, Bar::Help, Bar::Feedback})
        bar->Action(entry)->trigger();
    QTest::mouseClick(bar->SupportButton(), Qt::LeftButton);
    EXPECT_TRUE(sink.opened.isEmpty()) << sink.opened.join(QLatin1Char(' ')).toStdString();
}

// The exit request of a restricted account answered as the test says.
class Answering : public Gui::ExitConfirmation {
public:
    // asked is held by reference, so the caller's counter must outlive this object.
    explicit Answering(bool accept, int& asked) : m_accept(accept), m_asked(asked) {}
    bool ShowExitRequest(QWidget*) override
    {
        ++m_asked;
        return m_accept;
    }

private:
    bool m_accept;
    int& m_asked;
};

// A restricted account is asked before Close Session; declining keeps the session, accepting or
// being unrestricted saves the desktop, fires the tips event and ends the session with 16024.
TEST_F(MenuBarTest, CloseSessionAsksARestrictedAccountThenEndsTheSession)
{
    struct Case {
        const char* what;
        bool restricted, answer;
        int asked;
        bool ends;
    };
    const Case cases[] = {
        {"restricted, declined", true, false, 1, false},
        {"restricted, accepted", true, true, 1, true},
        {"unrestricted", false, false, 0, true},
    };
    // Folder 161 points at a temporary directory, so the desktop document path below is
    // predictable.
    QTemporaryDir folder;
    bus.folders[161] = folder.path();
    std::vector<int> fired;
    // Keeps only the codes of the "Tips window event" events the module fires.
    bus.core[MSG_FIRE_EVENT] = [&fired](intptr_t, intptr_t second) {
        auto* event = reinterpret_cast<const FXEvent*>(second);
        if (event && std::strcmp(event->name, "Tips window event") == 0)
            fired.push_back(int {event->code}); // a copy: the packed field may be misaligned
        return 0;
    };
    for (const Case& c : cases) {
        AccountEvent(16002);
        restricted = c.restricted;
        int asked = 0;
        // Installed anew each case, so the counter counts only this case's requests.
        window->GetExit().SetConfirmation(std::make_unique<Answering>(c.answer, asked));
        OpenMenu();
        // Adding mode is on before the trigger, so whether it is still on shows whether the
        // session ended.
        window->AddingMode().Start(0x4242);
        bus.sent.clear();
        bus.openedDocuments.clear();
        fired.clear();
        bar->Action(Bar::CloseSession)->trigger();
        EXPECT_EQ(asked, c.asked) << c.what;
        // The session-ending message is sent once when the session ends and not at all when
        // declined.
        EXPECT_EQ(bus.WithId(16024).size(), size_t(c.ends ? 1 : 0)) << c.what;
        EXPECT_EQ(window->AddingMode().IsOn(), !c.ends) << c.what;
        EXPECT_EQ(fired, c.ends ? std::vector<int> {3004} : std::vector<int> {}) << c.what;
        // The document sits under the account name "demo" inside the temporary folder.
        EXPECT_EQ(bus.openedDocuments,
                  c.ends ? std::vector<QString> {folder.path() + QStringLiteral("/demo/userdesktop.xml")}
                         : std::vector<QString> {})
            << c.what;
        if (c.ends) {
            // The desktop goes out before the session ends.
            size_t opened = 0, closed = 0;
            // Records each message's position plus one, so 0 means it was never sent.
            for (size_t i = 0; i < bus.sent.size(); ++i) {
                if (bus.sent[i].id == MSG_OPEN_XML_DOCUMENT)
                    opened = i + 1;
                if (bus.sent[i].id == 16024)
                    closed = i + 1;
            }
            // The desktop document must be opened before the session-ending message goes out.
            EXPECT_LT(opened, closed) << c.what;
            // The ending message carries the account's id, 7.
            EXPECT_EQ(bus.WithId(16024)[0]->first, 7) << c.what;
        }
    }
}

TEST_F(MenuBarTest, ExitClosesTheWindow)
{
    // The exit confirmation opens and is answered "Yes".
    QString asked;
    // The hook presses Yes on the QML form as soon as it opens modally and records which dialog it
    // was.
    Gui::setModalHook([&asked](Gui::QmlFormDialog& dialog) {
        asked = dialog.objectName();
        QQuickItem* root = static_cast<QQuickWidget*>(dialog.Form())->rootObject();
        QMetaObject::invokeMethod(root->findChild<QQuickItem*>(QStringLiteral("buttonYes")), "clicked", Q_ARG(bool, true));
    });
    bar->Action(Bar::Exit)->trigger();
    // Cleared so later modal dialogs are not answered automatically.
    Gui::setModalHook({});
    EXPECT_EQ(asked, QStringLiteral("confirmExitDialog"));
    // After Yes the window reports CLOSED and is hidden.
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::CLOSED);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

