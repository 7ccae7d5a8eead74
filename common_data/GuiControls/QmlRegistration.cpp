#include "common_data/GuiControls/QmlRegistration.h"

#include <QByteArray>
#include <QMetaType>
#include <QtQml/qqml.h>

#include <dlfcn.h>

#include <vector>

namespace Gui {

namespace {

// The libraries whose classes this copy's module uses through QML. Constructed when the library
// is loaded, so destroyed after the module object (made on first use), when its forms are gone.
struct HeldLibraries {
    std::vector<void*> handles;
    ~HeldLibraries()
    {
        for (void* handle : handles)
            dlclose(handle);
    }
};

HeldLibraries g_held;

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
        for (void* held : g_held.handles) {
            if (held == handle) {
                dlclose(handle); // one reference per library is enough
                return;
            }
        }
        g_held.handles.push_back(handle);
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
