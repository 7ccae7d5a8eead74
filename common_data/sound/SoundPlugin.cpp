// The sound plug-in (Plugins/libQuillSound.so): the one library of the program that links Qt
// Multimedia. The loader (SoundEffectLoader.h) opens it when the first sound effect is wanted.
#include <QSoundEffect>

extern "C" __attribute__((visibility("default"))) QObject* QuillCreateSoundEffect(QObject* parent)
{
    return new QSoundEffect(parent);
}
