#include "quorvex/windows/MessageWidget.h"

#include "common_data/fonts/FontModel.h"
#include "common_data/web/WebViewLoader.h"
#include "quorvex/windows/PageTemplates.h"
#include "quorvex/windows/PopupAccessible.h"

#include <QApplication>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace MsgGui {

namespace {
QFont elementFont(Model::FontModel::ElementCode code)
{
    return Model::FontModel::GetFont(code, false);
}

int pixelSizeOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontInfo(font).pixelSize();
}
MessageWidget::WebViewFactory& webViewFactory()
{
    static MessageWidget::WebViewFactory factory = [](QWidget* parent) {
        return Common::createGuardedWebView(parent);
    };
    return factory;
}
} // namespace

MessageWidget::WebViewFactory MessageWidget::SetWebViewFactory(WebViewFactory factory)
{
    WebViewFactory previous = std::move(webViewFactory());
    webViewFactory() = std::move(factory);
    return previous;
}

MessageWidget::MessageWidget(std::unique_ptr<Wrapper> anchor, QWidget* parent)
    : AbstractTooltipWidget(std::move(anchor), parent),
      m_titleLabel(new LinkLabel(this)),
      m_footerLabel(new LinkLabel(this)),
      m_timer(new QTimer(this)),
      m_drawer(std::make_unique<MessageWidgetDrawer>())
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    ChangePointerType(PointerBottomRight);
    SetCloseIcon(QPixmap(QStringLiteral(":/closeLighter.png")));

    m_view = webViewFactory() ? webViewFactory()(this) : nullptr;
    if (m_view) {
        m_view->setContentsMargins(0, 0, 0, 10);
        m_view->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
        const QFont font = elementFont(Model::FontModel::FontMSMessageLabel);
        QMetaObject::invokeMethod(m_view, "SetDefaultFont", Q_ARG(QString, font.family()),
                                  Q_ARG(int, pixelSizeOf(font)));
        connect(m_view, SIGNAL(LinkClicked(QUrl)), this, SLOT(SlotLinkClicked(QUrl)));
        connect(m_view, SIGNAL(ContentHeightChanged(int)), this, SLOT(OnContentHeightChanged(int)));
    }

    m_titleLabel->setTextFormat(Qt::RichText);
    m_titleLabel->setIndent(8);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_titleLabel->setFont(elementFont(Model::FontModel::FontMSMessageLabel));
    m_titleLabel->setContentsMargins(0, 0, 0, 6);
    connect(m_titleLabel, &QLabel::linkActivated, this, qOverload<const QString&>(&MessageWidget::SlotLinkClicked));

    m_footerLabel->setContentsMargins(27, 23, 0, 9);
    m_footerLabel->setTextFormat(Qt::RichText);
    m_footerLabel->setIndent(8);
    m_footerLabel->setWordWrap(true);
    m_footerLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_footerLabel->setFont(elementFont(Model::FontModel::FontMSMessageFooterLabel));
    connect(m_footerLabel, &QLabel::linkActivated, this, qOverload<const QString&>(&MessageWidget::SlotLinkClicked));

    m_header = new QHBoxLayout;
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->addWidget(m_titleLabel);
    m_header->addWidget(CloseButton(), 0, Qt::AlignTop);
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setSpacing(2);
    column->setContentsMargins(11, 8, 11, 15);
    column->addLayout(m_header);
    if (m_view)
        column->addWidget(m_view);
    column->addWidget(m_footerLabel);

    LetKeysReachCloseButton();
    OrderTabStops();
    // The web view makes the widget that takes its keys (its focus proxy) once its page starts,
    // placed at the end of the window's Tab chain: it is put in its place as it comes and once
    // the page has answered its height.
    if (m_view)
        m_view->installEventFilter(this);

    m_timer->setInterval(DISPLAY_TIME_MS);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    connect(this, &AbstractTooltipWidget::closed, m_timer, &QTimer::stop);
    // A reader listening to it, or a user reading it, keeps it.
    connect(qApp, &QApplication::focusChanged, this, &MessageWidget::OnFocusChanged);
    RenewAccessible(this, QAccessible::Notification);
}

MessageWidget::~MessageWidget()
{
    // The widget's own destructor moves the keyboard away and says so: this part is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void MessageWidget::SetTexts(const QString& messages, const QString& details)
{
    m_messagesText = messages;
    m_detailsText = details;
    m_footerLabel->setAccessibleName(details);
}

void MessageWidget::SetAccessibleNames(const QString& window, const QString& page, const QString& close)
{
    m_windowName = window;
    if (accessibleName().isEmpty() || m_title.isEmpty())
        setAccessibleName(window);
    if (m_view)
        m_view->setAccessibleName(page);
    CloseButton()->setAccessibleName(close);
}

void MessageWidget::TakeFocus()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != this && !isAncestorOf(focused))
        m_returnFocus = focused;
    setFocus(Qt::OtherFocusReason);
}

