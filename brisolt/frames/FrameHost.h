// brisolt::FrameHost: what the Home page's frames and the Camomile layout need of the module:
// texts and the QML models, the frame protocol's messages to the hosted components, their names
// and identities, the handles of the partner components among them, the levels service, the quote
// table's and the chart's holders, the instruments, the highlights and the window's
// adding-component mode. The module's host (module/BrisoltHost.h) answers it, asking the main
// window where the answer is the window's; the tests' own is tests/FakeFrameHost.h.
#pragma once

#include "brisolt/PartnerHandles.h"
#include "common_data/Instruments.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

struct ComponentId;
class QObject;
class QQmlContext;
class QWidget;

namespace Gui {
class MainTabPage;
}
namespace levels {
class LevelsManager;
}
namespace MainGui {
class HighlightManager;
}

namespace brisolt {

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    // The module's translation and font models as the QML context's "translate" and "fontModel".
    virtual void SetQmlModels(QQmlContext& context) = 0;
    // The levels service (the trader level and the module's level properties); null while the
    // module has none.
    virtual std::shared_ptr<levels::LevelsManager> GetLevelsManager() const = 0;

    // The partner components' handles: the frames host the window components among them.
    virtual const PartnerHandles& Partners() const = 0;
    // Sends a message of the frame protocol to a component and answers what it answered (-1 for
    // an unknown one).
    virtual int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) = 0;
    // 5022 to a window component: its name; empty when it names none.
    virtual QString ComponentName(intptr_t component) = 0;
    // 3001 to the core: the component registered under a stored identity (0 when none is); 3012:
    // a component's identity (false when the core does not know the component).
    virtual intptr_t FindComponent(const ComponentId& identity) = 0;
    virtual bool ComponentIdentity(intptr_t component, ComponentId& identity) = 0;
    // 3599 to the quote table: the window of the key is its table.
    virtual void AttachQuoteTable(intptr_t windowKey) = 0;
    // 3597 and 3598 to the chart: the bottom frame's corner holder is, or is no longer, its own.
    virtual void AttachChartCorner(QWidget* corner) = 0;
    virtual void DetachChartCorner(QWidget* corner) = 0;

    // Instruments of the storage by descriptor name; empty without a storage or such instrument.
    virtual Common::InstrumentPtr FindInstrument(const QString& name) const = 0;
    // Tells the other modules which instrument the chart frame shows.
    virtual void EmitHighlightActiveInstrument(const QString& name) = 0;
    // The highlights the tables view draws.
    virtual std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const = 0;

    // The window's Home page, which shows a maximized frame of its desktop; null without a window.
    virtual Gui::MainTabPage* GetMainTabPage() const = 0;

    // The window's adding-component mode: the handle of the module whose component is being
    // placed (0: none), its end, and a call of the receiver made at each change of the mode
    // (connected for the receiver's life; nothing without a window).
    virtual intptr_t AddingComponentKind() const = 0;
    virtual void CancelAddingComponent() = 0;
    virtual void ConnectAddingComponentMode(QObject* receiver, std::function<void(bool)> changed) = 0;
};

} // namespace brisolt
