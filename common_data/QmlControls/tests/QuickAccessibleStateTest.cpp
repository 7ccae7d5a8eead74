// What assistive tools read of a Qt Quick control once the program installed its accessibility
// wrapper: a control whose effective enabled is false (its own or a parent's) reads disabled, an
// enabled one does not, a change is followed, and Qt's name, role, text and actions are kept;
// every node of a form's tree names as its parent the node that lists it.
#include "common_data/QmlControls/QuickAccessibleState.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/GuiControls/ComboBox/ComboBox.h"
#include "common_data/QmlControls/ComboBox/QmlComboBox.h"
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/QmlControls/ContextObjects.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QLineEdit>
#include <QMenu>
#include <QQmlContext>
#include <QQuickView>
#include <QQuickWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

class QuickAccessibleState : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiTest::GuiFixture::SetUp();
        Gui::InstallQuickAccessibleState();
        QAccessible::setActive(true);
        view = std::make_unique<QQuickView>();
        auto* component = new QQmlComponent(view->engine(), view.get());
        component->setData("import QtQuick\n"
                           "Item { width: 300; height: 200\n"
                           "  property int presses: 0\n"
                           "  Rectangle { objectName: 'own'; width: 40; height: 20; enabled: false\n"
                           "    Accessible.role: Accessible.Button; Accessible.name: 'Save and Close'\n"
                           "    Accessible.onPressAction: if (enabled) parent.presses++ }\n"
                           "  Item { objectName: 'page'; y: 30; width: 200; height: 60; enabled: false\n"
                           "    Rectangle { objectName: 'inherited'; width: 40; height: 20\n"
                           "      Accessible.role: Accessible.CheckBox; Accessible.name: 'Remember password'\n"
                           "      Accessible.checkable: true; Accessible.checked: true } }\n"
                           "  Rectangle { objectName: 'usable'; y: 100; width: 40; height: 20\n"
                           "    Accessible.role: Accessible.Button; Accessible.name: 'Close'\n"
                           "    Accessible.onPressAction: parent.presses++ }\n"
                           "  TextInput { objectName: 'input'; y: 130; width: 100; height: 20; text: 'EURUSD'\n"
                           "    Accessible.role: Accessible.EditableText; Accessible.name: 'Symbol' }\n"
                           "}\n",
                           QUrl(QStringLiteral("qrc:/test/AccessibleState.qml")));
        view->setContent(QUrl(), component, component->create());
        ASSERT_NE(view->rootObject(), nullptr) << component->errorString().toStdString();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        GuiTest::GuiFixture::TearDown();
    }

    QQuickItem* Item(const char* name) { return view->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    static QQuickItem* Item(QQuickWidget* form, const char* name)
    {
        return form->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    QAccessibleInterface* Accessible(const char* name)
    {
        QQuickItem* item = Item(name);
        EXPECT_NE(item, nullptr) << name;
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }

    std::unique_ptr<QQuickView> view;
};

TEST_F(QuickAccessibleState, DisabledFollowsTheEffectiveEnabled)
{
    struct Case {
        const char* name;
        bool disabled;
    };
    for (const Case& c : {Case {"own", true}, Case {"inherited", true}, Case {"usable", false}, Case {"input", false}}) {
        QAccessibleInterface* accessible = Accessible(c.name);
        ASSERT_NE(accessible, nullptr) << c.name;
        EXPECT_EQ(bool(accessible->state().disabled), c.disabled) << c.name;
    }
    // The state follows a change of the item's own enabled and of its parent's.
    Item("own")->setEnabled(true);
    EXPECT_FALSE(Accessible("own")->state().disabled);
    Item("page")->setEnabled(true);
    EXPECT_FALSE(Accessible("inherited")->state().disabled);
    Item("usable")->setEnabled(false);
    EXPECT_TRUE(Accessible("usable")->state().disabled);
    // Qt's own state bits stay.
    EXPECT_TRUE(Accessible("inherited")->state().checkable);
    EXPECT_TRUE(Accessible("inherited")->state().checked);
}

TEST_F(QuickAccessibleState, NameRoleTextActionsAndTreeStayQts)
{
    QAccessibleInterface* button = Accessible("usable");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Close"));
    EXPECT_EQ(button->object(), Item("usable"));
    EXPECT_TRUE(button->isValid());
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view->rootObject()->property("presses").toInt(), 1);
    // Its parent lists the same interface among its children.
    QAccessibleInterface* parent = button->parent();
    ASSERT_NE(parent, nullptr);
    const int index = parent->indexOfChild(button);
    ASSERT_GE(index, 0);
    EXPECT_EQ(parent->child(index), button);

    QAccessibleInterface* input = Accessible("input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->role(), QAccessible::EditableText);
    ASSERT_NE(input->textInterface(), nullptr);
    EXPECT_EQ(input->textInterface()->text(0, 6), QStringLiteral("EURUSD"));
}

TEST_F(QuickAccessibleState, AnItemDeletedTakesItsInterfacesWithIt)
{
    QAccessibleInterface* button = Accessible("usable");
    ASSERT_NE(button, nullptr);
    const QAccessible::Id id = QAccessible::uniqueId(button);
    delete Item("usable");
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    // The rest of the tree is still read.
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount(), 3);
    for (int i = 0; i < root->childCount(); ++i)
        ASSERT_NE(root->child(i), nullptr);
}

