#include "brisolt/camomile/CamomileNavigator.h"

#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "common_data/GuiControls/Styles/ButtonPainters.h"
#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/GuiControls/TabWidget.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <iterator>

namespace Camomile {

namespace {

QStringList images(const char* kind)
{
    const QString base = QStringLiteral(":/%1Button%2Icon.png");
    return {base.arg(QLatin1String(kind), QStringLiteral("Normal")), base.arg(QLatin1String(kind), QStringLiteral("Hover")),
            base.arg(QLatin1String(kind), QStringLiteral("Pressed"))};
}

// Where a button stands at a side of a W x H area: 0 left, 1 top, 2 right, 3 bottom.
// The word a screen reader names the button on each side by (0 left, 1 top, 2 right, 3 bottom);
// the buttons show pictures only.
const char* const kSideNames[4] = {"ma0580", "ma0581", "ma0582", "ma0583"};

QString textOf(const NavigatorTexts& texts, const char* key)
{
    return texts ? texts(key) : QString::fromLatin1(key);
}

QPoint sidePosition(int side, const QSize& area, const QSize& button)
{
    switch (side) {
    case 0:
        return {0, area.height() / 2 - button.height() / 2};
    case 1:
        return {area.width() / 2 - button.width() / 2, 0};
    case 2:
        return {area.width() - button.width(), area.height() / 2 - button.height() / 2};
    default:
        return {area.width() / 2 - button.width() / 2, area.height() - button.height()};
    }
}

struct SideSpec {
    int orientation;
    int index;
    int innerRotation;
    int outerRotation;
};
constexpr SideSpec kSides[4] = {
    {Qt::Horizontal, 0, 180, 0},
    {Qt::Vertical, 0, 270, 90},
    {Qt::Horizontal, 1, 0, 180},
    {Qt::Vertical, 1, 90, 270},
};

} // namespace

// ---- button --------------------------------------------------------------------------------------

CamomileNavigatorButton::CamomileNavigatorButton(int orientation, int index, const QStringList& paths, int rotation,
                                                 QWidget* parent)
    : QPushButton(parent), m_orientation(orientation), m_index(index)
{
    QSize size(20, 20);
    for (const QString& path : paths) {
        const QPixmap image(path);
        if (image.isNull())
            continue;
        size = image.size();
        m_images.append(image.transformed(QTransform().rotate(rotation), Qt::FastTransformation));
    }
    m_style.reset(new GuiStyles::ButtonStyle(std::make_shared<GuiStyles::ImageButtonPainter>(m_images)));
    setStyle(m_style.get());
    setFixedSize(size);
    // On the keyboard's road while the overlay shows: Tab reaches it, Return or Space places, and
    // the style frames it while it has the keys.
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &CamomileNavigatorButton::OnNavigatorButtonClicked);
}

CamomileNavigatorButton::~CamomileNavigatorButton()
{
    // The style goes after the button stops using it.
    setStyle(nullptr);
}

void CamomileNavigatorButton::OnNavigatorButtonClicked()
{
    emit NavigatorButtonClicked(Qt::Orientation(m_orientation), m_index);
}

// ---- inner group ---------------------------------------------------------------------------------

CamomileInnerButtonGroup::CamomileInnerButtonGroup(QWidget* parent, const NavigatorTexts& texts) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigatorInnerGroup"));
    setFixedSize(107, 107);
    for (int side = 0; side < 4; ++side) {
        m_sides[side] = new CamomileNavigatorButton(kSides[side].orientation, kSides[side].index, images("Inner"),
                                                    kSides[side].innerRotation, this);
        m_sides[side]->move(sidePosition(side, size(), m_sides[side]->size()));
        m_sides[side]->setObjectName(QStringLiteral("navigatorInnerButton%1").arg(side));
        m_sides[side]->setAccessibleName(textOf(texts, "ma0577").arg(textOf(texts, kSideNames[side])));
    }
    m_central = new CamomileNavigatorButton(0, 1, images("Central"), 0, this);
    m_central->setObjectName(QStringLiteral("navigatorCentralButton"));
    m_central->setAccessibleName(textOf(texts, "ma0578"));
    m_central->move(width() / 2 - m_sides[1]->width() / 2, height() / 2 - m_sides[0]->height() / 2);
    for (CamomileNavigatorButton* button : {m_sides[0], m_sides[1], m_sides[2], m_sides[3], m_central})
        connect(button, &CamomileNavigatorButton::NavigatorButtonClicked, this, &CamomileInnerButtonGroup::InnerButtonClicked);
}

