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
    m_kind = kind;
    if (MainGui::MainToolBar* toolBar = m_toolBar())
        toolBar->SetAddingComponentMode(IsOn());
    emit Changed(IsOn());
}

} // namespace Gui
