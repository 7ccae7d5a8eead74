// The main window's highlights over a full Home desktop with every element present: the groups
// each trader level registers, the model's properties, the deferred apply, first presses and the
// offers the message store receives (read back as raw bytes), game mode and logout.
#include "HomeDesktopFixture.h"

#include "brisolt/Brisolt.h"
#include "brisolt/hints/HighlightManager.h"
#include "brisolt/hints/HighlightModel.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/frames/NativeFrameWidget.h"
#include "brisolt/frames/TablesController.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/tabs/AnalyticsTabPage.h"
#include "brisolt/window/InfoTabs.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/CoreMessages.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"
#include "common_data/msgstore/MessageStoreMessages.h"
#include "stand_ins/frames/FrameResponder.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cstring>
#include <memory>

namespace {


// Every chart element the rows point at, as the chart component puts them on its corner.
constexpr std::initializer_list<const char*> kCornerElements = {
    "addIndicatorElement",    "showNewsLabelsElement",  "showNewsElement",   "showBloombergGraphElement",
    "showModernGraphElement", "showCandleGraphElement", "createHLineElement", "createLineElement"};

const char* const kProperties[] = {"SupportGroup", "TableGroup", "LSGroup", "NewsHeaderGroup", "NewsGroup",
                                   "NewsTabGroup", "LS1Group", "GraphGroup", "AnalyticsGroup", "GroupTableButtons",
                                   "SelectIndicatorButton", "DealButton", "ChangeButton"};

// A 7522 as the store receives it: kind, id, the two skip flags and the two padding bytes.
QByteArray offerBytes(int32_t kind, int32_t id)
{
    QByteArray bytes(12, '\0');
    std::memcpy(bytes.data(), &kind, 4);
    std::memcpy(bytes.data() + 4, &id, 4);
    return bytes;
}

// From a highlight file: {the group's "IsHighlight", its item's "pressed"} at a level index; empty
// texts for what is not there.
std::pair<QString, QString> ReadGroup(const QString& path, int levelIndex, const char* group, const char* item)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    std::pair<QString, QString> found;
    bool inLevel = false, inGroup = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("level"))
                inLevel = false;
            else if (xml.name() == QLatin1String("group"))
                inGroup = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("level")) {
            inLevel = attributes.value(QLatin1String("level")) == QString::number(levelIndex);
        } else if (xml.name() == QLatin1String("group") && inLevel) {
            inGroup = attributes.value(QLatin1String("name")) == QLatin1String(group);
            if (inGroup)
                found.first = attributes.value(QLatin1String("IsHighlight")).toString();
        } else if (xml.name() == QLatin1String("item") && inGroup
                   && attributes.value(QLatin1String("name")) == QLatin1String(item)) {
            found.second = attributes.value(QLatin1String("pressed")).toString();
        }
    }
    return found;
}

class HighlightsTest : public HomeDesktopFixture {
protected:
    HighlightsTest() : HomeDesktopFixture({.withDealing = true}) {}

    void SetUp() override
    {
        HomeDesktopFixture::SetUp();
        if (HasFatalFailure())
            return;
        manager = module.Host().GetHighlightManager().lock().get();
        ASSERT_NE(manager, nullptr);
    }

    // The message store takes the offers.
    int Store(int id, intptr_t first, intptr_t) override
    {
        if (id == MSG_MESSAGE_OFFER && first)
            offers.push_back(QByteArray(reinterpret_cast<const char*>(first), sizeof(MessageOffer)));
        return 0;
    }

    void Fire(int code, const void* payload, int size, intptr_t object)
    {
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = size;
        event.data = reinterpret_cast<intptr_t>(payload);
        event.module = object;
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }
    intptr_t Self() { return reinterpret_cast<intptr_t>(&module); }

    // "DealingEvent" 16002 as the dealing component fires it: to the accounts client and to the
    // module, whose highlight manager takes the account from it.
    void LogIn(const char* name, int32_t level)
    {
        static QByteArray record;
        record = QByteArray(312, '\0');
        const int32_t id = 21;
        std::memcpy(record.data() + 4, &id, 4);
        std::strncpy(record.data() + 8, name, 254);
        std::memcpy(record.data() + 300, &level, 4);
        Fire(16002, record.constData(), record.size(), module.AccountsListenerObject());
        Fire(16002, record.constData(), record.size(), Self());
        module.Host().OnAccountLoggedIn();
        QCoreApplication::processEvents();
    }

