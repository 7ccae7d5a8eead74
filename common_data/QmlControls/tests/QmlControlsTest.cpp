// The QML combo boxes, the rich text item and the shared QML controls and forms, driven through
// the mouse and the keyboard as a user would.
#include "common_data/GuiControls/ComboBox/ComboBox.h"
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/QmlControls/ComboBox/ComboBoxMenu.h"
#include "common_data/QmlControls/ComboBox/QmlComboBox.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/TextEdit/QmlTextEdit.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/fonts/FontModel.h"

#include <QAction>
#include <QDesktopServices>
#include <QListWidget>
#include <QMenu>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

namespace {

// What a form's model object is asked.
class FormModelRecorder : public QObject {
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void ContinueWork() { calls << QStringLiteral("ContinueWork"); }
    void Close() { calls << QStringLiteral("Close"); }
    void Apply() { calls << QStringLiteral("Apply"); }
    void CloseForm() { calls << QStringLiteral("CloseForm"); }
};

class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

const QByteArray kImports = "import QtQuick\nimport FxComponent 1.0\nimport \"qrc:/FxCommon\"\n";

class QmlControls : public GuiTest::GuiFixture {
protected:
    std::unique_ptr<QQuickView> Show(const QByteArray& qml, const QVariantMap& context = {}, const QUrl& url = QUrl())
    {
        auto view = std::make_unique<QQuickView>();
        QQmlContext* root = view->rootContext();
        // Every scene gets the font model, the translate model and a QmlCursor handed the view as
        // its parent. These are set on the root context before anything is created, because
        // bindings read context properties when the component is instantiated.
        root->setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(&GuiTest::Module()).get());
        root->setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(&GuiTest::Module()).get());
        root->setContextProperty(QStringLiteral("QmlCursor"), new QmlCursor(view.get()));
        // Extra properties from the caller are set after the three shared ones, so a caller's
        // entry with the same name replaces the shared one.
        for (auto it = context.begin(); it != context.end(); ++it)
            root->setContextProperty(it.key(), it.value());
        // An empty URL selects the inline path, which compiles `qml`. With a URL, `qml` is
        // ignored, which is why the form dialog test passes an empty array.
        if (url.isEmpty()) {
            auto* component = new QQmlComponent(view->engine(), view.get());
            // The inline document is given a qrc URL so that error messages name it and any
            // relative URL inside it has a base to resolve against.
            component->setData(qml, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
            // The component is created in the root context, so the extra properties are visible to
            // it. If creation fails, the view has no root object and Find returns null, which the
            // callers' ASSERTs then catch.
            view->setContent(QUrl(), component, component->create(root));
        } else {
            view->setSource(url);
        }
        view->show();
        // EXPECT rather than ASSERT, so the view is still returned when exposure times out and the
        // caller's own checks report what is missing.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // Looks up a descendant of the scene's root object by objectName, searching recursively. The
    // root itself is never matched, and null comes back when the scene failed to build.
    template <typename T = QQuickItem>
    static T* Find(QQuickView& view, const char* name)
    {
        return view.rootObject() ? view.rootObject()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // Returns the item's midpoint in scene coordinates, which for a QQuickView are the window
    // coordinates the QTest mouse helpers take. For example, an item at (10, 10) sized 150×26
    // gives (85, 23).
    static QPoint Centre(QQuickItem* item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // A scene of `body` with the model "languages" (entries "Language 0" ...) in a Quick widget at
    // (40, 30) of a window, as the settings window holds its language box; the root, or null.
    QQuickItem* ShowInWindow(QWidget& window, Model::FXComboBoxModel& languages, int entries, const QByteArray& body)
    {
        // Fills the model with ids 0 to entries−1 in order, so a menu action's index equals its id
        // in the tests below.
        for (int id = 0; id < entries; ++id)
            languages.AddItem(id, QStringLiteral("Language %1").arg(id), QString());
        // Fixed geometry lets the tests compute expected positions. The Quick widget's top-left
        // corner sits at (40, 30) in the window, and the window sits at (100, 80).
        window.setGeometry(100, 80, 420, 320);
        auto* widget = new QQuickWidget(&window);
        widget->setGeometry(40, 30, 300, 200);
        widget->rootContext()->setContextProperty(QStringLiteral("languages"), &languages);
        // Leaves the widget without a root object of its own. The body created below is attached
        // to the window's content item instead.
        widget->setContent(QUrl(), nullptr, nullptr);
        // A stack component is enough, because the object it creates is not parented to it and
        // outlives it. Callers delete the returned root themselves.
        QQmlComponent component(widget->engine());
        // The body is wrapped in a 300×200 Item, the widget's own size, so x and y inside the body
        // are widget coordinates.
        component.setData(kImports + "Item { width: 300; height: 200\n" + body + "}\n", QUrl(QStringLiteral("qrc:/test/Combo.qml")));
        auto* root = qobject_cast<QQuickItem*>(component.create(widget->rootContext()));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        // On a QML error the error text has already been reported, and null lets the caller's
        // ASSERT stop the test.
        if (!root)
            return nullptr;
        // Without a parent item the root has no window, so it would neither be drawn nor receive
        // mouse or key events.
        root->setParentItem(widget->quickWindow()->contentItem());
        window.show();
        // Key events go to the active window, so the keyboard tests depend on activation
        // succeeding here.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return root;
    }
};

// Binding indexSelected in QML reports the id once, while the box is being created, before any
// user action.
TEST_F(QmlControls, QmlComboBoxReportsTheBoundIdAtLoadAndEveryChoice)
{
    Model::FXComboBoxModel languages;
    QWidget window;
    QQuickItem* root = ShowInWindow(window, languages, 4,
                                    "  property var calls: []\n"
                                    "  QmlComboBox { objectName: 'combo'; x: 10; y: 20; width: 120; height: 24\n"
                                    "    model: languages; indexSelected: 2\n"
                                    "    onIndexSelectedChanged: function(id) { parent.calls.push(id) } }\n");
    ASSERT_TRUE(root);
    auto* widget = window.findChild<QQuickWidget*>();

    auto* combo = root->findChild<Gui::QmlBaseComboBox*>(QStringLiteral("combo"));
    ASSERT_TRUE(combo);
    // Reads the QML array afresh on each call, since property() returns a copy taken at that
    // moment.
    auto calls = [&] { return root->property("calls").toList(); };
    // Exactly one report from creation: the initial id 2, with no extra report for the model being
    // set.
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls().at(0).toInt(), 2);
    EXPECT_EQ(combo->property("indexSelected").toInt(), 2);
    // The title is taken from the text of the selected entry, here "Language 2".
    EXPECT_EQ(combo->property("title").toString(), QStringLiteral("Language 2"));
    EXPECT_EQ(combo->property("model").value<QObject*>(), &languages);

    // A click opens the menu under the item, on the screen.
    QSignalSpy opened(combo, &Gui::QmlBaseComboBox::menuActivated);
    // The combo sits at (10, 20) in the body and is 120×24, so its centre is (70, 32) in widget
    // coordinates. mapTo adds the widget's (40, 30) offset, giving (110, 62) in the window, where
    // childAt finds the receiving child. The click then goes there at the local point (70, 32).
    const QPoint centre = widget->mapTo(&window, QPoint(10 + 60, 20 + 12));
    QTest::mouseClick(window.childAt(centre), Qt::LeftButton, Qt::NoModifier, QPoint(70, 32));
    ASSERT_EQ(opened.size(), 1);
    QMenu* menu = combo->ComboBoxWidget()->Menu();
    EXPECT_TRUE(menu->isVisible());
    // The menu opens at the combo's lower-left corner: widget (40, 30) plus combo (10, 20) plus
    // the height 24 gives (50, 74) in the window, then mapped to the screen.
    EXPECT_EQ(menu->pos(), window.mapToGlobal(QPoint(40 + 10, 30 + 20 + 24)));

    // Choosing the current entry again reports it again.
    menu->actions().at(2)->trigger();
    ASSERT_EQ(calls().size(), 2);
    EXPECT_EQ(calls().at(1).toInt(), 2);
    menu->actions().at(3)->trigger();
    ASSERT_EQ(calls().size(), 3);
    EXPECT_EQ(calls().at(2).toInt(), 3);
    EXPECT_EQ(combo->property("indexSelected").toInt(), 3);

    // A fixed title stays; a model of another kind leaves the menu as it was.
    combo->setProperty("title", QStringLiteral("Language"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(combo->property("title").toString(), QStringLiteral("Language"));
    // A model that is not a combo model is not taken up, so the menu keeps its four actions.
    QObject other;
    combo->setProperty("model", QVariant::fromValue(&other));
    EXPECT_EQ(menu->actions().size(), 4);
    // The root has no QObject parent, so the test deletes it itself, hiding the menu first.
    menu->hide();
    delete root;
}

// From the keyboard: Tab reaches the box, Space, Return or Down open its list, the list's arrows
// and Return choose.
TEST_F(QmlControls, QmlComboBoxOpensAndChoosesFromTheKeyboard)
{
    Model::FXComboBoxModel languages;
    QWidget window;
    QQuickItem* root = ShowInWindow(window, languages, 3,
                                    "  QmlIconComboBox { objectName: 'combo'; width: 120; height: 24; model: languages; indexSelected: 0 }\n");
    ASSERT_TRUE(root);
    auto* widget = window.findChild<QQuickWidget*>();
    auto* combo = root->findChild<Gui::QmlBaseComboBox*>(QStringLiteral("combo"));
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->activeFocusOnTab());
    QMenu* menu = combo->ComboBoxWidget()->Menu();

    // The same path is exercised for each opening key. The index carries over from one round to
    // the next, so the three rounds start at 0, 1 and 2.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down}) {
        // Focusing the Quick widget first lets Qt route key events into its scene, where the combo
        // then takes active focus.
        widget->setFocus();
        combo->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->hasActiveFocus());
        const int before = combo->property("indexSelected").toInt();
        // The key is sent to the widget, which forwards it to the focused item in the scene.
        QTest::keyClick(widget, key);
        ASSERT_TRUE(menu->isVisible()) << key;
        // The list opens on the current entry; Down and Return take the next one.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(menu->isVisible()) << key;
        // Down then Return moves one entry past the one the list opened on. The third round starts
        // on 2 and ends on 0, so Down wraps from the last entry to the first.
        EXPECT_EQ(combo->property("indexSelected").toInt(), (before + 1) % 3) << key;
    }
    delete root;
}

// When its list closes, chosen from or left with Escape, the box has the keys again: Tab goes
// on from it and Space opens the list once more.
TEST_F(QmlControls, QmlComboBoxHasTheKeysBackWhenItsListCloses)
{
    Model::FXComboBoxModel languages;
    QWidget window;
    QQuickItem* root = ShowInWindow(window, languages, 3,
                                    "  QmlIconComboBox { objectName: 'combo'; width: 120; height: 24; model: languages; indexSelected: 0 }\n"
                                    "  Rectangle { objectName: 'next'; y: 40; width: 20; height: 20; activeFocusOnTab: true }\n");
    ASSERT_TRUE(root);
    auto* widget = window.findChild<QQuickWidget*>();
    auto* combo = root->findChild<Gui::QmlBaseComboBox*>(QStringLiteral("combo"));
    auto* next = root->findChild<QQuickItem*>(QStringLiteral("next"));
    ASSERT_TRUE(combo && next);
    QMenu* menu = combo->ComboBoxWidget()->Menu();
    // Two rounds: one closes the list by choosing with Return, the other closes it with Escape. In
    // both the box must end up with focus back.
    for (const Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape}) {
        widget->setFocus();
        combo->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, Qt::Key_Space);
        ASSERT_TRUE(menu->isVisible()) << closing;
        // The closing key goes to the menu itself, since the open menu, not the widget, holds the
        // keyboard.
        QTest::keyClick(menu, closing);
        ASSERT_FALSE(menu->isVisible()) << closing;
        // Polled rather than checked once, so focus may come back after queued events have run.
        QTRY_VERIFY(combo->hasActiveFocus());
        EXPECT_TRUE(widget->hasFocus()) << closing;
        // A second Space proves the box is still wired to the keys, not merely marked as focused.
        QTest::keyClick(widget, Qt::Key_Space);
        EXPECT_TRUE(menu->isVisible()) << closing;
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(combo->hasActiveFocus());
        // Tab from the box moves to the Rectangle below it, the next item with activeFocusOnTab
        // set.
        QTest::keyClick(widget, Qt::Key_Tab);
        EXPECT_TRUE(next->hasActiveFocus()) << closing;
    }
    delete root;
}

