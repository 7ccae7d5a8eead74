// Sound effects without linking Qt Multimedia: the first call opens the sound plug-in
// "Plugins/libQuillSound.so" beside the library that holds this code (the module), or beside the
// program, and keeps it for the rest of the process. So Qt Multimedia and the audio system's
// libraries are loaded when a sound is first played, never at start.
//
// An effect is a QSoundEffect reached through its meta-object: property "source" (QUrl), slots
// play() and stop().
#pragma once

#include <QString>

class QObject;

namespace Common {

// A new sound effect with the parent, or null when the plug-in cannot be loaded (error says why).
QObject* createSoundEffect(QObject* parent = nullptr, QString* error = nullptr);

// Plays a local sound file on the effect (from the start, stopping what it played before).
// False when there is no effect.
bool playSoundFile(QObject* effect, const QString& file);

// Whether the plug-in, and with it Qt Multimedia, has been loaded in this process.
bool isSoundPluginLoaded();

// Whether the computer has an audio output now (asked through the plug-in, which it loads);
// false, with error saying why, when the plug-in cannot be loaded.
bool hasAudioOutput(QString* error = nullptr);

} // namespace Common
