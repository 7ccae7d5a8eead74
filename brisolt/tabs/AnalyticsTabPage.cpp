/*
 * Builds the Analytics tab as two columns of fixed-size blocks. Each block has a picture, a title,
 * a description and one button, with texts the host looks up by key, and which blocks appear
 * depends on the host's current language. Each button's click goes to a slot that does one of two
 * things. It either asks the host's dealing component, through RequestService, to launch an
 * application by code and shows a wait cursor, or it opens a broker link. SetAnalyticsState is the
 * way back: it disables or re-enables the buttons of every block and restores the arrow cursor
 * when the page is no longer busy.
 */
#include "brisolt/tabs/AnalyticsTabPage.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/tabs/TabHost.h"
#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontModel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QTextDocumentFragment>

namespace Gui {

namespace {

// Every block is 437×168: a 53-high top bar with the title and the button, then a 110-square
// picture beside a 90-high description.
constexpr int kBlockWidth = 437;
constexpr int kBlockHeight = 168;
constexpr int kTopBarHeight = 53;
constexpr int kPictureBox = 110;
constexpr int kDescriptionHeight = 90;
constexpr int kButtonRoom = 15;

// Codes of 16047: which application the dealing component launches.
constexpr int kTradingCentral = 0;
// These codes, with kTradingCentral's 0, go to OpenAnalytics. World Market, the economic calendar
// and Market Pulse open links instead and have no code.
constexpr int kAutochartist = 1;
constexpr int kMoodIndicator = 2;

} // namespace

AnalyticsGroup::AnalyticsGroup(brisolt::TabHost& host, const QPixmap& picture, const QString& title,
                               const QString& description, const QString& buttonText, const QString& tooltip,
                               const QPoint& pictureOffset, QWidget* parent)
    : QWidget(parent), m_factory(GuiComponentsFactory::Create())
{
    // A block given an empty tooltip text gets no tooltip set at all.
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    // The blocks' buttons read alike; a screen reader tells them apart by the block's title.
    setAccessibleName(Qt::mightBeRichText(title) ? QTextDocumentFragment::fromHtml(title).toPlainText() : title);
    setFixedSize(kBlockWidth, kBlockHeight);

    auto* blockLayout = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop, QMargins(), 0, 0, this);
    // The group box fills the whole block and carries both rows; it is created at size(), so
    // setFixedSize has to run first or the box would take the widget's default size.
    QWidget* background = m_factory->CreateTransparentGroupBox(size(), this);
    blockLayout->addWidget(background);
    auto* backgroundLayout = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop, QMargins(), 0, 0, background);

    QLabel* titleLabel = makeColoredLabel(title, 0xff000000u, host.Font(Model::FontModel::FontMainAnalyticsGroupTitleLabel), this);
    auto* titleRow = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, QMargins(21, 24, 0, 0), 0, 0, nullptr);
    titleRow->addWidget(titleLabel);

    m_button = m_factory->CreateMainButton(buttonText, kButtonRoom);
    m_button->setAccessibleName(buttonText);
    auto* buttonRow = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, QMargins(0, 27, 20, 0), 0, 0, nullptr);
    buttonRow->addWidget(m_button);

    auto* topBar = new QWidget;
    topBar->setFixedSize(kBlockWidth, kTopBarHeight);
    auto* topLayout = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, QMargins(), 0, 0, topBar);
    topLayout->addLayout(titleRow);
    topLayout->addLayout(buttonRow);

    auto* pictureLabel = new QLabel;
    pictureLabel->setFixedSize(kPictureBox, kPictureBox);
    pictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // pictureOffset places the image inside its 110-square box through the label's margins, so
    // each block sets its own position for the picture.
    pictureLabel->setContentsMargins(pictureOffset.x(), pictureOffset.y(), 0, 0);
    pictureLabel->setPixmap(picture);

    QLabel* descriptionLabel =
        makeColoredLabel(description, 0xff000000u, host.Font(Model::FontModel::FontMainAnalyticsGroupBodyLabel), this);
    // The description is justified and wrapped inside a fixed 90-pixel height, so text that needs
    // more height is clipped at the bottom.
    descriptionLabel->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setFixedHeight(kDescriptionHeight);
    auto* descriptionColumn = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop, QMargins(0, 16, 20, 0), 0, 0, nullptr);
    descriptionColumn->addWidget(descriptionLabel);

    auto* bodyRow = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, QMargins(), 0, 0, nullptr);
    bodyRow->addWidget(pictureLabel);
    bodyRow->addLayout(descriptionColumn);

    backgroundLayout->addWidget(topBar);
    backgroundLayout->addLayout(bodyRow);

    // Only when the factory's button is a QAbstractButton is its click forwarded as
    // ClickedButtonAnalyticsGroup; otherwise the block emits nothing for it.
    if (auto* button = qobject_cast<QAbstractButton*>(m_button))
        connect(button, &QAbstractButton::clicked, this, &AnalyticsGroup::ClickedButtonAnalyticsGroup);
}

void AnalyticsGroup::SetBusy(bool busy)
{
    // A block whose button was never made ignores the call.
    if (m_button)
        m_button->setEnabled(!busy);
}