void MessageWidget::Load(const QString& html)
{
    m_html = normaliseCommandLinks(html);
    m_pageHeight = 0;
    m_reloading = false;
    if (m_view)
        QMetaObject::invokeMethod(m_view, "SetHtml", Q_ARG(QString, m_html));
}

void MessageWidget::SetText(const QString& text)
{
    Load(text.isEmpty() ? emptyPageHtml() : text);
}

void MessageWidget::SetMessage(const QString& title, const QString& text, int iconType)
{
    m_title = title;
    m_iconType = iconType;
    const QFont font = elementFont(Model::FontModel::FontMSMessageFooterLabel);
    // The block goes into the page before it is loaded: the page has no synchronous document.
    Load(messagePageHtml(text.isEmpty() ? emptyPageHtml() : text, title, iconType, pixelSizeOf(font), font.family()));
    m_footerLabel->setText(detailsLinkHtml(pixelSizeOf(font), font.family(), m_detailsText));
    // A screen reader announces the pop-up by the message's title and reads its text with it.
    setAccessibleName(title.isEmpty() ? m_windowName : title);
    const QString plain = QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
    setAccessibleDescription(plain);
    if (m_view)
        m_view->setAccessibleDescription(plain);
}

void MessageWidget::SetUnreadCount(int count)
{
    const QFont font = elementFont(Model::FontModel::FontMSMessageText);
    m_titleLabel->setText(titleLineHtml(m_messagesText, pixelSizeOf(font),
                                        font.family(), count));
    // Read as it shows: "Messages (3)".
    m_titleLabel->setAccessibleName(QTextDocumentFragment::fromHtml(m_titleLabel->text()).toPlainText().simplified());
}

QString MessageWidget::PlainText() const
{
    return QTextDocumentFragment::fromHtml(m_html).toPlainText();
}

int MessageWidget::DisplayTime() const
{
    return m_timer->interval();
}

void MessageWidget::SetDisplayTime(int milliseconds)
{
    // 0 keeps the pop-up open, also when it is set while the pop-up shows (a running timer would
    // fire at once).
    if (milliseconds <= 0)
        m_timer->stop();
    m_timer->setInterval(std::max(milliseconds, 0));
}

int MessageWidget::FrameHeight() const
{
    const QMargins margins = layout()->contentsMargins();
    const int header = std::max(m_header->geometry().height(), m_header->sizeHint().height());
    const int footer = std::max(m_footerLabel->geometry().height(), m_footerLabel->heightForWidth(POPUP_WIDTH - 22));
    // The margins and spacings of the column are added so that nothing of the page is cut.
    return header + footer + margins.top() + margins.bottom() + 2 * 2;
}

int MessageWidget::MaximumHeight() const
{
    QWidget* parent = parentWidget();
    QScreen* screen = parent ? parent->screen() : this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (!parent)
        return available.isValid() ? available.height() : QWIDGETSIZE_MAX;
    // The top of what can be seen of the parent, in its coordinates.
    int top = 0;
    if (available.isValid())
        top = std::max(top, parent->mapFromGlobal(available.topLeft()).y());
    // The pop-up's last row lies on the anchor's top row (UpdatePosition).
    int bottom = parent->height() - 1;
    if (Anchor())
        bottom = std::min(bottom, parent->mapFromGlobal(Anchor()->MapToGlobal(QPoint(0, 0))).y());
    int room = bottom - top + 1;
    if (available.isValid())
        room = std::min(room, available.height());
    // However little room there is, the title line, the footer and a line of the page show.
    return std::max(room, FrameHeight() + 20);
}

QSize MessageWidget::sizeHint() const
{
    return QSize(POPUP_WIDTH, std::min(FrameHeight() + m_pageHeight, MaximumHeight()));
}

void MessageWidget::FitPage()
{
    const int room = std::max(0, MaximumHeight() - FrameHeight());
    m_pageScrolls = m_pageHeight > room;
    if (!m_view)
        return;
    m_view->setMinimumHeight(std::min(m_pageHeight, room));
    m_view->setMaximumHeight(m_pageScrolls ? room : QWIDGETSIZE_MAX);
    // The page shows a scroll bar from the first time it is cut on: the web engine takes the
    // setting at a load, so the page is loaded once more, scrolling up and down only (its height
    // is kept meanwhile). Where the page fits again, no bar is drawn.
    if (m_pageScrolls && !m_scrollBarsShown) {
        m_scrollBarsShown = true;
        m_reloading = true;
        QMetaObject::invokeMethod(m_view, "SetPageAttribute", Q_ARG(QString, QStringLiteral("ShowScrollBars")),
                                  Q_ARG(bool, true));
        m_html = verticalScrollingHtml(m_html);
        QMetaObject::invokeMethod(m_view, "SetHtml", Qt::QueuedConnection, Q_ARG(QString, m_html));
    }
}

