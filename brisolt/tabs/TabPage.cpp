/*
 * Draws the frame shared by the information pages: a header label whose picture stretches across
 * the width, with the title laid out on top of it, and below it a content layout that pages fill
 * through AddContentLayout. paintEvent paints a top-to-bottom gradient over the whole widget and
 * then draws the page's picture anchored at the bottom-right corner.
 */
#include "brisolt/tabs/TabPage.h"

#include "brisolt/tabs/TabHost.h"

#include "common_data/platform/Links.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontModel.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace Gui {

namespace {

// The colour is built once, on the first call, and shared by every page.
const QColor& topColour()
{
    static const QColor colour(QStringLiteral("#fcfcfd"));
    return colour;
}

const QColor& bottomColour()
{
    static const QColor colour(QStringLiteral("#e5e6e7"));
    return colour;
}

} // namespace

TabPage::TabPage(brisolt::TabHost& host, const QString& title, const QString& backgroundPath, QWidget* parent)
    : QWidget(parent), m_topColour(topColour()), m_bottomColour(bottomColour()), m_background(backgroundPath)
{
    setAutoFillBackground(true);
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    auto* headerLayout = new QVBoxLayout;
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout = new QVBoxLayout;
    mainLayout->addLayout(headerLayout, 0);
    mainLayout->addLayout(m_contentLayout, 0);

    // The header picture stretches over the page's width and keeps its height.
    const QPixmap header(QStringLiteral(":/TabPageHeaderImage.png"));
    m_headerLabel = new QLabel;
    m_headerLabel->setPixmap(header);
    m_headerLabel->setScaledContents(true);
    // The height is fixed to the picture's own height, so scaled contents stretch the picture only
    // across the width.
    m_headerLabel->setFixedHeight(header.height());
    headerLayout->addWidget(m_headerLabel);

    // The title row's layout is set on the header label itself, so the title sits over the
    // picture.
    auto* titleRow = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, QMargins(21, 11, 0, 0), 0, 0, m_headerLabel);
    m_titleLabel = makeColoredLabel(title, 0xffffffffu, host.Font(Model::FontModel::FontMainAnalyticsTabPageTitleLabel), nullptr);
    titleRow->addWidget(m_titleLabel);
}

void TabPage::AddContentLayout(QLayout* layout)
{
    m_contentLayout->addLayout(layout, 0);
}

void TabPage::OpenLink(const QString& link)
{
    Common::openLink(link, this);
}

void TabPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_topColour);
    gradient.setColorAt(1, m_bottomColour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(rect());
    if (!m_background.isNull())
        painter.drawPixmap(QRect(QPoint(width() - m_background.width(), height() - m_background.height()), m_background.size()),
                           m_background);
}

} // namespace Gui
