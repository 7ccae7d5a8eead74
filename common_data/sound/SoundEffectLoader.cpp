/*
 * Loads the sound plug-in on first use through one shared LatePlugin and calls the C functions it
 * exports. createSoundEffect resolves the entry point and builds an effect. playSoundFile drives
 * that effect only through meta-object calls and a property. hasAudioOutput resolves a second
 * symbol when it is asked.
 */
#include "common_data/sound/SoundEffectLoader.h"

#include "common_data/platform/LatePlugin.h"

#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <QVariant>

namespace Common {

namespace {

using CreateEffect = QObject* (*)(QObject*);

LatePlugin& plugin()
{
    // This function-local static is constructed at the first call and shared by every function
    // below.
    static LatePlugin state("libQuillSound.so", "QuillCreateSoundEffect", "sound");
    return state;
}

} // namespace

QObject* createSoundEffect(QObject* parent, QString* error)
{
    auto create = reinterpret_cast<CreateEffect>(plugin().Entry(error));
    return create ? create(parent) : nullptr;
}

bool playSoundFile(QObject* effect, const QString& file)
{
    if (!effect)
        return false;
    QMetaObject::invokeMethod(effect, "stop");
    effect->setProperty("source", QUrl::fromLocalFile(file));
    // The result of stop is ignored; only the result of play decides the return value.
    return QMetaObject::invokeMethod(effect, "play");
}

bool isSoundPluginLoaded()
{
    return plugin().IsLoaded();
}

bool hasAudioOutput(QString* error)
{
    using HasOutput = bool (*)();
    auto has = reinterpret_cast<HasOutput>(plugin().Resolve("QuillHasAudioOutput", error));
    return has && has();
}

} // namespace Common