TEST_F(QmlControls, RichTextItemReadsSetsAndGrows)
{
    // The item is used without any window: text, format, palette and height are all driven through
    // its C++ setters.
    Common::QmlTextEdit item;
    item.setWidth(200);
    QSignalSpy texts(&item, &Common::QmlTextEdit::textChanged);
    QSignalSpy formats(&item, &Common::QmlTextEdit::textFormatChanged);
    // Setting the same text twice emits textChanged twice, so setText does not skip equal values.
    item.setText(QStringLiteral("Plain words"));
    item.setText(QStringLiteral("Plain words"));
    EXPECT_EQ(texts.size(), 2);
    // Changing the format emits no textFormatChanged here. The text is read back as an HTML
    // document that still contains the words, and switching back to plain text returns exactly the
    // original words.
    item.setTextFormat(Common::QmlTextEdit::RichText);
    EXPECT_EQ(formats.size(), 0);
    EXPECT_TRUE(item.text().contains(QLatin1String("<html"))) << item.text().toStdString();
    EXPECT_TRUE(item.text().contains(QLatin1String("Plain words")));
    item.setTextFormat(Common::QmlTextEdit::PlainText);
    EXPECT_EQ(item.text(), QStringLiteral("Plain words"));

    // Defaults: black text on white in the standard label font.
    const QPalette palette = item.Edit()->palette();
    EXPECT_EQ(palette.color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(palette.color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(item.Edit()->font(), fontForId(Model::FontModel::FontStandartLabel));
    // Unlike setText, setTextBackground skips an unchanged color: two equal calls give one signal.
    QSignalSpy background(&item, &Common::QmlTextEdit::textBackgroundChanged);
    item.setTextBackground(QColor(Qt::yellow));
    item.setTextBackground(QColor(Qt::yellow));
    EXPECT_EQ(background.size(), 1);
    EXPECT_EQ(item.Edit()->palette().color(QPalette::Base), QColor(Qt::yellow));

    // With auto-adjust on, the height follows the wrapped content while the width stays fixed at
    // 200. The long text, repeated four times, must therefore be taller than "short".
    item.setHeightAutoAdjust(true);
    item.setText(QStringLiteral("short"));
    const qreal shortHeight = item.height();
    item.setText(QStringLiteral("a longer text that wraps over several lines of the item ").repeated(4));
    EXPECT_GT(item.height(), shortHeight);
    EXPECT_EQ(item.width(), 200.0);
}

// The text without markup, and each link with its words and its place: the place is where the
// pointer finds the link's address, and follows the text when it wraps again.
TEST_F(QmlControls, RichTextTellsItsPlainTextAndWhereItsLinksLie)
{
    Common::QmlTextEdit item;
    item.setWidth(300);
    item.setTextFormat(Common::QmlTextEdit::RichText);
    item.setHeightAutoAdjust(true);
    // The spy is attached before setText, so any links update caused by the new text is counted.
    QSignalSpy linksChanged(&item, &Common::QmlTextEdit::linksChanged);
    // Three anchors, one of them with bold markup inside its words, separated by line breaks.
    item.setText(QStringLiteral("Broker Ltd.<br>Call <a href=\"tel:100\">100</a> or write to "
                                "<a href=\"mailto:desk@example.com\">desk@<b>example</b>.com</a><br>"
                                "<a href=\"https://example.com/feedback\">Feedback</a>"));
    EXPECT_GE(linksChanged.size(), 1);
    // <br> becomes "\n" and all markup, including the bold, is dropped from the plain text.
    EXPECT_EQ(item.plainText(), QStringLiteral("Broker Ltd.\nCall 100 or write to desk@example.com\nFeedback"));
    const QVariantList links = item.links();
    ASSERT_EQ(links.size(), 3);
    // Expected href and flattened text for each link, in document order. The mailto link's words
    // join across the bold element.
    const std::pair<const char*, const char*> expected[] = {
        {"tel:100", "100"}, {"mailto:desk@example.com", "desk@example.com"}, {"https://example.com/feedback", "Feedback"}};
    // −1 lies above any real y, so the first link always passes the ordering check.
    qreal lastY = -1;
    for (int i = 0; i < 3; ++i) {
        const QVariantMap link = links[i].toMap();
        EXPECT_EQ(link.value(QStringLiteral("href")).toString(), QLatin1String(expected[i].first)) << i;
        EXPECT_EQ(link.value(QStringLiteral("text")).toString(), QLatin1String(expected[i].second)) << i;
        // Each link's map carries x, y, width and height in the item's coordinates.
        const QRectF place(link.value(QStringLiteral("x")).toReal(), link.value(QStringLiteral("y")).toReal(),
                           link.value(QStringLiteral("width")).toReal(), link.value(QStringLiteral("height")).toReal());
        // A box wider and taller than 4 pixels keeps its centre inside the link's glyphs, so the
        // AnchorAt check below is meaningful.
        ASSERT_GT(place.width(), 4) << i;
        ASSERT_GT(place.height(), 4) << i;
        // The reported place and the pointer hit test must agree: the centre of each box resolves
        // to that link's href.
        EXPECT_EQ(item.AnchorAt(place.center()), QLatin1String(expected[i].first)) << i;
        EXPECT_TRUE(QRectF(0, 0, item.width(), item.height()).contains(place)) << i;
        // Links are listed top to bottom in document order, so y never decreases. lastY ends as
        // the feedback link's top at width 300.
        EXPECT_GE(place.y(), lastY) << i;
        lastY = place.y();
    }
    // Narrower, the text wraps anew and the links move with it.
    linksChanged.clear();
    // At width 90 the lines break differently, so the item must recompute and report the link
    // places again.
    item.setWidth(90);
    EXPECT_GE(linksChanged.size(), 1);
    const QVariantMap feedback = item.links().value(2).toMap();
    const QPointF centre(feedback.value(QStringLiteral("x")).toReal() + feedback.value(QStringLiteral("width")).toReal() / 2,
                         feedback.value(QStringLiteral("y")).toReal() + feedback.value(QStringLiteral("height")).toReal() / 2);
    // The feedback link lies further down once the text wraps into more lines, so its centre is
    // below its old top.
    EXPECT_GT(centre.y(), lastY);
    EXPECT_EQ(item.AnchorAt(centre), QStringLiteral("https://example.com/feedback"));
    // No links, none listed.
    item.setText(QStringLiteral("Only words"));
    EXPECT_TRUE(item.links().isEmpty());
}

TEST_F(QmlControls, RichTextLinksOpenOnlyForWebAndMail)
{
    LinkRecorder recorder;
    // Handlers are registered for all five schemes, so any URL the item hands to QDesktopServices
    // lands in the recorder instead of an outside program. Registering file and javascript makes
    // an unwanted open visible as a count.
    const char* schemes[] = {"http", "https", "mailto", "file", "javascript"};
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "Open");
    struct Case { const char* href; bool opens; };
    const Case cases[] = {{"https://example.com/help", true},
                          {"mailto:desk@example.com", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false}};
    for (const Case& c : cases) {
        // A fresh view per case. The text item is the scene root, so view coordinates equal item
        // coordinates.
        auto view = Show(kImports + "QmlTextEdit { width: 300; height: 60; textFormat: QmlTextEdit.RichText }");
        auto* item = qobject_cast<Common::QmlTextEdit*>(view->rootObject());
        ASSERT_TRUE(item);
        item->setText(QStringLiteral("<a href=\"%1\">linklinklink</a> plain text here").arg(QLatin1String(c.href)));
        // (4, 6) must lie on the link and (290, 6) must not. These are asserted first so the click
        // counts below test what they mean to.
        ASSERT_FALSE(item->AnchorAt(QPointF(4, 6)).isEmpty()) << c.href;
        EXPECT_TRUE(item->AnchorAt(QPointF(290, 6)).isEmpty());
        recorder.opened.clear();
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 6));
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0) << c.href;
        // A click on plain text must not add to the count left by the link click.
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(280, 6));
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0) << c.href; // plain text opens nothing
    }
    // URL handlers are process-wide, so they are removed before the next test.
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

