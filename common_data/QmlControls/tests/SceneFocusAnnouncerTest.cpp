// What a screen reader hears as the keyboard comes into a Qt Quick view among a window's widgets:
// one focus announcement, from the scene's control that has the keyboard, never the view's own
// after it; a view whose scene holds no control a reader knows announces itself; everything else
// passes as it came. Qt reports accessibility updates only while a reader listens (the walks hear
// the real ones, data/firsthour_walk.py): here the updates Qt makes as a view takes the keyboard
// are handed to the step, in Qt's order, and what it hands on is heard.
#include "common_data/QmlControls/SceneFocusAnnouncer.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

#include <memory>

namespace {

// The names of the updates that passed the handler in place, "Focus:name" for a focus
// announcement, the event's type number for others.
QStringList s_heard;

void hear(QAccessibleEvent* event)
{
    QAccessibleInterface* from = event->accessibleInterface();
    const QString name = from ? from->text(QAccessible::Name) : QStringLiteral("?");
    s_heard << (event->type() == QAccessible::Focus ? QStringLiteral("Focus:") + name
                                                    : QString::number(int(event->type())) + QLatin1Char(':') + name);
}

// The step as the program's handler of updates takes it.
void step(QAccessibleEvent* event)
{
    Gui::AnnounceSceneFocus(event, &hear);
}

class SceneFocusAnnouncer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiTest::GuiFixture::SetUp();
        Gui::InstallSceneFocusAnnouncer();
        s_heard.clear();
        window = std::make_unique<QWidget>();
        window->resize(340, 40);
        edit = new QLineEdit(window.get());
        edit->setGeometry(0, 5, 100, 30);
        edit->setAccessibleName(QStringLiteral("Symbol"));
        view = new QQuickWidget(window.get());
        view->setGeometry(110, 5, 200, 30);
        view->setAccessibleName(QStringLiteral("Status bar"));
        auto* component = new QQmlComponent(view->engine(), view);
        component->setData("import QtQuick\n"
                           "Item { width: 200; height: 30\n"
                           "  Rectangle { objectName: 'help'; width: 60; height: 20; activeFocusOnTab: true\n"
                           "    Accessible.role: Accessible.Link; Accessible.name: 'Help F1' }\n"
                           "  Rectangle { objectName: 'plain'; x: 70; width: 60; height: 20; activeFocusOnTab: true\n"
                           "    Rectangle { objectName: 'inner'; width: 10; height: 10 } }\n"
                           "}\n",
                           QUrl(QStringLiteral("qrc:/test/SceneFocus.qml")));
        view->setContent(QUrl(), component, component->create());
        ASSERT_NE(view->rootObject(), nullptr) << component->errorString().toStdString();
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::processEvents();
        GuiTest::GuiFixture::TearDown();
    }
    QQuickItem* Item(const char* name) { return view->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name)); }

    // The view takes the keys with the item focused in its scene: its focus-in, then the item's
    // announcement when Qt makes one, then the view's own; what a reader hears of them.
    QStringList Enter(QQuickItem* control, bool controlAnnounced)
    {
        view->setFocus(Qt::OtherFocusReason);
        control->forceActiveFocus(Qt::TabFocusReason);
        s_heard.clear();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(view, &focusIn);
        if (controlAnnounced) {
            QAccessibleEvent announced(control, QAccessible::Focus);
            step(&announced);
        }
        QAccessibleEvent own(view, QAccessible::Focus);
        step(&own);
        const QStringList heard = s_heard;
        // The step is disarmed by the view's announcement: the next one passes as it came.
        s_heard.clear();
        step(&own);
        EXPECT_EQ(s_heard, QStringList {QStringLiteral("Focus:Status bar")});
        return heard;
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* edit = nullptr;
    QQuickWidget* view = nullptr;
};

TEST_F(SceneFocusAnnouncer, TheSceneControlSpeaksForTheViewOnce)
{
    const struct {
        const char* name;
        const char* focused;
        bool announced;
        QStringList heard;
    } cases[] = {
        // Tab into the view: the scene announced its control as it took the keys.
        {"announced as it took the keys", "help", true, {"Focus:Help F1"}},
        // Back by another road: the control kept the keys in its scene and Qt announced nothing.
        {"kept the keys from before", "help", false, {"Focus:Help F1"}},
        // An item no reader knows has the keys: the view speaks for itself.
        {"no control a reader knows", "inner", false, {"Focus:Status bar"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* control = Item(c.focused);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Enter(control, c.announced), c.heard);
    }
}

TEST_F(SceneFocusAnnouncer, OtherUpdatesPassAsTheyCameAndTheStepIsDisarmedAtTheNextTurn)
{
    view->setFocus(Qt::OtherFocusReason);
    Item("help")->forceActiveFocus(Qt::TabFocusReason);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(view, &focusIn);
    QAccessibleEvent name(edit, QAccessible::NameChanged);
    step(&name);
    QAccessibleEvent focus(edit, QAccessible::Focus);
    step(&focus);
    EXPECT_EQ(s_heard, (QStringList {QString::number(int(QAccessible::NameChanged)) + QStringLiteral(":Symbol"),
                                     QStringLiteral("Focus:Symbol")}));
    // A view that makes no announcement of its own keeps the step armed no longer than this turn
    // of the event loop; a widget that is no view arms nothing.
    QCoreApplication::processEvents();
    QAccessibleEvent own(view, QAccessible::Focus);
    s_heard.clear();
    step(&own);
    QCoreApplication::sendEvent(edit, &focusIn);
    step(&own);
    EXPECT_EQ(s_heard, (QStringList {QStringLiteral("Focus:Status bar"), QStringLiteral("Focus:Status bar")}));
}

} // namespace
