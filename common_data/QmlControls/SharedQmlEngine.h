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

// Starts compiling url (its file and its imports) on the shared engine's loader thread and returns
// at once, so that a view loading it soon after finds it compiled instead of waiting for it. The
// types the file uses must be registered first. The first LoadIntoView of url takes the
// compilation over (waiting for it if it is not done); should the preload have failed, the view
// loads url afresh. Nothing happens without an application object or for a url already preloaded.
void PreloadQml(const QString& url);

} // namespace Gui
