/*
 * Builds a tab page that shows a word-wrapped intro label above one DuoGroupComponent. Both sit in
 * a top-aligned column layout that is handed to the base TabPage. The constructor makes the group
 * through CreateAccountGroup, which fills its title, picture, HTML and button text from host
 * texts. It then connects the group's ButtonClicked signal to OpenAccountTrelvox, which opens the
 * link that the host's Links() returns.
 */
#include "brisolt/tabs/TerminalsTabPage.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/tabs/TabHost.h"
#include "brisolt/tabs/DuoGroupComponent.h"
#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontModel.h"

#include <QBoxLayout>
#include <QLabel>

namespace Gui {

namespace {

// Subtracted from the group's width and reused as the group's right text margin, so the text stops
// short of the background's right edge.
constexpr int kRightTextMargin = 30;
constexpr int kGroupHeight = 307;

} // namespace

TerminalsTabPage::TerminalsTabPage(brisolt::TabHost& host, QWidget* parent)
    : TabPage(host, host.Text("ma1301"), QStringLiteral(":/BackgroundTerminalsTabPage.png"), parent),
      m_host(host),
      m_factory(GuiComponentsFactory::Create())
{
    QLabel* intro = makeColoredLabel(host.Text("ma1302"), 0xff000000u,
                                     host.Font(Model::FontModel::FontMainAcademyTabPageLabel), this);
    intro->setContentsMargins(2, 0, 0, 0);
    intro->setWordWrap(true);

    // The HTML body joins two host texts with no separator, so any spacing between them must be
    // inside the texts themselves.
    m_accountGroup = CreateAccountGroup(host.Text("ma1304"), QStringLiteral(":/TrelvoxLogo.png"),
                                        host.Text("ma1309") + host.Text("ma1310"), host.Text("ma1306"));
    m_accountGroup->setObjectName(QStringLiteral("terminalsAccountGroup"));

    auto* column = makeBoxLayout(QBoxLayout::TopToBottom, Qt::AlignTop, QMargins(16, 9, 16, 0), 9, 0, nullptr);
    column->addWidget(intro);
    column->addWidget(m_accountGroup);
    AddContentLayout(column);

    // The slot takes no arguments, so nothing the group sends with the click reaches
    // OpenAccountTrelvox.
    connect(m_accountGroup, &DuoGroupComponent::ButtonClicked, this, &TerminalsTabPage::OpenAccountTrelvox);
}

DuoGroupComponent* TerminalsTabPage::CreateAccountGroup(const QString& title, const QString& picturePath,
                                                         const QString& html, const QString& buttonText)
{
    // The width follows the parent's minimum width, e.g. 800 gives 770. With no parent the width
    // comes out as −30.
    const int width = (parentWidget() ? parentWidget()->minimumWidth() : 0) - kRightTextMargin;
    QWidget* background = m_factory->CreateTransparentGroupBox(QSize(width, kGroupHeight), nullptr);
    auto* group =
        new DuoGroupComponent(m_host, background, QMargins(0, 0, 3, 0), QMargins(6, 4, kRightTextMargin, 0), 0, nullptr);
    group->SetImage(QPixmap(picturePath));
    group->SetTitle(title);
    group->SetHtml(html);
    group->SetButtonText(buttonText);
    return group;
}

void TerminalsTabPage::OpenAccountTrelvox()
{
    // The group's own link is never set: the customisation decides where the button leads.
    OpenLink(m_host.Links().GetOpenTrelvoxAccountLink());
}

} // namespace Gui
