/*
 * Decides at each login and level change whether the tip windows open, from the "showHints"
 * property (off in game mode) and a per-account document of levels whose tips were already shown.
 * The document opens on the first Update that wants tips and stays until Forget drops it. Each
 * completed Update then sets the status bar's hint switch from the tips manager's shown count.
 */
#include "brisolt/window/TipsOpening.h"

#include "brisolt/properties/MainProperties.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/ShownHints.h"
#include "brisolt/window/StatusBar.h"
#include "brisolt/window/WindowHost.h"
#include "brisolt/window/WindowStatus.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/msgstore/BaseTipsManager.h"
#include "common_data/msgstore/TipsWindowClient.h"

namespace Gui {

namespace {

bool showHintsProperty(brisolt::WindowHost& module)
{
    auto properties = module.GetPropertyManager();
    // A missing manager or provider reads as false; a provider without the value reads as true.
    return properties && properties->GetProvider()
        && properties->GetProvider()->Container().GetValue<bool>(main::HINTS_GROUP, main::SHOW_HINTS, true);
}

} // namespace

TipsOpening::TipsOpening(brisolt::WindowHost& module, WindowStatus& status, std::function<MainGui::MainToolBar*()> toolBar)
    : m_module(module), m_status(status), m_toolBar(std::move(toolBar))
{
    // Without a property manager, m_showHints keeps its default of true.
    if (module.GetPropertyManager())
        m_showHints = showHintsProperty(module);
}

TipsOpening::~TipsOpening() = default;

void TipsOpening::Forget()
{
    m_document.reset();
}

void TipsOpening::Update(bool atLogin)
{
    const QString account = m_module.GetCurrentAccountName();
    // The tips point at the desktop's tool bar first: they wait until it is on screen.
    const MainGui::MainToolBar* toolBar = m_toolBar();
    if (account.isEmpty() || !toolBar || !toolBar->isVisible())
        return;
    const bool property = showHintsProperty(m_module);
    const bool wanted = property && !m_module.IsGameMode();
    std::shared_ptr<Msg::TipsWindowClient> client = m_module.GetTipsWindowClient().lock();
    if (wanted) {
        auto levels = m_module.GetLevelsManager();
        // Without a levels service, the level key is "1".
        const QString level = QString::number(levels ? levels->GetLevel() : 1);
        if (!m_document) {
            // The account name comes from the dealing module: it never leaves the accounts folder.
            const QString folder = m_module.AccountFolder(account);
            if (!folder.isEmpty()) {
                const QString path = folder + QStringLiteral("/shownHints.xml");
                // Account data: the user's alone, an older file open to others included.
                levels::keepFileToOwner(path);
                m_document = ShownHints::Open(path);
            }
        }
        Common::CSettings element;
        if (m_document)
            element = ShownHints::LevelEntry(*m_document, level);
        bool show = true;
        // At login a stored entry counts only if the setting is unchanged: showHints last seen
        // false and now true gives wanted != m_showHints, so the tips show again.
        if (!element.IsNull() && (!atLogin || wanted == m_showHints))
            show = ShownHints::EntryShows(element);
        if (show) {
            if (client)
                client->ShowTipWindows();
            if (m_document && !m_document->IsNull()) {
                // Records the level so that the next Update finds an entry; a failed save is only
                // logged and the tips stay shown.
                if (!ShownHints::MarkShown(*m_document, element, level))
                    m_module.WriteLog(4, QStringLiteral("The shown tips could not be saved to ") + m_document->GetFilePath());
            }
        }
    } else if (client) {
        client->HideTipWindows();
    }
    // Saved only after the decision, so the next login compares against this one.
    m_showHints = property;
    std::shared_ptr<MsgGui::BaseTipsManager> tips = m_module.GetTipsManager().lock();
    // Any shown tip hides the hint switch; none shows it.
    m_status.Bar()->SetHintStatus(tips && tips->GetShownTipsCount() > 0 ? QmlStatusBar::Hide : QmlStatusBar::Show);
}

} // namespace Gui
