// Brisolt: the module object of the main window.
//
// Life cycle (besides the module base's): 3007 registers ("MAINWINDOW", "QUILLMAR",
// "quillmarMainWindow") and hands the 392 default texts to the core; 3004 looks up the partner
// components and named events, listens to "Quillmar Game Mode", "HighlightActiveInstrumentEvent"
// and "DealingEvent", builds the program name and reads the broker's customisation; 3006 reads
// "properties.rdd" and opens the main window; 3005 removes the listeners and destroys the window.
// Every other message goes through ProcessMessage to the message table
// (module/MessageTable.cpp), which hands it to the one part that owns it.
// Each part takes the interface declared beside it and the main window its own
// (window/WindowHost.h); the module's host (Host(), module/BrisoltHost.h) answers all of them over
// the module's state. The state and the parts it owns live in Brisolt::Impl
// (module/BrisoltState.h).
#pragma once

#include "common_data/Module.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class AccountDesktops;
namespace brisolt {
class BrisoltHost;
class ModuleWindow;
}
class BrisoltEventHandler;
namespace main {
class CredentialStore;
class ProxyCredentials;
}
namespace MainGui {
class ComponentActions;
class LoginStore;
}

class Brisolt : public CModule {
public:
    // The dealing window component's view of user steps (actions/ComponentActions.h).
    using ComponentActions = MainGui::ComponentActions;

    Brisolt();
    ~Brisolt() override;

    // The module object while one lives; the tests' stand-in for the plug-in's getModuleInstance
    // reaches it here. Parts never do: they are handed their host.
    static Brisolt* Instance();

    // ---- life cycle: the module base and the core's messages (each handler answers 0) ----
    void FillModuleInfo() override;
    void CreateServices(bool first) override;
    int OnRegisterComponents();                              // 3007
    int OnStart(FX_WPARAM first, FX_LPARAM second) override; // 3004
    int OnCreateMainWindow();                                // 3006
    int OnStop();                                            // 3005
    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override;
    int ApplyProperties(FX_WPARAM first, FX_LPARAM second) override;
    int OnEvent(const FXEvent* event) override;
    static const std::vector<std::pair<const char*, const char*>>& DefaultTexts();

    // ---- wiring: what the message table and the tests reach ----
    // The host of the module's parts and of its main window (module/BrisoltHost.h).
    brisolt::BrisoltHost& Host();
    // The main window as the module and its message table drive it.
    brisolt::ModuleWindow* MainWindow() const;
    const QString& GetProgramName() const;
    void InitProgramName();
    void OnGameModeEvent(int code);
    AccountDesktops& Desktops();
    main::ProxyCredentials& Proxy();
    void SetCredentialStore(std::unique_ptr<main::CredentialStore> store);
    void SetLoginStore(std::unique_ptr<MainGui::LoginStore> store);
    bool IsLoginBusy() const;
    bool IsTypeZeroOrRestricted();
    // The account id at byte 0 of the current account record (0 without one).
    int32_t GetCurrentAccountId() const;
    // The object word of the accounts client's "DealingEvent" deliveries.
    intptr_t AccountsListenerObject() const;
    BrisoltEventHandler* GetEventHandler() const;
    // While another module's active instrument is being selected: the selection fires no 3230
    // back.
    bool IsHighlightSuppressed() const;
    // The message table forwards the main property messages to their service.
    using CModule::ForwardToService;
    // Fixes the handle the core gave the component (tests drive the module without a core).
    void SetPartnerHandlesForTest(intptr_t dealing);

private:
    friend class brisolt::BrisoltHost;
    // The state and the parts; destroyed after the steps of ~Brisolt, in the reverse order of
    // its members (Brisolt.cpp).
    struct Impl;
    std::unique_ptr<Impl> d;
};
