// qmlrender FILE.qml OUT.png [WIDTH HEIGHT]
// Renders a QML file offscreen (software backend) with the context objects every form has
// ("translate", "fontModel", "QmlCursor") and the GUI library's QML types, and writes a PNG.
// Exit codes: 0 written, 1 usage, 2 the QML did not load, 3 the image could not be written.
#include "common_data/Module.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"

#include <QApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStyleFactory>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// The tool's module object: fonts and translations without a core (keys stay as they are).
class RenderModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("qmlrender"));
        SetInfo("Quillmar.QmlRender", "Offscreen QML renderer", 2, 5, 5, 1);
    }
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
    void CreateServices(bool first) override
    {
        if (!first)
            return;
        RegisterService(SERVICE_TRANSLATE_MODEL, std::make_shared<Model::TranslateModel>());
        RegisterService(SERVICE_FONTS, font::CreateManager());
        RegisterService(SERVICE_FONT_MODEL, std::make_shared<Model::FontModel>());
    }
};

} // namespace

CModule* getModuleInstance()
{
    static RenderModule module;
    return &module;
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: qmlrender FILE.qml OUT.png [WIDTH HEIGHT]\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    getModuleInstance()->FillModuleInfo();
    getModuleInstance()->CreateServices(true);
    Gui::RegisterQmlTypes();

    QQuickView view;
    QmlCursor cursor(nullptr);
    QQmlContext* context = view.rootContext();
    context->setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(getModuleInstance()).get());
    context->setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(getModuleInstance()).get());
    context->setContextProperty(QStringLiteral("QmlCursor"), &cursor);
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QUrl parsed(file);
    view.setSource(parsed.scheme().isEmpty() ? QUrl::fromLocalFile(file) : parsed);
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 2;
    }
    if (argc == 5) {
        view.rootObject()->setSize(QSizeF(QString::fromLocal8Bit(argv[3]).toDouble(),
                                          QString::fromLocal8Bit(argv[4]).toDouble()));
    }
    view.show();
    // Let bindings, layouts and images settle before the frame is taken.
    QTimer::singleShot(50, &app, &QCoreApplication::quit);
    app.exec();
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 3;
    }
    return 0;
}
