#include "common_data/QmlControls/QuickAccessibleState.h"

#include "common_data/QmlControls/SceneFocusAnnouncer.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

namespace Gui {

namespace {

// The objects this file is asked about include Qt WebEngine's items, whose library is built
// without RTTI; the sanitizer's type check of a cast or virtual call on them finds no type and
// reports a fault that is none, so this file is built without that check (see CMakeLists.txt) and
// casts through this helper of its own rather than a qobject_cast shared with other files.
template <class T>
T* as(QObject* object)
{
    return static_cast<T*>(T::staticMetaObject.cast(object));
}

// Set while a factory asks Qt for its own interface of an object: that question comes back
// through the factory, which then stands aside.
bool s_askingQt = false;

// Qt's interface of an object, asked past this file's factory.
QAccessibleInterface* qtInterfaceOf(QObject* object)
{
    s_askingQt = true;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
    s_askingQt = false;
    return qt;
}

// The widget that shows a scene drawn off screen (a QQuickWidget's); null for a scene that is a
// window of its own. Found once per scene and kept while the widget still shows that scene.
QQuickWidget* viewShowing(QQuickWindow* scene)
{
    if (!scene || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    static QHash<const QQuickWindow*, QPointer<QQuickWidget>> known;
    if (QQuickWidget* view = known.value(scene); view && view->quickWindow() == scene)
        return view;
    known.remove(scene);
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = as<QQuickWidget>(widget);
        if (view && view->quickWindow() == scene) {
            known.insert(scene, view);
            return view;
        }
    }
    return nullptr;
}

// Qt's interface of one object with a few answers of this file's own. Qt's interface stays
// registered under an id of its own (it is looked up by that id on every call, so a deleted one is
// never used) and is deleted with this one. Children this file adds (ExtraChildren) come after
// Qt's, and each of them names this node as its parent.
class WrappedAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    WrappedAccessible(QObject* object, QAccessible::Id qtInterface) : m_object(object), m_qtInterface(qtInterface) {}
    ~WrappedAccessible() override { QAccessible::deleteAccessibleInterface(m_qtInterface); }

    QAccessible::State state() const override
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->state() : QAccessible::State();
    }
    bool isValid() const override
    {
        QAccessibleInterface* qt = Qt();
        return m_object && qt && qt->isValid();
    }
    QObject* object() const override { return m_object; }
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
    QAccessibleInterface* child(int index) const override
    {
        QAccessibleInterface* qt = Qt();
        const int own = qt ? qt->childCount() : 0;
        if (index < 0)
            return nullptr;
        if (index < own)
            return qt->child(index);
        const QList<QObject*> extra = ExtraChildren();
        index -= own;
        return index < extra.size() ? QAccessible::queryAccessibleInterface(extra[index]) : nullptr;
    }
    int childCount() const override
    {
        QAccessibleInterface* qt = Qt();
        return (qt ? qt->childCount() : 0) + int(ExtraChildren().size());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QAccessibleInterface* qt = Qt();
        if (!qt || !child)
            return -1;
        const int index = qt->indexOfChild(child);
        if (index >= 0)
            return index;
        const int extra = int(ExtraChildren().indexOf(child->object()));
        return extra >= 0 && child->object() ? qt->childCount() + extra : -1;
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
    void doAction(const QString& name) override
    {
        if (QAccessibleActionInterface* actions = QtActions())
            actions->doAction(name);
    }
    void virtual_hook(int id, void* data) override
    {
        if (QAccessibleInterface* qt = Qt())
            qt->virtual_hook(id, data);
    }

protected:
    QAccessibleInterface* Qt() const { return QAccessible::accessibleInterface(m_qtInterface); }
    QAccessibleActionInterface* QtActions() const
    {
        QAccessibleInterface* qt = Qt();
        return qt ? qt->actionInterface() : nullptr;
    }
    virtual QList<QObject*> ExtraChildren() const { return {}; }

    QPointer<QObject> m_object;

private:
    const QAccessible::Id m_qtInterface;
};

// A Quick item: disabled while its effective enabled is false; its parent is the node that lists
// it (Qt names the scene's window for an item at the top of a scene, and the window of a scene
// that a widget shows is drawn off screen and listed by nothing: the widget lists such an item, and
// is its parent); a combo box's open list among its children; a focus request gives the view the
// keyboard.
class QuickItemAccessible final : public WrappedAccessible {
public:
    QuickItemAccessible(QQuickItem* item, QAccessible::Id qtInterface) : WrappedAccessible(item, qtInterface) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = WrappedAccessible::state();
        if (!Item() || !Item()->isEnabled())
            state.disabled = true;
        return state;
    }
    QAccessibleInterface* parent() const override
    {
        QAccessibleInterface* parent = WrappedAccessible::parent();
        if (Item() && !(parent && as<QQuickItem>(parent->object())))
            if (QQuickWidget* view = viewShowing(Item()->window()))
                return QAccessible::queryAccessibleInterface(view);
        return parent;
    }
    // A focus request gives the item the focus in its scene (Qt's) and its view the keyboard:
    // a Quick item inside a widget window gets keys only while that view has the widget focus.
    void doAction(const QString& name) override
    {
        WrappedAccessible::doAction(name);
        if (name == QAccessibleActionInterface::setFocusAction() && Item())
            if (QQuickWidget* view = viewShowing(Item()->window()); view && view->isVisible()) {
                view->activateWindow();
                view->setFocus(::Qt::OtherFocusReason);
            }
    }

protected:
    // A combo box's open list follows the item's own children: Qt leaves pop-ups out of the
    // application's tree, so a screen reader would not find it anywhere else.
    QList<QObject*> ExtraChildren() const override
    {
        // Read by name: the item may come from another deliverable's copy of the combo box class.
        auto* menu = Item() ? as<QMenu>(Item()->property("openList").value<QObject*>()) : nullptr;
        if (menu && menu->isVisible())
            return {menu};
        return {};
    }

private:
    QQuickItem* Item() const { return static_cast<QQuickItem*>(m_object.data()); }
};

