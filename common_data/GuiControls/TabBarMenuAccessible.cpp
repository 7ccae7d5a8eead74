#include "common_data/GuiControls/TabBarMenuAccessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

namespace Gui {

namespace {

// Set while the factory asks Qt for its own interface of a tab bar: that question comes back
// through the factory, which then stands aside.
bool s_askingQt = false;

// Qt's interface of one tab bar with its open child menus after its tabs. Qt's interface stays
// registered under an id of its own (looked up by that id on every call, so a deleted one is never
// used) and is deleted with this one.
class TabBarAccessible final : public QAccessibleInterface {
public:
    TabBarAccessible(QTabBar* bar, QAccessible::Id qtInterface) : m_bar(bar), m_qtInterface(qtInterface) {}
    ~TabBarAccessible() override { QAccessible::deleteAccessibleInterface(m_qtInterface); }

    bool isValid() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return m_bar && qt && qt->isValid();
    }
    QObject* object() const override { return m_bar; }
    QWindow* window() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->focusChild() : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->childAt(x, y) : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->parent() : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        QAccessibleInterface* qt = QtInterface();
        const int own = qt ? qt->childCount() : 0;
        if (index < own)
            return qt->child(index);
        const QList<QMenu*> menus = OpenMenus();
        index -= own;
        return index >= 0 && index < menus.size() ? QAccessible::queryAccessibleInterface(menus[index]) : nullptr;
    }
    int childCount() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return (qt ? qt->childCount() : 0) + int(OpenMenus().size());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QAccessibleInterface* qt = QtInterface();
        if (!qt || !child)
            return -1;
        const int index = qt->indexOfChild(child);
        if (index >= 0)
            return index;
        const int menu = int(OpenMenus().indexOf(qobject_cast<QMenu*>(child->object())));
        return menu >= 0 ? qt->childCount() + menu : -1;
    }
    QAccessible::State state() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->state() : QAccessible::State();
    }
    QString text(QAccessible::Text kind) const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->text(kind) : QString();
    }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (QAccessibleInterface* qt = QtInterface())
            qt->setText(kind, text);
    }
    QRect rect() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->rect() : QRect();
    }
    QAccessible::Role role() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->role() : QAccessible::NoRole;
    }
    QColor foregroundColor() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->foregroundColor() : QColor();
    }
    QColor backgroundColor() const override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->backgroundColor() : QColor();
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        QAccessibleInterface* qt = QtInterface();
        return qt ? qt->interface_cast(type) : nullptr;
    }
    void virtual_hook(int id, void* data) override
    {
        if (QAccessibleInterface* qt = QtInterface())
            qt->virtual_hook(id, data);
    }

private:
    QAccessibleInterface* QtInterface() const { return QAccessible::accessibleInterface(m_qtInterface); }
    QList<QMenu*> OpenMenus() const
    {
        QList<QMenu*> open;
        if (!m_bar)
            return open;
        for (QMenu* menu : m_bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (menu->isVisible())
                open << menu;
        return open;
    }

    QPointer<QTabBar> m_bar;
    const QAccessible::Id m_qtInterface;
};

// Asked for every class of an object from the most derived one up, before Qt's own factories
// (the last installed is asked first): this answers at "QTabBar" with a wrapper of Qt's answer.
QAccessibleInterface* tabBarFactory(const QString& className, QObject* object)
{
    if (s_askingQt || className != QLatin1String("QTabBar"))
        return nullptr;
    auto* bar = qobject_cast<QTabBar*>(object);
    if (!bar)
        return nullptr;
    s_askingQt = true;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(bar);
    s_askingQt = false;
    if (!qt)
        return nullptr;
    return new TabBarAccessible(bar, QAccessible::uniqueId(qt));
}

} // namespace

void InstallTabBarMenuAccessible()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(tabBarFactory);
}

} // namespace Gui
