// The Analytics and Terminals tabs: the analytics blocks by language and their busy state over a
// tab host of the test's own, the launch requests and the state the dealing component reports
// back, the Terminals offer group, and the order of the information tabs as level, language and
// account change.
#include "FakeBus.h"
#include "FakeTabHost.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/hints/HighlightManager.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/tabs/AnalyticsTabPage.h"
#include "brisolt/tabs/DuoGroupComponent.h"
#include "brisolt/tabs/TerminalsTabPage.h"
#include "brisolt/window/InfoTabs.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/CoreMessages.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Instruments.h"
#include "common_data/platform/Links.h"
#include "common_data/Levels/Levels.h"

#include <gtest/gtest.h>

#include <QSet>

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>

#include <algorithm>
#include <cstring>

namespace {

// Builds an account record in a zeroed 312-byte buffer, with fields at fixed offsets: id 21 at 4,
// the name at 8, kind at 263 and level at 300.
QByteArray accountRecord(const char* name, int32_t kind, int32_t level)
{
    // Zero-filled, so every field not written reads 0.
    QByteArray record(312, '\0');
    const int32_t id = 21;
    std::memcpy(record.data() + 4, &id, 4);
    // strncpy copies at most 254 bytes; the zeros left in the buffer after the name terminate it.
    std::strncpy(record.data() + 8, name, 254);
    std::memcpy(record.data() + 263, &kind, 4);
    std::memcpy(record.data() + 300, &level, 4);
    return record;
}

// Writes a UTF-16 text into a customisation block at its offset.
void putText(intptr_t block, int offset, const char* text)
{
    // Latin-1 text gives one UTF-16 unit per character, so size() * 2 bytes are copied; no
    // terminating zero is written, and the bytes after the text keep whatever the block already
    // held.
    const QString value = QString::fromLatin1(text);
    std::memcpy(reinterpret_cast<char*>(block) + offset, value.utf16(), size_t(value.size()) * 2);
}

// The module over a FakeBus that has a dealing component and speaks English, with the core's
// customisation answers, analytics requests answered by dealingAnswer, and links captured in
// `opened` instead of opened for real.
class InfoTabsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        bus.dealingFound = true;
        bus.language = QStringLiteral("English");
        // The link is written at offset 10240 only when the test set one; otherwise the block is
        // left untouched.
        bus.core[MSG_GET_CUSTOMIZATION_LINKS] = [this](intptr_t block, intptr_t) {
            if (!trelvoxLink.isEmpty())
                putText(block, 10240, trelvoxLink.constData());
            return 0;
        };
        // The three analytics links are written only when withInfoLinks is set.
        bus.core[MSG_GET_CUSTOMIZATION_INFO] = [this](intptr_t block, intptr_t) {
            if (withInfoLinks) {
                putText(block, 37884, "https://broker.example/world");
                putText(block, 39932, "https://broker.example/calendar");
                putText(block, 41980, "https://broker.example/pulse");
            }
            return 0;
        };
        // Every analytics request gets dealingAnswer; 0 is the default, and the cases below treat
        // it as the request taken.
        bus.dealing[brisolt::MSG_DEALING_OPEN_ANALYTICS] = [this](intptr_t, intptr_t) { return dealingAnswer; };
        // The previous opener is kept so TearDown can restore it; the replacement records each URL
        // and reports success.
        previousOpener = setLinkOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    // Not called by SetUp, so a test can adjust the bus (language, links) before the module
    // starts.
    void Start()
    {
        testsupport::startModule(bus, module, testsupport::Stage::Started);
    }
    void TearDown() override
    {
        // The opener is restored before the module is stopped.
        setLinkOpener(previousOpener);
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
    }

    // "DealingEvent" as the dealing component fires it: to the module itself, or to its accounts
    // client.
    void DealingEvent(int code, const void* payload, int size, bool toAccounts = false)
    {
        // Zero-initialised, so the fields not set below stay 0.
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = size;
        event.data = reinterpret_cast<intptr_t>(payload);
        // The module field picks the receiver: the accounts client object, or the module's own
        // address.
        event.module = toAccounts ? module.AccountsListenerObject() : reinterpret_cast<intptr_t>(&module);
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }

