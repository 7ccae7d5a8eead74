// The trader-level change of the main window.
//
//   ChangeLevel: restricted accounts may only go where the dealing module allows (16057); the
//   check poll (3570) answers 0 (apply), 1 (refused), 2 (confirm, then the delay poll) or 3 (the
//   delay poll). A step from level 5 to below 4 is confirmed whatever the poll said.
//   Delay poll: the listeners of "DelayChangeLevelEvent" answer; a cancel (6) drops the change
//   silently, refusals (2) show the lazy error form, agreement applies it.
//   While the delay poll waits, the level button says so; a poll still unanswered after
//   kLevelAnswerTimeout is dropped with a message naming the level.
//   ApplyLevel: 3571 {new, old} to every module, the levels service among them; its LevelChanged
//   reaches GlobalLevelChanged, which lets the poller go.
#include "brisolt/window/MainWindow.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LevelForms.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/WindowHost.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/LevelCheckers.h"
#include "common_data/Levels/Levels.h"

#include <QApplication>

#include <algorithm>
#include <new>

namespace Gui {

void MainWindow::ChangeLevel(int level, bool force)
{
    if (level < 1 || level > 5)
        return;
    dealing::Accounts* accounts = m_module.GetAccounts();
    if (accounts && accounts->GetRestriction() && !accounts->IsLevelAllowed(level))
        return;
    auto levels = m_module.Bus().GetLevelsManager();
    const int old = levels ? levels->GetLevel() : 1;
    const Levels::CheckVerdict verdict = CheckLevelChange(old, level);
    if (force || verdict == Levels::CheckVerdict::Apply) {
        ApplyLevel(level);
        return;
    }
    if (verdict != Levels::CheckVerdict::Refused)
        StartDelayedLevelChange(old, level, verdict == Levels::CheckVerdict::Confirm || (old == 5 && level < 4));
}

Levels::CheckVerdict MainWindow::CheckLevelChange(int oldLevel, int newLevel)
{
    auto checker = std::make_shared<Levels::Checker>(m_module);
    checker->Collect(oldLevel, newLevel);
    if (checker->HasRefusals()) {
        try {
            QmlFormDialog dialog(this, new FormLevelErrorDialog(checker));
            execFormDialog(dialog);
        } catch (const std::bad_alloc&) {
            m_module.Bus().WriteLog(5, m_module.Bus().GetModuleName(), QStringLiteral("MainWindow::CheckLevelChange() bad allocation"));
        }
        return Levels::CheckVerdict::Refused;
    }
    // The dealing module is asked about the restriction only when a restricted refusal came.
    const auto restricted = [this] {
        dealing::Accounts* accounts = m_module.GetAccounts();
        return accounts && accounts->GetRestriction();
    };
    return checker->Verdict(checker->HasRestrictedRefusals() && restricted());
}

void MainWindow::StartDelayedLevelChange(int oldLevel, int newLevel, bool confirm)
{
    if (confirm) {
        QmlFormDialog dialog(this, new FormConfirmToLevelDown(m_module, newLevel));
        if (execFormDialog(dialog) != 1)
            return;
    }
    // A poller may still be delivering its own signal when it is let go: it goes from the event
    // loop.
    std::shared_ptr<Levels::ProcessChecker> poller(new Levels::ProcessChecker(m_module, oldLevel, newLevel),
                                                   [](Levels::ProcessChecker* checker) { checker->deleteLater(); });
    DropLevelChange();
    m_levelPoller = poller;
    connect(poller.get(), &Levels::ProcessChecker::StartChangeLevel, this, &MainWindow::ChangeLevelCheckEventFinished);
    // Set before the poll goes out: every listener may answer during the firing itself.
    ShowLevelWait(newLevel);
    poller->Start();
}

void MainWindow::DropLevelChange()
{
    EndLevelWait();
    if (!m_levelPoller)
        return;
    disconnect(m_levelPoller.get(), nullptr, this, nullptr);
    m_levelPoller.reset();
}

void MainWindow::ShowLevelWait(int level)
{
    if (!m_levelAnswerTimer) {
        m_levelAnswerTimer = new QTimer(this);
        m_levelAnswerTimer->setSingleShot(true);
        connect(m_levelAnswerTimer, &QTimer::timeout, this, &MainWindow::OnLevelAnswerTimeout);
    }
    m_levelAnswerTimer->start(m_levelAnswerTimeout);
    if (MainGui::MainToolBar* toolBar = m_mainTabPage ? m_mainTabPage->ExistingToolBar() : nullptr)
        toolBar->SetPendingLevel(level);
}

void MainWindow::EndLevelWait()
{
    if (m_levelAnswerTimer)
        m_levelAnswerTimer->stop();
    if (MainGui::MainToolBar* toolBar = m_mainTabPage ? m_mainTabPage->ExistingToolBar() : nullptr)
        toolBar->SetPendingLevel(0);
}

void MainWindow::OnLevelAnswerTimeout()
{
    std::shared_ptr<Levels::ProcessChecker> poller = m_levelPoller;
    if (!poller)
        return;
    const int level = poller->NewLevel();
    // An answer that comes after this reaches nobody: the poller goes.
    DropLevelChange();
    auto levels = m_module.Bus().GetLevelsManager();
    const int current = levels ? levels->GetLevel() : poller->OldLevel();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_levelAnswerTimeout).count();
    const QString text = m_module.Text("ma0558")
            .arg(level)
            .arg(std::max<qint64>(seconds, 1))
            .arg(current);
    m_module.Bus().WriteLog(4, m_module.Bus().GetModuleName(), text);
    QmlFormDialog dialog(this, new FormMessage(text, m_module.Text("ma0004"), QString(), QString()));
    dialog.setObjectName(QStringLiteral("levelChangeDroppedDialog"));
    execFormDialog(dialog);
}

void MainWindow::ChangeLevelCheckEventFinished()
{
    std::shared_ptr<Levels::ProcessChecker> poller = m_levelPoller;
    if (!poller)
        return;
    // Every listener answered: nothing waits any more.
    EndLevelWait();
    if (poller->HasStatus6()) {
        DropLevelChange();
        return;
    }
    if (poller->CollectErrorMessages()) {
        QmlFormDialog dialog(this, new FormLevelLazyErrorDialog(poller));
        execFormDialog(dialog);
        return;
    }
    ApplyLevel(poller->NewLevel());
}

void MainWindow::ApplyLevel(int level)
{
    m_module.HideTipWindows();
    repaint();
    BroadcastLevelChanged(level);
    // The status bar's hints follow the new level.
    UpdateHints(false);
}

void MainWindow::BroadcastLevelChanged(int level)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto levels = m_module.Bus().GetLevelsManager();
    levels::LevelChangedRecord record {int32_t(level), int32_t(levels ? levels->GetLevel() : 0)};
    RelayRecord request {};
    request.skipRef = m_module.Bus().GetIdentity();
    request.id = MSG_LEVEL_CHANGED;
    request.first = reinterpret_cast<intptr_t>(&record);
    request.second = 0;
    m_module.Bus().SendBusMessage(m_module.Bus().GetOwnHandle(), MSG_SEND_TO_ALL_MODULES, reinterpret_cast<intptr_t>(&request), 0);
    QApplication::restoreOverrideCursor();
}

void MainWindow::GlobalLevelChanged(int, int)
{
    UpdateAnalyticsTab();
    // The change is done: its poller goes.
    DropLevelChange();
}

} // namespace Gui