TEST_F(QmlControls, RichTextTellsWhenThePointerIsOverALinkAndKeepsNoSelection)
{
    auto view = Show(kImports + "QmlTextEdit { width: 300; height: 60; textFormat: QmlTextEdit.RichText }");
    auto* item = qobject_cast<Common::QmlTextEdit*>(view->rootObject());
    ASSERT_TRUE(item);
    item->setText(QStringLiteral("<a href=\"https://example.com\">linklinklink</a> plain text here"));
    // Starting over empty space makes the first move onto the link a real change, which the spy
    // counts.
    QTest::mouseMove(view.get(), QPoint(290, 50)); // start over empty space
    QSignalSpy overLink(item, &Common::QmlTextEdit::isMouseOverLinkChanged);
    QTest::mouseMove(view.get(), QPoint(4, 6));
    EXPECT_TRUE(item->isMouseOverLink());
    QTest::mouseMove(view.get(), QPoint(280, 6));
    EXPECT_FALSE(item->isMouseOverLink());
    QTest::mouseMove(view.get(), QPoint(4, 6));
    EXPECT_TRUE(item->isMouseOverLink());
    // A Leave sent while the last known position was over the link must still clear the hover
    // state.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave); // the pointer leaves from above the link
    EXPECT_FALSE(item->isMouseOverLink());
    // Four changes: on, off, on, then off on leave, with no repeats for unchanged states.
    EXPECT_EQ(overLink.size(), 4);

    // With selection disabled, a cursor set with a five-character selection comes back with none.
    // Once re-enabled, the same cursor keeps its selection.
    item->setIsSelectionEnabled(false);
    QTextCursor cursor = item->Edit()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    item->Edit()->setTextCursor(cursor);
    EXPECT_FALSE(item->Edit()->textCursor().hasSelection());
    item->setIsSelectionEnabled(true);
    item->Edit()->setTextCursor(cursor);
    EXPECT_TRUE(item->Edit()->textCursor().hasSelection());
}

