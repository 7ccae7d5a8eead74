/*
 * Builds one offer group from nested box layouts placed on the caller's background widget: a title
 * bar on top, then a picture column beside a text column that holds the HTML area and the button.
 * The HTML is kept in m_html and handed to a web view that CreateWebView makes at most once, on
 * the first show. The view's ContentHeightChanged signal feeds ApplyHeight, which sizes the text
 * area and the view to the content. Button clicks re-emit the stored link, and links inside the
 * HTML go to Common::openLink.
 */
#include "brisolt/tabs/DuoGroupComponent.h"

#include "brisolt/tabs/TabHost.h"
#include "brisolt/tabs/TabPage.h"
#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/platform/Links.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/web/WebViewLoader.h"


#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gui {

namespace {

const QMargins kInnerMargins(13, 5, 16, 0);
const QMargins kTitleHolderMargins(0, 5, 0, 0);
const QPoint kPictureOffset(12, 15);
const QSize kPictureSize(89, 110);
const QMargins kButtonRowMargins(9, 0, 0, 0);
constexpr int kTitleBarHeight = 53;
constexpr int kButtonHeight = 24;
constexpr int kButtonTextRoom = 30;

} // namespace

DuoGroupComponent::DuoGroupComponent(brisolt::TabHost& host, QWidget* background, const QMargins& outer,
                                     const QMargins& text, int indent, QWidget* parent)
    : QWidget(parent), m_host(host), m_factory(GuiComponentsFactory::Create()), m_textMargins(text)
{
    // The group is the background plus the outer margins: a 300 by 150 background with margins of
    // 5 on each side gives a 310 by 160 group.
    setFixedSize(background->width() + outer.left() + outer.right(), background->height() + outer.top() + outer.bottom());
    auto* outerLayout = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop | Qt::AlignLeft, outer, 0, 0, this);
    outerLayout->addWidget(background);

    m_titleBar = new QWidget;
    // This uses width(), so it depends on setFixedSize above having run; the title bar spans the
    // group less the inner left and right margins.
    m_titleBar->setFixedSize(width() - kInnerMargins.left() - kInnerMargins.right(), kTitleBarHeight);
    auto* titleHolder = new QWidget;
    titleHolder->setFixedHeight(kTitleBarHeight);
    auto* titleHolderLayout = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, kTitleHolderMargins, 0, 0, titleHolder);
    m_titleLabel = makeColoredLabel(QString(), 0xff000000u, host.Font(Model::FontModel::FontMainServiceLevelGroupTitleLabel), this);
    titleHolderLayout->addWidget(m_titleLabel);
    m_titleBarLayout = new QHBoxLayout(m_titleBar);
    m_titleBarLayout->addWidget(titleHolder);

    m_pictureLabel = new QLabel;
    m_pictureLabel->setFixedSize(kPictureSize);
    m_pictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pictureLabel->setContentsMargins(kPictureOffset.x(), kPictureOffset.y(), 0, 0);
    auto* pictureColumn = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop, QMargins(), 0, 0, nullptr);
    pictureColumn->addWidget(m_pictureLabel);

    // The text's place: as wide as the group leaves beside the picture, as high as the content.
    m_textArea = new QWidget;
    // For a 310-wide group with text margins of 10 and 5, the area is 310 - (89 + 15) = 206 pixels
    // wide; its height stays 0 until ApplyHeight runs.
    m_textArea->setFixedSize(width() - (kPictureSize.width() + text.left() + text.right()), 0);

    // The factory's result is cast, so m_button is null when it is not a QPushButton; every later
    // use checks for that.
    m_button = qobject_cast<QPushButton*>(m_factory->CreateMainButton(QString(), 15));
    if (m_button)
        m_button->setFixedHeight(kButtonHeight);
    auto* buttonRow = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, kButtonRowMargins, 0, 0, nullptr);
    if (m_button)
        buttonRow->addWidget(m_button);

    auto* textColumn = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop, text, 0, 0, nullptr);
    textColumn->addWidget(m_textArea);
    textColumn->addSpacing(4);
    textColumn->addLayout(buttonRow);

    auto* body = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, QMargins(), 0, 0, nullptr);
    body->addLayout(pictureColumn);
    body->addLayout(textColumn);

    // This layout belongs to the background, so the title bar and body are drawn on it; its top
    // margin adds the outer top margin to the inner one.
    auto* inner = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop | Qt::AlignLeft,
                                QMargins(kInnerMargins.left() + indent, kInnerMargins.top() + outer.top(), kInnerMargins.right(), 0),
                                0, 0, background);
    inner->addWidget(m_titleBar);
    inner->addLayout(body);

    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &DuoGroupComponent::OnButtonClicked);
}

