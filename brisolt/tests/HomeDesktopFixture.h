// A whole module with its main window open, over the core's document service and the window
// components' stand-ins: the fixture of the tests that need the Home desktop (the tips, the
// highlights, the desktop files and frames of DesktopFixture.h). What the message store receives
// goes to the test's Store.
#pragma once

#include "CoreDocuments.h"
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"
#include "WindowComponents.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/frames/NativeFrameWidget.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/WindowStatus.h"
#include "common_data/CoreMessages.h"
#include "common_data/Levels/Levels.h"
#include "stand_ins/frames/FrameResponder.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>
#include <initializer_list>
#include <memory>

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class HomeDesktopFixture : public ::testing::Test {
protected:
    static constexpr intptr_t kStore = wintest::kMessageStore.handle;

    struct Options {
        // The message store is found (its requests go to Store).
        bool withStore = true;
        // The dealing component is found too (its account events reach the module).
        bool withDealing = false;
        // The accounts' folder (161) is a folder of the temporary directory.
        bool accountsFolder = true;
    };
    explicit HomeDesktopFixture(Options options) : m_options(options) {}

    // A request to the message store; the answer goes back to the module.
    virtual int Store(int, intptr_t, intptr_t) { return -1; }
    // A window component the test keeps from being found.
    virtual bool Missing(intptr_t) const { return false; }

    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(tmp.isValid());
        qputenv("QUILL_STANDIN_FRAMES_LOG", LogPath().toLocal8Bit());
        // The documents live in the core's document service.
        ASSERT_TRUE(startCoreDocuments(tmp, core, services, bus));
        bus.core[MSG_FIND_COMPONENTS] = [this](intptr_t first, intptr_t) {
            wintest::findComponent(first, m_options.withStore, [this](intptr_t handle) { return Missing(handle); });
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            if (m_options.withDealing && std::strcmp(query->id.name, "ModernDealingQuillmar") == 0 && query->handles) {
                query->handles[0] = FakeBus::kDealing;
                query->count = 1;
            }
            return 0;
        };
        bus.core[MSG_GET_COMPONENT_ID] = [](intptr_t handle, intptr_t second) { return wintest::componentIdOf(handle, second); };
        bus.others = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
            if (m_options.withStore && target == kStore)
                return Store(id, first, second);
            int answer = -1;
            return responder && responder->Handle(target, id, first, second, answer) ? answer : -1;
        };
        bus.dealingFound = true;
        if (m_options.accountsFolder)
            bus.folders[brisolt::FOLDER_ACCOUNTS] = tmp.filePath(QStringLiteral("accounts"));
        testsupport::startModule(bus, module, testsupport::Stage::Attached);
        components.Attach(module.GetCallback(), FakeBus::kCore, 0x2100);
        responder = wintest::windowComponentsResponder(components);
        window = testsupport::startModule(bus, module, testsupport::Stage::WindowOpen, testsupport::Stage::Attached);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        Gui::setModalHook({});
        flushDeletes();
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
        flushDeletes();
        responder.reset();
        services.reset();
        core.reset();
    }

    // The Home desktop of a logged-in user at the level, shown, with the chart's corner elements
    // the test names (and the status bar when asked for).
    void ShowDesktop(int level, std::initializer_list<const char*> cornerElements, bool withStatusBar)
    {
        if (auto levels = module.GetLevelsManager())
            levels->SetLevel(level);
        window->resize(1000, 700);
        window->show();
        Gui::MainTabPage* page = window->GetMainTabPage();
        page->RemoveLoginForm();
        page->ShowDesktop();
        if (withStatusBar)
            window->GetStatus().Install();
        flushDeletes();
        MainGui::NativeFrameWidget* tabs = page->BottomFrameWidget();
        ASSERT_NE(tabs, nullptr);
        QWidget* corner = tabs->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(corner, nullptr);
        for (const char* name : cornerElements)
            if (!corner->findChild<QWidget*>(QLatin1String(name)))
                (new QPushButton(corner))->setObjectName(QLatin1String(name));
        QCoreApplication::processEvents();
    }

    QString LogPath() const { return tmp.filePath(QStringLiteral("frames.log")); }

    QPushButton* Corner(const char* name) const
    {
        MainGui::NativeFrameWidget* tabs = window->GetMainTabPage()->BottomFrameWidget();
        return tabs ? tabs->cornerWidget(Qt::TopRightCorner)->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }

    QTemporaryDir tmp;
    std::unique_ptr<CCore> core;
    std::shared_ptr<CoreDocumentServices> services;
    FakeBus bus;
    Brisolt module;
    wintest::ComponentsModule components;
    std::unique_ptr<standin::FrameResponder> responder;
    Gui::MainWindow* window = nullptr;

private:
    Options m_options;
};