// ---- overlay -------------------------------------------------------------------------------------

CamomileNavigator::CamomileNavigator(Gui::SheetTabWidget* tabWidget, QWidget* parent, const NavigatorTexts& texts)
    : QWidget(parent), m_tabWidget(tabWidget), m_parent(parent)
{
    setObjectName(QStringLiteral("camomileNavigator"));
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    m_inner = new CamomileInnerButtonGroup(this, texts);
    connect(m_inner, &CamomileInnerButtonGroup::InnerButtonClicked, this, &CamomileNavigator::OnInnerButtonClicked);
    CreateExternalButtons(texts);
    // Tab goes round the sheet's edges first (left, top, right, bottom), then round the frame the
    // inner group stands over, its centre last, and on to the sheet's other frames
    // (focusNextPrevChild).
    QWidget* order[] = {m_outer[0], m_outer[1], m_outer[2], m_outer[3], m_inner->SideButton(0), m_inner->SideButton(1),
                        m_inner->SideButton(2), m_inner->SideButton(3), m_inner->CentralButton()};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    hide();
    if (m_tabWidget) {
        connect(m_tabWidget.data(), &QTabWidget::currentChanged, this, &CamomileNavigator::OnTabWidgetCurrentChanged);
        connect(m_tabWidget.data(), &Gui::TabWidget::SizeChanged, this, &CamomileNavigator::OnTabWidgetSizeChanged);
    }
}

void CamomileNavigator::CreateExternalButtons(const NavigatorTexts& texts)
{
    for (int side = 0; side < 4; ++side) {
        m_outer[side] = new CamomileNavigatorButton(kSides[side].orientation, kSides[side].index, images("External"),
                                                    kSides[side].outerRotation, this);
        m_outer[side]->setObjectName(QStringLiteral("navigatorOuterButton%1").arg(side));
        m_outer[side]->setAccessibleName(textOf(texts, "ma0579").arg(textOf(texts, kSideNames[side])));
        connect(m_outer[side], &CamomileNavigatorButton::NavigatorButtonClicked, this,
                &CamomileNavigator::OnExternalButtonClicked);
    }
    PlaceExternalButtons();
}

void CamomileNavigator::PlaceExternalButtons()
{
    for (int side = 0; side < 4; ++side)
        if (m_outer[side])
            m_outer[side]->move(sidePosition(side, size(), m_outer[side]->size()));
}

void CamomileNavigator::SetAddingComponentMode(bool on)
{
    m_frame = nullptr;
    setMouseTracking(on);
    setVisible(on);
    if (!on)
        return;
    raise();
    FollowSheet();
    FitSize();
    TrackCursorOrMark();
    // The keys go to the first place to put the component, so that a keyboard user (who chose the
    // component with them) goes on from there and a screen reader reads where it is.
    if (m_root)
        m_outer[0]->setFocus(Qt::OtherFocusReason);
}

void CamomileNavigator::TrackCursorOrMark()
{
    Track(QCursor::pos());
    // With no frame under the mouse (the keyboard's case), the inner group stands over the frame
    // that carries the sheet's focus mark: the one the keys or the mouse were in last.
    if (!m_frame && m_root)
        StandOver(m_root->MarkedFrame());
}

void CamomileNavigator::FollowSheet()
{
    if (!m_root)
        return;
    QWidget* parent = parentWidget();
    const QPoint corner = parent ? parent->mapFromGlobal(m_root->mapToGlobal(QPoint(0, 0))) : m_root->mapToGlobal(QPoint(0, 0));
    move(corner);
}

void CamomileNavigator::FitSize()
{
    if (m_tabWidget)
        setFixedSize(m_tabWidget->GetContentsSize());
}