TEST_F(QmlControls, ChoiceListKeepsAQuickClickOpenAndChoosesOnALaterRelease)
{
    auto view = Show(kImports + "Item { width: 300; height: 300\n"
                                "  ChoiceList { objectName: 'list'; x: 20; y: 20; width: 120\n"
                                "    model: ListModel { ListElement { text: 'A' } ListElement { text: 'B' }"
                                " ListElement { text: 'C' } } }\n}\n");
    QQuickItem* list = Find(*view, "list");
    ASSERT_TRUE(list);
    // Before any interaction, the first model entry is current.
    EXPECT_EQ(list->property("currentText").toString(), QStringLiteral("A"));
    // A quick press-and-release opens the popup and leaves it open, instead of choosing under the
    // pointer.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(list));
    EXPECT_TRUE(list->property("popupOpen").toBool());

    // Past the quick-click time: its timer runs on the animation clock, late on a loaded machine.
    QObject* quick = view->rootObject()->findChild<QObject*>(QStringLiteral("choiceListPressTimer"));
    ASSERT_TRUE(quick);
    QTRY_VERIFY_WITH_TIMEOUT(!quick->property("running").toBool(), 10000);
    auto* rows = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("choiceListView"));
    ASSERT_TRUE(rows);
    // The middle of the second row, taking rows as 22 pixels high: 22 + 11 = 33 from the top of
    // the row view.
    const QPoint second = rows->mapToScene(QPointF(rows->width() / 2, 22 + 11)).toPoint();
    // The pointer moves there before the click, as a user's would.
    QTest::mouseMove(view.get(), second);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_FALSE(list->property("popupOpen").toBool());
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    EXPECT_EQ(list->property("currentText").toString(), QStringLiteral("B"));

    // Escape puts back the entry current before opening.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(list));
    ASSERT_TRUE(list->property("popupOpen").toBool());
    // Down moves the highlight to "C" without choosing it. Escape then closes the popup and leaves
    // index 1 current.
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(list->property("popupOpen").toBool());
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    // Enter takes the highlighted entry.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(list));
    // Home highlights the first entry and Return takes it, giving index 0.
    QTest::keyClick(view.get(), Qt::Key_Home);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(list->property("currentIndex").toInt(), 0);
}