AnalyticsTabPage::AnalyticsTabPage(brisolt::TabHost& host, QWidget* parent)
    : TabPage(host, host.Text("ma1001"), QStringLiteral(":/BackgroundAnalyticsTabPage.png"), parent), m_host(host)
{
    auto* left = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignLeft | Qt::AlignTop, QMargins(), 19, 0, nullptr);
    auto* right = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignLeft | Qt::AlignTop, QMargins(), 19, 0, nullptr);

    // Builds one block from text keys; a null tooltip key gives an empty tooltip, which the block
    // then leaves unset.
    const auto block = [&host](const char* picture, const QPoint& offset, const char* title, const char* description,
                                 const char* button, const char* tooltip) {
        return new AnalyticsGroup(host, QPixmap(QString::fromLatin1(picture)), host.Text(title), host.Text(description),
                                  host.Text(button), tooltip ? host.Text(tooltip) : QString(), offset, nullptr);
    };
    AnalyticsGroup* tradingCentral =
        block(":/TradingCentralImage.png", QPoint(20, 19), "ma1003", "ma1011", "ma1008", "ma1017");
    AnalyticsGroup* moodIndicator = block(":/MoodIndicatorImage.png", QPoint(19, 19), "ma1004", "ma1012", "ma1008", "ma1018");
    AnalyticsGroup* worldMarket = block(":/WorldMarketImage.png", QPoint(18, 9), "ma1005", "ma1013", "ma1009", nullptr);
    AnalyticsGroup* calendar =
        block(":/EconomicNewsCalendarImage.png", QPoint(23, 17), "ma1006", "ma1014", "ma1019", nullptr);

    // An empty language counts as English and so gets the five-block layout.
    QString language = host.CurrentLanguage();
    if (language.isEmpty())
        language = QStringLiteral("English");
    // Russian shows six blocks, Chinese (Simplified) four and any other language five. The
    // optional blocks are added before the fixed ones, so Market Pulse tops the right column and
    // Autochartist tops the left.
    if (language != QLatin1String("Chinese (Simplified)")) {
        AnalyticsGroup* marketPulse = block(":/MarketPulseImage.png", QPoint(21, 9), "ma1007", "ma1015", "ma1020", nullptr);
        marketPulse->setObjectName(QStringLiteral("marketPulseGroup"));
        right->addWidget(marketPulse);
        connect(marketPulse, &AnalyticsGroup::ClickedButtonAnalyticsGroup, this, &AnalyticsTabPage::OnMarketPulseClicked);
    }
    if (language == QLatin1String("Russian")) {
        AnalyticsGroup* autochartist =
            block(":/AutochartistImage.png", QPoint(20, 19), "ma1002", "ma1010", "ma1008", "ma1016");
        autochartist->setObjectName(QStringLiteral("autochartistGroup"));
        left->addWidget(autochartist);
        connect(autochartist, &AnalyticsGroup::ClickedButtonAnalyticsGroup, this, &AnalyticsTabPage::OnAutochartistClicked);
    }
    tradingCentral->setObjectName(QStringLiteral("tradingCentralGroup"));
    moodIndicator->setObjectName(QStringLiteral("moodIndicatorGroup"));
    worldMarket->setObjectName(QStringLiteral("worldMarketGroup"));
    calendar->setObjectName(QStringLiteral("economicCalendarGroup"));
    left->addWidget(tradingCentral);
    left->addWidget(moodIndicator);
    right->addWidget(worldMarket);
    right->addWidget(calendar);

    // The two columns sit 20 pixels apart, and each stacks its blocks 19 pixels apart.
    auto* row = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignLeft | Qt::AlignTop, QMargins(16, 14, 0, 0), 20, 0, nullptr);
    row->addLayout(left);
    row->addLayout(right);
    AddContentLayout(row);

    connect(tradingCentral, &AnalyticsGroup::ClickedButtonAnalyticsGroup, this, &AnalyticsTabPage::OnTradingCentralClicked);
    connect(moodIndicator, &AnalyticsGroup::ClickedButtonAnalyticsGroup, this, &AnalyticsTabPage::OnMoodIndicatorClicked);
    connect(worldMarket, &AnalyticsGroup::ClickedButtonAnalyticsGroup, this, &AnalyticsTabPage::OnWorldMarketClicked);
    connect(calendar, &AnalyticsGroup::ClickedButtonAnalyticsGroup, this, &AnalyticsTabPage::OnEconomicNewsCalendarClicked);

    setObjectName(QStringLiteral("analyticsTabButton"));
}

void AnalyticsTabPage::SetAnalyticsState(bool busy)
{
    // Only the end of the busy state touches the cursor; the wait cursor is set in RequestService.
    if (!busy)
        setCursor(Qt::ArrowCursor);
    // findChildren searches all descendants, so the blocks are found whichever widget the layouts
    // made their parent, and only the blocks this language created are touched.
    for (AnalyticsGroup* group : findChildren<AnalyticsGroup*>())
        group->SetBusy(busy);
}

void AnalyticsTabPage::RequestService(int code)
{
    // Any answer other than 0 leaves the cursor as it is, so a refused request shows no wait.
    const int answer = m_host.OpenAnalytics(code);
    // Only a dealing component that took the request reports the launch back and so clears the
    // cursor again.
    if (answer == 0)
        setCursor(Qt::WaitCursor);
}

void AnalyticsTabPage::OnAutochartistClicked() { RequestService(kAutochartist); }
void AnalyticsTabPage::OnTradingCentralClicked() { RequestService(kTradingCentral); }
void AnalyticsTabPage::OnMoodIndicatorClicked() { RequestService(kMoodIndicator); }
// These three open broker links at once through TabPage::OpenLink, with no busy state and no
// cursor change.
void AnalyticsTabPage::OnWorldMarketClicked() { OpenLink(m_host.Links().GetWorldMarketLink()); }
void AnalyticsTabPage::OnEconomicNewsCalendarClicked() { OpenLink(m_host.Links().GetEconomicCalendarLink()); }
void AnalyticsTabPage::OnMarketPulseClicked() { OpenLink(m_host.Links().GetMarketPulseLink()); }

} // namespace Gui
