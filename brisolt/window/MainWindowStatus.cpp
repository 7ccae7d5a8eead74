// The main window's side of the status bar and of the tips: records for the bar, installing and
// dropping it with the login, and opening the tips once per account and level.
#include "brisolt/window/MainWindow.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/WindowHost.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/MessageManager.h"
#include "brisolt/window/ShownHints.h"
#include "brisolt/window/StatusBar.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/msgstore/BaseTipsManager.h"
#include "common_data/msgstore/TipsWindowClient.h"
#include "common_data/settings/Settings.h"

namespace Gui {

bool MainWindow::SetConnectionState(intptr_t record)
{
    if (!record || !m_statusBar)
        return false;
    return m_statusBar->SetConnectionState(*reinterpret_cast<const bus::ConnectionStateRecord*>(record));
}

void MainWindow::SetProgress(intptr_t record)
{
    if (record && m_statusBar)
        m_statusBar->SetProgress(*reinterpret_cast<const bus::ProgressRecord*>(record));
}

void MainWindow::InstallStatusBar()
{
    if (!m_statusBar || statusBar() == m_statusBar)
        return;
    // The window takes the bar into its layout; the message manager lives with the bar (its
    // child), so the bar a logout drops takes its manager along.
    setStatusBar(m_statusBar);
    if (!m_statusBar->findChild<MainGui::MessageManager*>(QString(), Qt::FindDirectChildrenOnly))
        new MainGui::MessageManager(&m_module, m_statusBar);
}

void MainWindow::DropStatusBar()
{
    m_module.HideTipWindows();
    // The window deletes the bar it holds, with its view, models and timer.
    if (m_statusBar && statusBar() == m_statusBar)
        setStatusBar(nullptr);
    else
        delete m_statusBar;
    m_statusBar = new MainWindowStatusBar(this, m_module);
    m_statusBar->hide();
    m_hintsDocument.reset();
}

void MainWindow::UpdateHints(bool atLogin)
{
    const QString account = m_module.GetCurrentAccountName();
    // The tips point at the desktop's tool bar first: they wait until it is on screen.
    const MainGui::MainToolBar* toolBar = m_mainTabPage ? m_mainTabPage->ExistingToolBar() : nullptr;
    const bool anchorsShown = m_tipsAnchorsShown ? m_tipsAnchorsShown() : (toolBar && toolBar->isVisible());
    if (account.isEmpty() || !anchorsShown)
        return;
    auto properties = m_module.Bus().GetPropertyManager();
    const bool property = properties && properties->GetProvider()
        && properties->GetProvider()->Container().GetValue<bool>(2, 2, true);
    const bool wanted = property && !m_module.IsGameMode();
    std::shared_ptr<Msg::TipsWindowClient> client = m_module.GetTipsWindowClient().lock();
    if (wanted) {
        auto levels = m_module.Bus().GetLevelsManager();
        const QString level = QString::number(levels ? levels->GetLevel() : 1);
        if (!m_hintsDocument) {
            // The account name comes from the dealing module: it never leaves the accounts folder.
            const QString folder = levels::accountFolderPath(m_module.Bus(), account);
            if (!folder.isEmpty()) {
                const QString path = folder + QStringLiteral("/shownHints.xml");
                // Account data: the user's alone, an older file open to others included.
                levels::keepFileToOwner(path);
                m_hintsDocument = ShownHints::Open(path);
            }
        }
        Common::CSettings element;
        if (m_hintsDocument)
            element = ShownHints::LevelEntry(*m_hintsDocument, level);
        bool show = true;
        if (!element.IsNull() && (!atLogin || wanted == m_showHints))
            show = ShownHints::EntryShows(element);
        if (show) {
            if (client)
                client->ShowTipWindows();
            if (m_hintsDocument && !m_hintsDocument->IsNull()) {
                if (!ShownHints::MarkShown(*m_hintsDocument, element, level))
                    m_module.Bus().WriteLog(4, m_module.Bus().GetModuleName(),
                                      QStringLiteral("The shown tips could not be saved to ") + m_hintsDocument->GetFilePath());
            }
        }
    } else if (client) {
        client->HideTipWindows();
    }
    m_showHints = property;
    if (m_statusBar) {
        std::shared_ptr<MsgGui::BaseTipsManager> tips = m_module.GetTipsManager().lock();
        m_statusBar->SetHintStatus(tips && tips->GetShownTipsCount() > 0 ? QmlStatusBar::Hide : QmlStatusBar::Show);
    }
}

} // namespace Gui
