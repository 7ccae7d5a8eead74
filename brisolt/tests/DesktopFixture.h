// Shared by the desktop tests (DesktopTest.cpp, ChartFrameTest.cpp, SheetsTest.cpp): a Brisolt
// module with its main window on a fake bus, the core's document service for the saved desktops
// and the stand-in window components behind the frame hosts; and, for the frames that need no
// page of a module, the same components behind a host of the test's own (FramesOverAHostTest).
#pragma once

#include "FakeFrameHost.h"
#include "HomeDesktopFixture.h"

#include "brisolt/Brisolt.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/camomile/CamomileNavigator.h"
#include "brisolt/forms/RenameDlg.h"
#include "brisolt/frames/GraphFrameWidget.h"
#include "common_data/GuiControls/TabWidget.h"
#include "brisolt/frames/GraphWithNewsFrameWidget.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/frames/MainWindowSplitter.h"
#include "brisolt/frames/NativeFrameWidget.h"
#include "brisolt/frames/ModuleWidget.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/CoreDataMessages.h"
#include "common_data/CoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Instruments.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "common_data/workdata/XMLWorkData.h"
#include "stand_ins/frames/FrameResponder.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QDebug>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTabWidget>
#include <QXmlStreamReader>

#include <cstring>
#include <map>
#include <set>
#include <memory>

namespace desktoptest {

using Camomile::CamomileSplitter;
using Camomile::CamomileWidget;
using Camomile::EmptyCamomileWidget;
using Camomile::RootCamomileSplitter;

// The component side of the bus: a module whose frame responder answers the window components.

constexpr intptr_t kChart = 0x7102;
constexpr intptr_t kQuotes = 0x7106;
constexpr intptr_t kNewsViewer = 0x7107;
constexpr intptr_t kQuoteTable = 0x7101;
constexpr intptr_t kNews = 0x7103;
constexpr intptr_t kDealingWindow = 0x7104;
constexpr intptr_t kTradeTable = 0x7105;

// The attributes of every "Component" element of a saved document in document order, each as
// "name=value" in name order joined by blanks (the writer keeps a blank of a value as "&nbsp;").
inline QStringList savedComponents(const QByteArray& xml)
{
    QStringList found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Component") {
            QStringList attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes << attribute.name().toString() + QLatin1Char('=')
                                  + attribute.value().toString().replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            attributes.sort();
            found << attributes.join(QLatin1Char(' '));
        }
    return found;
}

// A frame around a plain host of the component, for the root.
inline CamomileWidget* frameOf(brisolt::FrameHost& host, intptr_t handle, RootCamomileSplitter* root,
                               const QString& name = QString())
{
    return new CamomileWidget(host, new Gui::SimpleModuleWidget(host, handle), root, name);
}

inline std::unique_ptr<RootCamomileSplitter> shownRoot(brisolt::FrameHost& host, int width, int height)
{
    auto root = std::make_unique<RootCamomileSplitter>(host, nullptr);
    root->resize(width, height);
    root->show();
    return root;
}

// Shows the widget and lets its splitters apply their sizes.
inline void settle(QWidget* widget)
{
    widget->show();
    QCoreApplication::processEvents();
    if (auto* splitter = dynamic_cast<Gui::Splitter*>(widget))
        splitter->UpdateSizes();
    for (auto* child : widget->findChildren<Gui::Splitter*>())
        child->UpdateSizes();
    QCoreApplication::processEvents();
}

// The lines the stand-in components logged.
inline QStringList componentsLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class DesktopTest : public HomeDesktopFixture {
protected:
    DesktopTest() : HomeDesktopFixture({.withStore = false, .accountsFolder = false}) {}

    void SetUp() override
    {
        HomeDesktopFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetLevel(4);
    }

    bool Missing(intptr_t handle) const override { return missing.count(handle) != 0; }

    // A Home page over the module's host, as the window makes it.
    std::unique_ptr<Gui::MainTabPage> NewHomePage() { return std::make_unique<Gui::MainTabPage>(module.Host()); }

    void SetLevel(int level)
    {
        if (auto levels = module.GetLevelsManager())
            levels->SetLevel(level);
    }

    QStringList Log() const { return componentsLog(LogPath()); }
    void ClearLog() const { QFile::remove(LogPath()); }

    intptr_t Open(const QString& name)
    {
        XmlOpenRequest request {};
        copyQStringToUtf16Bounded(request.path, 255, tmp.filePath(name));
        request.document = -1;
        EXPECT_EQ(coreModuleCallback(core->Handle(), MSG_OPEN_XML_DOCUMENT, reinterpret_cast<intptr_t>(&request), 0), 0);
        return request.document;
    }
    std::unique_ptr<CXMLWorkData> Root(intptr_t document)
    {
        return std::make_unique<CXMLWorkData>(FakeBus::kCore, document, "MainWindow", module.GetCallback());
    }
    QByteArray CloseAndRead(intptr_t document, const QString& name)
    {
        coreModuleCallback(core->Handle(), MSG_CLOSE_XML_DOCUMENT, document, 0);
        QFile file(tmp.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A frame around a plain host of the component, for the root.
    CamomileWidget* Frame(intptr_t handle, RootCamomileSplitter* root, const QString& name = QString())
    {
        return frameOf(frames, handle, root, name);
    }
    std::unique_ptr<RootCamomileSplitter> ShownRoot(int width = 800, int height = 600)
    {
        return shownRoot(frames, width, height);
    }
    static void Settle(QWidget* widget) { settle(widget); }

    std::set<intptr_t> missing;
    // The module's host, for the frames a test builds itself.
    brisolt::FrameHost& frames = module.Host();
};

// The frames and the Camomile layout over a host of the test's own, without the module: what they
// send reaches the stand-in window components, whose handles are the host's partners.
class FramesOverAHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(tmp.isValid());
        qputenv("QUILL_STANDIN_FRAMES_LOG", LogPath().toLocal8Bit());
        responder = wintest::windowComponentsResponder(components);
        frames.send = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
            int answer = -1;
            return responder && responder->Handle(target, id, first, second, answer) ? answer : -1;
        };
        frames.partners.quoteTable = kQuoteTable;
        frames.partners.tradeTable = kTradeTable;
        frames.partners.chart = kChart;
        frames.partners.news = kNews;
        frames.partners.dealingWindow = kDealingWindow;
        frames.partners.quotes = kQuotes;
        frames.partners.newsViewer = kNewsViewer;
        SetLevel(4);
    }
    void TearDown() override
    {
        Gui::setModalHook({});
        flushDeletes();
        responder.reset();
    }

    void SetLevel(int level) { frames.levels->SetLevel(level); }
    QString LogPath() const { return tmp.filePath(QStringLiteral("frames.log")); }
    QStringList Log() const { return componentsLog(LogPath()); }
    void ClearLog() const { QFile::remove(LogPath()); }
    CamomileWidget* Frame(intptr_t handle, RootCamomileSplitter* root, const QString& name = QString())
    {
        return frameOf(frames, handle, root, name);
    }
    std::unique_ptr<RootCamomileSplitter> ShownRoot(int width = 800, int height = 600)
    {
        return shownRoot(frames, width, height);
    }
    static void Settle(QWidget* widget) { settle(widget); }

    QTemporaryDir tmp;
    FakeFrameHost frames;
    wintest::ComponentsModule components;
    std::unique_ptr<standin::FrameResponder> responder;
};

} // namespace desktoptest