    // The first arguments of all analytics requests sent, in order, after checking that each went
    // to the dealing component with a zero second argument.
    std::vector<intptr_t> AnalyticsRequests() const
    {
        std::vector<intptr_t> codes;
        for (const SentMessage* message : bus.WithId(brisolt::MSG_DEALING_OPEN_ANALYTICS)) {
            EXPECT_EQ(message->target, FakeBus::kDealing);
            EXPECT_EQ(message->second, 0);
            codes.push_back(message->first);
        }
        return codes;
    }

    FakeBus bus;
    Brisolt module;
    // Bound during construction: module is declared before it, so the module already exists when
    // the reference is taken.
    brisolt::TabHost& tabHost {module.Host()};
    int dealingAnswer = 0;
    // Left empty, it keeps the customisation links handler from writing anything.
    QByteArray trelvoxLink;
    bool withInfoLinks = false;
    std::vector<QString> opened;
    LinkOpener previousOpener;
};

// The pages over a tab host of the test's own.
class TabPagesTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    // The page tests read texts and language from this host instead of a module.
    FakeTabHost tabHost;
};

// The blocks of a page column by column, each from the top: {left names, right names}.
std::pair<QStringList, QStringList> columns(Gui::AnalyticsTabPage& page)
{
    // Sized and shown, so the layout gives the groups their positions before they are read.
    page.resize(1008, 640);
    page.show();
    QCoreApplication::processEvents();
    QList<Gui::AnalyticsGroup*> groups = page.findChildren<Gui::AnalyticsGroup*>();
    // Sorted by x, then y, so the left column comes first and each column runs from the top.
    std::sort(groups.begin(), groups.end(), [](const QWidget* a, const QWidget* b) {
        return std::make_pair(a->x(), a->y()) < std::make_pair(b->x(), b->y());
    });
    std::pair<QStringList, QStringList> result;
    // The left column is the smallest x; a group at any other x goes right. With no groups, both
    // lists are empty.
    const int leftX = groups.isEmpty() ? 0 : groups.first()->x();
    for (const Gui::AnalyticsGroup* group : groups)
        (group->x() == leftX ? result.first : result.second) << group->objectName();
    return result;
}

TEST_F(TabPagesTest, LanguageDecidesTheBlocksAndTheirColumns)
{
    struct Case {
        const char* language;
        QStringList left;
        QStringList right;
    };
    const QString tc = QStringLiteral("tradingCentralGroup"), mood = QStringLiteral("moodIndicatorGroup"),
                  ac = QStringLiteral("autochartistGroup"), pulse = QStringLiteral("marketPulseGroup"),
                  world = QStringLiteral("worldMarketGroup"), calendar = QStringLiteral("economicCalendarGroup");
    // Only Russian adds Autochartist, on the left; Chinese (Simplified) drops Market Pulse on the
    // right.
    const Case cases[] = {
        {"Russian", {ac, tc, mood}, {pulse, world, calendar}},
        {"English", {tc, mood}, {pulse, world, calendar}},
        {"German", {tc, mood}, {pulse, world, calendar}},
        // No languages at all: taken as English.
        {"", {tc, mood}, {pulse, world, calendar}},
        {"Chinese (Simplified)", {tc, mood}, {world, calendar}},
    };
    for (const Case& c : cases) {
        // Set before the page is built, so the page reads the language at construction.
        tabHost.language = QString::fromLatin1(c.language);
        Gui::AnalyticsTabPage page(tabHost, nullptr);
        const auto [left, right] = columns(page);
        EXPECT_EQ(left, c.left) << c.language;
        EXPECT_EQ(right, c.right) << c.language;
        EXPECT_EQ(page.objectName(), QStringLiteral("analyticsTabButton"));
    }
    // The Russian page's first block on the left is Autochartist by its title.
    tabHost.language = QStringLiteral("Russian");
    Gui::AnalyticsTabPage page(tabHost, nullptr);
    auto* first = page.findChild<Gui::AnalyticsGroup*>(QStringLiteral("autochartistGroup"));
    ASSERT_NE(first, nullptr);
    QStringList titles;
    for (const QLabel* label : first->findChildren<QLabel*>())
        titles << label->text();
    // The block's title is one of its labels: the host's text for key ma1002.
    EXPECT_TRUE(titles.contains(tabHost.Text("ma1002"))) << titles.join(QLatin1Char('|')).toStdString();
}