// A focus request made through a Quick item of a widget window (as an assistive tool makes it)
// moves the keyboard there: the view takes the widget focus from the line edit that had it, and
// keys typed next reach the item.
TEST_F(QuickAccessibleState, AFocusRequestGivesTheItemsViewTheKeyboard)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* quick = new QQuickWidget(&window);
    layout->addWidget(edit);
    layout->addWidget(quick);
    quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    auto* component = new QQmlComponent(quick->engine(), quick);
    component->setData("import QtQuick\n"
                       "Item { width: 200; height: 40\n"
                       "  TextInput { objectName: 'field'; width: 100; height: 20\n"
                       "    Accessible.role: Accessible.EditableText; Accessible.name: 'Login' } }\n",
                       QUrl(QStringLiteral("qrc:/test/FocusRequest.qml")));
    auto* root = qobject_cast<QQuickItem*>(component->create());
    ASSERT_NE(root, nullptr) << component->errorString().toStdString();
    root->setParentItem(quick->quickWindow()->contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    auto* field = root->findChild<QQuickItem*>(QStringLiteral("field"));
    ASSERT_NE(field, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(quick->hasFocus());
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("demo"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("demo"));
    EXPECT_TRUE(edit->text().isEmpty());
    // The offscreen platform's own note about a window's size hints is no fault of the view.
    for (const QString& warning : GuiTest::TakeWarnings())
        EXPECT_TRUE(warning.contains(QLatin1String("propagateSizeHints"))) << warning.toStdString();
}

// A combo box's open list is read under the box, as a menu with its entries, and names the box as
// its parent; closed, it is gone.
TEST_F(QuickAccessibleState, AComboBoxsOpenListIsReadUnderTheBox)
{
    Model::FXComboBoxModel languages;
    languages.AddItem(0, QStringLiteral("English"), QString());
    languages.AddItem(1, QStringLiteral("Русский"), QString());
    QQuickWidget quick;
    quick.rootContext()->setContextProperty(QStringLiteral("languages"), &languages);
    quick.setContent(QUrl(), nullptr, nullptr);
    QQmlComponent component(quick.engine());
    component.setData("import QtQuick\nimport FxComponent 1.0\n"
                      "Item { width: 200; height: 40\n"
                      "  QmlIconComboBox { objectName: 'language'; width: 120; height: 24; model: languages; indexSelected: 0\n"
                      "    Accessible.role: Accessible.ComboBox; Accessible.name: 'Choose language' } }\n",
                      QUrl(QStringLiteral("qrc:/test/LanguageBox.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create(quick.rootContext()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    root->setParentItem(quick.quickWindow()->contentItem());
    quick.resize(200, 40);
    quick.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&quick));
    auto* combo = root->findChild<Gui::QmlBaseComboBox*>(QStringLiteral("language"));
    ASSERT_NE(combo, nullptr);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Choose language"));
    const int closed = box->childCount();

    combo->ComboBoxWidget()->click();
    QMenu* menu = combo->ComboBoxWidget()->Menu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(box->childCount(), closed + 1);
    QAccessibleInterface* list = box->child(closed);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PopupMenu);
    EXPECT_EQ(box->indexOfChild(list), closed);
    EXPECT_EQ(list->parent(), box);
    QStringList entries;
    for (int i = 0; i < list->childCount(); ++i)
        entries << list->child(i)->text(QAccessible::Name);
    EXPECT_EQ(entries, (QStringList {QStringLiteral("English"), QStringLiteral("Русский")}));

    menu->hide();
    EXPECT_EQ(box->childCount(), closed);
    delete root;
    for (const QString& warning : GuiTest::TakeWarnings())
        EXPECT_TRUE(warning.contains(QLatin1String("propagateSizeHints"))) << warning.toStdString();
}

// Every node of a form's tree names as its parent the node that lists it, down from the dialog
// through the form to the controls of its scene (at the top of the scene, inside plain layout items,
// inside a named group) and a widget laid over the scene, as a web page is: a screen reader that
// walks up from a button or a status text finds the dialog it is in.
TEST_F(QuickAccessibleState, EveryNodesParentIsTheNodeThatListsIt)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Exit the program"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new Gui::BaseQmlForm(&dialog);
    form->setResizeMode(QQuickWidget::SizeRootObjectToView);
    form->SetSource(QStringLiteral(QUILL_TEST_DATA_DIR "/AccessibleTree.qml"), QString());
    ASSERT_NE(form->rootObject(), nullptr);
    layout->addWidget(form);
    auto* page = new QLabel(QStringLiteral("The page"), form);
    page->setGeometry(10, 150, 100, 20);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(top, nullptr);
    QList<QObject*> reached;
    std::function<void(QAccessibleInterface*, int)> down = [&](QAccessibleInterface* node, int depth) {
        ASSERT_LT(depth, 20);
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            ASSERT_NE(child, nullptr) << node->text(QAccessible::Name).toStdString() << " " << i;
            reached << child->object();
            EXPECT_EQ(child->parent(), node) << "the parent of \"" << child->text(QAccessible::Name).toStdString()
                                             << "\" is not \"" << node->text(QAccessible::Name).toStdString() << "\"";
            EXPECT_EQ(node->indexOfChild(child), i) << child->text(QAccessible::Name).toStdString();
            down(child, depth + 1);
        }
    };
    down(top, 0);
    for (const char* name : {"heading", "buttonYes", "buttonNo", "statusTitle"})
        EXPECT_TRUE(reached.contains(Item(form, name))) << name;
    EXPECT_TRUE(reached.contains(page));

    for (const char* name : {"heading", "buttonYes", "statusTitle"}) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(Item(form, name));
        ASSERT_NE(node, nullptr) << name;
        int steps = 0;
        while (node && node != top && steps < 20) {
            node = node->parent();
            ++steps;
        }
        EXPECT_EQ(node, top) << name;
    }
    // What the dialog's tree has of the page widget points back at the form.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page)->parent(), QAccessible::queryAccessibleInterface(form));
    for (const QString& warning : GuiTest::TakeWarnings())
        EXPECT_TRUE(warning.contains(QLatin1String("propagateSizeHints"))) << warning.toStdString();
}

