// Ready styled widgets: image buttons, row-image and main buttons, white and transparent panels,
// popup menus and nine-piece group boxes. A factory keeps nothing; every product loads its
// images anew and gets its own style.
#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <memory>

class QMenu;
class QPushButton;
class QWidget;

namespace Gui {

class GuiComponentsFactory {
public:
    virtual ~GuiComponentsFactory() = default;
    // A push button as large as the first image, painted from one image per state; the style
    // is a Qt child of the button.
    virtual QPushButton* CreateImageButton(const QList<QPixmap>& images, QWidget* parent) = 0;
    // A push button (no parent) from left, middle and right pieces per state, in the main-button
    // font, as wide as the text plus margin on each side.
    virtual QWidget* CreateRowImagesButton(const QString& text, const QList<QPixmap>& left,
                                           const QList<QPixmap>& middle, const QList<QPixmap>& right,
                                           const QColor& textColor, int margin) = 0;
    // The orange main button, white text, 24 pixels high.
    virtual QWidget* CreateMainButton(const QString& text, int margin) = 0;
    // Panels; fixed to the size when it is valid.
    virtual QWidget* CreateWhiteGroupBox(const QSize& size, QWidget* parent) = 0;
    virtual QWidget* CreateTransparentGroupBox(const QSize& size, QWidget* parent) = 0;
    // A white popup menu with a dark frame.
    virtual QMenu* CreateContextMenu(QWidget* parent) = 0;
    // A group box framed by nine pieces, contents margins 0.
    virtual QWidget* CreateGroupBox(const QList<QPixmap>& images, QWidget* parent) = 0;

    static std::shared_ptr<GuiComponentsFactory> Create();
};

class WinGuiComponentsFactory : public GuiComponentsFactory {
public:
    QPushButton* CreateImageButton(const QList<QPixmap>& images, QWidget* parent) override;
    QWidget* CreateRowImagesButton(const QString& text, const QList<QPixmap>& left, const QList<QPixmap>& middle,
                                   const QList<QPixmap>& right, const QColor& textColor, int margin) override;
    QWidget* CreateMainButton(const QString& text, int margin) override;
    QWidget* CreateWhiteGroupBox(const QSize& size, QWidget* parent) override;
    QWidget* CreateTransparentGroupBox(const QSize& size, QWidget* parent) override;
    QMenu* CreateContextMenu(QWidget* parent) override;
    QWidget* CreateGroupBox(const QList<QPixmap>& images, QWidget* parent) override;
};

} // namespace Gui