// A widget that shows a Qt Quick scene: after the scene's items (Qt's children), the widgets laid
// over the scene (a web page in a form), which name the view as their parent.
class QuickViewAccessible final : public WrappedAccessible {
public:
    QuickViewAccessible(QQuickWidget* view, QAccessible::Id qtInterface) : WrappedAccessible(view, qtInterface) {}

    // The widgets lie over the scene: a point inside one of them is that widget's.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QObject* object : ExtraChildren()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isVisible() && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(widget);
        }
        return WrappedAccessible::childAt(x, y);
    }

protected:
    QList<QObject*> ExtraChildren() const override
    {
        QList<QObject*> widgets;
        if (!m_object)
            return widgets;
        for (QObject* child : m_object->children()) {
            auto* widget = as<QWidget>(child);
            if (widget && !widget->isWindow())
                widgets << widget;
        }
        return widgets;
    }
};

// A menu that another node lists among its children (a combo box's open list under the box): that
// node is its parent, where Qt names the application for a menu without a parent widget.
class ListedMenuAccessible final : public WrappedAccessible {
public:
    ListedMenuAccessible(QMenu* menu, QAccessible::Id qtInterface) : WrappedAccessible(menu, qtInterface) {}

    QAccessibleInterface* parent() const override
    {
        QObject* lister = m_object ? m_object->property(ACCESSIBLE_LISTED_BY).value<QObject*>() : nullptr;
        if (QAccessibleInterface* listed = lister ? QAccessible::queryAccessibleInterface(lister) : nullptr)
            return listed;
        return WrappedAccessible::parent();
    }
};

// Asked for every class of an object from the most derived one up, before the factories installed
// earlier (the last installed is asked first). Qt answers for a Quick item at its "QQuickItem"
// class, and only for an item that has an Accessible attached object; this answers at the same
// class with a wrapper of what Qt answers. For a widget that shows a scene it answers at the
// widget's own class, before Qt's factory (installed with the first such widget, so asked before
// this one) is asked at "QQuickWidget", and after any factory a class of its own installed later.
// For a menu that names its lister it answers at "QMenu", before Qt's widget factory.
QAccessibleInterface* quickFactory(const QString& className, QObject* object)
{
    if (s_askingQt || !object)
        return nullptr;
    if (className == QLatin1String("QQuickItem")) {
        auto* item = as<QQuickItem>(object);
        QAccessibleInterface* qt = item ? qtInterfaceOf(item) : nullptr;
        return qt ? new QuickItemAccessible(item, QAccessible::uniqueId(qt)) : nullptr;
    }
    if (className == QLatin1String("QMenu")) {
        auto* menu = as<QMenu>(object);
        if (!menu || !menu->property(ACCESSIBLE_LISTED_BY).value<QObject*>())
            return nullptr;
        QAccessibleInterface* qt = qtInterfaceOf(menu);
        return qt ? new ListedMenuAccessible(menu, QAccessible::uniqueId(qt)) : nullptr;
    }
    if (className == QLatin1String(object->metaObject()->className())) {
        auto* view = as<QQuickWidget>(object);
        QAccessibleInterface* qt = view ? qtInterfaceOf(view) : nullptr;
        return qt ? new QuickViewAccessible(view, QAccessible::uniqueId(qt)) : nullptr;
    }
    return nullptr;
}

void installedRelay(QAccessibleEvent* event);

// What a handler installed before this file's relay gets; null: Qt's own road to the platform.
QAccessible::UpdateHandler s_nextHandler = nullptr;

// Qt hands an event to the platform only while no handler is installed: the relay stands aside
// for that one call.
void relayToPlatform(QAccessibleEvent* event)
{
    if (s_nextHandler) {
        s_nextHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    if (event->type() == QAccessible::TableModelChanged) {
        // Qt told the table of the change before it called the relay; told again it would move
        // its cells twice. A reset, which a table takes any number of times, goes instead.
        if (QAccessibleInterface* table = event->accessibleInterface()) {
            QAccessibleTableModelChangeEvent reset(table, QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
        }
    } else {
        QAccessible::updateAccessibility(event);
    }
    QAccessible::installUpdateHandler(installedRelay);
}

void relayFromFocusSource(QAccessibleEvent* event)
{
    relayAccessibleEvent(event, relayToPlatform);
}

// Every update the program makes: a view's announcement as it takes the keyboard becomes its
// scene's control's, and a focus is told from the node that stands for the focused item.
void installedRelay(QAccessibleEvent* event)
{
    AnnounceSceneFocus(event, relayFromFocusSource);
}

} // namespace

QObject* accessibleFocusSource(QObject* object)
{
    if (!object)
        return nullptr;
    QObject* node = object->property(ACCESSIBLE_FOCUS_NODE).value<QObject*>();
    return node ? node : object;
}

void relayAccessibleEvent(QAccessibleEvent* event, QAccessible::UpdateHandler next)
{
    if (!event || !next)
        return;
    if (event->type() == QAccessible::Focus) {
        QObject* source = accessibleFocusSource(event->object());
        if (source && source != event->object()) {
            QAccessibleEvent told(source, QAccessible::Focus);
            next(&told);
            return;
        }
    }
    next(event);
}

void InstallQuickAccessibleState()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(quickFactory);
    s_nextHandler = QAccessible::installUpdateHandler(installedRelay);
    InstallSceneFocusAnnouncer();
}

} // namespace Gui
