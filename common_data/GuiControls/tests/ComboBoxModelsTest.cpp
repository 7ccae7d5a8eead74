// The combo-box models: lookups, roles, out-of-range positions and the row notifications views
// rely on.
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/QmlControls/ComboBox/QmlContextMenu.h"

#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

using ComboBoxModels = GuiTest::GuiFixture;

// An empty FX model answers every lookup with a neutral value instead of failing. Id lookups give
// -1, text lookups give an empty string, and data on a missing row gives an invalid QVariant.
TEST_F(ComboBoxModels, EmptyFxModelAnswersByValue)
{
    Model::FXComboBoxModel model;
    EXPECT_EQ(model.rowCount(), 0);
    // With no rows, an unknown id maps to 0, which is the row count. The next test shows the same
    // rule with three rows giving 3.
    EXPECT_EQ(model.GetIndex(7), 0);
    EXPECT_EQ(model.GetItemId(QStringLiteral("EUR")), -1);
    EXPECT_EQ(model.GetItemId(0), -1);
    EXPECT_EQ(model.GetItem(0), QString());
    EXPECT_EQ(model.GetItemById(7), QString());
    EXPECT_FALSE(model.data(model.index(0, 0), Model::FXComboBoxModel::TextRole).isValid());
}

// The rows are (5, English), (7, Deutsch) and (7, English). Each lookup scans from row 0 and stops
// at the first match. So id 7 finds row 1 and the text English finds id 5.
TEST_F(ComboBoxModels, FxModelLookupsFindTheFirstOfDuplicates)
{
    Model::FXComboBoxModel model;
    model.AddItem(5, QStringLiteral("English"), QStringLiteral(":/en.png"));
    model.AddItem(7, QStringLiteral("Deutsch"), QString());
    model.AddItem(7, QStringLiteral("English"), QString());
    struct Case { int id; int index; };
    // Unknown id 99 yields 3, one past the last row. A caller must check the result against
    // rowCount before using it as a row.
    for (const Case c : {Case{5, 0}, Case{7, 1}, Case{99, 3}})
        EXPECT_EQ(model.GetIndex(c.id), c.index) << c.id;
    EXPECT_EQ(model.GetItemId(QStringLiteral("English")), 5);
    EXPECT_EQ(model.GetItemId(QStringLiteral("english")), -1); // case-sensitive
    EXPECT_EQ(model.GetItemById(7), QStringLiteral("Deutsch"));
    // The int overload of GetItemId takes a row, not an id: row 2 holds id 7, and the negative row
    // -1 gives -1.
    EXPECT_EQ(model.GetItemId(2), 7);
    EXPECT_EQ(model.GetItemId(-1), -1);
    EXPECT_EQ(model.GetItem(3), QString());

    const QModelIndex first = model.index(0, 0);
    // The roles begin at 33: 33 is id, 34 is text and 35 is image. DisplayRole is not answered, so
    // views must bind through the role names checked below.
    EXPECT_EQ(model.data(first, 33), QVariant(5));
    EXPECT_EQ(model.data(first, 34), QVariant(QStringLiteral("English")));
    EXPECT_EQ(model.data(first, 35), QVariant(QStringLiteral(":/en.png")));
    EXPECT_FALSE(model.data(first, Qt::DisplayRole).isValid());
    // Both a row past the end and a default QModelIndex give an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(3, 0), 33).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), 33).isValid());
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.value(33), QByteArray("id"));
    EXPECT_EQ(roles.value(34), QByteArray("text"));
    EXPECT_EQ(roles.value(35), QByteArray("image"));
}

// The plain model numbers its roles differently from the FX model: 33 is text, 34 image, 35
// enabled and 36 nameAction.
TEST_F(ComboBoxModels, ComboModelRolesAndOutOfRange)
{
    Model::ComboBoxModel model;
    // The arguments are text, image, the enabled flag, a callable run by TriggerItem (empty here)
    // and the name action.
    model.AddItem(QStringLiteral("Login A"), QStringLiteral(":/a.png"), false, {}, QStringLiteral("remove"));
    model.AddItem(QStringLiteral("Login A"), QString(), true);
    EXPECT_EQ(model.count(), 2);
    // count is also readable as a Qt property, so QML bindings can use it.
    EXPECT_EQ(model.property("count").toInt(), 2);

    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(model.data(first, 33), QVariant(QStringLiteral("Login A")));
    EXPECT_EQ(model.data(first, 34), QVariant(QStringLiteral(":/a.png")));
    const QVariant enabled = model.data(first, 35);
    // The enabled role carries a real bool in the variant, so QML sees a boolean rather than a
    // number or string.
    EXPECT_EQ(enabled.typeId(), QMetaType::Bool);
    EXPECT_FALSE(enabled.toBool());
    EXPECT_EQ(model.data(first, 36), QVariant(QStringLiteral("remove")));
    EXPECT_FALSE(model.data(model.index(2, 0), 33).isValid());

    // get gives nullptr on either side of the range. The QML test below relies on this to return
    // null.
    EXPECT_EQ(model.get(2), nullptr);
    EXPECT_EQ(model.get(-1), nullptr);
    ASSERT_NE(model.get(1), nullptr);
    EXPECT_TRUE(model.get(1)->enabled());
    // Every per-row accessor checks bounds the same way. IsEnabled is false outside the range even
    // though new items default to enabled.
    for (int bad : {-1, 2}) {
        EXPECT_EQ(model.GetText(bad), QString()) << bad;
        EXPECT_EQ(model.GetImage(bad), QString()) << bad;
        EXPECT_FALSE(model.IsEnabled(bad)) << bad;
        EXPECT_EQ(model.GetNamAction(bad), QString()) << bad;
    }
    EXPECT_EQ(model.GetNamAction(0), QStringLiteral("remove"));
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.value(33), QByteArray("text"));
    EXPECT_EQ(roles.value(35), QByteArray("enabled"));
    EXPECT_EQ(roles.value(36), QByteArray("nameAction"));
}

