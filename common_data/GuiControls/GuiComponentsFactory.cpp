/*
 * Builds styled widgets for WinGuiComponentsFactory, the only implementation Create returns. Each
 * product gets a new style object built on a GuiStyles painter, and the framed products get
 * freshly loaded image lists. CreateMainButton goes through CreateRowImagesButton, and both panel
 * methods go through CreateGroupBox, so a change to either shared method reaches those callers as
 * well.
 */
#include "common_data/GuiControls/GuiComponentsFactory.h"

#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/GuiControls/Styles/StyledWidget.h"
#include "common_data/GuiControls/Styles/StylesFactory.h"
#include "common_data/fonts/FontModel.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QMenu>
#include <QPalette>
#include <QPushButton>

namespace Gui {

using GuiStyles::LoadImages;

std::shared_ptr<GuiComponentsFactory> GuiComponentsFactory::Create()
{
    // The factory holds no state, so whether callers share one instance or make their own, they
    // get the same results.
    return std::make_shared<WinGuiComponentsFactory>();
}

QPushButton* WinGuiComponentsFactory::CreateImageButton(const QList<QPixmap>& images, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    // Here the style is a raw object parented to the button, so it is deleted with the button;
    // QWidget::setStyle does not take ownership of a style.
    auto* style = new GuiStyles::ButtonStyle(std::make_shared<GuiStyles::ImageButtonPainter>(images));
    style->setParent(button);
    button->setStyle(style);
    // An empty list leaves the size free. Otherwise the first image fixes both width and height.
    if (!images.isEmpty())
        button->setFixedSize(images.first().size());
    return button;
}

QWidget* WinGuiComponentsFactory::CreateRowImagesButton(const QString& text, const QList<QPixmap>& left,
                                                        const QList<QPixmap>& middle, const QList<QPixmap>& right,
                                                        const QColor& textColor, int margin)
{
    auto painter = std::make_shared<GuiStyles::RowImagesButtonPainter>(left, middle, right);
    auto style = std::make_shared<GuiStyles::ButtonStyle>(painter);
    // Created without a parent, so the caller must place the returned widget or take ownership of
    // it.
    auto* button = GuiStyles::CreateStyledWidget<QPushButton>(style, nullptr);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Text, textColor);
    button->setPalette(palette);
    button->setFont(fontForId(Model::FontModel::FontMainButtonLabel));
    button->setText(text);
    // Width is the text's advance in the button's own font plus the margin on both sides; for
    // example, text 60 pixels wide with margin 12 gives 84. The font is set above, before this
    // line, so the measurement uses it.
    button->setFixedWidth(QFontMetrics(button->font()).horizontalAdvance(text) + 2 * margin);
    return button;
}

QWidget* WinGuiComponentsFactory::CreateMainButton(const QString& text, int margin)
{
    // Each list holds the normal, hover and pressed pieces, in that order, for one column of the
    // button.
    const QList<QPixmap> left =
        LoadImages({"MainLeftButtonNormalPart.png", "MainLeftButtonHoverPart.png", "MainLeftButtonPressedPart.png"});
    const QList<QPixmap> middle =
        LoadImages({"MainMiddleButtonNormalPart.png", "MainMiddleButtonHoverPart.png", "MainMiddleButtonPressedPart.png"});
    const QList<QPixmap> right =
        LoadImages({"MainRightButtonNormalPart.png", "MainRightButtonHoverPart.png", "MainRightButtonPressedPart.png"});
    QWidget* button = CreateRowImagesButton(text, left, middle, right, QColor(Qt::white), margin);
    // The width is already fixed by CreateRowImagesButton, so once the height is fixed here, both
    // dimensions are fixed.
    button->setFixedHeight(24);
    return button;
}

QWidget* WinGuiComponentsFactory::CreateWhiteGroupBox(const QSize& size, QWidget* parent)
{
    // The nine pieces go clockwise from the top left corner through the edges, then the centre.
    // The transparent panel passes its pieces in the same order.
    QWidget* box = CreateGroupBox(
        LoadImages({"ImageTopLeftWhiteGroupBox.png", "ImageTopMiddleWhiteGroupBox.png", "ImageTopRightWhiteGroupBox.png",
                    "ImageMiddleRightWhiteGroupBox.png", "ImageBottomRightWhiteGroupBox.png",
                    "ImageBottomMiddleWhiteGroupBox.png", "ImageBottomLeftWhiteGroupBox.png",
                    "ImageMiddleLeftWhiteGroupBox.png", "ImageMiddleWhiteGroupBox.png"}),
        parent);
    // An invalid size, such as a default-constructed QSize, leaves the box free to resize.
    if (size.isValid())
        box->setFixedSize(size);
    return box;
}

QWidget* WinGuiComponentsFactory::CreateTransparentGroupBox(const QSize& size, QWidget* parent)
{
    QWidget* box = CreateGroupBox(
        LoadImages({"ImageTopLeftTransparentGroupBox.png", "ImageTopMiddleTransparentGroupBox.png",
                    "ImageTopRightTransparentGroupBox.png", "ImageMiddleRightTransparentGroupBox.png",
                    "ImageBottomRightTransparentGroupBox.png", "ImageBottomMiddleTransparentGroupBox.png",
                    "ImageBottomLeftTransparentGroupBox.png", "ImageMiddleLeftTransparentGroupBox.png",
                    "ImageMiddleTransparentGroupBox.png"}),
        parent);
    if (size.isValid())
        box->setFixedSize(size);
    return box;
}

QMenu* WinGuiComponentsFactory::CreateContextMenu(QWidget* parent)
{
    auto style = std::make_shared<GuiStyles::ContextMenuStyle>();
    // The parent goes straight to CreateStyledWidget here, unlike CreateGroupBox, which sets the
    // parent after the box is built.
    auto* menu = GuiStyles::CreateStyledWidget<QMenu>(style, parent);
    menu->setFont(fontForId(Model::FontModel::FontSemiboldStandartLabel));
    QPalette palette = menu->palette();
    // Window and Button are both set to white, so the menu background and any areas painted with
    // the Button role match.
    palette.setBrush(QPalette::Window, QBrush(Qt::white));
    palette.setBrush(QPalette::Button, QBrush(Qt::white));
    menu->setPalette(palette);
    return menu;
}

QWidget* WinGuiComponentsFactory::CreateGroupBox(const QList<QPixmap>& images, QWidget* parent)
{
    auto style = std::make_shared<GuiStyles::GroupBoxStyle>(images);
    // The box is built without a parent and its margins are zeroed before it is moved under
    // parent, so it ends up as a child of the given widget.
    auto* box = GuiStyles::CreateStyledWidget<QGroupBox>(style, nullptr);
    box->setContentsMargins(0, 0, 0, 0);
    box->setParent(parent);
    return box;
}

} // namespace Gui
