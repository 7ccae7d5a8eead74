/*
 * Forwards each desktop call to the main tab page that the page getter returns, asking for it anew
 * on every call. Before the page exists, each call does nothing or answers false. Selection is the
 * exception: the highlight callback fires even without a page.
 */
#include "brisolt/window/HomePageDesktop.h"

#include "brisolt/frames/GraphFrameWidget.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/toolbar/MainWindowActionHandler.h"
#include "common_data/WrapperMessages.h"

namespace Gui {

HomePageDesktop::HomePageDesktop(std::function<void(const QString&)> highlight, std::function<MainTabPage*()> page)
    : m_highlight(std::move(highlight)), m_page(std::move(page))
{
}

void HomePageDesktop::AddInstrument(int index, const Common::CommonInstrument& instrument)
{
    if (MainTabPage* page = m_page())
        page->AddInstrument(index, instrument);
}

void HomePageDesktop::RemoveInstrument(const Common::CommonInstrument& instrument)
{
    if (MainTabPage* page = m_page())
        page->RemoveInstrument(instrument);
}

void HomePageDesktop::SelectInstrument(const QString& name)
{
    if (MainTabPage* page = m_page())
        page->SetCurrentInstrument(name);
    // This runs whether or not a page exists, so the highlights follow the name anyway.
    m_highlight(name);
}

void HomePageDesktop::SetInstrumentDirection(const QString& name, int direction)
{
    // The first strip of instrument buttons on the page shows it.
    MainTabPage* page = m_page();
    // findChild searches recursively and takes the first match. Without a page or a strip, the
    // direction is dropped.
    if (auto* strip = page ? page->findChild<GraphFrameWidgetHeadPart*>() : nullptr)
        strip->SetInstrumentDirection(name, direction);
}

bool HomePageDesktop::HasNoDealSelection() const
{
    MainTabPage* page = m_page();
    MainGui::MainToolBar* toolBar = page ? page->ToolBar() : nullptr;
    auto handler = toolBar ? toolBar->GetActionHandler() : nullptr;
    // A missing page, toolbar or handler counts as no selection, so the answer is true.
    return !handler || handler->GetSelectedItem() == 0;
}

bool HomePageDesktop::GetBottomFrameCornerWinId(bus::ComponentFrameRecord& record)
{
    MainTabPage* page = m_page();
    // Only component kind 1 has a corner holder. The record's window is written only when the page
    // hands one out.
    if (!page || record.kind != 1)
        return false;
    intptr_t window = 0;
    if (!page->GetBottomFrameCornerWinId(&window))
        return false;
    record.window = window;
    return true;
}

bool HomePageDesktop::ShowNewsOnGraph(bool show)
{
    MainTabPage* page = m_page();
    return page && page->ShowNewsOnGraph(show);
}

void HomePageDesktop::SaveDesktop(CXMLWorkData& root)
{
    if (MainTabPage* page = m_page())
        page->SaveDesktop(root);
}

void HomePageDesktop::LoadDesktop(CXMLWorkData& root)
{
    if (MainTabPage* page = m_page())
        page->LoadDesktop(root);
}

} // namespace Gui