// Each AddItem in both models announces a single-row insert at the end. For the i-th call,
// rowsInserted carries first == last == i. Warning mode makes the testers print rather than abort.
TEST_F(ComboBoxModels, RowsArriveOneAtTheEndAndTheTesterStaysSilent)
{
    Model::FXComboBoxModel fx;
    Model::ComboBoxModel plain;
    QAbstractItemModelTester fxTester(&fx, QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester plainTester(&plain, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy fxRows(&fx, &QAbstractItemModel::rowsInserted);
    QSignalSpy plainRows(&plain, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 3; ++i) {
        fx.AddItem(i, QStringLiteral("t%1").arg(i), QString());
        plain.AddItem(QStringLiteral("t%1").arg(i), QString());
    }
    ASSERT_EQ(fxRows.size(), 3);
    ASSERT_EQ(plainRows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Arguments 1 and 2 of rowsInserted are the first and last rows. For the third add, both
        // are 2.
        EXPECT_EQ(fxRows.at(i).at(1).toInt(), i);
        EXPECT_EQ(fxRows.at(i).at(2).toInt(), i);
        EXPECT_EQ(plainRows.at(i).at(1).toInt(), i);
        EXPECT_EQ(plainRows.at(i).at(2).toInt(), i);
        // The parent argument is invalid because both models are flat lists.
        EXPECT_FALSE(fxRows.at(i).at(0).value<QModelIndex>().isValid());
    }
    // The fixture fails on any warning the testers print.
}

TEST_F(ComboBoxModels, ItemSettersAssignQuietly)
{
    Model::ComboBoxModelItem item;
    // A default item starts enabled. Each setter's value then reads back unchanged through its
    // getter.
    EXPECT_TRUE(item.enabled());
    item.setText(QStringLiteral("a"));
    item.setEnabled(false);
    item.setNameAction(QStringLiteral("n"));
    item.setImage(QStringLiteral("i"));
    EXPECT_EQ(item.text(), QStringLiteral("a"));
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.nameAction(), QStringLiteral("n"));
    EXPECT_EQ(item.image(), QStringLiteral("i"));
}

// Items take the model's QObject parent, not the model itself. A parentless model's items have no
// parent, yet they are still destroyed with the model.
TEST_F(ComboBoxModels, ItemsBelongToTheParentOrStayWithTheModel)
{
    QPointer<Model::ComboBoxModelItem> parented;
    QPointer<Model::ComboBoxModelItem> orphan;
    {
        QObject owner;
        auto* model = new Model::ComboBoxModel(&owner);
        model->AddItem(QStringLiteral("x"), QString());
        parented = model->get(0);
        // The item hangs off owner, so deleting the model below leaves it alive until owner goes.
        EXPECT_EQ(parented->parent(), &owner);
        {
            Model::ComboBoxModel alone;
            alone.AddItem(QStringLiteral("y"), QString());
            orphan = alone.get(0);
            EXPECT_EQ(orphan->parent(), nullptr);
        }
        // alone had no parent, but its item was still deleted when alone left scope.
        EXPECT_TRUE(orphan.isNull());
        delete model;
        EXPECT_FALSE(parented.isNull()); // the owner's, not the model's
    }
    EXPECT_TRUE(parented.isNull());
}

// Clear on an empty model emits nothing. TriggerItem runs a row's callable only for an in-range
// row that has one.
TEST_F(ComboBoxModels, ClearRemovesEverythingAndTriggerRunsOnlyItemsInRange)
{
    Model::ComboBoxModel model;
    QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    model.Clear();
    EXPECT_EQ(removing.count(), 0); // nothing to announce

    std::vector<int> runs;
    model.AddItem(QStringLiteral("a"), QString(), true, [&runs] { runs.push_back(0); });
    model.AddItem(QStringLiteral("b"), QString(), true, {});
    // An action that empties the model it came from.
    model.AddItem(QStringLiteral("c"), QString(), true, [&] { runs.push_back(2); model.Clear(); });
    QPointer<Model::ComboBoxModelItem> first = model.get(0);
    // Rows -1, 3 and 100 are out of range. Row 1 is in range, but it was added with an empty
    // callable, so nothing runs.
    for (int index : {-1, 3, 100, 1})
        model.TriggerItem(index);
    EXPECT_TRUE(runs.empty());
    model.TriggerItem(0);
    // Row 2's action clears its own model while being triggered. One rowsAboutToBeRemoved signal
    // covers rows 0 through 2, and the items are deleted, which nulls the QPointer to row 0.
    model.TriggerItem(2);
    EXPECT_EQ(runs, (std::vector<int>{0, 2}));
    ASSERT_EQ(removing.count(), 1);
    EXPECT_EQ(removing.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removing.at(0).at(2).toInt(), 2);
    EXPECT_EQ(model.count(), 0);
    EXPECT_TRUE(first.isNull());
    // After the clear there is no row 0, so the earlier callable for row 0 does not run again.
    model.TriggerItem(0);
    EXPECT_EQ(runs.size(), 2u);
}

// The menu makes one QAction per row with non-empty text. It stores the model row, not the menu
// position, as the action's data and copies the row's enabled flag.
TEST_F(ComboBoxModels, ContextMenuOffersItemsWithTextUnderTheirOwnIndex)
{
    Model::ComboBoxModel model;
    model.AddItem(QStringLiteral("A"), QString(), true);
    model.AddItem(QString(), QString(), true);
    model.AddItem(QStringLiteral("C"), QString(), false);
    Gui::QmlContextMenu menu;
    QSignalSpy selected(&menu, &Gui::QmlContextMenu::itemSelected);
    menu.setModel(QVariant::fromValue<QObject*>(&model));
    const QList<QAction*> actions = menu.Menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("A"));
    // Row 1 has empty text and gets no action, so C keeps its model row 2 as data while sitting at
    // menu position 1.
    EXPECT_EQ(actions[0]->data().toInt(), 0);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("C"));
    EXPECT_EQ(actions[1]->data().toInt(), 2);
    EXPECT_FALSE(actions[1]->isEnabled());
    actions[1]->trigger(); // disabled: not chosen
    actions[0]->trigger();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 0);

    // A later change of the model shows at the next pop-up.
    model.Clear();
    model.AddItem(QStringLiteral("Z"), QString(), false);
    menu.showPopup(0, 0);
    ASSERT_EQ(menu.Menu()->actions().size(), 1);
    EXPECT_FALSE(menu.Menu()->actions()[0]->isEnabled());
    // Hiding closes the pop-up opened by showPopup, so no visible menu remains.
    menu.Menu()->hide();

    QObject other;
    // An object that is not a ComboBoxModel empties the menu, and model() then reports null
    // instead of that object.
    menu.setModel(QVariant::fromValue<QObject*>(&other));
    EXPECT_TRUE(menu.Menu()->actions().isEmpty());
    EXPECT_EQ(menu.model().value<QObject*>(), nullptr);
}