    // The level changed and the event loop ran: the manager applied it.
    void SetLevel(int level)
    {
        module.GetLevelsManager()->SetLevel(level);
        QCoreApplication::processEvents();
    }

    // The Home desktop, shown, with every corner element of the chart.
    void ShowDesktop(int level) { HomeDesktopFixture::ShowDesktop(level, kCornerElements, false); }

    int AnalyticsIndex() const { return window->GetTabWidget()->indexOf(window->GetInfoTabs()->AnalyticsPage()); }

    // The model the tables view publishes.
    MainGui::HighlightModel* Model() const
    {
        Gui::TablesController* view = window->GetMainTabPage()->GetTablesController();
        QQmlContext* context = view && view->rootObject() ? qmlContext(view->rootObject()) : nullptr;
        return context ? qobject_cast<MainGui::HighlightModel*>(
                             context->contextProperty(QStringLiteral("highlightModel")).value<QObject*>())
                       : nullptr;
    }
    // The model's properties that read true.
    QStringList Lit() const
    {
        QStringList lit;
        MainGui::HighlightModel* model = Model();
        for (const char* name : kProperties)
            if (model && model->property(name).toBool())
                lit << QLatin1String(name);
        return lit;
    }
    // The groups of the account at a trader level.
    QStringList Groups(const QString& account, int level) const
    {
        QStringList names;
        const auto& accounts = manager->GetProperties()->Accounts();
        auto it = accounts.find(account);
        if (it != accounts.end())
            for (const auto& entry : it->second[size_t(level - 1)])
                names << entry.first;
        return names;
    }
    fx_common::HighlightItem* Item(int level, const char* group, const char* item) const
    {
        const auto& accounts = manager->GetProperties()->Accounts();
        auto it = accounts.find(manager->GetProperties()->CurrentAccount());
        if (it == accounts.end())
            return nullptr;
        auto found = it->second[size_t(level - 1)].find(QLatin1String(group));
        return found == it->second[size_t(level - 1)].end() ? nullptr : found->second->FindItem(QLatin1String(item));
    }

    void CheckTabTargets();

    MainGui::HighlightManager* manager = nullptr;
    std::vector<QByteArray> offers;
};

TEST_F(HighlightsTest, EachLevelRegistersItsGroupsAndTheModelShowsThem)
{
    LogIn("demo", 1);
    ShowDesktop(1);
    ASSERT_NE(Model(), nullptr);
    struct Case {
        int level;
        QStringList groups; // of the account at this level, in name order
        QStringList lit;    // model properties that read true, in property order
    };
    const Case cases[] = {
        {1, {"SupportGroup", "TableGroup"}, {"SupportGroup", "TableGroup"}},
        // The support group belongs to level 1 only.
        {2, {"LSGroup", "NewsGroup", "NewsTabGroup", "TableGroup"}, {"TableGroup", "LSGroup", "NewsGroup", "NewsTabGroup"}},
        {3, {"AnalyticsGroup", "GraphGroup", "GroupTableButtons", "LS1Group"},
         {"LS1Group", "GraphGroup", "AnalyticsGroup", "GroupTableButtons"}},
        {4, {"SelectIndicatorButton"}, {"SelectIndicatorButton"}},
        {5, {}, {}},
    };
    for (const Case& c : cases) {
        SetLevel(c.level);
        EXPECT_EQ(manager->AppliedLevel(), c.level);
        EXPECT_EQ(manager->GetProperties()->LevelIndex(), c.level - 1);
        EXPECT_EQ(Groups("demo", c.level), c.groups) << c.level;
        EXPECT_EQ(Lit(), c.lit) << c.level;
        if (c.level == 4)
            CheckTabTargets(); // at level 5 the work sheets replace the chart and news frame
    }
    // Every row kept its own level: the level-2 table group and the level-1 one are two groups.
    EXPECT_EQ(Groups("demo", 1), QStringList({"SupportGroup", "TableGroup"}));
}

// The targets of the tab elements while the chart and news frame stands (levels 2 to 4).
void HighlightsTest::CheckTabTargets()
{
    // The Analytics tab is the main tab bar's tab, by its index.
    fx_common::HighlightItem* analytics = Item(3, "AnalyticsGroup", "analyticsTabButton");
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(analytics->Target(), window->GetTabWidget()->tabBar());
    EXPECT_EQ(analytics->Tag(), AnalyticsIndex());
    // The News tab is the bottom frame's tab bar, by its index.
    MainGui::NativeFrameWidget* frame = window->GetMainTabPage()->BottomFrameWidget();
    ASSERT_NE(frame, nullptr);
    fx_common::HighlightItem* news = Item(2, "NewsTabGroup", "newsTabButton");
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->Target(), frame->tabBar());
    EXPECT_EQ(news->Tag(), frame->indexOf(frame->NewsPage()));
    EXPECT_EQ(Item(2, "LSGroup", "buttonDirectLine")->Target(), Corner("createHLineElement"));
    EXPECT_EQ(Item(2, "LSGroup", "buttonDirectLine")->Tag(), -1);
}

