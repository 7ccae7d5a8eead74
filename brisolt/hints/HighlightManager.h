// The main window's highlight manager: after every trader-level change it registers, for the
// logged-in account, the elements that level introduces as highlight groups (see the table in
// HighlightManager.cpp), once the other receivers of the change have rebuilt their elements.
//
// GUI thread only.
#pragma once

#include "common_data/highlight/Highlights.h"

#include <QObject>

namespace brisolt {
class HintsHost;
}

namespace MainGui {

class HighlightManager : public QObject, public fx_common::BaseHighlightManager {
    Q_OBJECT
public:
    // The module is the shared highlight service's; the host says where the window's elements are.
    HighlightManager(CModule* module, brisolt::HintsHost* host);
    ~HighlightManager() override;

    // Keeps the level and applies it from the event loop: one zero-interval timer, so several
    // changes before it fires apply the latest level once.
    void SetLevel(int level) override;

    int PendingLevel() const { return m_pendingLevel; }
    // The level last applied; -1 before the first apply.
    int AppliedLevel() const { return m_appliedLevel; }
    bool IsApplyPending() const { return m_timerId != 0; }

signals:
    // A highlight item was pressed, or a level was applied: the groups' state may have changed.
    void ItemPressed();

public slots:
    void OnItemPressed();
    void OnLevelChanged(int oldLevel, int newLevel);
    // The main window's Analytics tab moved to this index, or went (-1).
    void OnAnalyticsTabChanged(int index);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Registers the rows of the level and tells the highlight properties the level.
    void ApplyLevel(int level);
    void RegisterAnalyticsTab();

    brisolt::HintsHost* m_host = nullptr;
    int m_pendingLevel = -1;
    int m_appliedLevel = -1;
    int m_timerId = 0;
};

} // namespace MainGui
