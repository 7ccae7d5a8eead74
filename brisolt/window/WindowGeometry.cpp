#include "brisolt/window/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace Gui {

QRect fitToScreen(const QPoint& position, const QSize& stored, const QSize& minimum)
{
    // The file may hold anything: a window never opens larger than the screen it lands on, nor
    // outside that screen's available area.
    QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(position, QSize(0, 0));
    const QRect area = screen->availableGeometry();
    const QSize size = stored.expandedTo(QSize(0, 0)).boundedTo(area.size());
    // The window's real extent: its minimum size holds even on a smaller screen.
    const QSize extent = size.expandedTo(minimum);
    auto place = [](int value, int start, int length, int room) {
        const int last = start + std::max(0, room - length);
        return std::clamp(value, start, std::max(start, last));
    };
    const int x = place(position.x(), area.x(), extent.width(), area.width());
    const int y = place(position.y(), area.y(), extent.height(), area.height());
    return QRect(QPoint(x, y), size);
}

} // namespace Gui