void MessageWidget::OnContentHeightChanged(int height)
{
    // The page loaded once more for its scroll bars reports no height until it is laid out.
    if (m_reloading && height <= 0)
        return;
    m_reloading = false;
    m_pageHeight = std::max(height, 0);
    // The page has its drawing widget by now.
    OrderTabStops();
    FitPage();
    setFixedSize(sizeHint());
    UpdatePosition();
}

void MessageWidget::resizeEvent(QResizeEvent* event)
{
    AbstractTooltipWidget::resizeEvent(event);
    UpdatePosition();
}

void MessageWidget::UpdatePosition()
{
    // The room follows the parent's size and the anchor's place.
    FitPage();
    const QSize hint = sizeHint();
    if (size() != hint)
        setFixedSize(hint);
    const QSize frame = frameGeometry().size();
    const QPoint pos = CalculatePosition(frame);
    int x = pos.x();
    if (QWidget* parent = parentWidget())
        x = parent->rect().right() - frame.width();
    move(x, pos.y() - 4);
}

void MessageWidget::showEvent(QShowEvent* event)
{
    AbstractTooltipWidget::showEvent(event);
    if (!m_timer->isActive())
        RestartTimer();
}

bool MessageWidget::HoldsUser() const
{
    QWidget* focused = QApplication::focusWidget();
    return m_pointerInside || (focused && (focused == this || isAncestorOf(focused)));
}

void MessageWidget::RestartTimer()
{
    if (HoldsUser() || !isVisible() || m_timer->interval() <= 0)
        m_timer->stop();
    else
        m_timer->start();
}

void MessageWidget::OnFocusChanged(QWidget* old, QWidget* now)
{
    auto inside = [this](QWidget* widget) { return widget && (widget == this || isAncestorOf(widget)); };
    if (inside(now))
        m_timer->stop();
    else if (inside(old))
        RestartTimer();
}

void MessageWidget::enterEvent(QEnterEvent* event)
{
    AbstractTooltipWidget::enterEvent(event);
    m_pointerInside = true;
    m_timer->stop();
}

void MessageWidget::leaveEvent(QEvent* event)
{
    AbstractTooltipWidget::leaveEvent(event);
    m_pointerInside = false;
    RestartTimer();
}

void MessageWidget::OrderTabStops()
{
    // The keyboard reads it as it is read: the title line, the close button, the page (its links
    // among it), "Details". A web view takes no keys itself but through its focus proxy.
    QWidget* page = m_view && m_view->focusProxy() ? m_view->focusProxy() : m_view;
    setTabOrder(m_titleLabel, CloseButton());
    if (page && page->focusPolicy() != Qt::NoFocus) {
        setTabOrder(CloseButton(), page);
        setTabOrder(page, m_footerLabel);
    } else {
        setTabOrder(CloseButton(), m_footerLabel);
    }
}

bool MessageWidget::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_view && event->type() == QEvent::ChildPolished)
        OrderTabStops();
    // A window made beside it later (a tip of the login) would cover it: it stays on top.
    if (object == parentWidget() && event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child != this && child->isWidgetType())
            raise();
    }
    return AbstractTooltipWidget::eventFilter(object, event);
}

void MessageWidget::closeEvent(QCloseEvent* event)
{
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && (focused == this || isAncestorOf(focused));
    AbstractTooltipWidget::closeEvent(event);
    if (hadFocus && m_returnFocus && m_returnFocus->isVisible())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
}

bool MessageWidget::event(QEvent* event)
{
    // While it has the keyboard Escape is its own, before any shortcut of the main window (one
    // there turns the tips off).
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        return true;
    }
    return AbstractTooltipWidget::event(event);
}

void MessageWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    AbstractTooltipWidget::keyPressEvent(event);
}

void MessageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    m_drawer->DrawFrame(r, painter);
    // The frame leaves its inside as it is: the body is filled, so that nothing of what lies under
    // the pop-up shows between the page and "Details".
    m_drawer->FillRect(r.marginsRemoved(layout()->contentsMargins()), BodyColour(), painter);
    const QRect header = m_header->geometry();
    m_drawer->FillRect(QRect(header.x() - 1, header.y() - 1, header.width() + 2, header.height() + 7),
                       HeaderColour(), painter);
    m_drawer->FillRect(m_footerLabel->geometry(), BodyColour(), painter);
    if (Anchor())
        m_drawer->SetPointerPosition(mapFromGlobal(Anchor()->MapToGlobal(QPoint(0, 0))));
    m_drawer->DrawPointer(r, painter);
    PaintCloseButtonFocus(painter);
}

void MessageWidget::SlotLinkClicked(const QUrl& url)
{
    emit LinkClicked(url);
    emit LinkClicked(url.toString());
}

void MessageWidget::SlotLinkClicked(const QString& address)
{
    emit LinkClicked(address);
}

} // namespace MsgGui
