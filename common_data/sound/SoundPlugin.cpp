// The sound plug-in (Plugins/libQuillSound.so): the one library of the program that links Qt
// Multimedia. The loader (SoundEffectLoader.h) opens it when the first sound effect is wanted.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

extern "C" __attribute__((visibility("default"))) QObject* QuillCreateSoundEffect(QObject* parent)
{
    return new QSoundEffect(parent);
}

// Whether the computer has an audio output to play on: without one an effect plays nothing and
// says so only on standard error.
extern "C" __attribute__((visibility("default"))) bool QuillHasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}