// QML reads items through get(), including nameAction, and gets null past the end.
// ComboBoxModelItem can also be created from QML under FxComponent 1.0.
TEST_F(ComboBoxModels, QmlReadsItemsThroughGetAndTheEngineKeepsThem)
{
    Model::ComboBoxModel first;
    Model::ComboBoxModel second; // registers the item type again, harmlessly
    first.AddItem(QStringLiteral("Demo"), QString(), true, {}, QStringLiteral("open"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport FxComponent 1.0\nQtObject {\n"
                      "  property var m\n"
                      "  function action() { return m.get(0).nameAction }\n"
                      "  function none() { return m.get(1) === null }\n"
                      "  property var made: ComboBoxModelItem { text: 'q' }\n}\n",
                      QUrl());
    // createWithInitialProperties sets m before the object completes, so both functions see the
    // model.
    QObject* root = component.createWithInitialProperties({{QStringLiteral("m"), QVariant::fromValue<QObject*>(&first)}});
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QVariant action;
    QVariant none;
    ASSERT_TRUE(QMetaObject::invokeMethod(root, "action", Q_RETURN_ARG(QVariant, action)));
    ASSERT_TRUE(QMetaObject::invokeMethod(root, "none", Q_RETURN_ARG(QVariant, none)));
    EXPECT_EQ(action.toString(), QStringLiteral("open"));
    EXPECT_TRUE(none.toBool());
    // C++ ownership keeps the engine's collector from deleting an item QML has touched. The
    // collection and event processing then confirm that row 0 still reads back.
    EXPECT_EQ(QQmlEngine::objectOwnership(first.get(0)), QQmlEngine::CppOwnership);
    engine.collectGarbage();
    QCoreApplication::processEvents();
    EXPECT_EQ(first.GetText(0), QStringLiteral("Demo"));
    delete root;
}

} // namespace
