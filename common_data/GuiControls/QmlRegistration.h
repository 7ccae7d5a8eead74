// QML types are registered once per process. The GUI library is compiled into every module, so
// several copies of each class live in one process; the first copy that registers a type keeps
// the registration and the others use it. Registration goes through QtQml, which is shared, so
// asking it (qmlTypeId) is the process-wide guard.
//
// A registration points at the registering copy's code and data (factory, meta-object,
// meta-type), and every module's forms then hold objects of that copy's classes. So:
//   - a copy that finds a type registered by another library holds a reference on that library
//     and drops it only when its own library is unloaded, after its module object and forms are
//     gone. The core may unload the modules in any order: the registering library stays mapped
//     as long as a module that may hold its objects is loaded, and is unloaded (its module object
//     destroyed) by the last dlclose, as any module is.
//   - code never qobject_casts an object that QML created to its own copy of a class (the cast
//     fails for objects of another module's copy); it talks to such objects through properties,
//     invokable methods and signals.
#pragma once

struct QMetaObject;

namespace Gui {

// True when uri 1.0 has typeName. ownClass is this copy's class of the type: when the type's
// class belongs to another loaded library, that library is held until this one is unloaded.
bool IsQmlTypeRegistered(const char* uri, const char* typeName, const QMetaObject& ownClass);

} // namespace Gui
