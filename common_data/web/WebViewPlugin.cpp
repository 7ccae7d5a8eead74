// The web view plug-in (Plugins/libQuillWebView.so): the one library of the program that links
// Qt WebEngine. The loader (WebViewLoader.h) opens it when the first view is wanted.
#include "common_data/web/GuardedWebView.h"

extern "C" __attribute__((visibility("default"))) QWidget* QuillCreateGuardedWebView(QWidget* parent)
{
    return new Common::GuardedWebView(parent);
}