// A password field's input stays out of the tree (its text is the password); a screen reader hears
// its focus from the field's masked twin, which its parent lists and which reads as a password
// field. A field that is not a password's tells its focus itself, and every other event of the
// input goes on as it is.
TEST_F(QuickAccessibleState, APasswordFieldsFocusIsToldFromTheNodeItsParentLists)
{
    QQuickView form;
    QQmlContext* context = form.rootContext();
    context->setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(&GuiTest::Module()).get());
    context->setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(&GuiTest::Module()).get());
    context->setContextProperty(QStringLiteral("QmlCursor"), new QmlCursor(&form));
    auto* component = new QQmlComponent(form.engine(), &form);
    component->setData("import QtQuick\nimport \"qrc:/FxCommon\"\n"
                       "Item { width: 300; height: 120\n"
                       "  TerminalTextInput { objectName: 'login'; accessibleName: 'Login' }\n"
                       "  TerminalTextInput { objectName: 'password'; y: 40; passwordMode: true; accessibleName: 'Password' }\n"
                       "}\n",
                       QUrl(QStringLiteral("qrc:/test/PasswordFocus.qml")));
    form.setContent(QUrl(), component, component->create(context));
    ASSERT_NE(form.rootObject(), nullptr) << component->errorString().toStdString();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    struct Told {
        QAccessible::Event type;
        QObject* object;
    };
    static std::vector<Told> told;
    told.clear();
    const QAccessible::UpdateHandler recorder = [](QAccessibleEvent* event) { told.push_back({event->type(), event->object()}); };

    for (const char* field : {"login", "password"}) {
        SCOPED_TRACE(field);
        QQuickItem* box = form.rootObject()->findChild<QQuickItem*>(QLatin1String(field));
        ASSERT_NE(box, nullptr);
        QQuickItem* input = box->findChild<QQuickItem*>(QStringLiteral("textInput"));
        ASSERT_NE(input, nullptr);
        const bool password = QLatin1String(field) == QLatin1String("password");
        QQuickItem* mask = box->findChild<QQuickItem*>(QStringLiteral("accessibleMask"));
        input->forceActiveFocus();
        ASSERT_TRUE(input->hasActiveFocus());
        QQuickItem* heard = password ? mask : input;
        EXPECT_EQ(Gui::accessibleFocusSource(input), heard);

        told.clear();
        QAccessibleEvent focus(input, QAccessible::Focus);
        Gui::relayAccessibleEvent(&focus, recorder);
        QAccessibleEvent nameChanged(input, QAccessible::NameChanged);
        Gui::relayAccessibleEvent(&nameChanged, recorder);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0].type, QAccessible::Focus);
        EXPECT_EQ(told[0].object, heard);
        EXPECT_EQ(told[1].type, QAccessible::NameChanged);
        EXPECT_EQ(told[1].object, input);

        // The node the focus is heard from: listed by its parent, named, reading focused, and a
        // password field where it stands for a password's input.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(heard);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Name), QLatin1String(password ? "Password" : "Login"));
        EXPECT_EQ(node->role(), QAccessible::EditableText);
        EXPECT_EQ(bool(node->state().passwordEdit), password);
        EXPECT_TRUE(node->state().focused);
        QAccessibleInterface* parent = node->parent();
        ASSERT_NE(parent, nullptr);
        const int index = parent->indexOfChild(node);
        ASSERT_GE(index, 0);
        EXPECT_EQ(parent->child(index), node);
    }
}

} // namespace
