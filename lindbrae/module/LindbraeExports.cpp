// The three exports of libLindbrae.so.
#include "common_data/ModuleExports.h"
#include "lindbrae/module/LindbraeModule.h"

QUILL_DECLARE_MODULE(CLindbraeModule)
