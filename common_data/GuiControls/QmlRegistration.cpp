#include "common_data/GuiControls/QmlRegistration.h"

#include <QByteArray>
#include <QMetaType>
#include <QtQml/qqml.h>

#include <dlfcn.h>

#include <vector>

namespace Gui {

namespace {

// The libraries whose classes this copy's module uses through QML. Never a static object: its
// destructor would be an exit handler of the process wherever this library is still loaded at the
// end (a library whose unload the C library puts off until then), and a dlclose from there may
// unmap this very library, the code that called it included. The handles are dropped by the
// library's own finaliser instead (below).
std::vector<void*>* g_held = nullptr;

// Runs when this library is unloaded, or at the process's end after every exit handler; the C
// library holds every object loaded while it runs a finaliser, so the dlclose never unmaps the
// code it returns to. At an unload it runs before the module object (made on first use) is
// destroyed, but the libraries it drops stay mapped until that unload is over: the module's forms
// go first.
__attribute__((destructor)) void ReleaseHeldLibraries()
{
    if (!g_held)
        return;
    for (void* handle : *g_held)
        dlclose(handle);
    delete g_held;
    g_held = nullptr;
}

// The file of the loaded object that holds address; empty when none does.
QByteArray ObjectFile(const void* address)
{
    Dl_info info {};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return QByteArray(info.dli_fname);
}

void HoldLibraryOf(const QMetaObject* registered, const QMetaObject& ownClass)
{
    if (!registered || registered == &ownClass)
        return;
    const QByteArray file = ObjectFile(registered);
    if (file.isEmpty() || file == ObjectFile(&ownClass))
        return;
    // RTLD_NOLOAD only finds a library already loaded; the program itself is never found (and
    // never unloaded).
    if (void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD)) {
        if (!g_held)
            g_held = new std::vector<void*>;
        for (void* held : *g_held) {
            if (held == handle) {
                dlclose(handle); // one reference per library is enough
                return;
            }
        }
        g_held->push_back(handle);
    }
}

} // namespace

bool IsQmlTypeRegistered(const char* uri, const char* typeName, const QMetaObject& ownClass)
{
    if (qmlTypeId(uri, 1, 0, typeName) == -1)
        return false;
    // QtQml registered the class's pointer type with the registering copy's meta-object.
    const QMetaType pointerType = QMetaType::fromName(QByteArray(ownClass.className()) + '*');
    HoldLibraryOf(pointerType.isValid() ? pointerType.metaObject() : nullptr, ownClass);
    return true;
}

} // namespace Gui
