// The program folder of the tests that run the program, shared by every deliverable's tests.
#pragma once

#include "common_data/tests/support/ProgramFolder.h"

namespace driver {

using testsupport::bindLoopback;
using testsupport::ProgramFolder;

// A module as ProgramFolder::Prepare takes it: where it was built, the name it has in the folder.
using Library = std::pair<QString, const char*>;

#ifdef QUILL_STAND_IN_DIR
// A stand-in module from the build's stand-in folder.
inline Library standIn(const char* name)
{
    return {QStringLiteral(QUILL_STAND_IN_DIR "/") + QLatin1String(name), name};
}
#endif

} // namespace driver
