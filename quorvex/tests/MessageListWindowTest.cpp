// The message list window offscreen, its QML loaded, against a fake message store on the bus: the
// store requests that selecting, marking and deleting send, the select-all box, the ignore box by
// kind and the row context menu. The page is a stand-in widget, so no web engine is loaded.
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/QmlControls/WebView/QmlWebView.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/msgstore/tests/FakeStoreBus.h"
#include "common_data/web/WebViewLoader.h"
#include "quorvex/policy/ShowMessagePolicy.h"
#include "quorvex/windows/MessageListWindow.h"
#include "common_data/tests/support/Contrast.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

using namespace fake;

namespace {

class StandInPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void SetHtml(const QString& html) { loads.push_back(html); }
    Q_INVOKABLE bool SetUrl(const QUrl&) { return true; }
    Q_INVOKABLE bool SetPageAttribute(const QString&, bool) { return true; }
    std::vector<QString> loads;
signals:
    void LinkClicked(const QUrl& url);
    void LinkHovered(const QString& url);
    void loadStarted();
    void loadFinished(bool ok);
};

class MessageListWindowTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        m_previousFactory = Common::QmlWebView::SetViewFactory([](QWidget* parent) { return new StandInPage(parent); });
        auto& texts = GuiTest::Module().translator->texts;
        texts.insert(QStringLiteral("ms0002"), QStringLiteral("Remove"));
        texts.insert(QStringLiteral("ms0004"), QStringLiteral("Do not send this kind of messages"));
        texts.insert(QStringLiteral("ms0005"), QStringLiteral("Do not receive \"Do you know that\" messages"));
        texts.insert(QStringLiteral("ms0006"), QStringLiteral("Do not receive advertizing messages"));
        texts.insert(QStringLiteral("ms0007"), QStringLiteral("Mark as unread"));
        texts.insert(QStringLiteral("ms0008"), QStringLiteral("Open"));
        Bus::Current() = &bus;
        storeModule.Attach(&Bus::Callback, CORE, 0x55);
        storeModule.SetIdentity(IDENTITY);
        // Rows run newest first: 3 (kind 0), 2 (kind 1), 1 (kind 2).
        bus.messages = {{1, {"Advert", "", "<p>one</p>", 0, 100, 2, 2}},
                        {2, {"Notice", "", "<p>two</p>", 0, 200, 0, 1}},
                        {3, {"Tip", "", "<p>three</p>", 0, 300, 1, 0}}};
        storage = std::make_unique<Msg::MessageStorageClient>(&storeModule);
        window = std::make_unique<MsgGui::MessageListWindow>(nullptr, storage.get(), &policy);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(window->rootObject(), nullptr);
        bus.sent.clear();
    }
    void TearDown() override
    {
        window.reset();
        storage.reset();
        Bus::Current() = nullptr;
        Common::QmlWebView::SetViewFactory(m_previousFactory);
        GuiFixture::TearDown();
    }

    QObject* find(const char* name) const
    {
        return window->rootObject()->findChild<QObject*>(QString::fromLatin1(name));
    }
    bool isChecked(int id) const
    {
        Msg::MessageListViewModel* model = window->ListModel();
        for (int row = 0; row < model->GetRowCount(); ++row)
            if (model->GetItem(row)->GetID() == id)
                return model->GetItem(row)->IsChecked();
        ADD_FAILURE() << "no message " << id;
        return false;
    }
    bool boxChecked() const { return find("selectAllCheckBox")->property("isChecked").toBool(); }
    std::vector<int> rowIds() const
    {
        std::vector<int> ids;
        for (int row = 0; row < window->ListModel()->GetRowCount(); ++row)
            ids.push_back(window->ListModel()->GetItem(row)->GetID());
        return ids;
    }
    // Delivers the store's notice of a newly stored message.
    void storeNewMessage(int id)
    {
        bus.messages[id] = {"New", "", "<p>new</p>", 0, 400, 2, 0};
        MsgStoreMessage record;
        record.id = id;
        MessageStateNotice notice {MESSAGE_NOTICE_STORED, intptr_t(&record), 1, 1};
        const FXEvent event = eventFor(storeModule, EVT_MESSAGE_STORED, &notice, sizeof notice);
        storage->OnMessageEvent(&event);
    }

    Bus bus;
    fake::Module storeModule;
    MessageStorageModule::ShowMessagePolicyManger policy {[] { return QStringLiteral("demo"); }};
    std::unique_ptr<Msg::MessageStorageClient> storage;
    std::unique_ptr<MsgGui::MessageListWindow> window;

