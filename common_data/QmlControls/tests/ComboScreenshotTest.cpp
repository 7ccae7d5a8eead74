// The combo boxes of a QML form with a drop-down open, taken from the screen: offscreen under CTest
// and once more on a real X server (Xvfb). The PNG goes to QUILL_SCREENSHOT_DIR when it is set,
// else to a temporary folder.
#include "common_data/GuiControls/ComboBox/ComboBox.h"
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/QmlControls/ComboBox/ComboBoxMenu.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QQmlContext>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One QApplication for the whole binary, made on first call and never deleted; argc and argv are
// static because QApplication keeps references to them. The offscreen platform is chosen only when
// QT_QPA_PLATFORM is not set, so the X run keeps its own, and the scene graph renders in software.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "combo_screenshot_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The highlight the test looks for: red above 230, green from 151 to 199, blue below 80;
// 255,176,36 passes.
bool IsOrange(QRgb p)
{
    return qRed(p) > 230 && qGreen(p) > 150 && qGreen(p) < 200 && qBlue(p) < 80;
}

// The area is clipped to the image, so a popup partly off the grab counts only its visible pixels;
// top to bottom and left to right are inclusive.
int Count(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

TEST(ComboScreenshot, FormWithAnOpenDropDown)
{
    Application();
    GuiTest::ResetModule();
    Model::FXComboBoxModel languages;
    for (const char* text : {"English", "Deutsch", "Русский", "Español"})
        languages.AddItem(languages.rowCount(), QString::fromUtf8(text), QString());
    Model::ComboBoxModel logins;
    for (const char* text : {"1000234 (demo)", "2004411 (real)", "3000021 (demo)"})
        logins.AddItem(QString::fromUtf8(text), QString());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Combo boxes"));
    window.setGeometry(60, 60, 520, 260);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* form = new Gui::BaseForm(&window);
    layout->addWidget(form);
    form->RootContext()->setContextProperty(QStringLiteral("languages"), &languages);
    form->RootContext()->setContextProperty(QStringLiteral("logins"), &logins);
    QTemporaryDir scratch;
    const QString qmlPath = scratch.filePath(QStringLiteral("Combos.qml"));
    QFile qml(qmlPath);
    ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
    // The form is written to the scratch folder and loaded from there; the imports bring in the
    // registered FxComponent types and the shared QML files.
    qml.write("import QtQuick\nimport FxComponent 1.0\nimport \"qrc:/FxCommon\"\n"
              "Rectangle { width: 480; height: 220; color: '#f4f4f4'\n"
              "  StandartBaseComboBox { objectName: 'logins'; x: 20; y: 20; width: 200; height: 26; model: logins;"
              " indexSelected: 0 }\n"
              "  Column { x: 250; y: 20; spacing: 14\n"
              "    QmlComboBox { width: 200; height: 24; model: languages; indexSelected: 1 }\n"
              "    QmlIconComboBox { width: 200; height: 24; model: languages; indexSelected: 2 }\n"
              "    StandartBaseEditableComboBox { width: 200; model: logins; text: '1000234' }\n"
              "  }\n}\n");
    qml.close();
    form->SetSource(qmlPath, QString());
    ASSERT_EQ(form->status(), QQuickWidget::Ready);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The logins combo is found by its objectName from the QML text.
    QQuickItem* combo = form->rootObject()->findChild<QQuickItem*>(QStringLiteral("logins"));
    ASSERT_TRUE(combo);
    // A QQuickWidget shows its scene at widget coordinates one to one, so the scene point of the
    // combo's centre is also the click point in the form.
    const QPoint centre = combo->mapToScene(QPointF(combo->width() / 2, combo->height() / 2)).toPoint();
    QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, centre);
    auto* menu = combo->findChild<Gui::CheckIconTextComboBoxMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->Menu()->isVisible());
    // The popup is visible but may not be painted yet: the wait lets it draw before the grab.
    QTest::qWait(200);

    const QImage screen = window.screen()->grabWindow(0).toImage();
    const QByteArray dir = qgetenv("QUILL_SCREENSHOT_DIR");
    // The platform name keeps the two runs apart, e.g. ComboPopup-offscreen.png and
    // ComboPopup-xcb.png.
    const QString path = (dir.isEmpty() ? scratch.path() : QString::fromLocal8Bit(dir)) +
                         QStringLiteral("/ComboPopup-%1.png").arg(QGuiApplication::platformName());
    EXPECT_TRUE(screen.save(path, "PNG")) << path.toStdString();

    // The popup opens under the combo box and shows its current row in the highlight colour.
    const QPoint expected = form->mapToGlobal(combo->mapToScene(QPointF(0, combo->height())).toPoint());
    EXPECT_EQ(menu->Menu()->pos(), expected);
    const QRect popup(menu->Menu()->pos() - screen.rect().topLeft(), menu->Menu()->size());
    // Over 200 highlight pixels inside the popup show its current row drawn.
    EXPECT_GT(Count(screen, popup, IsOrange), 200) << path.toStdString();
    // The window's top-left corner lies in the 20px layout margin, where no highlight may appear.
    EXPECT_EQ(Count(screen, QRect(window.geometry().topLeft(), QSize(20, 20)), IsOrange), 0);
    menu->HidePopup();
}

} // namespace
