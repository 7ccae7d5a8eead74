#include "brisolt/window/WindowStatus.h"

#include "brisolt/window/MessageManager.h"
#include "brisolt/window/StatusBar.h"
#include "brisolt/window/WindowHost.h"

#include <QMainWindow>

namespace Gui {

WindowStatus::WindowStatus(brisolt::WindowHost& module, QMainWindow& window)
    : m_module(module), m_window(window), m_bar(MakeHiddenBar())
{
}

MainWindowStatusBar* WindowStatus::MakeHiddenBar()
{
    auto* bar = new MainWindowStatusBar(&m_window, m_module);
    bar->hide();
    return bar;
}

void WindowStatus::Install()
{
    if (m_window.statusBar() == m_bar)
        return;
    // The window takes the bar into its layout; the message manager lives with the bar (its
    // child), so the bar a logout drops takes its manager along.
    m_window.setStatusBar(m_bar);
    if (!m_bar->findChild<MainGui::MessageManager*>(QString(), Qt::FindDirectChildrenOnly))
        new MainGui::MessageManager(&m_module, m_bar);
}

void WindowStatus::Drop()
{
    // The window deletes the bar it holds, with its view, models and timer.
    if (m_window.statusBar() == m_bar)
        m_window.setStatusBar(nullptr);
    else
        delete m_bar;
    m_bar = MakeHiddenBar();
}

bool WindowStatus::SetConnectionState(const bus::ConnectionStateRecord& record)
{
    return m_bar->SetConnectionState(record);
}

void WindowStatus::SetProgress(const bus::ProgressRecord& record)
{
    m_bar->SetProgress(record);
}

} // namespace Gui
