// The work-sheet and desktop documents on outside bytes, read through the core's XML document
// service as the main window reads them. The input is an account's "userdesktop.xml": the desktop
// file opens it, every stored sheet ("Level5Desktop"/"RootCamomile") is loaded by the Camomile
// loader and the components page by the main tab page. Loading stops at the nesting a layout can
// have; each sheet saves back to a document that loads as the same tree of splitters and frames.
#include "fuzz.h"
#include "support.h"

#include "brisolt/Brisolt.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/DesktopFile.h"
#include "common_data/CoreDataMessages.h"
#include "common_data/CoreMessages.h"
#include "common_data/SharedHelpers.h"
#include "common_data/settings/XercesInit.h"
#include "common_data/workdata/XMLWorkData.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

CCore* g_core = nullptr;

// The module's bus: the document messages go to the core, nothing else is answered.
int callback(intptr_t, int id, intptr_t first, intptr_t second)
{
    if (g_core && id >= MSG_OPEN_XML_DOCUMENT && id <= MSG_XML_COPY_AND_FREE)
        return coreModuleCallback(g_core->Handle(), id, first, second);
    return -1;
}

struct Environment {
    Environment()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("quill.*=false"));
        core = std::make_unique<CCore>();
        QFile users(dir.filePath(QStringLiteral("users.cfg")));
        if (users.open(QIODevice::WriteOnly))
            users.write("[USERS]\nMultiUsers = 1\n");
        users.close();
        core->Folders().SetStartFolders(dir.path(), dir.path(), dir.path());
        core->InitFolders();
        services = installDocumentServices(*core);
        g_core = core.get();
        module.Attach(&callback, 0x1000, 0x2000);
    }
    Common::XercesInit xml;
    QTemporaryDir dir {fuzz::memoryFolder()};
    std::unique_ptr<CCore> core;
    std::shared_ptr<CoreDocumentServices> services;
    Brisolt module;
    brisolt::FrameHost& frames {module.Host()};
};

intptr_t openDocument(const QString& path)
{
    XmlOpenRequest request {};
    copyQStringToUtf16Bounded(request.path, 255, path);
    request.document = 0;
    if (coreModuleCallback(g_core->Handle(), MSG_OPEN_XML_DOCUMENT, reinterpret_cast<intptr_t>(&request), 0) != 0)
        return 0;
    return request.document;
}

void closeDocument(intptr_t document)
{
    coreModuleCallback(g_core->Handle(), MSG_CLOSE_XML_DOCUMENT, document, 0);
}

// The tree of a splitter: "S(...)" for a splitter, "F" for a frame, "E" for an empty frame.
QString shape(const QSplitter* splitter, int depth, int& deepest)
{
    deepest = std::max(deepest, depth);
    QString text = QStringLiteral("S(");
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget* child = splitter->widget(i);
        if (auto* inner = qobject_cast<QSplitter*>(child))
            text += shape(inner, depth + 1, deepest);
        else if (dynamic_cast<Camomile::EmptyCamomileWidget*>(child))
            text += QLatin1Char('E');
        else
            text += QLatin1Char('F');
    }
    return text + QLatin1Char(')');
}

// Loads every stored sheet below the root element; their shapes in order.
QStringList loadSheets(brisolt::FrameHost& module, const QString& path,
                       std::vector<std::unique_ptr<Camomile::RootCamomileSplitter>>& sheets)
{
    QStringList shapes;
    const intptr_t document = openDocument(path);
    if (!document)
        return shapes;
    {
        CXMLWorkData root(0x1000, document, "MainWindow", &callback);
        root.Load();
        std::unique_ptr<CXMLWorkData> level5(root.FindFirstChild("Level5Desktop"));
        if (level5) {
            level5->Load();
            for (auto it = level5->ChildrenBegin(); it != level5->ChildrenEnd(); ++it) {
                auto [child, name] = level5->ChildAt(it);
                if (!child || name != QLatin1String(Camomile::RootCamomileSplitter::NodeName()))
                    continue;
                auto sheet = std::make_unique<Camomile::RootCamomileSplitter>(module, nullptr);
                sheet->Load(child.get());
                int deepest = 0;
                shapes << shape(sheet.get(), 0, deepest);
                if (deepest > 34)
                    std::abort(); // deeper than the loader allows
                sheets.push_back(std::move(sheet));
            }
        }
    }
    closeDocument(document);
    return shapes;
}

} // namespace

FUZZ_TARGET(sheet_document)
{
    fuzz::widgetApp();
    static Environment env;
    if (!env.dir.isValid())
        return;
    const QString folder = env.dir.filePath(QStringLiteral("account"));
    static const bool made = QDir().mkpath(folder);
    (void)made;
    const QString path = folder + QStringLiteral("/userdesktop.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // The desktop file and the main tab page, as a login reads and a logout writes them.
    {
        DesktopFile desktop(env.module);
        desktop.OpenUserDesktop(folder);
        if (CXMLWorkData* root = desktop.Root()) {
            Gui::MainTabPage page(env.module.Host());
            page.LoadDesktop(*root);
            page.SaveDesktop(*root);
        }
        desktop.Close();
    }

    // The sheets, loaded and saved to a second document that must load as the same trees.
    std::vector<std::unique_ptr<Camomile::RootCamomileSplitter>> sheets;
    const QStringList shapes = loadSheets(env.frames, path, sheets);
    if (sheets.empty())
        return;
    const QString copy = folder + QStringLiteral("/copy.xml");
    QFile::remove(copy);
    {
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write("<MainWindow/>") < 0)
            return;
    }
    const intptr_t document = openDocument(copy);
    if (!document)
        std::abort(); // the document written just now opens
    {
        CXMLWorkData root(0x1000, document, "MainWindow", &callback);
        std::unique_ptr<CXMLWorkData> level5(root.GetChild("Level5Desktop", 1));
        if (!level5)
            std::abort();
        for (const auto& sheet : sheets)
            sheet->Save(level5.get());
        level5->Save();
        root.Save();
    }
    closeDocument(document);
    std::vector<std::unique_ptr<Camomile::RootCamomileSplitter>> again;
    if (loadSheets(env.frames, copy, again) != shapes)
        std::abort(); // a saved sheet loads as the tree it was
}
