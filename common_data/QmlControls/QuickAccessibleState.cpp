#include "common_data/QmlControls/QuickAccessibleState.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

namespace Gui {

namespace {

// Set while the factory asks Qt for its own interface of an item: that question comes back
// through the factory, which then stands aside.
bool s_askingQt = false;

// Qt's interface of one Quick item with the item's effective enabled added to its state. Qt's
// interface stays registered under an id of its own (it is looked up by that id on every call, so
// a deleted one is never used) and is deleted with this one.
class QuickItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QuickItemAccessible(QQuickItem* item, QAccessible::Id qtInterface) : m_item(item), m_qtInterface(qtInterface) {}
    ~QuickItemAccessible() override { QAccessible::deleteAccessibleInterface(m_qtInterface); }

    QAccessible::State state() const override
    {
        QAccessibleInterface* qt = Qt();
        QAccessible::State state = qt ? qt->state() : QAccessible::State();
        if (!m_item || !m_item->isEnabled())
            state.disabled = true;
        return state;
    }

    bool isValid() const override
    {
        QAccessibleInterface* qt = Qt();
        return m_item && qt && qt->isValid();
    }
    QObject* object() const override { return m_item; }
    QWindow* window() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->focusChild() : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->childAt(x, y) : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->parent() : nullptr;
    }
    // A combo box's open list follows the item's own children: Qt leaves pop-ups out of the
    // application's tree, so a screen reader would not find it anywhere else.
    QAccessibleInterface* child(int index) const override
    {
        QAccessibleInterface* qt = Qt();
        const int own = qt ? qt->childCount() : 0;
        if (index < own)
            return qt->child(index);
        QMenu* menu = OpenList();
        return menu && index == own ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int childCount() const override
    {
        QAccessibleInterface* qt = Qt();
        return (qt ? qt->childCount() : 0) + (OpenList() ? 1 : 0);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QAccessibleInterface* qt = Qt();
        if (!qt || !child)
            return -1;
        const int index = qt->indexOfChild(child);
        if (index >= 0)
            return index;
        QMenu* menu = OpenList();
        return menu && child->object() == menu ? qt->childCount() : -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->text(kind) : QString();
    }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (QAccessibleInterface* qt = Qt())
            qt->setText(kind, text);
    }
    QRect rect() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->rect() : QRect();
    }
    QAccessible::Role role() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->role() : QAccessible::NoRole;
    }
    QColor foregroundColor() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->foregroundColor() : QColor();
    }
    QColor backgroundColor() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->backgroundColor() : QColor();
    }
    // The text, value and other interfaces are Qt's own; the actions are Qt's too, this one
    // passing them on.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        QAccessibleInterface* qt = Qt();
        if (type == QAccessible::ActionInterface)
            return qt && qt->actionInterface() ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
        return qt ? qt->interface_cast(type) : nullptr;
    }

    QStringList actionNames() const override
    {
        QAccessibleActionInterface* actions = QtActions();
        return actions ? actions->actionNames() : QStringList();
    }
    QString localizedActionName(const QString& name) const override
    {
        QAccessibleActionInterface* actions = QtActions();
        return actions ? actions->localizedActionName(name) : QString();
    }
    QString localizedActionDescription(const QString& name) const override
    {
        QAccessibleActionInterface* actions = QtActions();
        return actions ? actions->localizedActionDescription(name) : QString();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        QAccessibleActionInterface* actions = QtActions();
        return actions ? actions->keyBindingsForAction(name) : QStringList();
    }
    // A focus request gives the item the focus in its scene (Qt's) and its view the keyboard:
    // a Quick item inside a widget window gets keys only while that view has the widget focus.
    void doAction(const QString& name) override
    {
        QAccessibleActionInterface* actions = QtActions();
        if (!actions)
            return;
        actions->doAction(name);
        if (name == QAccessibleActionInterface::setFocusAction() && m_item)
            FocusView(m_item->window());
    }
    void virtual_hook(int id, void* data) override
    {
        if (QAccessibleInterface* qt = Qt())
            qt->virtual_hook(id, data);
    }

private:
    QAccessibleInterface* Qt() const { return QAccessible::accessibleInterface(m_qtInterface); }
    QMenu* OpenList() const
    {
        // Read by name: the item may come from another deliverable's copy of the combo box class.
        auto* menu = m_item ? qobject_cast<QMenu*>(m_item->property("openList").value<QObject*>()) : nullptr;
        return menu && menu->isVisible() ? menu : nullptr;
    }
    QAccessibleActionInterface* QtActions() const
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->actionInterface() : nullptr;
    }
    static void FocusView(QQuickWindow* scene)
    {
        if (!scene)
            return;
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = qobject_cast<QQuickWidget*>(widget);
            if (!view || view->quickWindow() != scene || !view->isVisible())
                continue;
            view->activateWindow();
            view->setFocus(::Qt::OtherFocusReason);
            return;
        }
    }

    QPointer<QQuickItem> m_item;
    const QAccessible::Id m_qtInterface;
};

// Asked for every class of an object from the most derived one up, before Qt's own factories
// (the last installed is asked first). Qt answers for a Quick item at its "QQuickItem" class, and
// only for an item that has an Accessible attached object; this answers at the same class with a
// wrapper of what Qt answers.
QAccessibleInterface* quickItemFactory(const QString& className, QObject* object)
{
    if (s_askingQt || className != QLatin1String("QQuickItem"))
        return nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item)
        return nullptr;
    s_askingQt = true;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(item);
    s_askingQt = false;
    if (!qt)
        return nullptr;
    return new QuickItemAccessible(item, QAccessible::uniqueId(qt));
}

} // namespace

void InstallQuickAccessibleState()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(quickItemFactory);
}

} // namespace Gui
