// qmlrender [--context NAME=VALUE]... FILE.qml OUT.png [WIDTH HEIGHT]
// Renders a QML file offscreen (software backend) with the context objects every form has
// ("translate", "fontModel", "QmlCursor") and the GUI library's QML types, and writes a PNG.
// --context publishes a context text (as a string; "true" and "false" as booleans) for forms
// that read their texts from the context.
// Exit codes: 0 written, 1 usage, 2 the QML did not load, 3 the image could not be written.
#include "common_data/Module.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"

#include <QApplication>
#include <QCursor>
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
    QList<QPair<QString, QVariant>> contextValues;
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--context")) {
            const QString pair = i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString();
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            if (equals <= 0) {
                std::fprintf(stderr, "--context takes NAME=VALUE\n");
                return 1;
            }
            const QString value = pair.mid(equals + 1);
            QVariant typed = value;
            if (value == QLatin1String("true") || value == QLatin1String("false"))
                typed = value == QLatin1String("true");
            contextValues.append({pair.left(equals), typed});
            continue;
        }
        positional << arg;
    }
    if (positional.size() != 2 && positional.size() != 4) {
        std::fprintf(stderr, "usage: qmlrender [--context NAME=VALUE]... FILE.qml OUT.png [WIDTH HEIGHT]\n");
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
    for (const auto& [name, value] : std::as_const(contextValues))
        context->setContextProperty(name, value);
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    const QString file = positional.at(0);
    const QUrl parsed(file);
    view.setSource(parsed.scheme().isEmpty() ? QUrl::fromLocalFile(file) : parsed);
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 2;
    }
    if (positional.size() == 4)
        view.rootObject()->setSize(QSizeF(positional.at(2).toDouble(), positional.at(3).toDouble()));
    // The pointer off the window: no item shows its hover look by chance.
    QCursor::setPos(-10000, -10000);
    view.show();
    // Let bindings, layouts and images settle before the frame is taken.
    QTimer::singleShot(50, &app, &QCoreApplication::quit);
    app.exec();
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(positional.at(1), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(positional.at(1)));
        return 3;
    }
    return 0;
}
