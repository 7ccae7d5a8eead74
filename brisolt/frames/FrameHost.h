// brisolt::FrameHost: what the Home page's frames and the Camomile layout need of the module: the
// bus (messages to the hosted components, the levels manager, the instruments storage), texts, the
// handles of the components they host, the instruments, the highlights and the window's
// adding-component mode. brisolt::ModuleFrameHost answers it from the module and its window; a
// test can hand the frames a host of its own.
#pragma once

#include "brisolt/PartnerHandles.h"
#include "common_data/Instruments.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CCoreModuleWrapper;
class CModule;
class QObject;

namespace Gui {
class MainTabPage;
}
namespace MainGui {
class HighlightManager;
}

namespace brisolt {

class FrameHost {
public:
    virtual ~FrameHost() = default;

    virtual CModule& Bus() = 0;
    // The text of a key in the current language.
    virtual QString Text(const char* key) = 0;
    // The core, which finds a stored component by its identity.
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    // The partner components' handles: the frames host the window components among them.
    virtual const PartnerHandles& Components() const = 0;

    // Instruments of the storage by descriptor name; empty without a storage or such instrument.
    virtual Common::InstrumentPtr FindInstrument(const QString& name) const = 0;
    // Tells the other modules which instrument the chart frame shows.
    virtual void EmitHighlightActiveInstrument(const QString& name) = 0;
    // The highlights the tables view draws.
    virtual std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const = 0;

    // The window's Home page, which shows a maximized frame of its desktop; null without a window.
    virtual Gui::MainTabPage* HomePage() const = 0;

    // The window's adding-component mode: the handle of the module whose component is being
    // placed (0: none), its end, and a call of the receiver made at each change of the mode
    // (connected for the receiver's life; nothing without a window).
    virtual intptr_t AddingComponentKind() const = 0;
    virtual void CancelAddingComponent() = 0;
    virtual void ConnectAddingComponentMode(QObject* receiver, std::function<void(bool)> changed) = 0;
};

} // namespace brisolt