TEST_F(TabPagesTest, BlocksHaveTheirSizeAndOnlyApplicationsATooltip)
{
    tabHost.language = QStringLiteral("Russian");
    Gui::AnalyticsTabPage page(tabHost, nullptr);
    const struct {
        const char* name;
        const char* tooltip;
        const char* button;
    } rows[] = {
        {"autochartistGroup", "ma1016", "ma1008"}, {"tradingCentralGroup", "ma1017", "ma1008"},
        {"moodIndicatorGroup", "ma1018", "ma1008"}, {"marketPulseGroup", nullptr, "ma1020"},
        {"worldMarketGroup", nullptr, "ma1009"},  {"economicCalendarGroup", nullptr, "ma1019"},
    };
    QSet<QString> accessibleNames; // the buttons read alike: the blocks' names tell them apart
    for (const auto& row : rows) {
        auto* group = page.findChild<Gui::AnalyticsGroup*>(QString::fromLatin1(row.name));
        ASSERT_NE(group, nullptr) << row.name;
        // A fixed size for every block: its minimum and maximum are equal.
        EXPECT_EQ(group->size(), QSize(437, 168)) << row.name;
        EXPECT_EQ(group->minimumSize(), group->maximumSize()) << row.name;
        // Only the three application blocks have a tooltip; the link blocks have an empty one.
        EXPECT_EQ(group->toolTip(), row.tooltip ? tabHost.Text(row.tooltip) : QString()) << row.name;
        auto* button = qobject_cast<QAbstractButton*>(group->Button());
        ASSERT_NE(button, nullptr) << row.name;
        EXPECT_EQ(button->text(), tabHost.Text(row.button)) << row.name;
        EXPECT_TRUE(button->isEnabled()) << row.name;
        accessibleNames.insert(group->accessibleName());
        EXPECT_FALSE(group->accessibleName().contains(QLatin1Char('<'))) << row.name; // plain text, not the title's markup
    }
    // An empty name is dropped so that blocks without one can't pass as distinct; the remaining
    // six must all differ.
    accessibleNames.remove(QString());
    EXPECT_EQ(accessibleNames.size(), qsizetype(std::size(rows)));
}

