// Stand-in of a module that answers the trader-level polls of the main window, for running the
// program and its tests: the check poll (3570, through the core's relay) and the delay poll (the
// named event "DelayChangeLevelEvent", code 3574), with the statuses and texts a JSON file gives
// per target level, at once or after a delay. It registers ("LevelPoll", "QUILLMAR",
// "StandInLevelPoll") so that it has an identity to listen with.
//
// Environment:
//   QUILL_STANDIN_LEVEL_POLL      JSON file:
//     {"listeners": [key, ...],   the keys it listens to the delay event with (each one
//                                 registration; absent: one, with its own object word; empty: it
//                                 does not listen)
//      "levels": {"<target level>": {
//          "check": [{"status": n, "text": "..."}, ...],          answered during the 3570
//          "delay": [{"status": n, "text": "...", "afterMs": ms, "key": k}, ...]}}}
//                                 a delay answer without "key" answers for the delivery's key;
//                                 with "afterMs" above 0 it comes from the event loop later. A
//                                 target level without "delay" agrees (1) at once.
//   QUILL_STANDIN_LEVEL_POLL_LOG  file that receives one line per poll: "3570 <old> <new>",
//                                 "3574 <old> <new> <key>", "3571 <new> <old>"
#include "common_data/Levels/LevelChange.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/RunLater.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <map>
#include <vector>

namespace {

struct PollAnswer {
    levels::CallbackStatus status = levels::STATUS_NONE;
    QString text;
    int afterMs = 0;
    bool hasKey = false;
    intptr_t key = 0;
};

struct LevelAnswers {
    std::vector<PollAnswer> check;
    std::vector<PollAnswer> delay;
    bool hasDelay = false;
};

std::vector<PollAnswer> readAnswers(const QJsonArray& array)
{
    std::vector<PollAnswer> answers;
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        PollAnswer answer;
        answer.status = levels::CallbackStatus(object.value(QStringLiteral("status")).toInt(0));
        answer.text = object.value(QStringLiteral("text")).toString();
        answer.afterMs = qMax(0, object.value(QStringLiteral("afterMs")).toInt(0));
        answer.hasKey = object.contains(QStringLiteral("key"));
        answer.key = intptr_t(object.value(QStringLiteral("key")).toDouble(0));
        answers.push_back(answer);
    }
    return answers;
}

class StandInLevelPollModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInLevelPoll"));
        SetInfo("Stand-in.LevelPoll", "Stand-in of a module answering the trader-level polls (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        CModule::OnStart(first, second);
        ReadFile();
        CCoreModuleWrapper core(*this);
        for (intptr_t key : m_listenerKeys)
            core.RegisterEventReceiver(levels::DELAY_CHANGE_LEVEL_EVENT, 0, key);
        return 0;
    }

    int OnEvent(const FXEvent* event) override
    {
        if (!event || event->code != levels::EVT_DELAY_CHANGE_LEVEL || !event->data
            || event->dataSize < int(sizeof(levels::LevelChangeRecord)))
            return 0;
        const auto* record = reinterpret_cast<const levels::LevelChangeRecord*>(event->data);
        const intptr_t deliveryKey = event->module;
        Log(QStringLiteral("3574 %1 %2 %3").arg(record->oldLevel).arg(record->newLevel).arg(qint64(deliveryKey)));
        auto* callback = reinterpret_cast<const levels::DelayAnswer*>(record->callback);
        if (!callback || !*callback)
            return 0;
        const auto level = m_levels.find(record->newLevel);
        if (level == m_levels.end() || !level->second.hasDelay) {
            (*callback)(QString(), levels::STATUS_AGREED, deliveryKey);
            return 0;
        }
        // Copies: a later answer goes through the poller's own callable, kept here.
        const std::vector<PollAnswer> answers = level->second.delay;
        for (const PollAnswer& answer : answers) {
            if (answer.hasKey && answer.key != deliveryKey)
                continue;
            const intptr_t key = answer.hasKey ? answer.key : deliveryKey;
            if (answer.afterMs == 0) {
                (*callback)(answer.text, answer.status, key);
            } else {
                levels::DelayAnswer later = *callback;
                Common::runLater(&m_context, answer.afterMs, [later, answer, key] { later(answer.text, answer.status, key); });
            }
        }
        return 0;
    }

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent("LevelPoll", QUILLMAR_PROVIDER, "StandInLevelPoll");
            return 0;
        case levels::MSG_LEVEL_CHANGE_CHECK: {
            const auto* record = reinterpret_cast<const levels::LevelChangeRecord*>(first);
            if (!record)
                return 1;
            Log(QStringLiteral("3570 %1 %2").arg(record->oldLevel).arg(record->newLevel));
            auto* callback = reinterpret_cast<const levels::CheckAnswer*>(record->callback);
            const auto level = m_levels.find(record->newLevel);
            if (callback && *callback && level != m_levels.end())
                for (const PollAnswer& answer : level->second.check)
                    (*callback)(answer.text, answer.status);
            return 0;
        }
        case MSG_LEVEL_CHANGED:
            // Noted only (the module has no levels service).
            if (const auto* record = reinterpret_cast<const levels::LevelChangedRecord*>(first))
                Log(QStringLiteral("3571 %1 %2").arg(record->newLevel).arg(record->oldLevel));
            return 0;
        default:
            return 0;
        }
    }

private:
    void ReadFile()
    {
        m_listenerKeys = {reinterpret_cast<intptr_t>(this)};
        QFile file(qEnvironmentVariable("QUILL_STANDIN_LEVEL_POLL"));
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        if (root.contains(QStringLiteral("listeners"))) {
            m_listenerKeys.clear();
            for (const QJsonValue& key : root.value(QStringLiteral("listeners")).toArray())
                m_listenerKeys.push_back(intptr_t(key.toDouble(0)));
        }
        const QJsonObject levels = root.value(QStringLiteral("levels")).toObject();
        for (auto it = levels.begin(); it != levels.end(); ++it) {
            bool ok = false;
            const int level = it.key().toInt(&ok);
            if (!ok)
                continue;
            const QJsonObject object = it.value().toObject();
            LevelAnswers answers;
            answers.check = readAnswers(object.value(QStringLiteral("check")).toArray());
            answers.hasDelay = object.contains(QStringLiteral("delay"));
            answers.delay = readAnswers(object.value(QStringLiteral("delay")).toArray());
            m_levels[level] = answers;
        }
    }

    static void Log(const QString& line)
    {
        const QString path = qEnvironmentVariable("QUILL_STANDIN_LEVEL_POLL_LOG");
        if (path.isEmpty())
            return;
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(line.toUtf8() + '\n');
    }

    std::vector<intptr_t> m_listenerKeys;
    std::map<int, LevelAnswers> m_levels;
    QObject m_context;
};

} // namespace

QUILL_DECLARE_MODULE(StandInLevelPollModule)
