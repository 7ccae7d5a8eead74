// Brisolt's message table: the main window messages the module answers, by id, each handler a
// short call into the part that owns the work. Brisolt::ProcessMessage hands every message to the
// instruments storage first and then to the handler of its id; an id without a handler answers 0.
#pragma once

#include "common_data/Module.h"

class Brisolt;

namespace brisolt {

using MessageHandler = int (*)(Brisolt& module, FX_WPARAM first, FX_LPARAM second);

// The handler of a message id; nullptr for an id the module leaves alone.
MessageHandler findMessageHandler(int id);

} // namespace brisolt
