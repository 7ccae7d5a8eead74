/*
 * Splitter keeps pane sizes read from a layout document as pending until the splitter is shown.
 * showEvent applies them through UpdateSizes, which then clears them. Saving writes the pending
 * sizes while they still wait and the live sizes otherwise, then saves the node at once. Each
 * handle it creates gets the splitter's two images, painting the background stretched over itself
 * and the separator centred.
 */
#include "common_data/GuiControls/Splitter.h"

#include "common_data/GuiControls/GuiControlsLog.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QPainter>
#include <QStringList>

// Only warnings and above are enabled by default, so the debug traces below appear only when this
// category is turned on.
Q_LOGGING_CATEGORY(lcGuiControls, "quill.gui.controls", QtWarningMsg)

namespace Gui {

namespace {

// Example: {120, 0, 300} gives "120 0 300"; an empty list gives an empty string.
QString JoinSizes(const QList<int>& sizes)
{
    QStringList parts;
    for (int size : sizes)
        parts.append(QString::number(size));
    return parts.join(QLatin1Char(' '));
}

} // namespace

Splitter::Splitter(const QPixmap& background, const QPixmap& separator, Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent), m_background(background), m_separator(separator)
{
}

QSplitterHandle* Splitter::createHandle()
{
    // Each new handle gets the splitter's images and its current orientation.
    return new SplitterHandle(m_background, m_separator, orientation(), this);
}

void Splitter::showEvent(QShowEvent* event)
{
    // Pending sizes are applied before the base class handles the show.
    UpdateSizes();
    QSplitter::showEvent(event);
}

void Splitter::SaveSizes(CXMLWorkData* node)
{
    if (!node)
        return;
    // Sizes loaded for a splitter not shown yet are still the real ones: sizes() reads zeros
    // until the first show.
    const QString text = JoinSizes(m_pendingSizes.isEmpty() ? sizes() : m_pendingSizes);
    node->SetAttribute("sizes", text);
    node->Save();
    qCDebug(lcGuiControls).noquote() << "saveSizes: " + text;
}

void Splitter::SaveOrientation(CXMLWorkData* node)
{
    if (!node)
        return;
    node->SetAttribute("orientation", orientation() == Qt::Vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"));
    node->Save();
}

void Splitter::LoadSizes(const CXMLWorkData* node)
{
    if (!node)
        return;
    const QString text = node->GetAttribute("sizes", QString());
    if (text.isEmpty())
        return;
    // Earlier pending sizes are replaced only when there is a non-empty attribute to replace them
    // with.
    m_pendingSizes.clear();
    // "100  200" holds an empty part between the two blanks: it is not a pane.
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_pendingSizes.append(part.toInt()); // 0 for a part that is not a number
}

void Splitter::LoadOrientation(const CXMLWorkData* node)
{
    if (!node)
        return;
    const QString text = node->GetAttribute("orientation", QString());
    if (text == QLatin1String("vertical"))
        setOrientation(Qt::Vertical);
    else if (text == QLatin1String("horizontal"))
        setOrientation(Qt::Horizontal);
}

void Splitter::UpdateSizes()
{
    // Hidden, the sizes keep waiting. Visible, pending {100, 200} become the pane sizes and the
    // list empties, so a later show does not apply them again.
    if (m_pendingSizes.isEmpty() || !isVisible())
        return;
    qCDebug(lcGuiControls).noquote() << "UpdateSizes: " + JoinSizes(m_pendingSizes);
    setSizes(m_pendingSizes);
    m_pendingSizes.clear();
}

SplitterHandle::SplitterHandle(const QPixmap& background, const QPixmap& separator, Qt::Orientation orientation,
                               QSplitter* parent)
    : QSplitterHandle(orientation, parent), m_background(background), m_separator(separator)
{
    // Six pixels on both axes keep the separator mark room whatever the orientation.
    setMinimumWidth(6);
    setMinimumHeight(6);
}

QSize SplitterHandle::sizeHint() const
{
    // The base hint may be thinner than the 6-pixel minimum set in the constructor.
    return QSplitterHandle::sizeHint().expandedTo(minimumSize());
}

void SplitterHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int width = this->width();
    const int height = this->height();
    // Example: a 6-wide horizontal handle with a 2-wide separator gives x = 2 + 1 = 3; the
    // one-pixel shift applies only along the splitter's orientation.
    const int x = (width - m_separator.width()) / 2 + (orientation() == Qt::Horizontal ? 1 : 0);
    const int y = (height - m_separator.height()) / 2 + (orientation() == Qt::Vertical ? 1 : 0);
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background);
    if (!m_separator.isNull())
        painter.drawPixmap(x, y, m_separator);
}

} // namespace Gui