private:
    Common::QmlWebView::ViewFactory m_previousFactory;
};

TEST_F(MessageListWindowTest, MakingARowCurrentSelectsItAndMarksItRead)
{
    QObject* list = find("messageList");
    ASSERT_NE(list, nullptr);
    list->setProperty("currentIndex", 1);
    EXPECT_EQ(window->ListModel()->GetSelectedIndex(), 1);
    auto changes = bus.SentWith(MSG_STORE_CHANGE_STATE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].ids, std::vector<int32_t> {2});
    EXPECT_EQ(changes[0].second, 1);

    // The page shows the selected message's body.
    auto* body = window->rootObject()->findChild<Common::QmlWebView*>(QStringLiteral("rightPanelBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->html(), QStringLiteral("<p>two</p>"));
    auto* page = qobject_cast<StandInPage*>(body->View());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->loads.back(), QStringLiteral("<p>two</p>"));
    EXPECT_EQ(page->parentWidget(), window.get());

    // The Down key moves on by one, and not past the last row.
    bus.sent.clear();
    window->activateWindow();
    QTRY_VERIFY(list->property("activeFocus").toBool());
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(window->ListModel()->GetSelectedIndex(), 2);
    changes = bus.SentWith(MSG_STORE_CHANGE_STATE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].ids, std::vector<int32_t> {1});
}

TEST_F(MessageListWindowTest, SelectAllBoxFollowsTheRowMarks)
{
    window->SetCheckedMessage(3, true);
    window->SetCheckedMessage(2, true);
    EXPECT_FALSE(boxChecked());
    // The last unchecked row checks the box, and only the box.
    QSignalSpy dataChanged(window->ListModel(), &QAbstractItemModel::dataChanged);
    window->SetCheckedMessage(1, true);
    EXPECT_TRUE(boxChecked());
    EXPECT_EQ(dataChanged.count(), 1);
    EXPECT_TRUE(isChecked(1) && isChecked(2) && isChecked(3));
    // Unchecking one row unchecks the box and leaves the others.
    window->SetCheckedMessage(2, false);
    EXPECT_FALSE(boxChecked());
    EXPECT_TRUE(isChecked(1));
    EXPECT_FALSE(isChecked(2));
    EXPECT_TRUE(isChecked(3));
}

TEST_F(MessageListWindowTest, CheckingTheBoxByHandChecksAllAndANewMessageUnchecksOnlyIt)
{
    // As a click does: the box toggles itself and tells the window.
    find("selectAllCheckBox")->setProperty("checked", true);
    EXPECT_TRUE(isChecked(1) && isChecked(2) && isChecked(3));
    storeNewMessage(4);
    EXPECT_EQ(rowIds(), (std::vector<int> {4, 3, 2, 1}));
    EXPECT_FALSE(boxChecked());
    EXPECT_FALSE(isChecked(4));
    EXPECT_TRUE(isChecked(1) && isChecked(2) && isChecked(3));
}

TEST_F(MessageListWindowTest, DeletingCheckedRowsRemovesThemFromStoreAndList)
{
    window->DeleteCheckedMessages();
    EXPECT_TRUE(bus.SentWith(MSG_STORE_DELETE).empty());
    EXPECT_EQ(rowIds(), (std::vector<int> {3, 2, 1}));

    window->SetCheckedMessage(3, true);
    window->SetCheckedMessage(1, true);
    window->DeleteCheckedMessages();
    const auto deletes = bus.SentWith(MSG_STORE_DELETE);
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].ids, std::vector<int32_t> {1});
    EXPECT_EQ(deletes[1].ids, std::vector<int32_t> {3});
    EXPECT_EQ(rowIds(), std::vector<int> {2});
}

