// Gui::LevelChange: the trader-level change of the main window.
//
//   Change: restricted accounts may only go where the dealing module allows (16057); the check
//   poll (3570, Levels::Checker) applies, refuses (its form shows why), or asks for a confirmation
//   and then the delay poll, or for the delay poll alone. A step from level 5 to below 4 is
//   confirmed whatever the poll said; force applies the level after the check poll whatever it
//   answered (logins, 3573 and the level menu enter with force false).
//   Delay poll (Levels::ProcessChecker): the listeners of "DelayChangeLevelEvent" answer; a cancel
//   (6) drops the change silently, refusals (2) show the lazy error form, agreement applies it.
//   While it waits, the level button says so; a poll still unanswered after kAnswerTimeout is
//   dropped with a message naming the level.
//   Apply: the tips close, 3571 {new, old} goes to every module, the levels service among them,
//   and the window's own follow-up runs (its hints). The window lets the poller go once the
//   levels service's LevelChanged reaches it.
//
// Where components show or hide when the level changes: every receiver of the levels service's
// LevelChanged(old, new) in this module:
//   - window/MainWindow.cpp: the Analytics tab (window/InfoTabs.h), then the poller goes;
//   - window/StatusBar.cpp: which servers the connection indicator counts, the tips switch (gone
//     at level 5);
//   - toolbar/MainToolBar.cpp: the level button's number, the trade button's entries, "Add
//     Component" (level 5);
//   - frames/MainTabPage.cpp: the level-5 work sheets and the Home desktop;
//   - frames/NativeFrameWidget.cpp: the "News" tab beside "Chart" (from level 2);
//   - frames/GraphWithNewsFrameWidget.cpp: the news viewer beside the chart (from level 2);
//   - frames/TablesController.cpp: the quote list / quote grid toggle (from level 3);
//   - camomile/CamomileWidget.cpp: the frames' title bars, margins and focus border (level 5);
//   - hints/HighlightManager.cpp: the highlight groups the level brings.
// Other modules follow their own 3571 (Lindbrae's news viewer among them).
#pragma once

#include "brisolt/window/LevelCheckers.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace brisolt {
class WindowHost;
}
namespace MainGui {
class MainToolBar;
}

namespace Gui {

class LevelChange : public QObject {
    Q_OBJECT
public:
    // window: the parent of the forms; toolBar: the level button's bar when there is one;
    // afterApply: what the window does once 3571 went out.
    LevelChange(brisolt::WindowHost& module, QWidget& window, std::function<MainGui::MainToolBar*()> toolBar,
                std::function<void()> afterApply);
    ~LevelChange() override;

    void Change(int level, bool force);
    // The check poll; a form shows the refusals when there are some.
    Levels::CheckVerdict Check(int oldLevel, int newLevel);
    void StartDelayed(int oldLevel, int newLevel, bool confirm);
    void Apply(int level);
    void Broadcast(int level);
    // Lets the delay poll go (released from the event loop); the level stays.
    void Drop();
    Levels::ProcessChecker* Poller() const { return m_poller.get(); }

    // How long a change waits for the modules that asked it to wait: after that it is dropped and
    // the user told so. Tests shorten it.
    static constexpr std::chrono::milliseconds kAnswerTimeout {30000};
    void SetAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }

private slots:
    void OnDelayPollFinished();
    // The delay poll went unanswered for too long: the change is dropped with a message.
    void OnAnswerTimeout();

private:
    // The level button tells of the change that waits for answers, and stops telling.
    void ShowWait(int level);
    void EndWait();

    brisolt::WindowHost& m_module;
    QWidget& m_window;
    std::function<MainGui::MainToolBar*()> m_toolBar;
    std::function<void()> m_afterApply;
    // The delay poll of the change under way (deleted from the event loop).
    std::shared_ptr<Levels::ProcessChecker> m_poller;
    // Runs while the delay poll waits for answers.
    QTimer* m_answerTimer = nullptr;
    std::chrono::milliseconds m_answerTimeout = kAnswerTimeout;
};

} // namespace Gui