TEST_F(InfoTabsTest, ApplicationButtonsAskTheDealingComponentAndWaitOnlyWhenItTookTheRequest)
{
    Start();
    // Set after Start; each page built below reads it and so has the Russian blocks, Autochartist
    // included.
    bus.language = QStringLiteral("Russian");
    struct Case {
        const char* group;
        intptr_t code;
        int answer;
        Qt::CursorShape cursor;
    };
    // An answer of 0 means the dealing component took the request, and the page waits; any other
    // answer leaves the arrow.
    const Case cases[] = {
        {"autochartistGroup", 1, 0, Qt::WaitCursor},
        {"tradingCentralGroup", 0, 0, Qt::WaitCursor},
        {"moodIndicatorGroup", 2, 0, Qt::WaitCursor},
        // Refused, or no dealing component at all: nothing would ever clear the wait cursor.
        {"tradingCentralGroup", 0, 1, Qt::ArrowCursor},
        {"moodIndicatorGroup", 2, -1, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        // The log is cleared per case, so exactly one request is expected each time.
        bus.sent.clear();
        dealingAnswer = c.answer;
        Gui::AnalyticsTabPage page(tabHost, nullptr);
        auto* button = qobject_cast<QAbstractButton*>(page.findChild<Gui::AnalyticsGroup*>(QString::fromLatin1(c.group))->Button());
        button->click();
        // Autochartist sends 1, Trading Central 0 and the mood indicator 2, each once.
        EXPECT_EQ(AnalyticsRequests(), std::vector<intptr_t> {c.code}) << c.group;
        EXPECT_EQ(page.cursor().shape(), c.cursor) << c.group << " " << c.answer;
        // The buttons stay enabled until the dealing component reports the launch.
        EXPECT_TRUE(button->isEnabled()) << c.group;
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(TabPagesTest, BusyStateDisablesEveryButtonAndOnlyIdleRestoresTheArrow)
{
    tabHost.language = QStringLiteral("Russian");
    Gui::AnalyticsTabPage page(tabHost, nullptr);
    const auto buttons = [&page] {
        std::vector<bool> enabled;
        for (const Gui::AnalyticsGroup* group : page.findChildren<Gui::AnalyticsGroup*>())
            enabled.push_back(group->Button()->isEnabled());
        return enabled;
    };
    // The click alone sets the wait cursor; the busy state below doesn't clear it.
    qobject_cast<QAbstractButton*>(page.findChild<Gui::AnalyticsGroup*>(QStringLiteral("tradingCentralGroup"))->Button())->click();
    ASSERT_EQ(page.cursor().shape(), Qt::WaitCursor);
    // Busy disables all six buttons and keeps the wait cursor.
    page.SetAnalyticsState(true);
    EXPECT_EQ(buttons(), std::vector<bool>(6, false));
    EXPECT_EQ(page.cursor().shape(), Qt::WaitCursor);
    // Only the idle state re-enables the buttons and brings the arrow back.
    page.SetAnalyticsState(false);
    EXPECT_EQ(buttons(), std::vector<bool>(6, true));
    EXPECT_EQ(page.cursor().shape(), Qt::ArrowCursor);
}

class InfoTabsWindowTest : public InfoTabsTest {
protected:
    void SetUp() override
    {
        InfoTabsTest::SetUp();
        // Started through every stage up to an open main window.
        window = testsupport::startModule(bus, module);
        ASSERT_NE(window, nullptr);
    }

    // Login as the dealing component reports it (16002 to the accounts client), at a level.
    void LogIn(int32_t kind, int level)
    {
        // Static, so the bytes the events point to stay valid after LogIn returns.
        static QByteArray record;
        record = accountRecord("demo", kind, level);
        // The level is set first, so the events and the login change see it.
        module.GetLevelsManager()->SetLevel(level);
        DealingEvent(16002, record.constData(), int(record.size()), true);
        // The module's own delivery: the highlight manager takes the account from it.
        DealingEvent(16002, record.constData(), int(record.size()));
        // The window's own login notice, which rebuilds the information tabs for the level.
        window->OnLoginStateChanged(false, true, false, level);
    }
    void LogOut()
    {
        // Logout reaches only the accounts client, then the window is told.
        DealingEvent(16003, nullptr, 0, true);
        window->OnLoginStateChanged(true, false, false, 1);
    }
    void SetLevel(int level) { module.GetLevelsManager()->SetLevel(level); }

    // The tab texts in tab bar order.
    QStringList Tabs() const
    {
        QStringList texts;
        for (int i = 0; i < window->GetTabWidget()->count(); ++i)
            texts << window->GetTabWidget()->tabText(i);
        return texts;
    }

    // The highlight item of the Analytics tab (group "AnalyticsGroup" of level 3) of the account.
    const fx_common::HighlightItem* AnalyticsHighlight()
    {
        // The manager is held weakly; null if it has already gone.
        auto manager = module.Host().GetHighlightManager().lock();
        if (!manager)
            return nullptr;
        const auto& accounts = manager->GetProperties()->Accounts();
        auto account = accounts.find(QStringLiteral("demo"));
        if (account == accounts.end())
            return nullptr;
        // Index 2 holds the level-3 groups (counted from 0); without the group or the item, the
        // answer is null.
        auto group = account->second[2].find(QStringLiteral("AnalyticsGroup"));
        return group == account->second[2].end() ? nullptr : group->second->FindItem(QStringLiteral("analyticsTabButton"));
    }

    Gui::MainWindow* window = nullptr;
};

const QString kHome = QStringLiteral("Home");
const QString kAcademy = QStringLiteral("Academy");
const QString kAnalytics = QStringLiteral("Analytics");
// The Terminals tab's text as the window shows it.
const QString kTerminals = QStringLiteral("Prospects for the development");

TEST_F(InfoTabsWindowTest, TabsFollowLevelLanguageAndAccountKind)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList tabs;
    };
    // Kind 0 of the dealing record is account type 1, kind 1 is type 0.
    const std::vector<Step> steps = {
        {"level 1, type 1", [this] { LogIn(0, 1); }, {kHome, kTerminals}},
        {"level 3", [this] { SetLevel(3); }, {kHome, kAnalytics, kTerminals}},
        {"Russian at level 3", [this] { bus.language = QStringLiteral("Russian"); window->OnLanguageChanged(); },
         {kHome, kAcademy, kAnalytics, kTerminals}},
        {"level 5 keeps them", [this] { SetLevel(5); }, {kHome, kAcademy, kAnalytics, kTerminals}},
        {"back to level 2", [this] { SetLevel(2); }, {kHome, kAcademy, kTerminals}},
        {"level 4 again", [this] { SetLevel(4); }, {kHome, kAcademy, kAnalytics, kTerminals}},
        {"English", [this] { bus.language = QStringLiteral("English"); window->OnLanguageChanged(); },
         {kHome, kAnalytics, kTerminals}},
        {"logout", [this] { LogOut(); }, {kHome}},
        {"a level change after logout adds nothing", [this] { SetLevel(3); }, {kHome}},
        {"type 0 at level 3", [this] { LogIn(1, 3); }, {kHome, kAnalytics}},
        {"logout again", [this] { LogOut(); }, {kHome}},
        {"Russian type 1 at level 3 at once", [this] { bus.language = QStringLiteral("Russian"); LogIn(0, 3); },
         {kHome, kAcademy, kAnalytics, kTerminals}},
        {"logout at last", [this] { LogOut(); }, {kHome}},
    };
    // Each step acts on the state the previous steps left, so the order of the steps matters.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Tabs(), step.tabs) << step.what;
        // The pages exist exactly when their tabs are shown: removing a tab deletes its page.
        EXPECT_EQ(window->GetInfoTabs()->AnalyticsPage() != nullptr, step.tabs.contains(kAnalytics)) << step.what;
        EXPECT_EQ(window->GetInfoTabs()->TerminalsPage() != nullptr, step.tabs.contains(kTerminals)) << step.what;
        if (window->GetInfoTabs()->AnalyticsPage()) {
            EXPECT_EQ(window->GetTabWidget()->tabText(window->GetTabWidget()->indexOf(window->GetInfoTabs()->AnalyticsPage())), kAnalytics);
        }
        // At levels 3 and 4 the Analytics tab is highlighted by its index in the tab bar.
        QCoreApplication::processEvents();
        const int level = module.GetLevelsManager()->GetLevel();
        if (window->GetInfoTabs()->AnalyticsPage() && level >= 3 && level <= 4) {
            const fx_common::HighlightItem* item = AnalyticsHighlight();
            ASSERT_NE(item, nullptr) << step.what;
            // The item targets the tab bar, and its tag is the Analytics tab's current index,
            // which moves as Academy comes and goes.
            EXPECT_EQ(item->Target(), window->GetTabWidget()->tabBar()) << step.what;
            EXPECT_EQ(item->Tag(), window->GetTabWidget()->indexOf(window->GetInfoTabs()->AnalyticsPage())) << step.what;
            // Its group belongs to level 3: only there does it light up.
            EXPECT_EQ(module.Host().GetHighlightManager().lock()->IsGroupHighlighted(QStringLiteral("AnalyticsGroup")),
                      level == 3)
                << step.what;
        }
    }
}

