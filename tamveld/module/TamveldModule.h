// CTamveldModule: the module object of the game-mode dealing server.
//
// It registers the component ("GAME_DEALING", "QUILLMAR", "GameDealing") and its texts, listens
// to "Quillmar Game Mode", runs a CGameServer while game mode is on (code 1001 starts one on the
// record's port; 1002, 3081 and 3005 stop it), passes prices (4022) to it between 3066 and 3081,
// and tells the user when the game-mode port is taken: first 3189 to the core (which ends game
// mode everywhere), then the message box over the main window.
#pragma once

#include "common_data/Module.h"
#include "tamveld/dealing/Subscribers.h"
#include "tamveld/server/GameEngine.h"
#include "tamveld/server/GameServer.h"

#include <QEvent>
#include <QObject>

#include <functional>
#include <memory>

namespace main_module {

// Posted to the GUI thread when the port could not be opened.
class CEventError : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1001);
    explicit CEventError(int port) : QEvent(kType), m_port(port) {}
    int GetPort() const { return m_port; }

private:
    int m_port;
};

// Shows the port message; tests replace it.
class PortMessagePresenter {
public:
    virtual ~PortMessagePresenter() = default;
    virtual void Show(QWidget* parent, const QString& title, const QString& text, const QString& button) = 0;
};

// The real one: the QML message box (kind 2, icon shown) in a resizable form dialog, modal over
// parent.
class QmlPortMessagePresenter : public PortMessagePresenter {
public:
    void Show(QWidget* parent, const QString& title, const QString& text, const QString& button) override;
};

// Posted to the GUI thread with a line of the game server for the terminal log.
class CEventNotice : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1002);
    explicit CEventNotice(const QString& text) : QEvent(kType), m_text(text) {}
    const QString& GetText() const { return m_text; }

private:
    QString m_text;
};

} // namespace main_module

class CTamveldModule : public CModule {
public:
    CTamveldModule();
    ~CTamveldModule() override;

    void FillModuleInfo() override;
    int OnStart(FX_WPARAM first, FX_LPARAM second) override;
    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override;
    void CreateServices(bool first) override;
    int OnEvent(const FXEvent* event) override;
    intptr_t GetRegistrationId() const override { return m_registrationId; }

    void RegisterComponents();
    void RegisterDefaultTexts();
    // Replaces a running server by a new one on the record's port.
    void StartServer(const Tamveld::ServerAddressRecord& record);
    void StopServer();
    // The scrambler key from the module's settings document ("Tamveld.cfg" in folder 152); the
    // default key when there is none. A refused value is logged (never the value itself).
    Packet::ScramblerKey ReadScramblerKey();
    // Worker thread of the server: stops it and has the GUI thread tell the user.
    void OnListenFailed(CGameServer* server, int port);
    // GUI thread: 3189, then the message naming the port.
    void ShowPortOccupied(int port);

    CGameServer* GetServer() const { return m_server.get(); }
    CGameEngine* GetEngine() const { return m_engine.get(); }
    bool QuotesBlocked() const { return m_quotesBlocked; }
    void SetMessagePresenter(std::unique_ptr<main_module::PortMessagePresenter> presenter);
    QObject* Eventer() const { return m_eventer.get(); }

    // The default texts in registration order (DDM001 to DDM023).
    static const std::vector<std::pair<const char*, const char*>>& DefaultTexts();

private:
    class CEventer : public QObject {
    public:
        explicit CEventer(CTamveldModule* module) : m_module(module) {}

    protected:
        void customEvent(QEvent* event) override;

    private:
        CTamveldModule* m_module;
    };

    // The game server's way to the quotes component ("CANDLE", "QUILLMAR", "CANDLE_QUILLMAR").
    class QuoteBus : public subs::IQuoteBus {
    public:
        explicit QuoteBus(CTamveldModule* module) : m_module(module) {}
        intptr_t GetRegistrationId() const override;
        int SendToQuotes(int id, intptr_t first, intptr_t second) override;

    private:
        CTamveldModule* m_module;
    };

    intptr_t m_registrationId = 0;
    // The engine outlives the server: the server's threads use it until the server is gone.
    std::unique_ptr<CGameEngine> m_engine;
    std::unique_ptr<CGameServer> m_server;
    bool m_quotesBlocked = true;
    std::unique_ptr<CEventer> m_eventer;
    std::unique_ptr<main_module::PortMessagePresenter> m_presenter;
    QuoteBus m_quoteBus {this};
};
