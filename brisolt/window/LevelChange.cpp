/*
 * Carries a trader-level change from request to broadcast. Change filters the range and the
 * restriction, then Check runs the check poll. A verdict of Apply, or force, goes straight to
 * Apply; a refusal stops there; any other verdict starts the delay poll. While the poll waits, it
 * is held in m_poller, the answer timer runs and the toolbar shows the pending level.
 * OnDelayPollFinished ends the wait and applies the level unless the poll was cancelled or
 * refused. OnAnswerTimeout drops the change instead.
 */
#include "brisolt/window/LevelChange.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/FormTexts.h"
#include "brisolt/forms/LevelForms.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/WindowHost.h"
#include "common_data/Levels/Levels.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <new>

namespace Gui {

LevelChange::LevelChange(brisolt::WindowHost& module, QWidget& window, std::function<MainGui::MainToolBar*()> toolBar,
                         std::function<void()> afterApply)
    : QObject(&window), m_module(module), m_window(window), m_toolBar(std::move(toolBar)),
      m_afterApply(std::move(afterApply))
{
    setObjectName(QStringLiteral("Gui::LevelChange"));
}

LevelChange::~LevelChange() = default;

void LevelChange::Change(int level, bool force)
{
    // Levels outside 1 to 5 are ignored silently.
    if (level < 1 || level > 5)
        return;
    dealing::Accounts* accounts = m_module.GetAccounts();
    if (accounts && accounts->GetRestriction() && !accounts->IsLevelAllowed(level))
        return;
    auto levels = m_module.GetLevelsManager();
    const int old = levels ? levels->GetLevel() : 1;
    const Levels::CheckVerdict verdict = Check(old, level);
    if (force || verdict == Levels::CheckVerdict::Apply) {
        Apply(level);
        return;
    }
    if (verdict != Levels::CheckVerdict::Refused)
        StartDelayed(old, level, verdict == Levels::CheckVerdict::Confirm || (old == 5 && level < 4));
}

Levels::CheckVerdict LevelChange::Check(int oldLevel, int newLevel)
{
    std::shared_ptr<Levels::Checker> checker = m_module.CheckLevelChange(oldLevel, newLevel);
    // Refusals end the change here. If the form cannot be allocated, the failure is only logged.
    if (checker->HasRefusals()) {
        try {
            QmlFormDialog dialog(&m_window, new FormLevelErrorDialog(checker));
            execFormDialog(dialog);
        } catch (const std::bad_alloc&) {
            m_module.WriteLog(5, QStringLiteral("MainWindow::CheckLevelChange() bad allocation"));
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

void LevelChange::StartDelayed(int oldLevel, int newLevel, bool confirm)
{
    if (confirm) {
        QmlFormDialog dialog(&m_window, new FormConfirmToLevelDown(m_module.TextsOfForms(), newLevel));
        // Any answer but 1 from the confirmation form abandons the change before a poller is made.
        if (execFormDialog(dialog) != 1)
            return;
    }
    // A poller may still be delivering its own signal when it is let go: it goes from the event
    // loop.
    std::shared_ptr<Levels::ProcessChecker> poller(m_module.MakeDelayPoll(oldLevel, newLevel).release(),
                                                   [](Levels::ProcessChecker* checker) { checker->deleteLater(); });
    // Drop disconnects and releases any earlier poller and stops its wait before the new one takes
    // its place, so a late answer from the old poll reaches nothing.
    Drop();
    m_poller = poller;
    connect(poller.get(), &Levels::ProcessChecker::StartChangeLevel, this, &LevelChange::OnDelayPollFinished);
    // Set before the poll goes out: every listener may answer during the firing itself.
    ShowWait(newLevel);
    poller->Start();
}

void LevelChange::Drop()
{
    EndWait();
    if (!m_poller)
        return;
    disconnect(m_poller.get(), nullptr, this, nullptr);
    m_poller.reset();
}

void LevelChange::ShowWait(int level)
{
    // The timer is made on first use and then reused. Restarting it gives each change the full
    // timeout.
    if (!m_answerTimer) {
        m_answerTimer = new QTimer(this);
        m_answerTimer->setSingleShot(true);
        connect(m_answerTimer, &QTimer::timeout, this, &LevelChange::OnAnswerTimeout);
    }
    m_answerTimer->start(m_answerTimeout);
    if (MainGui::MainToolBar* toolBar = m_toolBar ? m_toolBar() : nullptr)
        toolBar->SetPendingLevel(level);
}

void LevelChange::EndWait()
{
    if (m_answerTimer)
        m_answerTimer->stop();
    if (MainGui::MainToolBar* toolBar = m_toolBar ? m_toolBar() : nullptr)
        toolBar->SetPendingLevel(0);
}

void LevelChange::OnAnswerTimeout()
{
    // The local copy keeps the poller alive after Drop resets m_poller, so its levels can still be
    // read.
    std::shared_ptr<Levels::ProcessChecker> poller = m_poller;
    if (!poller)
        return;
    const int level = poller->NewLevel();
    // An answer that comes after this reaches nobody: the poller goes.
    Drop();
    auto levels = m_module.GetLevelsManager();
    const int current = levels ? levels->GetLevel() : poller->OldLevel();
    // The message shows whole seconds, at least 1. For example, with a 300 ms timeout,
    // duration_cast gives 0 and the text says 1.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_answerTimeout).count();
    const QString text = m_module.Text("ma0558")
            .arg(level)
            .arg(std::max<qint64>(seconds, 1))
            .arg(current);
    m_module.WriteLog(4, text);
    QmlFormDialog dialog(&m_window, new FormMessage(text, m_module.Text("ma0004"), QString(), QString()));
    dialog.setObjectName(QStringLiteral("levelChangeDroppedDialog"));
    execFormDialog(dialog);
}

void LevelChange::OnDelayPollFinished()
{
    std::shared_ptr<Levels::ProcessChecker> poller = m_poller;
    if (!poller)
        return;
    // Every listener answered: nothing waits any more.
    EndWait();
    if (poller->IsCancelled()) {
        Drop();
        return;
    }
    // On refusals the lazy error form shows them, the level stays, and m_poller is still held.
    if (poller->CollectErrorMessages()) {
        QmlFormDialog dialog(&m_window, new FormLevelLazyErrorDialog(poller));
        execFormDialog(dialog);
        return;
    }
    // On agreement the poll's target level is applied, and m_poller is not reset here.
    Apply(poller->NewLevel());
}

void LevelChange::Apply(int level)
{
    m_module.HideTipWindows();
    // repaint draws at once, so the closed tips leave the screen before the broadcast runs.
    m_window.repaint();
    Broadcast(level);
    if (m_afterApply)
        m_afterApply();
}

void LevelChange::Broadcast(int level)
{
    // The wait cursor covers the synchronous send to all modules.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto levels = m_module.GetLevelsManager();
    // The record holds the new level and the level the manager still reports, or 0 without a
    // manager. It lives on this stack frame only for the duration of SendToCore.
    levels::LevelChangedRecord record {int32_t(level), int32_t(levels ? levels->GetLevel() : 0)};
    RelayRecord request {};
    request.skipRef = m_module.Identity();
    request.id = MSG_LEVEL_CHANGED;
    request.first = reinterpret_cast<intptr_t>(&record);
    request.second = 0;
    m_module.SendToCore(MSG_SEND_TO_ALL_MODULES, reinterpret_cast<intptr_t>(&request), 0);
    QApplication::restoreOverrideCursor();
}

} // namespace Gui