TEST_F(HighlightsTest, LevelsOneAndTwoHaveNoAnalyticsRow)
{
    LogIn("demo", 1);
    ShowDesktop(1);
    for (int level : {1, 2}) {
        SetLevel(level);
        EXPECT_EQ(window->GetInfoTabs()->AnalyticsPage(), nullptr);
        for (int index = 1; index <= 5; ++index)
            EXPECT_FALSE(Groups("demo", index).contains("AnalyticsGroup")) << level;
        EXPECT_FALSE(Model()->AnalyticsGroup());
    }
}

TEST_F(HighlightsTest, ChangesBeforeTheLoopRunsApplyOnceTheLatestLevel)
{
    LogIn("demo", 1);
    ShowDesktop(1);
    QCoreApplication::processEvents();
    QSignalSpy applied(manager, &MainGui::HighlightManager::ItemPressed);
    QSignalSpy changed(Model(), &MainGui::HighlightModel::StateChanged);
    module.GetLevelsManager()->SetLevel(2);
    module.GetLevelsManager()->SetLevel(3);
    EXPECT_TRUE(manager->IsApplyPending());
    EXPECT_EQ(manager->PendingLevel(), 3);
    EXPECT_EQ(applied.count(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manager->AppliedLevel(), 3);
    EXPECT_EQ(manager->GetProperties()->LevelIndex(), 2);
    EXPECT_TRUE(Model()->GraphGroup());
}

TEST_F(HighlightsTest, AManagerGoneBeforeItsTimerAppliesNothing)
{
    LogIn("demo", 1);
    auto other = std::make_unique<MainGui::HighlightManager>(&module, &module.Host());
    other->SetLevel(2);
    EXPECT_TRUE(other->IsApplyPending());
    other.reset();
    QCoreApplication::processEvents();
    // The module's own manager still applies the level the levels manager gives.
    SetLevel(2);
    EXPECT_EQ(manager->AppliedLevel(), 2);
}

TEST_F(HighlightsTest, WithoutAnAccountNothingIsRegistered)
{
    ShowDesktop(2);
    SetLevel(2);
    EXPECT_EQ(manager->AppliedLevel(), 2);
    EXPECT_TRUE(manager->GetProperties()->CurrentAccount().isEmpty());
    EXPECT_TRUE(manager->GetProperties()->Accounts().empty());
    EXPECT_EQ(Lit(), QStringList());
}

TEST_F(HighlightsTest, FirstPressOffersItsMessageOnceAndClearsTheGroup)
{
    LogIn("demo", 2);
    ShowDesktop(2);
    SetLevel(2);
    ASSERT_TRUE(Model()->LSGroup());
    QSignalSpy changed(Model(), &MainGui::HighlightModel::StateChanged);
    QTest::mouseClick(Corner("createHLineElement"), Qt::LeftButton);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0], offerBytes(1, 151));
    EXPECT_EQ(bus.WithId(MSG_MESSAGE_OFFER).size(), 1u);
    EXPECT_EQ(bus.WithId(MSG_MESSAGE_OFFER).front()->target, kStore);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(Model()->LSGroup());
    EXPECT_TRUE(Item(2, "LSGroup", "buttonDirectLine")->IsPressed());
    // Pressed again: no second offer.
    QTest::mouseClick(Corner("createHLineElement"), Qt::LeftButton);
    EXPECT_EQ(offers.size(), 1u);
    EXPECT_FALSE(Model()->LSGroup());
    // Items without a message offer none.
    QTest::mouseClick(Corner("showNewsElement"), Qt::LeftButton);
    EXPECT_EQ(offers.size(), 1u);
    EXPECT_FALSE(Model()->NewsGroup());

    // Level 3: the candle chart and the random line offer theirs.
    SetLevel(3);
    QTest::mouseClick(Corner("showCandleGraphElement"), Qt::LeftButton);
    QTest::mouseClick(Corner("createLineElement"), Qt::LeftButton);
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[1], offerBytes(1, 153));
    EXPECT_EQ(offers[2], offerBytes(1, 152));
    EXPECT_FALSE(Model()->GraphGroup());
    EXPECT_FALSE(Model()->LS1Group());
    // The level-2 press stays: back at level 2 the group is still cleared.
    SetLevel(2);
    EXPECT_FALSE(Model()->LSGroup());
    EXPECT_TRUE(Model()->NewsTabGroup());
}

