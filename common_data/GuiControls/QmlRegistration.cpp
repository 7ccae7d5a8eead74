#include "common_data/GuiControls/QmlRegistration.h"

#include <QtQml/qqml.h>

namespace Gui {

bool IsQmlTypeRegistered(const char* uri, const char* typeName)
{
    return qmlTypeId(uri, 1, 0, typeName) != -1;
}

} // namespace Gui
