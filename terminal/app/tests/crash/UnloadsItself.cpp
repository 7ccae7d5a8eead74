// A library that unloads itself under its caller: the code that called dlclose returns into
// memory that is no longer mapped, as code of a module unloaded while it runs does.
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) int UnloadsItselfAndReturns(void* self)
{
    const int result = dlclose(self);
    // Work after the call: it returns here, never straight to this function's caller.
    asm volatile("" ::: "memory");
    return result + 1;
}
