// The three exports of libBrisolt.so.
#include "brisolt/Brisolt.h"
#include "common_data/ModuleExports.h"

QUILL_DECLARE_MODULE(Brisolt)
