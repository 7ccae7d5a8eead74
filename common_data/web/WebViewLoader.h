// Guarded web views without linking Qt WebEngine: the first call opens the web view plug-in
// "Plugins/libQuillWebView.so" beside the library that holds this code (the module), or beside
// the program, and keeps it for the rest of the process. So Qt WebEngine is loaded only when a
// page is first shown, never at start.
// Before it loads the plug-in, the loader asks Qt WebEngine for the pages' accessibility tree,
// which the engine then builds whenever an accessibility client (a screen reader) is active:
// headings, paragraphs and links are read and reached as such.
//
// A view is a Common::GuardedWebView reached through its meta-object: slots and invokables
// SetHtml(QString), SetUrl(QUrl), SetPageAttribute(QString,bool), SetDefaultFont(QString,int),
// PageUrl(), InputWidget(); signals LinkClicked(QUrl), LinkHovered(QString),
// ContentHeightChanged(int) and the view's loadStarted() and loadFinished(bool); property
// "contentHeight".
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Common {

// A new view with the parent, or null when the plug-in cannot be loaded (error says why). Where
// Qt WebEngine cannot start in this process (webEngineCanStart), the plug-in is not loaded and the
// view is a Common::PlainTextPage with the same interface that shows the page's plain text; one
// line of the log says why, and error too.
QWidget* createGuardedWebView(QWidget* parent, QString* error = nullptr);

// Whether Chromium will start here: run as root it refuses its sandbox and ends the process,
// unless QTWEBENGINE_DISABLE_SANDBOX is set or "--no-sandbox" is among its flags (in
// QTWEBENGINE_CHROMIUM_FLAGS, or among the program's arguments after "--webEngineArgs"). The
// program never turns the sandbox off itself. reason says why not.
bool webEngineCanStart(QString* reason = nullptr);
bool webEngineCanStart(bool root, bool sandboxOffByEnvironment, const QString& chromiumFlags,
                       const QStringList& arguments, QString* reason = nullptr);

// Whether the plug-in, and with it Qt WebEngine, has been loaded in this process.
bool isWebViewPluginLoaded();

} // namespace Common
