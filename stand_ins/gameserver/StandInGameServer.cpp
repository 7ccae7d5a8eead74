// Stand-in of the game-mode server component ("Windowcomponent", "QUILLMAR", "GameModeServer"),
// for running the program and its tests without the real game-mode server. It accepts the game
// data file of message 18003 when that file exists, and serves nothing.
//
// Environment:
//   QUILL_STANDIN_TRACE   file that receives one line per 18003: "18003 <path> <accepted>"
#include "common_data/ModuleExports.h"

#include <QFile>
#include <QFileInfo>

class StandInGameServerModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInGameServer"));
        SetInfo("Stand-in.Game mode server", "Stand-in of the game-mode server component (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent(GAME_MODE_SERVER_INTERFACE, QUILLMAR_PROVIDER, GAME_MODE_SERVER_NAME);
            return 0;
        case MSG_GAME_MODE_SERVER_LOAD:
            return LoadGameData(reinterpret_cast<GameModeServerRequest*>(first));
        default:
            return 0;
        }
    }

private:
    static int LoadGameData(GameModeServerRequest* request)
    {
        if (!request)
            return 1;
        size_t length = 0;
        while (length < std::size(request->path) && request->path[length] != 0)
            ++length;
        const QString path = QString::fromUtf16(request->path, qsizetype(length));
        const bool accepted = !path.isEmpty() && QFileInfo(path).isFile();
        if (accepted)
            request->accepted = 1;
        Trace(path, accepted);
        return 0;
    }

    static void Trace(const QString& path, bool accepted)
    {
        const QString trace = qEnvironmentVariable("QUILL_STANDIN_TRACE");
        if (trace.isEmpty())
            return;
        QFile file(trace);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write("18003 " + path.toUtf8() + ' ' + QByteArray::number(accepted ? 1 : 0) + '\n');
    }
};

QUILL_DECLARE_MODULE(StandInGameServerModule)