TEST_F(HighlightsTest, OnlyTheNewsTabPressesItsGroup)
{
    LogIn("demo", 2);
    ShowDesktop(2);
    SetLevel(2);
    MainGui::NativeFrameWidget* frame = window->GetMainTabPage()->BottomFrameWidget();
    const int newsIndex = frame->indexOf(frame->NewsPage());
    ASSERT_GE(newsIndex, 0);
    ASSERT_GE(frame->count(), 2);
    // Another tab of the same bar presses nothing.
    frame->setCurrentIndex(newsIndex == 0 ? 1 : 0);
    EXPECT_TRUE(Model()->NewsTabGroup());
    frame->setCurrentIndex(newsIndex);
    EXPECT_FALSE(Model()->NewsTabGroup());
    EXPECT_TRUE(offers.empty());
}

TEST_F(HighlightsTest, GameModeAndLogoutTurnEveryPropertyOff)
{
    LogIn("demo", 2);
    ShowDesktop(2);
    SetLevel(2);
    const QStringList lit = Lit();
    ASSERT_FALSE(lit.isEmpty());
    Fire(1001, nullptr, 0, Self());
    EXPECT_EQ(Lit(), QStringList());
    Fire(1002, nullptr, 0, Self());
    EXPECT_EQ(Lit(), lit);
    Fire(16003, nullptr, 0, Self());
    EXPECT_EQ(Lit(), QStringList());
}

TEST_F(HighlightsTest, AnalyticsItemFollowsTheTabsIndexAndGoesInertWithIt)
{
    LogIn("demo", 2);
    ShowDesktop(2);
    SetLevel(3);
    ASSERT_NE(window->GetInfoTabs()->AnalyticsPage(), nullptr);
    QTabBar* bar = window->GetTabWidget()->tabBar();
    fx_common::HighlightItem* item = Item(3, "AnalyticsGroup", "analyticsTabButton");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), AnalyticsIndex());
    // The tab moved (a tab came in before it): the item follows it.
    emit window->AnalyticsTabChanged(4);
    EXPECT_EQ(item->Tag(), AnalyticsIndex());
    // The tab went: the item keeps its tab bar but no tab presses it.
    emit window->AnalyticsTabChanged(-1);
    EXPECT_EQ(item->Target(), bar);
    EXPECT_EQ(item->Tag(), -1);
    // The tab bar's signal stands for a click; the tab widget no longer follows it, since showing
    // the web pages needs a real display.
    QObject::disconnect(bar, nullptr, window->GetTabWidget(), nullptr);
    for (int i = 0; i < bar->count(); ++i)
        emit bar->currentChanged(i);
    EXPECT_FALSE(item->IsPressed());
    EXPECT_TRUE(Model()->AnalyticsGroup());
    // Back in place, its own tab presses it.
    emit window->AnalyticsTabChanged(AnalyticsIndex());
    emit bar->currentChanged(0);
    EXPECT_FALSE(item->IsPressed());
    emit bar->currentChanged(AnalyticsIndex());
    EXPECT_TRUE(item->IsPressed());
    EXPECT_FALSE(Model()->AnalyticsGroup());
}

TEST_F(HighlightsTest, ShutdownWritesThePressesOfTheRun)
{
    LogIn("demo", 1);
    ShowDesktop(1);
    SetLevel(1);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("supportButton")), Qt::LeftButton);
    SetLevel(2);
    QTest::mouseClick(Corner("createHLineElement"), Qt::LeftButton);
    flushDeletes();
    module.ReceiveMessage(0, MSG_STOP, 0, 0);
    const QString path = tmp.filePath(QStringLiteral("accounts/demo/HighlightProperties.rdd"));
    EXPECT_EQ(ReadGroup(path, 0, "SupportGroup", "supportButton"), (std::pair<QString, QString>("false", "true")));
    EXPECT_EQ(ReadGroup(path, 1, "LSGroup", "buttonDirectLine"), (std::pair<QString, QString>("false", "true")));
    // Not pressed, still written while its control stood.
    EXPECT_EQ(ReadGroup(path, 1, "NewsGroup", "showNewsElement"), (std::pair<QString, QString>("true", "false")));
}

} // namespace
