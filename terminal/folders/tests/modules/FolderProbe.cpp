// Test module for the folder and game-mode tests of the running program. On start (3004) it asks
// the core for folders and flags and, when asked to, drives the game mode, writing what it sees
// into the file named by QUILL_PROBE_TRACE, one line per observation:
//   folder <id> <path>                      3128 for each id of QUILL_PROBE_FOLDERS ("0,2,50")
//   flags <3220 answer> <3198 answer>       transport configuration missing, branch flag
//   3188 <result> <outcome>                 when QUILL_PROBE_GAME is "1" (then 3189 follows)
//   3189 <result>
//   event <code> <size> [<port at 5913> <file at 6176>]  each "Quillmar Game Mode" event
#include "common_data/ModuleExports.h"

#include <QFile>
#include <QStringList>

#include <cstring>

class FolderProbeModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("FolderProbe"));
        SetInfo("Test.Folder probe", "Test module of the folder and game-mode tests", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t, int id, FX_WPARAM, FX_LPARAM) override
    {
        if (id == MSG_REGISTER_COMPONENTS)
            RegisterComponent("PROBE", QUILLMAR_PROVIDER, "FolderProbe");
        return 0;
    }

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        CModule::OnStart(first, second);
        const QStringList ids = qEnvironmentVariable("QUILL_PROBE_FOLDERS").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            FolderRequest request {};
            request.folderId = id.toInt();
            SendBusMessage(GetOwnHandle(), MSG_GET_FOLDER, reinterpret_cast<intptr_t>(&request), 0);
            Trace("folder " + id.toUtf8() + ' ' + Utf16(request.path, std::size(request.path)));
        }
        int32_t missing = -1;
        int32_t branch = -1;
        SendBusMessage(GetOwnHandle(), MSG_IS_TRANSPORT_CONFIG_MISSING, reinterpret_cast<intptr_t>(&missing), 0);
        SendBusMessage(GetOwnHandle(), MSG_GET_BRANCH_FLAG, reinterpret_cast<intptr_t>(&branch), 0);
        Trace("flags " + QByteArray::number(missing) + ' ' + QByteArray::number(branch));

        if (qEnvironmentVariable("QUILL_PROBE_GAME") == QLatin1String("1")) {
            EventListenerRecord listener {};
            std::strncpy(listener.name, GAME_MODE_EVENT_NAME, sizeof(listener.name) - 1);
            listener.target = GetIdentity();
            listener.value = reinterpret_cast<intptr_t>(this);
            listener.mask = -1;
            SendBusMessage(GetOwnHandle(), MSG_REGISTER_EVENT_LISTENER, reinterpret_cast<intptr_t>(&listener), 0);
            GameModeStartRequest request {-5};
            const int result = SendBusMessage(GetOwnHandle(), MSG_START_GAME_MODE, reinterpret_cast<intptr_t>(&request), 0);
            Trace("3188 " + QByteArray::number(result) + ' ' + QByteArray::number(request.outcome));
            const int stop = SendBusMessage(GetOwnHandle(), MSG_STOP_GAME_MODE, 0, 0);
            Trace("3189 " + QByteArray::number(stop));
        }
        return 0;
    }

    int OnEvent(const FXEvent* event) override
    {
        QByteArray line = "event " + QByteArray::number(event->code) + ' ' + QByteArray::number(event->dataSize);
        if (event->data && event->dataSize == int32_t(sizeof(ServerAddressRecord))) {
            const auto* record = reinterpret_cast<const ServerAddressRecord*>(event->data);
            int32_t port = 0;
            std::memcpy(&port, reinterpret_cast<const char*>(record) + 5913, sizeof(port));
            line += ' ' + QByteArray::number(port) + ' ' + Utf16(record->gameDataFile, std::size(record->gameDataFile));
        }
        Trace(line);
        return 0;
    }

private:
    static QByteArray Utf16(const char16_t* text, size_t units)
    {
        size_t length = 0;
        while (length < units && text[length])
            ++length;
        return QString::fromUtf16(text, qsizetype(length)).toUtf8();
    }

    static void Trace(const QByteArray& line)
    {
        QFile file(qEnvironmentVariable("QUILL_PROBE_TRACE"));
        if (!file.fileName().isEmpty() && file.open(QIODevice::Append | QIODevice::Text))
            file.write(line + '\n');
    }
};

QUILL_DECLARE_MODULE(FolderProbeModule)
