// The program tests of the folders: the program in a fresh folder with the probe module and no
// "users.cfg" (the user's data under HOME, as a fresh installation has it), the probe's trace in
// the folder.
#pragma once

#include "common_data/tests/support/ProgramFolder.h"

#include <QCryptographicHash>
#include <QProcessEnvironment>
#include <QString>

#include <utility>

// Prepares the folder with the probe module alone; false with the file that could not be copied.
inline bool prepareProbedProgram(testsupport::ProgramFolder& folder, QString* failed)
{
    return folder.Prepare({{QStringLiteral(QUILL_PROBE_DIR "/libFolderProbe.so"), "libFolderProbe.so"}}, failed,
                          testsupport::ProgramFolder::UsersFile::Omit);
}

// Where the program keeps a user's data for the program folder: below HOME, named by the SHA-1 of
// the folder's path.
inline QString userFolderOf(const QString& programFolder)
{
    return programFolder + "/Documents/Quillmar/QuillmarTerminal/"
        + QString::fromLatin1(QCryptographicHash::hash(programFolder.toLocal8Bit(), QCryptographicHash::Sha1).toHex());
}

// The run's environment: the probe writes "probe.txt" in the folder and asks for game mode or not.
inline QProcessEnvironment probedEnvironment(const testsupport::ProgramFolder& folder, bool game)
{
    QProcessEnvironment env = folder.Environment();
    env.insert("QUILL_PROBE_TRACE", folder.Path("probe.txt"));
    env.insert("QUILL_PROBE_GAME", game ? "1" : "0");
    return env;
}