TEST_F(InfoTabsWindowTest, AnalyticsTabIsElement11AndAnnouncedForHighlights)
{
    QSignalSpy announced(window, &Gui::MainWindow::AnalyticsTabChanged);
    Gui::ElementGeometry out;
    // Before login there is no Analytics tab, so element 11 has no rectangle.
    EXPECT_FALSE(window->GetElementRect(Gui::MainWindow::ANALYTICS_TAB_ELEMENT, out));

    LogIn(0, 3);
    ASSERT_NE(window->GetInfoTabs()->AnalyticsPage(), nullptr);
    // 1008 is the window's minimum width, as the Terminals test checks.
    window->resize(1008, 701);
    window->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->GetElementRect(Gui::MainWindow::ANALYTICS_TAB_ELEMENT, out));
    QTabBar* bar = window->GetTabWidget()->tabBar();
    EXPECT_EQ(out.Owner(), bar);
    // Home is tab 0 and Analytics tab 1 at this level, in English.
    EXPECT_EQ(out.Index(), 1);
    EXPECT_EQ(out.Rect(), bar->tabRect(1));
    EXPECT_FALSE(out.Rect().isEmpty());
    ASSERT_FALSE(announced.isEmpty());
    // The signal carries the tab's index.
    EXPECT_EQ(announced.last().at(0).toInt(), 1);

    // The page is found by its object name.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("analyticsTabButton")), window->GetInfoTabs()->AnalyticsPage());

    SetLevel(2);
    EXPECT_FALSE(window->GetElementRect(Gui::MainWindow::ANALYTICS_TAB_ELEMENT, out));
    // When the tab goes, -1 is announced.
    EXPECT_EQ(announced.last().at(0).toInt(), -1);
    window->hide();
}

