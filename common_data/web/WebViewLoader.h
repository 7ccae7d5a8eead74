// Guarded web views without linking Qt WebEngine: the first call opens the web view plug-in
// "Plugins/libQuillWebView.so" beside the library that holds this code (the module), or beside
// the program, and keeps it for the rest of the process. So Qt WebEngine is loaded only when a
// page is first shown, never at start.
//
// A view is a Common::GuardedWebView reached through its meta-object: slots and invokables
// SetHtml(QString), SetUrl(QUrl), SetPageAttribute(QString,bool), SetDefaultFont(QString,int),
// PageUrl(), InputWidget(); signals LinkClicked(QUrl), LinkHovered(QString),
// ContentHeightChanged(int) and the view's loadStarted() and loadFinished(bool); property
// "contentHeight".
#pragma once

#include <QString>

class QWidget;

namespace Common {

// A new view with the parent, or null when the plug-in cannot be loaded (error says why).
QWidget* createGuardedWebView(QWidget* parent, QString* error = nullptr);

// Whether the plug-in, and with it Qt WebEngine, has been loaded in this process.
bool isWebViewPluginLoaded();

} // namespace Common
