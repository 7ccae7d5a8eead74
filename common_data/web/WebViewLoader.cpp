#include "common_data/web/WebViewLoader.h"

#include "common_data/platform/LatePlugin.h"

#include <QWidget>

namespace Common {

namespace {

using CreateView = QWidget* (*)(QWidget*);

LatePlugin& plugin()
{
    static LatePlugin state("libQuillWebView.so", "QuillCreateGuardedWebView", "web view");
    return state;
}

} // namespace

QWidget* createGuardedWebView(QWidget* parent, QString* error)
{
    auto create = reinterpret_cast<CreateView>(plugin().Entry(error));
    return create ? create(parent) : nullptr;
}

bool isWebViewPluginLoaded()
{
    return plugin().IsLoaded();
}

} // namespace Common
