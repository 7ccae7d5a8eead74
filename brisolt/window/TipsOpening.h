// Gui::TipsOpening: the tips open by themselves once per account and trader level (and again at a
// login after "showHints" was switched on); "shownHints.xml" in the account's folder keeps the
// levels (window/ShownHints.h). The window asks at each login, once the desktop shows, and after
// each level change; a logout forgets the account's document. The status bar's tips switch
// follows whether tips are shown.
#pragma once

#include "common_data/settings/Settings.h"

#include <functional>
#include <memory>

namespace brisolt {
class WindowHost;
}
namespace MainGui {
class MainToolBar;
}

namespace Gui {

class WindowStatus;

class TipsOpening {
public:
    // toolBar: the desktop's tool bar when it exists (the tips point at it first).
    TipsOpening(brisolt::WindowHost& module, WindowStatus& status, std::function<MainGui::MainToolBar*()> toolBar);
    ~TipsOpening();

    void Update(bool atLogin);
    // The logged-out account's document goes.
    void Forget();
    // The "showHints" setting as last seen.
    bool LastShowHints() const { return m_showHints; }

private:
    brisolt::WindowHost& m_module;
    WindowStatus& m_status;
    std::function<MainGui::MainToolBar*()> m_toolBar;
    bool m_showHints = true;
    std::unique_ptr<Common::CSettingsIO> m_document;
};

} // namespace Gui
