/*
 * Builds the standard styles from images compiled into the application's resources. The two
 * tab-bar styles share one construction path that loads the tab pieces and sets the same height,
 * text opacity and overlaps. Each call creates fresh images and a fresh style.
 */
#include "common_data/GuiControls/Styles/StylesFactory.h"

#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/GuiControls/Styles/TabStyles.h"

namespace GuiStyles {

namespace {

struct TabImages {
    // Each list is ordered normal, hover, active, matching the indexes TabStateIndex returns.
    QList<QPixmap> left = LoadImages({"leftNormalTabBarButton.png", "leftHoverTabBarButton.png", "leftActiveTabBarButton.png"});
    QList<QPixmap> middle =
        LoadImages({"middleNormalTabBarButton.png", "middleHoverTabBarButton.png", "middleActiveTabBarButton.png"});
    QList<QPixmap> right =
        LoadImages({"rightNormalTabBarButton.png", "rightHoverTabBarButton.png", "rightActiveTabBarButton.png"});
};

template <class Style>
std::shared_ptr<QStyle> MakeTabStyle()
{
    const TabImages images;
    auto style = std::make_shared<Style>(25, 0.9, images.left, images.middle, images.right);
    // Tabs reach one pixel into their left neighbour and none into their right one.
    style->SetOverlaps(1, 0);
    return style;
}

} // namespace

QString ImagePath(const QString& name)
{
    return QStringLiteral(":/FxCommon/images/") + name;
}

QPixmap LoadImage(const QString& name)
{
    // A name with no matching resource yields a null pixmap, which the painters skip instead of
    // drawing.
    return QPixmap(ImagePath(name));
}

QList<QPixmap> LoadImages(std::initializer_list<const char*> names)
{
    QList<QPixmap> images;
    for (const char* name : names)
        images.append(LoadImage(QString::fromLatin1(name)));
    return images;
}

std::shared_ptr<StylesFactory> StylesFactory::Create()
{
    // Always returns the WinStylesFactory.
    return std::make_shared<WinStylesFactory>();
}

std::shared_ptr<QStyle> WinStylesFactory::CreateTabBarStyle()
{
    return MakeTabStyle<TabBarStyle>();
}

std::shared_ptr<QStyle> WinStylesFactory::CreateSheetTabBarStyle()
{
    return MakeTabStyle<SheetTabBarStyle>();
}

std::shared_ptr<QStyle> WinStylesFactory::CreateButtonStyle(const QList<QPixmap>& images)
{
    return std::make_shared<ButtonStyle>(std::make_shared<ImageButtonPainter>(images));
}

} // namespace GuiStyles
