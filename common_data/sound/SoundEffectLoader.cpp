#include "common_data/sound/SoundEffectLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <dlfcn.h>

namespace Common {

namespace {

using CreateEffect = QObject* (*)(QObject*);

const char* const kPluginPath = "/Plugins/libQuillSound.so";

// The folder of the library (or program) that holds this code.
QString ownFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&createSoundEffect), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

struct Plugin {
    CreateEffect create = nullptr;
    QString error;
    bool tried = false;
};

Plugin& plugin()
{
    static Plugin state;
    return state;
}

} // namespace

QObject* createSoundEffect(QObject* parent, QString* error)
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
            // Never unloaded: the audio system keeps threads and clean-up routines to the end.
            auto* library = new QLibrary(path);
            library->setLoadHints(QLibrary::PreventUnloadHint);
            state.create = reinterpret_cast<CreateEffect>(library->resolve("QuillCreateSoundEffect"));
            if (state.create)
                break;
            state.error = library->errorString();
        }
        if (!state.create && state.error.isEmpty())
            state.error = QStringLiteral("no sound plug-in in %1").arg(candidates.join(QLatin1String(", ")));
    }
    if (error)
        *error = state.error;
    return state.create ? state.create(parent) : nullptr;
}

bool playSoundFile(QObject* effect, const QString& file)
{
    if (!effect)
        return false;
    QMetaObject::invokeMethod(effect, "stop");
    effect->setProperty("source", QUrl::fromLocalFile(file));
    return QMetaObject::invokeMethod(effect, "play");
}

bool isSoundPluginLoaded()
{
    return plugin().create != nullptr;
}

} // namespace Common