TEST_F(QmlControls, BaseComboBoxWithoutSelectionKeepsItsTitle)
{
    // Runs once with no selection (−1) and once with entry 0 selected.
    for (int indexSelected : {-1, 0}) {
        // clickedRow starts at −5 so a missing report cannot be confused with a real row.
        auto view = Show(kImports + "Item { width: 300; height: 200\n"
                                    "  property int clickedRow: -5\n  property string clickedText\n"
                                    "  BaseComboBox { objectName: 'combo'; x: 10; y: 10; width: 150; height: 26\n"
                                    "    labelTitle: 'Choose'; indexSelected: " + QByteArray::number(indexSelected) + "\n"
                                    "    model: ListModel { ListElement { image: ''; text: 'A'; enabled: true }"
                                    " ListElement { image: ''; text: 'B'; enabled: true } }\n"
                                    "    onClickedItem: function(row, text) { parent.clickedRow = row; parent.clickedText = text } }\n}\n");
        QQuickItem* combo = Find(*view, "combo");
        ASSERT_TRUE(combo);
        QQuickItem* label = Find(*view, "label");
        // With −1 the label shows labelTitle; otherwise it shows the text of the selected entry.
        EXPECT_EQ(label->property("text").toString(), indexSelected < 0 ? QStringLiteral("Choose") : QStringLiteral("A"));
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(combo));
        auto* menu = combo->findChild<Gui::CheckIconTextComboBoxMenu*>();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->Menu()->isVisible()) << indexSelected;
        EXPECT_EQ(menu->List()->count(), 2);
        // The menu opens under the box: x 10, and y 10 plus the height 26 gives 36.
        EXPECT_EQ(menu->Menu()->pos(), view->mapToGlobal(QPoint(10, 36)));
        QTest::mouseClick(menu->List()->itemWidget(menu->List()->item(1)), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(view->rootObject()->property("clickedRow").toInt(), 1);
        EXPECT_EQ(view->rootObject()->property("clickedText").toString(), QStringLiteral("B"));
        EXPECT_EQ(label->property("text").toString(), indexSelected < 0 ? QStringLiteral("Choose") : QStringLiteral("B"));
        // The click is reported in both runs, but only a box with a selection moves its index and
        // label to "B". With −1 the box keeps −1 and the title.
        EXPECT_EQ(combo->property("indexSelected").toInt(), indexSelected < 0 ? -1 : 1);
        EXPECT_FALSE(menu->Menu()->isVisible());
    }
}

TEST_F(QmlControls, StandartBaseComboBoxAndContextMenuReadTheComboModel)
{
    Model::ComboBoxModel logins;
    // The last argument of each entry is the action text that the context menu reports alongside
    // the row's text.
    logins.AddItem(QStringLiteral("1001"), QString(), true, {}, QStringLiteral("use"));
    logins.AddItem(QStringLiteral("1002"), QString(), true, {}, QStringLiteral("remove"));
    auto view = Show(kImports + "Item { id: root; width: 300; height: 200\n"
                                "  property string chosen\n  property int prepared: 0\n"
                                "  StandartBaseComboBox { objectName: 'combo'; x: 10; y: 10; width: 150; height: 26\n"
                                "    model: logins; indexSelected: 1; onPrepareModel: parent.prepared++ }\n"
                                "  StandartBaseContextMenu { id: context; objectName: 'context'; model: logins\n"
                                "    onClickedItem: function(row, text, action) { root.chosen = text + ':' + action } }\n"
                                "  function openContext() { context.showMenu(50, 60) }\n}\n",
                     {{QStringLiteral("logins"), QVariant::fromValue<QObject*>(&logins)}});
    QQuickItem* combo = Find(*view, "combo");
    ASSERT_TRUE(combo);
    // indexSelected 1 shows the second login, "1002", in the label at load.
    EXPECT_EQ(Find(*view, "label")->property("text").toString(), QStringLiteral("1002"));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(combo));
    // Opening the box emits prepareModel once.
    EXPECT_EQ(view->rootObject()->property("prepared").toInt(), 1);
    // Exactly one menu hangs under the box; the context menu is a separate object elsewhere in the
    // scene.
    QList<Gui::CheckIconTextComboBoxMenu*> menus = combo->findChildren<Gui::CheckIconTextComboBoxMenu*>();
    ASSERT_EQ(menus.size(), 1);
    menus.front()->HidePopup();

    // showMenu(50, 60) opens the context menu at that scene point, which is then mapped to the
    // screen.
    QMetaObject::invokeMethod(view->rootObject(), "openContext");
    auto* context = view->rootObject()->findChild<Gui::CheckIconTextComboBoxMenu*>(QStringLiteral("context"));
    ASSERT_TRUE(context);
    // The context menu carries no selection: no selected item and no current row.
    EXPECT_EQ(context->itemSelect(), -1);
    EXPECT_EQ(context->List()->currentRow(), -1);
    EXPECT_EQ(context->Menu()->pos(), view->mapToGlobal(QPoint(50, 60)));
    QTest::mouseClick(context->List()->itemWidget(context->List()->item(1)), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The handler receives the row's text and its action, here "1002" and "remove".
    EXPECT_EQ(view->rootObject()->property("chosen").toString(), QStringLiteral("1002:remove"));
}

