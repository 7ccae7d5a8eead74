// Contrast of text against its background as the WCAG 2 define it: the relative luminance of
// each colour (sRGB channels linearised, weighted 0.2126, 0.7152, 0.0722) and the ratio
// (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21 (black on white). Text a user reads
// needs 4.5:1. Header only; the tests of every deliverable use it.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace testsupport {

inline double relativeLuminance(const QColor& colour)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast of the colour against the opaque pixels of the image inside the rectangle
// (the background a text of that colour is drawn on, with no text drawn yet); 0 when the
// rectangle holds no opaque pixel, so that a test measuring nothing fails.
inline double lowestContrast(const QColor& text, const QImage& image, const QRect& area)
{
    double lowest = 21.0;
    bool measured = false;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                lowest = std::min(lowest, contrastRatio(text, pixel));
                measured = true;
            }
        }
    return measured ? lowest : 0.0;
}

} // namespace testsupport
