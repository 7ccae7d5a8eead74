// The frames' host over a whole module, for the frames a desktop test builds itself, and Home pages
// over hosts of their own. Kept out of line so that the tests see the host only as a reference and
// are not rebuilt when the frames' host interface changes.
#pragma once

#include <memory>

class Brisolt;
namespace brisolt {
class FrameHost;
class ModuleFrameHost;
}
namespace Gui {
class MainTabPage;
}

namespace desktoptest {

class ModuleFrames {
public:
    explicit ModuleFrames(Brisolt& module);
    ~ModuleFrames();

    brisolt::FrameHost& Host() const;
    // A Home page over a host of its own, as the window makes it.
    std::unique_ptr<Gui::MainTabPage> NewHomePage() const;

private:
    Brisolt& m_module;
    std::unique_ptr<brisolt::ModuleFrameHost> m_host;
};

} // namespace desktoptest