TEST_F(QmlControls, EditableComboBoxAndTextInputOfTheLoginPage)
{
    Model::ComboBoxModel logins;
    logins.AddItem(QStringLiteral("1000234"), QString());
    logins.AddItem(QStringLiteral("2004411"), QString());
    auto view = Show(kImports + "Item { id: root; width: 400; height: 200\n"
                                "  property int textChanges: 0\n  property int accepts: 0\n"
                                "  StandartBaseEditableComboBox { id: login; objectName: 'login'; x: 10; y: 10;"
                                " model: logins; maximumLength: 30; focus: true\n"
                                "    onTextChanged: root.textChanges++\n"
                                "    KeyNavigation.tab: password }\n"
                                "  TerminalTextInput { id: password; objectName: 'password'; x: 10; y: 50;"
                                " passwordMode: true; maximumLength: 30\n"
                                "    onAccepted: root.accepts++ }\n}\n",
                     {{QStringLiteral("logins"), QVariant::fromValue<QObject*>(&logins)}});
    QQuickItem* login = Find(*view, "login");
    QQuickItem* password = Find(*view, "password");
    ASSERT_TRUE(login && password);
    login->forceActiveFocus();
    // Two keystrokes give "55" and two text changes, one per character.
    for (Qt::Key key : {Qt::Key_5, Qt::Key_5})
        QTest::keyClick(view.get(), key);
    EXPECT_EQ(login->property("text").toString(), QStringLiteral("55"));
    EXPECT_EQ(view->rootObject()->property("textChanges").toInt(), 2);

    // The drop-down lists the logins; choosing one puts it into the field.
    QQuickItem* dropDown = login->findChild<QQuickItem*>(QStringLiteral("dropDown"));
    ASSERT_TRUE(dropDown);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(dropDown));
    auto* menu = login->findChild<Gui::CheckIconTextComboBoxMenu*>();
    ASSERT_TRUE(menu && menu->Menu()->isVisible());
    EXPECT_EQ(menu->List()->count(), 2);
    // The drop-down opens at the field's lower-left corner: y 10 plus 24.
    EXPECT_EQ(menu->Menu()->pos(), view->mapToGlobal(QPoint(10, 10 + 24)));
    QTest::mouseClick(menu->List()->itemWidget(menu->List()->item(1)), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(login->property("text").toString(), QStringLiteral("2004411"));
    // Up steps to the entry before (the window active again once the popup is gone).
    view->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    login->forceActiveFocus();
    // Up steps from the chosen row 1, "2004411", to row 0, "1000234".
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(login->property("text").toString(), QStringLiteral("1000234"));

    // Tab moves on to the password, which hides its text and tells of Return.
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_TRUE(password->hasActiveFocus());
    for (Qt::Key key : {Qt::Key_P, Qt::Key_W})
        QTest::keyClick(view.get(), key);
    EXPECT_EQ(password->property("text").toString(), QStringLiteral("pw"));
    // The password's display text has one mask character per typed character but differs from the
    // text itself.
    EXPECT_EQ(password->property("displayText").toString().size(), 2);
    EXPECT_NE(password->property("displayText").toString(), QStringLiteral("pw"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(view->rootObject()->property("accepts").toInt(), 1);
    // Text set from outside is also cut to maximumLength: 40 characters become 30.
    password->setProperty("text", QStringLiteral("x").repeated(40));
    EXPECT_EQ(password->property("text").toString().size(), 30);
}

// A text field's tool tip shows once the pointer rests over it; a press still goes to the input,
// which takes the keys and the typing.
TEST_F(QmlControls, ATextFieldShowsItsToolTipUnderThePointerAndStillTakesTheClick)
{
    auto view = Show(kImports + "Item { width: 300; height: 100\n"
                                "  TerminalTextInput { objectName: 'field'; x: 20; y: 20; width: 200\n"
                                "    textToolTip: '/home/trader/sounds/startModern.wav' } }\n");
    QQuickItem* field = Find(*view, "field");
    ASSERT_NE(field, nullptr);
    QQuickItem* input = field->findChild<QQuickItem*>(QStringLiteral("textInput"));
    ASSERT_NE(input, nullptr);
    // Any tool tip left from earlier is hidden, so the wait below sees this field's own.
    QToolTip::hideText();
    // Two moves inside the field, the second a small one, put the pointer over it before the
    // up-to-5-second wait.
    QTest::mouseMove(view.get(), QPoint(60, 30));
    QTest::mouseMove(view.get(), QPoint(62, 31));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("/home/trader/sounds/startModern.wav"));
    QToolTip::hideText();
    // The same point then takes a click, which must reach the inner text input and give it focus.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(62, 31));
    EXPECT_TRUE(input->hasActiveFocus());
    for (Qt::Key key : {Qt::Key_A, Qt::Key_B})
        QTest::keyClick(view.get(), key);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ab"));
}

TEST_F(QmlControls, ButtonBehaviorClicksOnlyOnAReleaseInside)
{
    // Imports the behaviors directory directly, since ButtonBehavior is taken from there rather
    // than through kImports.
    auto view = Show("import QtQuick\nimport \"qrc:/FxCommon/custom/behaviors\"\n"
                     "Item { width: 200; height: 100\n"
                     "  ButtonBehavior { objectName: 'behavior'; width: 100; height: 40; checkable: true\n"
                     "    property int clicks: 0; onClicked: clicks++ }\n}\n");
    QQuickItem* behavior = Find(*view, "behavior");
    ASSERT_TRUE(behavior);
    // A press inside sets pressed. Moving outside the 100×40 area clears it.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    EXPECT_TRUE(behavior->property("pressed").toBool());
    QTest::mouseMove(view.get(), QPoint(150, 80));
    EXPECT_FALSE(behavior->property("pressed").toBool());
    // Releasing outside gives no click and leaves checked unchanged.
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    EXPECT_EQ(behavior->property("clicks").toInt(), 0);
    EXPECT_FALSE(behavior->property("checked").toBool());

    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    EXPECT_EQ(behavior->property("clicks").toInt(), 1);
    EXPECT_TRUE(behavior->property("checked").toBool());
    // Turning checkable off also clears checked.
    behavior->setProperty("checkable", false);
    EXPECT_FALSE(behavior->property("checked").toBool());
}

TEST_F(QmlControls, ToggledCheckableButtonStaysPressed)
{
    struct Case { bool toggled; bool pressedAfter; };
    // With isToggled true the button stays pressed after a click. Otherwise the click releases it
    // and, with the pointer still over it, its state becomes "Hover".
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        auto view = Show(kImports + "Item { width: 200; height: 100\n"
                                    "  CheckableButton { objectName: 'button'; width: 100; height: 30; isPressed: true;"
                                    " isToggled: " + QByteArray(c.toggled ? "true" : "false") + " }\n}\n");
        QQuickItem* button = Find(*view, "button");
        ASSERT_TRUE(button);
        // The pointer is parked away from the button so its starting state comes only from
        // isPressed.
        QTest::mouseMove(view.get(), QPoint(190, 90)); // the pointer away from the button
        EXPECT_EQ(button->state(), QStringLiteral("Pressed"));
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
        EXPECT_EQ(button->property("isPressed").toBool(), c.pressedAfter) << c.toggled;
        EXPECT_EQ(button->state(), c.toggled ? QStringLiteral("Pressed") : QStringLiteral("Hover"))
            << c.toggled << " " << button->state().toStdString();
    }
}

