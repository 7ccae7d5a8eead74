/*
 * Collects the Qt Quick items that Tab can reach in a view's scene and walks them once, in the
 * order of the item tree. enterSceneByTab chooses where the keyboard lands when it comes in.
 * moveInScene steps to the next or previous item, and returns false at either end so the widget
 * chain takes over.
 */
#include "common_data/QmlControls/SceneTabChain.h"

#include <QQuickItem>
#include <QQuickWidget>

#include <algorithm>

namespace Gui {

namespace {

// Visits a parent before its children. A hidden or disabled item drops its whole subtree, children
// included.
void collect(QQuickItem* item, QList<QQuickItem*>& items)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return;
    if (item->activeFocusOnTab())
        items.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, items);
}

} // namespace

QList<QQuickItem*> sceneTabItems(const QQuickWidget& view)
{
    QList<QQuickItem*> items;
    collect(view.rootObject(), items);
    return items;
}

void enterSceneByTab(const QQuickWidget& view, Qt::FocusReason reason)
{
    const QList<QQuickItem*> items = sceneTabItems(view);
    if (items.isEmpty())
        return;
    if (reason == Qt::TabFocusReason)
        items.front()->forceActiveFocus(reason);
    else if (reason == Qt::BacktabFocusReason)
        items.back()->forceActiveFocus(reason);
    else if (std::none_of(items.begin(), items.end(), [](QQuickItem* item) { return item->hasActiveFocus(); }))
        items.front()->forceActiveFocus(reason);
}

bool moveInScene(const QQuickWidget& view, bool next)
{
    if (!view.hasFocus())
        return false;
    const QList<QQuickItem*> items = sceneTabItems(view);
    qsizetype current = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->hasActiveFocus())
            current = i;
    }
    // With 3 items and the last one focused, Tab gives target 3, which fails the range check. An
    // empty list gives -1 or 0 and also fails. With nothing focused, Tab starts at 0 and Shift+Tab
    // at the end.
    const qsizetype target = current < 0 ? (next ? 0 : items.size() - 1) : current + (next ? 1 : -1);
    if (target < 0 || target >= items.size())
        return false;
    items[target]->forceActiveFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace Gui
