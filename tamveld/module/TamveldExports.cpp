// The three exports of libTamveld.so.
#include "common_data/ModuleExports.h"
#include "tamveld/module/TamveldModule.h"

QUILL_DECLARE_MODULE(CTamveldModule)
