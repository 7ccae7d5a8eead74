// The module's QML and images: "qrc:/Lindbrae.qml", everything else under "/Lindbrae".
#include <QtCore/qresource.h>

#include <mutex>

void registerLindbraeResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(lindbrae); });
}
