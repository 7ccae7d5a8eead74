// MainGui::CornerWidget: a fixed-size holder that puts one widget into a corner of a tab widget
// with margins of its own (the "File" menu on the left, the support button on the right).
#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>

namespace MainGui {

class CornerWidget : public QWidget {
public:
    CornerWidget(QWidget* parent, const QSize& size, QWidget* child, const QMargins& margins);

    // Always the fixed size: the tab bar lays its corners out by their hints.
    QSize sizeHint() const override { return size(); }
};

} // namespace MainGui