void CamomileNavigator::Track(const QPoint& globalPoint)
{
    if (m_frame && m_frame->IsNear(globalPoint))
        return;
    m_frame = nullptr;
    StandOver(m_root ? m_root->FrameAt(globalPoint) : nullptr);
}

void CamomileNavigator::StandOver(CamomileWidget* frame)
{
    if (!frame || !frame->isVisible()) {
        m_inner->hide();
        return;
    }
    m_frame = frame;
    const QPoint offset = frame->mapToGlobal(QPoint(0, 0)) - mapToGlobal(QPoint(0, 0));
    m_inner->move(offset.x() + frame->width() / 2 - m_inner->width() / 2,
                  offset.y() + frame->height() / 2 - m_inner->height() / 2);
    m_inner->show();
    m_inner->raise();
    m_inner->CentralButton()->setVisible(frame->IsEmpty());
    // Which frame the inner buttons place beside, for a reader who cannot see where they stand.
    const QString title = frame->accessibleName();
    for (int side = 0; side < 4; ++side)
        m_inner->SideButton(side)->setAccessibleDescription(title);
    m_inner->CentralButton()->setAccessibleDescription(title);
}

void CamomileNavigator::SetRoot(RootCamomileSplitter* root)
{
    m_root = root;
    m_frame = nullptr;
    TrackCursorOrMark();
}

bool CamomileNavigator::focusNextPrevChild(bool next)
{
    // Past the last target of the frame the inner group stands over, Tab takes the group to the
    // sheet's next frame (Shift+Tab before its first, to the previous one): every frame's targets
    // are on the keyboard's road, one frame at a time.
    QWidget* keys = QApplication::focusWidget();
    if (m_root && m_frame && keys && m_inner->isAncestorOf(keys)) {
        QList<QWidget*> targets;
        for (int side = 0; side < 4; ++side)
            targets << m_inner->SideButton(side);
        if (m_inner->CentralButton()->isVisibleTo(m_inner))
            targets << m_inner->CentralButton();
        const QList<CamomileWidget*> frames = m_root->Frames();
        const qsizetype at = frames.indexOf(m_frame);
        const qsizetype to = at + (next ? 1 : -1);
        const bool leaving = next ? keys == targets.last() : keys == targets.first();
        if (leaving && at >= 0 && to >= 0 && to < frames.size()) {
            StandOver(frames[to]);
            QWidget* target = next ? m_inner->SideButton(0)
                                   : (m_inner->CentralButton()->isVisibleTo(m_inner) ? m_inner->CentralButton()
                                                                                      : m_inner->SideButton(3));
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void CamomileNavigator::OnTabWidgetCurrentChanged(int index)
{
    if (!m_tabWidget)
        return;
    if (auto* root = qobject_cast<RootCamomileSplitter*>(m_tabWidget->widget(index)))
        SetRoot(root);
}

void CamomileNavigator::OnTabWidgetSizeChanged()
{
    if (isVisible())
        FitSize();
}

void CamomileNavigator::OnExternalButtonClicked(Qt::Orientation orientation, int index)
{
    if (m_root)
        m_root->InsertAtEdge(orientation, index);
}

void CamomileNavigator::OnInnerButtonClicked(Qt::Orientation orientation, int index)
{
    if (!m_frame)
        return;
    CamomileWidget* frame = m_frame;
    m_frame = nullptr;
    if (m_root)
        m_root->InsertAtFrame(orientation, index, frame);
}

void CamomileNavigator::mouseMoveEvent(QMouseEvent* event)
{
    Track(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CamomileNavigator::enterEvent(QEnterEvent* event)
{
    Track(event->globalPosition().toPoint());
    // Without a frame under the cursor the group stays hidden: its buttons would do nothing.
    if (m_frame)
        m_inner->show();
    QWidget::enterEvent(event);
}

void CamomileNavigator::leaveEvent(QEvent* event)
{
    m_inner->hide();
    m_frame = nullptr;
    QWidget::leaveEvent(event);
}

void CamomileNavigator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.01);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(rect());
}

void CamomileNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceExternalButtons();
}

} // namespace Camomile