TEST_F(MessageListWindowTest, IgnoreBoxByTheSelectedMessagesKind)
{
    struct Case {
        int row;
        bool enabled;
        const char* label;
    };
    const Case cases[] = {
        {1, false, "ms0004"}, // kind 1
        {0, true, "ms0005"},  // kind 0
        {2, true, "ms0006"},  // kind 2
    };
    QObject* box = find("ignoreMessagesCheckBox");
    QObject* text = find("ignoreMessagesText");
    ASSERT_TRUE(box && text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        window->ListModel()->SetSelectedIndex(c.row);
        const QString label = GuiTest::Module().translator->texts.value(QString::fromLatin1(c.label));
        EXPECT_EQ(window->property("ignoreMessagesEnabled").toBool(), c.enabled);
        EXPECT_EQ(window->property("ignoreMessagesLabel").toString(), label);
        EXPECT_EQ(box->property("enabled").toBool(), c.enabled);
        EXPECT_EQ(text->property("text").toString(), label);
    }
    // Kind 2 ignored through the box, and the box follows.
    window->setIgnoreMessages(true);
    EXPECT_TRUE(policy.IsIgnored(2));
    EXPECT_TRUE(box->property("checked").toBool());
    window->ListModel()->SetSelectedIndex(0);
    EXPECT_FALSE(policy.IsIgnored(0));
    EXPECT_FALSE(box->property("checked").toBool());
}

TEST_F(MessageListWindowTest, ContextMenuEntriesAndTheirActions)
{
    Model::ComboBoxModel* menu = window->MenuModel();
    // No selection: the three entries are there, all disabled, and do nothing.
    window->ListModel()->SetSelectedIndex(-1);
    window->UpdateMessageMenuModel();
    ASSERT_EQ(menu->count(), 3);
    const QStringList texts {QStringLiteral("Open"), QStringLiteral("Mark as unread"), QStringLiteral("Remove")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->GetText(i), texts[i]);
        EXPECT_FALSE(menu->IsEnabled(i));
    }
    window->OnMessageMenuItemClicked(2);
    EXPECT_TRUE(bus.SentWith(MSG_STORE_DELETE).empty());

    window->ListModel()->SetSelectedIndex(1);
    window->UpdateMessageMenuModel();
    ASSERT_EQ(menu->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(menu->IsEnabled(i));
    bus.messages[2].state = 1; // read, so marking it unread sends
    storage->LoadMessages();
    window->ListModel()->GetItem(1)->SetRead(true);
    bus.sent.clear();
    window->OnMessageMenuItemClicked(1);
    const auto changes = bus.SentWith(MSG_STORE_CHANGE_STATE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].ids, std::vector<int32_t> {2});
    EXPECT_EQ(changes[0].second, 0);
    window->OnMessageMenuItemClicked(2);
    const auto deletes = bus.SentWith(MSG_STORE_DELETE);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].ids, std::vector<int32_t> {2});
    EXPECT_EQ(rowIds(), (std::vector<int> {3, 1}));
    // A stale index does nothing.
    window->OnMessageMenuItemClicked(7);
}

TEST_F(MessageListWindowTest, LabelsAndLinks)
{
    EXPECT_EQ(window->getRemoveBtnLabel(), QString::fromUtf8("Удалить"));
    EXPECT_EQ(window->getCloseBtnLabel(), QString::fromUtf8("Закрыть"));
    EXPECT_EQ(window->getMessagesCountLabel(), QStringLiteral("3"));
    QSignalSpy links(window.get(), &MsgGui::MessageListWindow::clickedLink);
    auto* body = window->rootObject()->findChild<Common::QmlWebView*>(QStringLiteral("rightPanelBody"));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->View(), nullptr);
    emit qobject_cast<StandInPage*>(body->View())->LinkClicked(QUrl(QStringLiteral("https://h/x")));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://h/x")));
    QSignalSpy reject(window.get(), &Gui::BaseQmlForm::Reject);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(reject.count(), 1);
}

