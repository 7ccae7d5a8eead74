#include "quorvex/windows/MessageWidget.h"

#include "common_data/fonts/FontModel.h"
#include "common_data/web/WebViewLoader.h"
#include "quorvex/windows/PageTemplates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>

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
      m_titleLabel(new QLabel(this)),
      m_footerLabel(new QLabel(this)),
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

    m_timer->setInterval(DISPLAY_TIME_MS);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    connect(this, &AbstractTooltipWidget::closed, m_timer, &QTimer::stop);
}

MessageWidget::~MessageWidget() = default;

void MessageWidget::SetTexts(const QString& messages, const QString& details)
{
    m_messagesText = messages;
    m_detailsText = details;
    m_footerLabel->setAccessibleName(details);
}

void MessageWidget::SetAccessibleNames(const QString& window, const QString& title, const QString& close)
{
    setAccessibleName(window);
    m_titleLabel->setAccessibleName(title);
    CloseButton()->setAccessibleName(close);
}

void MessageWidget::Load(const QString& html)
{
    m_html = normaliseCommandLinks(html);
    m_pageHeight = 0;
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
}

void MessageWidget::SetUnreadCount(int count)
{
    const QFont font = elementFont(Model::FontModel::FontMSMessageText);
    m_titleLabel->setText(titleLineHtml(m_messagesText, pixelSizeOf(font),
                                        font.family(), count));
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
    m_timer->setInterval(std::max(milliseconds, 0));
}

QSize MessageWidget::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    const int header = std::max(m_header->geometry().height(), m_header->sizeHint().height());
    const int footer = std::max(m_footerLabel->geometry().height(), m_footerLabel->heightForWidth(POPUP_WIDTH - 22));
    // The margins and spacings of the column are added so that nothing of the page is cut.
    return QSize(POPUP_WIDTH, header + m_pageHeight + footer + margins.top() + margins.bottom() + 2 * 2);
}

void MessageWidget::OnContentHeightChanged(int height)
{
    m_pageHeight = std::max(height, 0);
    if (m_view)
        m_view->setMinimumHeight(m_pageHeight);
    setFixedSize(sizeHint());
    UpdatePosition();
}

void MessageWidget::resizeEvent(QResizeEvent* event)
{
    AbstractTooltipWidget::resizeEvent(event);
    const QSize hint = sizeHint();
    if (size() != hint)
        setFixedSize(hint);
    UpdatePosition();
}

void MessageWidget::UpdatePosition()
{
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
    if (!m_timer->isActive() && m_timer->interval() > 0)
        m_timer->start();
}

void MessageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    m_drawer->DrawFrame(r, painter);
    const QRect header = m_header->geometry();
    m_drawer->FillRect(QRect(header.x() - 1, header.y() - 1, header.width() + 2, header.height() + 7),
                       QColor(230, 230, 230), painter);
    m_drawer->FillRect(m_footerLabel->geometry(), QColor(245, 245, 245), painter);
    if (Anchor())
        m_drawer->SetPointerPosition(mapFromGlobal(Anchor()->MapToGlobal(QPoint(0, 0))));
    m_drawer->DrawPointer(r, painter);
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
