/*
 * Builds frame hosts over a whole module. The constructor makes one ModuleFrameHost over
 * module.Host(), kept for the object's life and lent out by Host(). Each NewHomePage call gives
 * its page a separate host of its own.
 */
#include "ModuleFrames.h"

#include "brisolt/Brisolt.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/ModuleFrameHost.h"

namespace desktoptest {

ModuleFrames::ModuleFrames(Brisolt& module)
    : m_module(module), m_host(std::make_unique<brisolt::ModuleFrameHost>(module.Host()))
{
}

// The destructor is defaulted here, where ModuleFrameHost is a complete type, because the header
// only forward-declares it and unique_ptr needs the full type to delete it.
ModuleFrames::~ModuleFrames() = default;

brisolt::FrameHost& ModuleFrames::Host() const
{
    return *m_host;
}

std::unique_ptr<Gui::MainTabPage> ModuleFrames::NewHomePage() const
{
    // The page owns this second host, so destroying the page never touches m_host.
    return std::make_unique<Gui::MainTabPage>(std::make_unique<brisolt::ModuleFrameHost>(m_module.Host()));
}

} // namespace desktoptest