TEST_F(InfoTabsWindowTest, AnalyticsStateFromTheModulesOwnDealingEvent)
{
    bus.language = QStringLiteral("Russian");
    // Without a window page nothing happens (and nothing breaks).
    const int32_t busyState = 3;
    // No Analytics page exists yet, so the state must go nowhere.
    DealingEvent(brisolt::EVT_ANALYTICS_STATE, &busyState, 4);

    LogIn(0, 3);
    Gui::AnalyticsTabPage* page = window->GetInfoTabs()->AnalyticsPage();
    ASSERT_NE(page, nullptr);
    const auto enabled = [page] {
        int count = 0;
        for (const Gui::AnalyticsGroup* group : page->findChildren<Gui::AnalyticsGroup*>())
            count += group->Button()->isEnabled() ? 1 : 0;
        return count;
    };
    struct Case {
        int32_t state;
        bool busy;
    };
    // States 3, 6, 7 and 11 count as busy; 0, 1, 2, 4, -1 and 12 as idle.
    const Case cases[] = {{3, true}, {0, false}, {6, true}, {1, false}, {7, true}, {2, false},
                          {11, true}, {4, false}, {-1, false}, {12, false}};
    for (const Case& c : cases) {
        // Clicking first sets the wait cursor, so each idle case shows that the state itself
        // restored the arrow.
        qobject_cast<QAbstractButton*>(page->findChild<Gui::AnalyticsGroup*>(QStringLiteral("moodIndicatorGroup"))->Button())->click();
        DealingEvent(brisolt::EVT_ANALYTICS_STATE, &c.state, 4);
        EXPECT_EQ(enabled(), c.busy ? 0 : 6) << c.state;
        EXPECT_EQ(page->cursor().shape(), c.busy ? Qt::WaitCursor : Qt::ArrowCursor) << c.state;
    }

    // Busy now; a null, short or accounts-client delivery changes nothing.
    DealingEvent(brisolt::EVT_ANALYTICS_STATE, &busyState, 4);
    const int32_t idle = 0;
    const char shortPayload[3] = {};
    DealingEvent(brisolt::EVT_ANALYTICS_STATE, nullptr, 4);
    DealingEvent(brisolt::EVT_ANALYTICS_STATE, shortPayload, 3);
    DealingEvent(brisolt::EVT_ANALYTICS_STATE, &idle, 4, true);
    EXPECT_EQ(enabled(), 0);
    // A longer payload is read from its first four bytes.
    const int32_t longer[2] = {0, 3};
    // The first four bytes hold 0, which is idle, so the trailing 3 is ignored.
    DealingEvent(brisolt::EVT_ANALYTICS_STATE, longer, 8);
    EXPECT_EQ(enabled(), 6);
}