TEST_F(QmlControls, TableButtonsStayPressedAndCheckBoxLabelFollowsTheBox)
{
    auto view = Show(kImports + "Item { id: root; width: 300; height: 100\n"
                                "  property int lefts: 0\n  property int rights: 0\n"
                                "  GroupTableButtons { objectName: 'group'; x: 10; y: 10\n"
                                "    onClickedLeft: root.lefts++; onClickedRight: root.rights++ }\n"
                                "  BaseCheckBox { objectName: 'box'; x: 10; y: 60; text: 'Remember login' }\n}\n");
    QQuickItem* left = Find(*view, "buttonSimpleTrade");
    QQuickItem* right = Find(*view, "buttonTrade");
    ASSERT_TRUE(left && right);
    // The left button starts pressed. Clicking it again keeps it pressed but still counts the
    // click.
    EXPECT_TRUE(left->property("isPressed").toBool());
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(left));
    EXPECT_TRUE(left->property("isPressed").toBool()); // toggled: a click does not release it
    EXPECT_EQ(view->rootObject()->property("lefts").toInt(), 1);
    // Pressing the right button releases the left one: one button of the group is pressed at a
    // time.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(right));
    EXPECT_TRUE(right->property("isPressed").toBool());
    EXPECT_FALSE(left->property("isPressed").toBool());
    EXPECT_EQ(view->rootObject()->property("rights").toInt(), 1);

    QQuickItem* box = Find(*view, "box");
    QQuickItem* label = box->findChild<QQuickItem*>(QStringLiteral("label"));
    ASSERT_TRUE(label);
    // A click on the label toggles the box, just like a click on the box itself.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(label));
    EXPECT_TRUE(box->property("checked").toBool());
    // Once checkEnabled is false the label turns gray, and a click on it no longer changes
    // checked.
    box->setProperty("checkEnabled", false);
    EXPECT_EQ(label->property("color").value<QColor>(), QColor(QStringLiteral("gray")));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(label));
    EXPECT_TRUE(box->property("checked").toBool()); // a disabled box ignores its label
}

TEST_F(QmlControls, ComboButtonTellsWhichPartWasClicked)
{
    struct Case { bool spliced; int x; const char* expected; };
    // The button is 120 wide. At x 20 a spliced button reports a plain click, at x 110 it reports
    // its right part, and an unspliced button reports a plain click at x 110 too.
    const Case cases[] = {{true, 20, "clicked"}, {true, 110, "rightPartClicked"}, {false, 110, "clicked"}};
    for (const Case& c : cases) {
        auto view = Show(kImports + "Item { id: root; width: 200; height: 60; property string got\n"
                                    "  BaseComboButton { x: 0; y: 0; width: 120; height: 32; isSpliced: " +
                         QByteArray(c.spliced ? "true" : "false") +
                         "\n    onClicked: root.got = 'clicked'; onRightPartClicked: root.got = 'rightPartClicked' }\n}\n");
        // y 16 is half the button's 32-pixel height.
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 16));
        EXPECT_EQ(view->rootObject()->property("got").toString(), QLatin1String(c.expected)) << c.spliced << " " << c.x;
    }
}

