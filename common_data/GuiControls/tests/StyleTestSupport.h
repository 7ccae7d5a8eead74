// Small helpers of the style tests: one-colour images and pixel comparisons.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <cstdlib>
#include <string>

namespace StyleTest {

inline QPixmap Solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// A solid image whose first column (and first row when both is true) has the marker colour:
// it shows where each tile starts.
inline QPixmap Marked(int width, int height, QColor color, QColor marker, bool row = false)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    for (int y = 0; y < height; ++y)
        image.setPixelColor(0, y, marker);
    if (row)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, 0, marker);
    return QPixmap::fromImage(image);
}

inline QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

inline bool Near(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline std::string Name(QColor color)
{
    return color.name(QColor::HexArgb).toStdString();
}

inline bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace StyleTest
