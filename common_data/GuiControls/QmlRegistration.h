// QML types are registered once per process. The GUI library is compiled into every module, so
// several copies of each class live in one process; the first copy that registers a type keeps
// the registration and the others use it. Registration goes through QtQml, which is shared, so
// asking it (qmlTypeId) is the process-wide guard.
#pragma once

namespace Gui {

bool IsQmlTypeRegistered(const char* uri, const char* typeName);

} // namespace Gui
