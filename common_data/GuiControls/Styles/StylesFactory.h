// Builds the standard tab-bar, sheet-tab-bar and image-button styles. Nothing is cached: each
// call loads its images anew and makes a new style.
#pragma once

#include <QList>
#include <QPixmap>
#include <QStyle>

#include <memory>

namespace GuiStyles {

class StylesFactory {
public:
    virtual ~StylesFactory() = default;
    // Tab height 25, text at 90 % opacity, the tab images, tabs reaching one pixel left.
    virtual std::shared_ptr<QStyle> CreateTabBarStyle() = 0;
    virtual std::shared_ptr<QStyle> CreateSheetTabBarStyle() = 0;
    // A button style over an image painter of the given images.
    virtual std::shared_ptr<QStyle> CreateButtonStyle(const QList<QPixmap>& images) = 0;

    static std::shared_ptr<StylesFactory> Create();
};

class WinStylesFactory : public StylesFactory {
public:
    std::shared_ptr<QStyle> CreateTabBarStyle() override;
    std::shared_ptr<QStyle> CreateSheetTabBarStyle() override;
    std::shared_ptr<QStyle> CreateButtonStyle(const QList<QPixmap>& images) override;
};

// ":/FxCommon/images/" + name: where the shared GUI images are compiled in.
QString ImagePath(const QString& name);
QPixmap LoadImage(const QString& name);
QList<QPixmap> LoadImages(std::initializer_list<const char*> names);

} // namespace GuiStyles
