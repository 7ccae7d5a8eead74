// The two polls of a trader-level change.
//
// Levels::Checker runs the check poll: 3570 to every module through the core's relay; the answers
// given during the delivery are sorted into refusals (2), confirmation requests (4), delay
// requests (5) and restricted refusals (6), each with its text.
//
// Levels::ProcessChecker runs the delay poll: every listener of "DelayChangeLevelEvent" gets an
// entry by its key, the event goes out with code 3574, and once every entry has answered (1, 2 or
// 6) it emits StartChangeLevel(). Listeners may answer later through a copy of the callable; a
// copy that outlives the poller answers nobody. With no listener at all it finishes at once.
#pragma once

#include "common_data/Levels/LevelChange.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

class CCoreModuleWrapper;
class CModule;

namespace Levels {

// How a change goes on after the check poll.
enum class CheckVerdict : int {
    Apply,   // nobody objected
    Refused, // a refusal (2), or a restricted refusal (6) for a restricted account
    Confirm, // a confirmation request (4): the user confirms, then the delay poll
    Delay,   // delay requests (5) alone: the delay poll
};

class Checker {
public:
    explicit Checker(CModule& bus) : m_bus(bus) {}

    void Collect(int oldLevel, int newLevel);
    // One answer of the check poll.
    void Answer(const QString& text, levels::CallbackStatus status);

    bool HasRefusals() const { return !m_refusals.isEmpty(); }
    // The answers taken together; a restricted refusal counts only for a restricted account.
    CheckVerdict Verdict(bool restrictedAccount) const;
    bool HasRestrictedRefusals() const { return !m_restricted.isEmpty(); }
    // The refusal texts in the order they came.
    const QStringList& Refusals() const { return m_refusals; }

private:
    CModule& m_bus;
    QStringList m_refusals;
    QStringList m_confirmations;
    QStringList m_delays;
    QStringList m_restricted;
};

class ProcessChecker : public QObject {
    Q_OBJECT
public:
    // The core's wrapper lists the listeners of "DelayChangeLevelEvent".
    ProcessChecker(CCoreModuleWrapper& core, int oldLevel, int newLevel);

    void Start();
    // One answer of the delay poll; a key not listed is added.
    void Answer(const QString& text, levels::CallbackStatus status, intptr_t key);
    // The texts of the refusing entries in ascending key order; true when there is one.
    bool CollectErrorMessages();
    // An entry answered 6: the change is dropped without a word.
    bool IsCancelled() const;
    const QStringList& Refusals() const { return m_refusals; }
    int OldLevel() const { return m_oldLevel; }
    int NewLevel() const { return m_newLevel; }
    int EntryCount() const { return int(m_entries.size()); }

signals:
    void StartChangeLevel();

private:
    struct Entry {
        QString text;
        levels::CallbackStatus status = levels::STATUS_NONE;
    };
    void FinishWhenComplete();

    CCoreModuleWrapper& m_core;
    int m_oldLevel;
    int m_newLevel;
    std::map<intptr_t, Entry> m_entries;
    QStringList m_refusals;
    levels::DelayAnswer m_callback;
};

} // namespace Levels
