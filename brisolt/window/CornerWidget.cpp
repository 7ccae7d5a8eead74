/*
 * Builds the fixed-size corner holder: a vertical layout with no spacing and the given margins
 * around the child, when there is one.
 */
#include "brisolt/window/CornerWidget.h"

#include <QVBoxLayout>

namespace MainGui {

CornerWidget::CornerWidget(QWidget* parent, const QSize& size, QWidget* child, const QMargins& margins)
    : QWidget(parent)
{
    setFixedSize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}

} // namespace MainGui
