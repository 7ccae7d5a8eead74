// A module loaded as the program loads it (RTLD_LOCAL), from a fresh copy of its library, for tests
// that talk to one module object through its exports: every copy makes a new module object, so
// nothing one test leaves in it reaches the next.
#pragma once

#include "common_data/ModuleInterface.h"

#include <QFile>
#include <QString>

#include <string>

#include <dlfcn.h>

namespace testsupport {

struct ModuleCopy {
    void* library = nullptr;        // for dlclose, null when loading failed
    ReceiveMessageFn receive = nullptr;
    std::string error;              // why loading failed
};

// Copies the library into the folder, loads the copy, calls Initialize with the core callback and
// sends 3007, at which the module registers its components.
inline ModuleCopy loadModuleCopy(const QString& library, const QString& folder, ModuleCallback core)
{
    ModuleCopy module;
    const QString copy = folder + QStringLiteral("/") + library.section(QLatin1Char('/'), -1);
    if (!QFile::copy(library, copy)) {
        module.error = "cannot copy " + library.toStdString();
        return module;
    }
    module.library = dlopen(copy.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module.library) {
        module.error = dlerror();
        return module;
    }
    auto initialize = reinterpret_cast<InitializeFn>(dlsym(module.library, "Initialize"));
    auto receive = reinterpret_cast<ReceiveMessageFn>(dlsym(module.library, "ReceiveMessage"));
    if (!initialize || !receive) {
        module.error = "no Initialize or ReceiveMessage";
        return module;
    }
    initialize(core, 0x10, 0x20);
    receive(0, MSG_REGISTER_COMPONENTS, 0, 0);
    module.receive = receive;
    return module;
}

} // namespace testsupport