// The customisation the core holds, with the broker's links or with none.
class InfoLinksTest : public InfoTabsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        InfoTabsTest::SetUp();
        withInfoLinks = GetParam();
        // An empty array leaves the customisation links handler from writing anything.
        trelvoxLink = GetParam() ? "https://broker.example/open-mt4" : "";
        // Started only after the links are set up, so the customisation handlers answer with them.
        Start();
    }
};

TEST_P(InfoLinksTest, AnalyticsLinkButtonsOpenTheCustomisationLinksAndNothingWhenEmpty)
{
    // Built over the module's own host, whose customisation holds the links, or none.
    Gui::AnalyticsTabPage page(tabHost, nullptr);
    for (const char* name : {"worldMarketGroup", "economicCalendarGroup", "marketPulseGroup"})
        qobject_cast<QAbstractButton*>(page.findChild<Gui::AnalyticsGroup*>(QString::fromLatin1(name))->Button())->click();
    const std::vector<QString> expected = GetParam()
        ? std::vector<QString> {QStringLiteral("https://broker.example/world"), QStringLiteral("https://broker.example/calendar"),
                                QStringLiteral("https://broker.example/pulse")}
        : std::vector<QString> {};
    // With no links, nothing at all is opened: no empty URLs.
    EXPECT_EQ(opened, expected);
    // The link blocks send no requests to the dealing component, and no wait cursor is set.
    EXPECT_TRUE(AnalyticsRequests().empty());
    EXPECT_EQ(page.cursor().shape(), Qt::ArrowCursor);
}

TEST_P(InfoLinksTest, TerminalsGroupFitsTheWindowAndOpensTheCustomisationLink)
{
    // Answers 0 when the window was created.
    ASSERT_EQ(module.ReceiveMessage(0, MSG_CREATE_MAIN_WINDOW, 0, 0), 0);
    Gui::MainWindow* window = mainWindowOf(module);
    ASSERT_EQ(window->minimumWidth(), 1008);
    Gui::TerminalsTabPage page(tabHost, window);
    Gui::DuoGroupComponent* group = page.AccountGroup();
    ASSERT_NE(group, nullptr);
    // The background is the window's minimum width less the right text margin.
    QStringList backgrounds;
    // Only the direct children are checked, so exactly one of them may have the background size.
    for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->size() == QSize(978, 307))
            backgrounds << child->metaObject()->className();
    EXPECT_EQ(backgrounds.size(), 1);
    EXPECT_EQ(group->size(), QSize(981, 307));
    EXPECT_EQ(group->TextArea()->width(), 856);
    EXPECT_EQ(group->TitleLabel()->text(), QStringLiteral("MT4"));
    // The group's HTML is the host's two texts joined, in order.
    EXPECT_EQ(group->Html(), module.Host().Text("ma1309") + module.Host().Text("ma1310"));
    // Whatever the group's own link says, the button leads to the customisation's page, through
    // the desktop's URL handlers.
    const LinkOpener desktop = setLinkOpener(previousOpener);
    // Collects what the desktop's URL handlers receive while it lives.
    UrlSink sink;
    // This link is ignored: only the customisation's link may be opened.
    group->SetLink(QStringLiteral("https://elsewhere.example/"));
    group->Button()->click();
    setLinkOpener(desktop);
    EXPECT_EQ(sink.opened, GetParam() ? QStringList {QStringLiteral("https://broker.example/open-mt4")} : QStringList {});
}

// Each test runs twice, with the broker's links and without them.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutLinks, InfoLinksTest, ::testing::Bool());

} // namespace