// A keyboard user: Tab walks "Select all", "Remove", the list (its current row), the current row's
// box, the box under the page and "Close" in reading order and comes round again the same way;
// Space ticks the box it is on and leaves the keyboard there; the page reads its text; Escape
// closes the window, also once the page has the keyboard.
TEST_F(MessageListWindowTest, TabWalksTheControlsSpaceTicksAndEscapeClosesFromThePage)
{
    // The current row is of kind 0, whose messages the box under the page can stop.
    window->ListModel()->SetSelectedIndex(0);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QQuickItem* selectAll = qobject_cast<QQuickItem*>(find("selectAllCheckBox"));
    ASSERT_NE(selectAll, nullptr);
    selectAll->forceActiveFocus(Qt::TabFocusReason);
    std::vector<QString> order {selectAll->objectName()};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QQuickItem* focused = window->quickWindow()->activeFocusItem();
        order.push_back(focused ? focused->objectName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(order, (std::vector<QString> {QStringLiteral("selectAllCheckBox"), QStringLiteral("removeCheckedButton"),
                                            QStringLiteral("messageRow0"), QStringLiteral("rowCheckBox"),
                                            QStringLiteral("ignoreMessagesCheckBox"), QStringLiteral("closeButton"),
                                            QStringLiteral("selectAllCheckBox")}));

    // Back to the current row's box: Space ticks its message and the box keeps the keyboard.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window.get(), Qt::Key_Tab);
    QQuickItem* rowBox = window->quickWindow()->activeFocusItem();
    ASSERT_NE(rowBox, nullptr);
    ASSERT_EQ(rowBox->objectName(), QStringLiteral("rowCheckBox"));
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(isChecked(3));
    EXPECT_EQ(window->quickWindow()->activeFocusItem(), rowBox);

    // A screen reader reads the page's text with it.
    auto* body = window->rootObject()->findChild<Common::QmlWebView*>(QStringLiteral("rightPanelBody"));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->View(), nullptr);
    EXPECT_EQ(body->View()->accessibleDescription(), QStringLiteral("three"));

    // The page takes the keyboard (a click into it); Escape there still closes the window.
    body->View()->setFocusPolicy(Qt::StrongFocus);
    body->View()->setFocus();
    QTRY_VERIFY(body->View()->hasFocus());
    QSignalSpy reject(window.get(), &Gui::BaseQmlForm::Reject);
    QTest::keyClick(body->View(), Qt::Key_Escape);
    EXPECT_EQ(reject.count(), 1);
}

// One click on the box of an unread row checks it, though making the row current marks the
// message read and the store's notice of that refreshes the row; "Remove" then deletes both rows
// the user ticked.
TEST_F(MessageListWindowTest, OneClickOnTheBoxOfAnUnreadRowChecksIt)
{
    // As the store does: every change of state is announced back to the client at once.
    size_t announced = 0;
    QObject scope; // the connection ends with the test's own variables
    QObject::connect(storage.get(), &Msg::MessageStorageClient::unreadMessagesCountChanged, &scope, [this, &announced] {
        const auto changes = bus.SentWith(MSG_STORE_CHANGE_STATE);
        if (changes.size() <= announced)
            return;
        announced = changes.size();
        std::vector<int32_t> ids = changes.back().ids;
        for (int32_t id : ids)
            bus.messages[id].state = int32_t(changes.back().second);
        MessageStateNotice notice {MESSAGE_NOTICE_STATE_CHANGED, intptr_t(ids.data()), int32_t(ids.size()), 1};
        const FXEvent event = eventFor(storeModule, EVT_MESSAGE_STATE_CHANGED, &notice, sizeof notice);
        storage->OnMessageEvent(&event);
    });
    // Rows are items of the list's content, not children of the form's objects.
    std::function<QQuickItem*(QQuickItem*, const QString&)> itemNamed = [&](QQuickItem* item, const QString& name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = itemNamed(child, name))
                return found;
        return static_cast<QQuickItem*>(nullptr);
    };
    auto clickBoxOf = [&](int row) {
        QQuickItem* item = itemNamed(window->rootObject(), QStringLiteral("messageRow%1").arg(row));
        ASSERT_NE(item, nullptr) << "row " << row;
        QQuickItem* box = itemNamed(item, QStringLiteral("rowCheckBox"));
        ASSERT_NE(box, nullptr);
        const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        EXPECT_TRUE(box->property("checked").toBool()) << "row " << row;
    };
    // Rows run newest first: row 1 is message 2, row 2 message 1, both unread.
    clickBoxOf(1);
    EXPECT_TRUE(isChecked(2));
    EXPECT_EQ(window->ListModel()->GetSelectedIndex(), 1);
    ASSERT_FALSE(bus.SentWith(MSG_STORE_CHANGE_STATE).empty());
    EXPECT_EQ(bus.SentWith(MSG_STORE_CHANGE_STATE).back().ids, std::vector<int32_t> {2});
    clickBoxOf(2);
    EXPECT_TRUE(isChecked(1));
    EXPECT_TRUE(isChecked(2));
    EXPECT_FALSE(isChecked(3));

    window->DeleteCheckedMessages();
    const auto deletes = bus.SentWith(MSG_STORE_DELETE);
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].ids, std::vector<int32_t> {1});
    EXPECT_EQ(deletes[1].ids, std::vector<int32_t> {2});
    EXPECT_EQ(rowIds(), std::vector<int> {3});
}