TEST_F(QmlControls, IconTextButtonAlignsItsRow)
{
    auto view = Show(kImports + "Item { width: 300; height: 100\n"
                                "  IconTextButton { objectName: 'button'; width: 200; height: 32; text: 'OK';"
                                " align: 'right'; margin: 10 }\n}\n");
    QQuickItem* button = Find(*view, "button");
    QQuickItem* content = button->findChild<QQuickItem*>(QStringLiteral("content"));
    ASSERT_TRUE(content);
    // With right alignment and a margin of 10, the content row ends at 200 − 10 = 190.
    EXPECT_EQ(content->x() + content->width(), 200.0 - 10.0);
    // Disabled, the button drops to half opacity and stays in the "Normal" state.
    button->setProperty("enabled", false);
    EXPECT_EQ(button->opacity(), 0.5);
    EXPECT_EQ(button->state(), QStringLiteral("Normal"));
}

TEST_F(QmlControls, BaseFormDialogClosesOnEnterAndContinuesOnlyByOk)
{
    FormModelRecorder model;
    // These context property names must match the ones the form reads; "formDialogtModel" is the
    // object whose slots record the calls.
    const QVariantMap context {{QStringLiteral("formDialogtModel"), QVariant::fromValue<QObject*>(&model)},
                               {QStringLiteral("titleForm"), QStringLiteral("Warning")},
                               {QStringLiteral("question"), QStringLiteral("Close all positions?")},
                               {QStringLiteral("textButtonAccept"), QStringLiteral("OK")},
                               {QStringLiteral("textButtonReject"), QStringLiteral("Cancel")}};
    auto view = Show({}, context, QUrl(QStringLiteral("qrc:/FxCommon/BaseFormDialog.qml")));
    ASSERT_TRUE(view->rootObject());
    view->rootObject()->forceActiveFocus();
    // Return and Escape each call Close on the model, so the two keys give two "Close" entries.
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(model.calls, (QStringList {QStringLiteral("Close"), QStringLiteral("Close")}));
    model.calls.clear();
    // Only OK continues the work; Cancel closes.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(Find(*view, "buttonOk")));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, Centre(Find(*view, "buttonCancel")));
    EXPECT_EQ(model.calls, (QStringList {QStringLiteral("ContinueWork"), QStringLiteral("Close")}));
    // One line beside the icon: the body is the icon's height plus the two margins.
    EXPECT_EQ(Find(*view, "dialogBody")->height(), 44.0 + 2 * 17);
    // The dialog's height is 40 + 50 + 78 = 168.
    EXPECT_EQ(view->rootObject()->height(), 40.0 + 50.0 + 44.0 + 2 * 17);
}

TEST_F(QmlControls, QuestionFormBodyFollowsTheMessage)
{
    // The dialog is built from C++ with title, message, accept text and reject text, and its QML
    // root is read back.
    Gui::QmlBaseFormDialog shortForm(QStringLiteral("Exit"), QStringLiteral("Leave?"), QStringLiteral("Yes"),
                                     QStringLiteral("No"));
    QQuickItem* root = shortForm.rootObject();
    ASSERT_TRUE(root);
    auto find = [](QQuickItem* r, const char* name) { return r->findChild<QQuickItem*>(QLatin1String(name)); };
    // A one-line message gives a body row of 44 + 5 = 49.
    EXPECT_EQ(find(root, "bodyRow")->height(), 44.0 + 5);
    // The form's height is 40 + 49 + 50 + 20 + 20 = 179.
    EXPECT_EQ(root->height(), 40.0 + 49.0 + 50.0 + 20 + 20);

    // Forty lines cap the scroll area, and with it the body row, at 150.
    Gui::QmlBaseFormDialog longForm(QStringLiteral("Exit"), QStringLiteral("line<br>").repeated(40), QStringLiteral("Yes"),
                                    QStringLiteral("No"));
    QQuickItem* longRoot = longForm.rootObject();
    QQuickItem* area = find(longRoot, "scrollArea");
    QQuickItem* cell = find(longRoot, "messageCell");
    QQuickItem* text = find(longRoot, "messageText");
    ASSERT_TRUE(area && cell && text);
    EXPECT_EQ(area->height(), 150.0);
    EXPECT_EQ(find(longRoot, "bodyRow")->height(), 150.0);
    // In the long form the text is 20 narrower than its cell, while in the short form the text
    // fills its cell.
    EXPECT_EQ(text->width(), cell->width() - 20);
    EXPECT_EQ(find(root, "messageText")->width(), find(root, "messageCell")->width());

    // Enter applies, Escape closes.
    QSignalSpy accepted(&shortForm, &Gui::BaseQmlForm::Accept);
    QSignalSpy rejected(&shortForm, &Gui::BaseQmlForm::Reject);
    // acceptForm and rejectForm on the QML root emit the C++ Accept and Reject signals once each.
    QMetaObject::invokeMethod(root, "acceptForm");
    QMetaObject::invokeMethod(root, "rejectForm");
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(rejected.size(), 1);
}

TEST_F(QmlControls, FormBaseWarningKeepsABodyOfTheIconsHeight)
{
    auto view = Show(kImports + "FormBaseWarning { objectName: 'form'\n"
                                "  Item { parent: itemBodyWarning; width: 10; height: 20 } }\n");
    QQuickItem* body = Find(*view, "warningBody");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->height(), 44.0);
    // The form's height is 40 + 44 + 50 + 15 + 17 = 166.
    EXPECT_EQ(view->rootObject()->height(), 40.0 + 44.0 + 50.0 + 15 + 17);
}

} // namespace

#include "QmlControlsTest.moc"
