// The three exports of libQuorvex.so.
#include "common_data/ModuleExports.h"
#include "quorvex/module/Quorvex.h"

QUILL_DECLARE_MODULE(CQuorvex)