// The heading counts the messages the list holds, read or not, and follows the list.
TEST_F(MessageListWindowTest, HeadingCountsTheMessagesOfTheList)
{
    QObject* heading = find("header")->findChild<QObject*>(QStringLiteral("headerText"));
    ASSERT_NE(heading, nullptr);
    auto count = [&] {
        const QString text = heading->property("text").toString();
        return text.mid(text.lastIndexOf(QLatin1Char('('))); };
    EXPECT_EQ(count(), QStringLiteral("(3)"));
    // Every message read: the list still holds three.
    for (auto& [id, message] : bus.messages)
        message.state = 1;
    std::vector<int32_t> ids {1, 2, 3};
    MessageStateNotice notice {MESSAGE_NOTICE_STATE_CHANGED, intptr_t(ids.data()), 3, 1};
    const FXEvent event = eventFor(storeModule, EVT_MESSAGE_STATE_CHANGED, &notice, sizeof notice);
    storage->OnMessageEvent(&event);
    EXPECT_EQ(count(), QStringLiteral("(3)"));
    storeNewMessage(4);
    EXPECT_EQ(count(), QStringLiteral("(4)"));
    window->SetCheckedMessage(4, true);
    window->SetCheckedMessage(1, true);
    window->DeleteCheckedMessages();
    EXPECT_EQ(count(), QStringLiteral("(2)"));
}

// A message's date reads at 4.5:1 or more on a white row and on the orange current row.
TEST_F(MessageListWindowTest, DatesReadOnEveryRow)
{
    QObject* list = find("messageList");
    ASSERT_NE(list, nullptr);
    // The rows are items of the list, not its QObject children.
    std::function<QQuickItem*(QQuickItem*, const QString&)> item = [&item](QQuickItem* root, const QString& name) -> QQuickItem* {
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = item(child, name))
                return found;
        return nullptr;
    };
    for (int current : {-1, 0}) {
        list->setProperty("currentIndex", current);
        QTest::qWait(50);
        QQuickItem* row = item(window->rootObject(), QStringLiteral("messageRow0"));
        ASSERT_NE(row, nullptr);
        QQuickItem* date = item(row, QStringLiteral("timeText"));
        ASSERT_NE(date, nullptr);
        date->setVisible(false);
        QTest::qWait(50);
        const QImage scene = window->grabFramebuffer();
        date->setVisible(true);
        const QRect area = date->mapRectToScene(QRectF(0, 0, date->width(), date->height())).toAlignedRect();
        EXPECT_GE(testsupport::lowestContrast(date->property("color").value<QColor>(), scene, area), 4.5) << "current " << current;
    }
}

} // namespace

#include "MessageListWindowTest.moc"
