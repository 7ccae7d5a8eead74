/*
 * Runs the two polls of a trader-level change. Checker sends a check record, carrying the address
 * of a local callable, to every module through the bus relay; answers given during that delivery
 * are sorted by status into four lists, which Verdict ranks. ProcessChecker makes one unanswered
 * entry per receiver of the delay event, raises the event with the address of its member callable,
 * and emits StartChangeLevel once no entry is still STATUS_NONE. Connect StartChangeLevel before
 * calling Start, because Start may emit it before returning.
 */
#include "brisolt/window/LevelCheckers.h"

#include "brisolt/BrisoltMessages.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace Levels {

void Checker::Collect(int oldLevel, int newLevel)
{
    // Answers count only while the message is delivered: the callable goes with this call.
    levels::CheckAnswer answer = [this](const QString& text, levels::CallbackStatus status) { Answer(text, status); };
    // The record holds the address of the stack-local callable, so it is valid only until Collect
    // returns.
    levels::LevelChangeRecord record {reinterpret_cast<intptr_t>(&answer), int32_t(oldLevel), int32_t(newLevel)};
    RelayRecord request {};
    request.skipRef = m_bus.GetIdentity();
    request.id = levels::MSG_LEVEL_CHANGE_CHECK;
    request.first = reinterpret_cast<intptr_t>(&record);
    request.second = 0;
    m_bus.SendBusMessage(m_bus.GetOwnHandle(), MSG_SEND_TO_ALL_MODULES, reinterpret_cast<intptr_t>(&request), 0);
}

void Checker::Answer(const QString& text, levels::CallbackStatus status)
{
    switch (status) {
    case levels::STATUS_REFUSED: m_refusals << text; break;
    case levels::STATUS_CONFIRM: m_confirmations << text; break;
    case levels::STATUS_DELAY: m_delays << text; break;
    case levels::STATUS_RESTRICTED: m_restricted << text; break;
    default: break;
    }
}

CheckVerdict Checker::Verdict(bool restrictedAccount) const
{
    // Precedence is refusal, then confirmation, then delay. For example, with only a restricted
    // refusal and one delay, a non-restricted account gets Delay.
    if (!m_refusals.isEmpty() || (restrictedAccount && !m_restricted.isEmpty()))
        return CheckVerdict::Refused;
    if (!m_confirmations.isEmpty())
        return CheckVerdict::Confirm;
    if (!m_delays.isEmpty())
        return CheckVerdict::Delay;
    return CheckVerdict::Apply;
}

ProcessChecker::ProcessChecker(CCoreModuleWrapper& core, int oldLevel, int newLevel)
    : m_core(core), m_oldLevel(oldLevel), m_newLevel(newLevel)
{
    setObjectName(QStringLiteral("Levels::ProcessChecker"));
    // A listener may keep a copy: it reaches the poller only while the poller lives.
    QPointer<ProcessChecker> guard(this);
    // The copy captures only the guard, so a listener's copy can be called after the poller is
    // deleted.
    m_callback = [guard](const QString& text, levels::CallbackStatus status, intptr_t key) {
        if (guard)
            guard->Answer(text, status, key);
    };
}

void ProcessChecker::Start()
{
    CCoreModuleWrapper* core = &m_core;
    const int count = core->GetEventReceiverCount(levels::DELAY_CHANGE_LEVEL_EVENT);
    // A count of zero, a negative count or one above 4096 creates no entries, so the poll finishes
    // at once.
    if (count > 0 && count <= 4096) {
        std::vector<EventListenerPair> listeners(size_t(count), EventListenerPair {0, 0});
        const int copied = core->GetEventReceivers(levels::DELAY_CHANGE_LEVEL_EVENT, count, listeners.data());
        // Entries are keyed by the listener value, so duplicate values collapse into one entry.
        for (int i = 0; i < std::min(copied, count); ++i)
            m_entries.emplace(listeners[size_t(i)].value, Entry {});
    }
    if (m_entries.empty()) {
        // Nobody asked to be waited for.
        emit StartChangeLevel();
        return;
    }
    levels::LevelChangeRecord payload {reinterpret_cast<intptr_t>(&m_callback), int32_t(m_oldLevel), int32_t(m_newLevel)};
    core->RaiseEvent(core->GetEventHandle(levels::DELAY_CHANGE_LEVEL_EVENT), levels::EVT_DELAY_CHANGE_LEVEL,
                     levels::DELAY_CHANGE_LEVEL_EVENT, &payload, int(sizeof(payload)));
}

void ProcessChecker::Answer(const QString& text, levels::CallbackStatus status, intptr_t key)
{
    // Other statuses leave the entries unchanged but still trigger the completeness check.
    if (status == levels::STATUS_AGREED || status == levels::STATUS_REFUSED || status == levels::STATUS_RESTRICTED)
        m_entries[key] = Entry {text, status};
    FinishWhenComplete();
}

void ProcessChecker::FinishWhenComplete()
{
    // After every entry has answered, each further answer emits StartChangeLevel again.
    for (const auto& entry : m_entries)
        if (entry.second.status == levels::STATUS_NONE)
            return;
    emit StartChangeLevel();
}

bool ProcessChecker::CollectErrorMessages()
{
    m_refusals.clear();
    // std::map iterates in ascending key order, which gives the texts their order.
    for (const auto& entry : m_entries)
        if (entry.second.status == levels::STATUS_REFUSED)
            m_refusals << entry.second.text;
    return !m_refusals.isEmpty();
}

bool ProcessChecker::IsCancelled() const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const auto& entry) { return entry.second.status == levels::STATUS_RESTRICTED; });
}

} // namespace Levels
