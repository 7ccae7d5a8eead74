// The process's one QML engine. Every QML view of the program and of its modules takes it, so the
// engine is built, and each QML file and import compiled, once per process instead of once per
// view. Each view keeps a context of its own under the engine's root context: what a view
// publishes to its QML ("translate", its model) stays with that view, as it did with an engine
// per view.
//
// GUI thread only.
#pragma once

class QQmlContext;
class QQmlEngine;
class QQuickWidget;
class QString;
class QUrl;

namespace Gui {

// The engine: made on first use as a child of the application object and found there again by
// every module's copy of this code. Null while there is no application object.
QQmlEngine* SharedQmlEngine();

// Deletes the engine. The program does so once the modules have dropped their views and before it
// unloads them, so that nothing the engine keeps points into an unloaded module. A later
// SharedQmlEngine() makes a new one.
void ReleaseSharedQmlEngine();

// A new context for one view under its engine's root context, owned by the view.
QQmlContext* CreateViewContext(QQuickWidget& view);

// Loads url into view, creating its root object in context (the view's own context). The view's
// earlier content goes first. A local path without a scheme is taken as a file.
void LoadIntoView(QQuickWidget& view, QQmlContext* context, const QString& url);

} // namespace Gui
