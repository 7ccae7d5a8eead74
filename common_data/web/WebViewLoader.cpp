#include "common_data/web/WebViewLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <QWidget>

#include <dlfcn.h>

namespace Common {

namespace {

using CreateView = QWidget* (*)(QWidget*);

const char* const kPluginPath = "/Plugins/libQuillWebView.so";

// The folder of the library (or program) that holds this code.
QString ownFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&createGuardedWebView), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

struct Plugin {
    CreateView create = nullptr;
    QString error;
    bool tried = false;
};

Plugin& plugin()
{
    static Plugin state;
    return state;
}

} // namespace

QWidget* createGuardedWebView(QWidget* parent, QString* error)
{
    Plugin& state = plugin();
    if (!state.tried) {
        state.tried = true;
        QStringList candidates;
        for (const QString& folder : {ownFolder(), QCoreApplication::applicationDirPath()})
            if (!folder.isEmpty() && !candidates.contains(folder + QLatin1String(kPluginPath)))
                candidates << folder + QLatin1String(kPluginPath);
        for (const QString& path : candidates) {
            if (!QFileInfo::exists(path))
                continue;
            // Never unloaded: Qt WebEngine keeps threads and clean-up routines to the end.
            auto* library = new QLibrary(path);
            library->setLoadHints(QLibrary::PreventUnloadHint);
            state.create = reinterpret_cast<CreateView>(library->resolve("QuillCreateGuardedWebView"));
            if (state.create)
                break;
            state.error = library->errorString();
        }
        if (!state.create && state.error.isEmpty())
            state.error = QStringLiteral("no web view plug-in in %1").arg(candidates.join(QLatin1String(", ")));
    }
    if (error)
        *error = state.error;
    return state.create ? state.create(parent) : nullptr;
}

bool isWebViewPluginLoaded()
{
    return plugin().create != nullptr;
}

} // namespace Common
