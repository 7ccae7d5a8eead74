/*
 * Builds the Academy tab: an intro label, two service-level groups side by side for the current
 * and the next level, and a footer link label, all stacked in one column. Each group carries a
 * small title panel. The texts and links come from a TariffsInformation built from the host's site
 * and account-management links. UpdateServiceLevels reads the two level numbers from an account
 * record, asks TariffsInformation for each level's content and fills the matching group and panel
 * through FillServiceGroup. Button clicks in either group reach OnServiceGroupButtonClicked, which
 * opens either the dealing component's demo-account dialog or a browser link.
 */
#include "brisolt/tabs/AcademyTabPage.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/tabs/TabHost.h"
#include "brisolt/tabs/DuoGroupComponent.h"
#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/platform/Links.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "common_data/fonts/FontModel.h"

#include <QBoxLayout>
#include <QPainter>

#include <cstring>

namespace Gui {

namespace {

// Height of both title panels. kPanelTextRoom is the width added to a panel's text; because the
// text is centred, that is 7 on each side.
constexpr int kPanelHeight = 22;
constexpr int kPanelTextRoom = 14;
// Dialog code passed to the host when a group's button carries the demo-account command.
constexpr int kCreateDemoAccountDialog = 1;

} // namespace

InfoPanelServiceLevelGroup::InfoPanelServiceLevelGroup(const QString& text, const QColor& textColour, int height,
                                                       const QFont& font, QWidget* parent)
    : QLabel(parent)
{
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, textColour);
    setPalette(palette);
    setFixedHeight(height);
    SetText(text);
}

void InfoPanelServiceLevelGroup::SetText(const QString& text)
{
    setText(text);
    // The width follows the text, so text 86 pixels wide gives a panel 100 wide; a later font
    // change leaves the width stale until SetText runs again.
    setFixedWidth(QFontMetrics(font()).horizontalAdvance(text) + kPanelTextRoom);
}

void InfoPanelServiceLevelGroup::SetImages(const QString& left, const QString& middle, const QString& right)
{
    m_left = QPixmap(left);
    m_middle = QPixmap(middle);
    m_right = QPixmap(right);
}

void InfoPanelServiceLevelGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The ends and the tiled middle are drawn only when all three images have loaded; otherwise
    // only the text is painted. The middle fills the space between the ends, so a panel narrower
    // than both ends together gets no middle.
    if (!m_left.isNull() && !m_middle.isNull() && !m_right.isNull()) {
        painter.drawPixmap(0, 0, m_left);
        painter.drawPixmap(width() - m_right.width(), 0, m_right);
        painter.drawTiledPixmap(QRect(m_left.width(), 0, width() - m_right.width() - m_left.width(), height()), m_middle);
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    // The text is painted here, centred over the images, instead of by QLabel's own painting.
    painter.drawText(rect(), Qt::AlignCenter, text());
}