DuoGroupComponent::~DuoGroupComponent() = default;

void DuoGroupComponent::SetTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

void DuoGroupComponent::SetImage(const QPixmap& picture)
{
    m_pictureLabel->setPixmap(picture);
}

void DuoGroupComponent::SetHtml(const QString& html)
{
    // The HTML is stored even without a view, so CreateWebView can load it when the group is first
    // shown.
    m_html = html;
    if (m_webView) {
        // Measured anew: the view shrinks to nothing until the new content reports its height.
        ApplyHeight(0);
        // The call goes by name through the meta-object because the view is known here only as a
        // QWidget.
        QMetaObject::invokeMethod(m_webView, "SetHtml", Q_ARG(QString, html));
    }
}

void DuoGroupComponent::SetButtonText(const QString& text)
{
    if (!m_button)
        return;
    m_button->setText(text);
    // The width is the caption's advance in the button's font plus 30: a 100-pixel caption gives a
    // 130-pixel button.
    m_button->setFixedWidth(QFontMetrics(m_button->font()).horizontalAdvance(text) + kButtonTextRoom);
    m_button->setVisible(!text.isEmpty());
}

void DuoGroupComponent::AddPanel(QWidget* widget, const QMargins& margins)
{
    auto* column = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop | Qt::AlignRight, margins, 0, 0, nullptr);
    column->addWidget(widget);
    // Each call adds another column after the title holder in the title bar's row.
    m_titleBarLayout->addLayout(column);
}

void DuoGroupComponent::OnButtonClicked()
{
    emit ButtonClicked(m_link);
}

void DuoGroupComponent::OnClickedLink(const QUrl& url)
{
    Common::openLink(url.toString(), this);
}

void DuoGroupComponent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // This runs on every show; m_viewTried makes only the first call do anything.
    CreateWebView();
}

void DuoGroupComponent::CreateWebView()
{
    if (m_viewTried)
        return;
    // The flag is set before the attempt, so a failed creation is not retried on later shows.
    m_viewTried = true;
    QString error;
    m_webView = Common::createGuardedWebView(m_textArea, &error);
    if (!m_webView) {
        m_host.WriteLog(4, QStringLiteral("DuoGroupComponent: no web view: %1").arg(error));
        return;
    }
    const QFont font = m_host.Font(Model::FontModel::FontMainAcademyTabPageLabel);
    QMetaObject::invokeMethod(m_webView, "SetDefaultFont", Q_ARG(QString, font.family()), Q_ARG(int, font.pixelSize()));
    connect(m_webView, SIGNAL(LinkClicked(QUrl)), this, SLOT(OnClickedLink(QUrl)));
    connect(m_webView, SIGNAL(ContentHeightChanged(int)), this, SLOT(OnContentHeight(int)));
    ApplyHeight(0);
    m_webView->show();
    // The HTML is loaded last, after the height signal is connected and the view is sized, so the
    // first height report reaches OnContentHeight.
    QMetaObject::invokeMethod(m_webView, "SetHtml", Q_ARG(QString, m_html));
}

void DuoGroupComponent::OnContentHeight(int height)
{
    ApplyHeight(height);
}

void DuoGroupComponent::ApplyHeight(int height)
{
    // The value is stored for ContentHeight(), including the 0 that SetHtml and CreateWebView set
    // while they wait for the page.
    m_contentHeight = height;
    m_textArea->setFixedHeight(height);
    // The page is laid out in a viewport one pixel high, so that its height is its content's.
    if (m_webView)
        m_webView->setGeometry(0, 0, m_textArea->width(), std::max(height, 1));
}

} // namespace Gui
