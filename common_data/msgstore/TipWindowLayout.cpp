/*
 * Computes tip window geometry without showing a window. layOutTipWindow builds the layout the
 * real window uses, and tipWindowSize applies it to a hidden throwaway window to get the height
 * for a text. tipWindowPosition then places a window of that size against its anchor rectangle for
 * a pointer type.
 */
#include "common_data/msgstore/TipWindowLayout.h"

#include "common_data/fonts/FontModel.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace MsgGui {

void layOutTipWindow(QWidget& window, QPushButton& close, QLabel& label)
{
    label.setFocusPolicy(Qt::NoFocus);
    label.setMouseTracking(false);
    label.setAcceptDrops(false);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label.setContentsMargins(7, 5, 8, 11);
    label.setFont(Model::FontModel::GetFont(Model::FontModel::FontMSHintLabel, false));
    close.setContentsMargins(0, 0, 0, 0);
    close.setFlat(true);
    close.setMaximumSize(TIP_CLOSE_ICON_SIDE, TIP_CLOSE_ICON_SIDE);
    auto* box = qobject_cast<QVBoxLayout*>(window.layout());
    // A window that already has a vertical box keeps it; otherwise a new box is installed on the
    // window.
    if (!box)
        box = new QVBoxLayout(&window);
    box->setSpacing(11);
    box->setContentsMargins(18, 26, 12, 24);
    box->addWidget(&close, 0, Qt::AlignRight | Qt::AlignTop);
    box->addWidget(&label);
}

QSize tipWindowSize(const QString& text, int width)
{
    QWidget window;
    auto* close = new QPushButton(&window);
    // A transparent pixmap of the real icon's size makes the button take the same room as in the
    // shown window, so the computed height matches.
    QPixmap icon(TIP_CLOSE_ICON_SIDE, TIP_CLOSE_ICON_SIDE);
    icon.fill(Qt::transparent);
    close->setIcon(QIcon(icon));
    close->setIconSize(icon.size());
    auto* label = new QLabel(&window);
    layOutTipWindow(window, *close, *label);
    label->setText(text.trimmed());
    // The window and its children are destroyed on return, and a QApplication must already exist
    // to build them.
    return QSize(width, window.heightForWidth(width));
}

QPoint tipWindowPosition(const QRect& anchor, int pointerType, const QSize& size)
{
    const int x = anchor.x();
    const int y = anchor.y();
    const int aw = anchor.width();
    const int ah = anchor.height();
    const int w = size.width();
    const int h = size.height();
    switch (pointerType) {
    // Worked case: an anchor at (100, 200) sized 40 by 20 with pointer type 0 gives (100 + 20 -
    // 31, 200 + 20 - 5) = (89, 215).
    case 0: return QPoint(x + aw / 2 - 31, y + ah - 5);
    case 1: return QPoint(x + aw / 2 - w + 22, y + ah - 5);
    // Types 2 and 3 subtract the window height, so the window's bottom lands 5 pixels below the
    // anchor's top.
    case 2: return QPoint(x + aw / 2 - 31, y - h + 5);
    case 3: return QPoint(x + aw / 2 - w + 30, y - h + 5);
    case 4: return QPoint(x + aw + 6, y + ah / 2 - h / 2);
    case 5: return QPoint(x - w, y + ah / 2 - h / 2);
    default: return QPoint(0, 0);
    }
}

} // namespace MsgGui
