#include "brisolt/window/AddingComponentMode.h"

#include "brisolt/toolbar/MainToolBar.h"

namespace Gui {

AddingComponentMode::AddingComponentMode(std::function<MainGui::MainToolBar*()> toolBar, QObject* parent)
    : QObject(parent), m_toolBar(std::move(toolBar))
{
}

void AddingComponentMode::CancelIfOn()
{
    if (IsOn())
        Cancel();
}

void AddingComponentMode::SetKind(intptr_t kind)
{
    const bool wasOn = IsOn();
    m_kind = kind;
    MainGui::MainToolBar* toolBar = m_toolBar();
    // Coming on, the sheets' overlay takes the keys before the toolbar greys the button that had
    // them (which would pass them on to whatever follows it); going off, the toolbar's buttons are
    // usable again before the overlay gives the keys back to the one that started the mode.
    if (IsOn() && !wasOn) {
        emit Changed(true);
        if (toolBar)
            toolBar->SetAddingComponentMode(true);
        return;
    }
    if (toolBar)
        toolBar->SetAddingComponentMode(IsOn());
    emit Changed(IsOn());
}

} // namespace Gui
