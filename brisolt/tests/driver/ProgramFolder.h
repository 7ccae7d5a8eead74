// The program folder of the tests that run the program, shared by every deliverable's tests.
#pragma once

#include "common_data/tests/support/ProgramFolder.h"

namespace driver {

using testsupport::bindLoopback;
using testsupport::ProgramFolder;

} // namespace driver