AcademyTabPage::AcademyTabPage(brisolt::TabHost& host, QWidget* parent)
    : TabPage(host, host.Text("ma0414"), QStringLiteral(":/BackgroundAcademyTabPage.png"), parent),
      m_host(host),
      m_tariffs(std::make_shared<MainGui::TariffsInformation>(
          MainGui::TariffHosts::FromLinks(host.Links().GetVisitSiteLink(), host.Links().GetManageAccountLink()))),
      m_factory(GuiComponentsFactory::Create())
{
    // The intro label is a child of the page from the start; the other widgets are created without
    // a parent and get one through the layouts they are added to.
    const QFont labelFont = host.Font(Model::FontModel::FontMainAcademyTabPageLabel);
    m_introLabel = makeColoredLabel(m_tariffs->GetIntroText(), 0xff000000u, labelFont, this);
    m_introLabel->setContentsMargins(2, 0, 0, 0);
    // Its link is reached by Tab and opened with Return as well as by the mouse.
    m_introLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_introLabel, &QLabel::linkActivated, this, &TabPage::OpenLink);

    // The current level sits on a white 441×499 box and the next level on a transparent 437×496
    // one; each panel is added to its group with a 15-pixel top margin.
    QWidget* currentBackground = m_factory->CreateWhiteGroupBox(QSize(441, 499), nullptr);
    m_currentPanel = CreateInfoPanel(QStringLiteral(":/LeftInfoPanelCurrentServiceLevel.png"),
                                     QStringLiteral(":/MiddleInfoPanelCurrentServiceLevel.png"),
                                     QStringLiteral(":/RightInfoPanelCurrentServiceLevel.png"), Qt::white);
    m_currentGroup = new DuoGroupComponent(host, currentBackground, QMargins(1, 1, 0, 0), QMargins(1, 4, 30, 0), 1, nullptr);
    m_currentGroup->setObjectName(QStringLiteral("academyCurrentLevel"));
    m_currentGroup->AddPanel(m_currentPanel, QMargins(0, 15, 0, 0));

    QWidget* nextBackground = m_factory->CreateTransparentGroupBox(QSize(437, 496), nullptr);
    m_nextPanel = CreateInfoPanel(QStringLiteral(":/LeftInfoPanelNextServiceLevel.png"),
                                  QStringLiteral(":/MiddleInfoPanelNextServiceLevel.png"),
                                  QStringLiteral(":/RightInfoPanelNextServiceLevel.png"), Qt::white);
    m_nextGroup = new DuoGroupComponent(host, nextBackground, QMargins(0, 0, 3, 0), QMargins(1, 4, 30, 0), 0, nullptr);
    m_nextGroup->setObjectName(QStringLiteral("academyNextLevel"));
    m_nextGroup->AddPanel(m_nextPanel, QMargins(0, 15, 0, 0));

    auto* groups = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignTop, QMargins(), 18, 0, nullptr);
    groups->addWidget(m_currentGroup);
    groups->addWidget(m_nextGroup);
    // The stretch keeps both groups packed to the left, 18 pixels apart, when the page is wider.
    groups->addStretch(1);

    m_footerLabel = makeColoredLabel(m_tariffs->GetSiteLinkText(), 0xff000000u, labelFont, nullptr);
    m_footerLabel->setContentsMargins(2, 0, 0, 0);
    m_footerLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_footerLabel, &QLabel::linkActivated, this, &TabPage::OpenLink);

    auto* column = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop, QMargins(16, 9, 0, 0), 9, 0, nullptr);
    column->addWidget(m_introLabel);
    column->addLayout(groups);
    column->addWidget(m_footerLabel);
    column->addStretch(1);
    AddContentLayout(column);

    connect(m_currentGroup, &DuoGroupComponent::ButtonClicked, this, &AcademyTabPage::OnServiceGroupButtonClicked);
    connect(m_nextGroup, &DuoGroupComponent::ButtonClicked, this, &AcademyTabPage::OnServiceGroupButtonClicked);
}

InfoPanelServiceLevelGroup* AcademyTabPage::CreateInfoPanel(const QString& left, const QString& middle,
                                                            const QString& right, const QColor& textColour)
{
    auto* panel = new InfoPanelServiceLevelGroup(
        QString(), textColour, kPanelHeight, m_host.Font(Model::FontModel::FontMainServiceLevelGroupPanelLabel), nullptr);
    panel->SetImages(left, middle, right);
    return panel;
}

void AcademyTabPage::UpdateServiceLevels(const QByteArray& record)
{
    // A record shorter than the account record size is ignored, and both groups stay as they were.
    if (record.size() < int(bus::ACCOUNT_RECORD_SIZE))
        return;
    int32_t current = 0;
    int32_t next = 0;
    // memcpy reads the two 32-bit fields at their offsets, so the byte array does not need to be
    // aligned for AccountRecord.
    std::memcpy(&current, record.constData() + offsetof(bus::AccountRecord, serviceLevel), sizeof(current));
    std::memcpy(&next, record.constData() + offsetof(bus::AccountRecord, nextServiceLevel), sizeof(next));
    MainGui::TariffInfo info;
    // A level that TariffsInformation does not return leaves its group unchanged; the same info
    // object is reused for the next level.
    if (m_tariffs->GetCurrentLevelInfo(unsigned(current), info))
        FillServiceGroup(m_currentGroup, m_currentPanel, info);
    if (m_tariffs->GetNextLevelInfo(unsigned(next), info))
        FillServiceGroup(m_nextGroup, m_nextPanel, info);
}

void AcademyTabPage::FillServiceGroup(DuoGroupComponent* group, InfoPanelServiceLevelGroup* panel,
                                      const MainGui::TariffInfo& info)
{
    // An empty name hides the group but leaves its earlier content in place. When only the panel
    // text is empty, the panel is hidden while the group stays shown.
    const bool shown = !info.name.isEmpty();
    if (shown) {
        group->SetImage(QPixmap(info.picture));
        group->SetTitle(info.title);
        group->SetHtml(info.page);
        group->SetButtonText(info.buttonText);
        group->SetLink(info.buttonLink);
        panel->SetText(info.panelText);
        panel->setVisible(!info.panelText.isEmpty());
    }
    group->setVisible(shown);
}

void AcademyTabPage::OnServiceGroupButtonClicked(const QString& link)
{
    // Surrounding blanks are ignored for the command match and for the empty check, but the
    // untrimmed link is the one passed on; an empty or blank link does nothing.
    const QString trimmed = link.trimmed();
    if (trimmed == QLatin1String(MainGui::kCreateDemoAccountCommand))
        m_host.OpenDealingDialog(kCreateDemoAccountDialog);
    else if (!trimmed.isEmpty())
        Common::openLink(link, this);
}

} // namespace Gui
