/*
 * Relays the manager's ItemPressed as StateChanged, so QML rereads every group property; each
 * property asks the manager about its group.
 */
#include "brisolt/hints/HighlightModel.h"

#include "brisolt/hints/HighlightManager.h"

namespace MainGui {

HighlightModel::HighlightModel(HighlightManager* manager, QObject* parent) : QObject(parent), m_manager(manager)
{
    if (manager)
        connect(manager, &HighlightManager::ItemPressed, this, &HighlightModel::OnStateChanged);
}

void HighlightModel::OnStateChanged()
{
    emit StateChanged();
}

bool HighlightModel::Is(const char* group) const
{
    // A destroyed manager reads as null through the QPointer, so every property then gives false.
    return m_manager && m_manager->IsGroupHighlighted(QLatin1String(group));
}

} // namespace MainGui
