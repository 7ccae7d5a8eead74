/*
 * Derives the link hosts from the broker's site and client-area links, then builds, on first
 * request, a table of ten service-level rows for the current and the next level. GetTable fills
 * the table once from parallel arrays indexed by level: names, current pages, next pages, and
 * title/panel/button/link cells. It wraps each non-empty page in the HTML frame and keeps the
 * result in the mutable m_table, so later lookups from const methods only copy a row. The frame
 * head is computed once per process from the application palette, so its Link colour is the one
 * current at the first call.
 */
#include "brisolt/tabs/TariffsInformation.h"

#include <QApplication>
#include <QPalette>
#include <QUrl>

#include <array>

namespace MainGui {

namespace {

// The built-in domain of the placeholder addresses.
const char* const kDefaultDomain = "quillmar.example";
const char* const kCampaignCode = "terminal_academy";

// Keeps only scheme, host and port, dropping path, query, fragment and user info; text that does
// not parse or has no host gives an empty string, which FromLinks treats as missing.
QString origin(const QString& link)
{
    const QUrl url(link.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QString frameHeadTemplate()
{
    // PageFrameHead fills %1 with the link colour; the page body and kPageEnd follow this head.
    return QStringLiteral("<html><head>   <style>   "
                          "html { margin: 0px; padding: 0px; -webkit-user-select: none; };   "
                          "body { margin: 0px; padding: 0px }   "
                          "li { padding-left: 5; list-style-type: disc; }   "
                          "A:link {color: %1}   "
                          "</style>   </head><body>");
}

const QString kPageEnd = QStringLiteral("</body></html>");

} // namespace

TariffHosts TariffHosts::FromLinks(const QString& visitSiteLink, const QString& manageAccountLink)
{
    TariffHosts hosts;
    hosts.broker = origin(visitSiteLink);
    QString domain = QUrl(hosts.broker).host();
    if (domain.startsWith(QLatin1String("www.")))
        domain = domain.mid(4);
    // This is reached when the site link is empty, unparsable or has no host; the broker origin is
    // then rebuilt on the built-in domain too, so every derived host shares one domain.
    if (domain.isEmpty()) {
        domain = QString::fromLatin1(kDefaultDomain);
        hosts.broker = QStringLiteral("https://www.") + domain;
    }
    hosts.clientArea = origin(manageAccountLink);
    // The client area comes from its own link when that link has a host; otherwise it is placed on
    // the domain.
    if (hosts.clientArea.isEmpty())
        hosts.clientArea = QStringLiteral("https://my.") + domain;
    hosts.academy = QStringLiteral("https://academy.") + domain;
    hosts.shop = QStringLiteral("https://shop.academy.") + domain;
    hosts.campaign = QString::fromLatin1(kCampaignCode);
    return hosts;
}

// The ten rows of both columns, addresses filled in, pages framed.
struct TariffsInformation::Table {
    std::array<TariffInfo, kLevelCount> current;
    std::array<TariffInfo, kLevelCount> next;
};

TariffsInformation::TariffsInformation(TariffHosts hosts) : m_hosts(std::move(hosts)) {}

TariffsInformation::~TariffsInformation() = default;

QString TariffsInformation::PageFrameHead()
{
    // Because this is a function-local static, the palette is read on the first call only and
    // every later call returns the same head, so later palette changes do not show in it.
    static const QString head = frameHeadTemplate().arg(QApplication::palette().color(QPalette::Link).name());
    return head;
}

TariffInfo TariffsInformation::MakeTariffInfo(const QString& name, const QString& title, const QString& panelText,
                                              const QString& page, const QString& buttonText, const QString& buttonLink)
{
    // The picture is a resource path built from the name: Silver gives :/ServiceLevelSilver.png,
    // and rows with an empty name give :/ServiceLevel.png.
    return TariffInfo {name, QStringLiteral(":/ServiceLevel") + name + QStringLiteral(".png"), title, panelText, page,
                       buttonText, buttonLink};
}

bool TariffsInformation::GetCurrentLevelInfo(unsigned level, TariffInfo& out) const
{
    // The range check comes before GetTable, so a rejected level does not build the table.
    if (level >= kLevelCount)
        return false;
    out = GetTable().current[level];
    return true;
}

bool TariffsInformation::GetNextLevelInfo(unsigned level, TariffInfo& out) const
{
    if (level >= kLevelCount)
        return false;
    out = GetTable().next[level];
    return true;
}

QString TariffsInformation::GetIntroText() const
{
    // %1 is the broker origin plus /servicepkg/, so the status link follows the broker host chosen
    // by FromLinks.
    return QStringLiteral("<p>Академия Бренника предлагает широкий выбор обучающих мероприятий. Доступные вам "
                          "мероприятия зависят от типа счета и от вашего <a href=\"%1\">статуса</a>.</p>")
        .arg(m_hosts.broker + QStringLiteral("/servicepkg/"));
}

QString TariffsInformation::GetSiteLinkText() const
{
    // The slash is added here because the academy host is stored without one.
    return QStringLiteral("<p><a href=\"%1\">Перейти на сайт Академии Бренника</a></p>").arg(m_hosts.academy + QStringLiteral("/"));
}

const TariffsInformation::Table& TariffsInformation::GetTable() const
{
    // The table is built only once; m_table is mutable so this const method can fill it lazily.
    if (m_table)
        return *m_table;
    m_table = std::make_unique<Table>();
    const TariffHosts& h = m_hosts;
    const QString academy = h.academy;
    // Paths begin with a slash because the hosts are stored without a trailing one.
    auto a = [&](const char* path) { return academy + QLatin1String(path); };
    // An empty page stays empty instead of becoming a frame around nothing, so rows without a page
    // keep an empty page field.
    auto framed = [](const QString& body) { return body.isEmpty() ? QString() : PageFrameHead() + body + kPageEnd; };
    const QString demo = QString::fromLatin1(kCreateDemoAccountCommand);
    // The campaign code goes into the icid query parameter of the account-opening link.
    const QString openAccount =
        h.broker + QStringLiteral("/open-account/?ombrith_account_type=invest&icid=") + h.campaign;
    const QString clientLogin = h.clientArea + QStringLiteral("/fx?plugin=login&lang=rus&login_mode=no_reg");

    // Indexes 0 and 9 have no name; every array below is indexed by the same level, so an entry's
    // position decides its level.
    const std::array<QString, kLevelCount> names = {
        QString(), QStringLiteral("Temporary"), QStringLiteral("Demo"), QStringLiteral("Real"), QStringLiteral("Micro"),
        QStringLiteral("Silver"), QStringLiteral("Gold"), QStringLiteral("Platinum"), QStringLiteral("Diamond"), QString()};
    const QString yourStatus = QStringLiteral("Ваш статус");
    const QString nextStatus = QStringLiteral("Следующий статус");
    const QString topUp = QStringLiteral("Пополнить счет");
    const QString topUpYo = QStringLiteral("Пополнить счёт");

    // Levels 0, 3 and 9 have no current page; each page's %N markers are replaced by academy or
    // shop addresses.
    const std::array<QString, kLevelCount> currentPages = {
        QString(),
        QStringLiteral(
            "<p>Академия Бренника создала более пятидесяти интерактивных семинаров и курсов по торговле валютами, "
            "сырьевыми товарами и акциями &mdash; для начинающих и для опытных трейдеров.</p>"
            "<p><b>Полезные ссылки:</b></p><ul>"
            "<li><a href=\"%1\">Об Академии</a></li>"
            "<li><a href=\"%2\">Преподаватели</a></li>"
            "<li><a href=\"%3\">Вводный онлайн-семинар</a></li>"
            "<li><a href=\"%4\">Курсы для начинающих</a></li>"
            "<li><a href=\"%5\">Магазин Академии</a></li></ul>")
            .arg(a("/content/ob-akademii/"), a("/teachers/"), a("/content/posetit-line-seminary/"),
                 a("/content/nachinayushchim-treyderam/"), h.shop + QStringLiteral("/shop")),
        QStringLiteral(
            "<p>Академия регулярно проводит онлайн-семинары.</p>"
            "<p><b>Вводные семинары</b> &mdash; первое знакомство с рынками: как они устроены и чем на них торгуют. "
            "<a href=\"%1\">Записаться</a></p>"
            "<p><b>Тематические семинары</b> &mdash; открытие счета, пополнение, вывод прибыли, аналитические "
            "сервисы, нефть и драгоценные металлы. <a href=\"%2\">Записаться</a></p>"
            "<p>Регистрируйтесь и участвуйте!</p>")
            .arg(a("/introductory-webinars/"), a("/thematic-webinars/")),
        QString(),
        QStringLiteral(
            "<p>Пакет услуг <b>Micro</b> открывает стартовые курсы. Вы узнаете:</p><ul>"
            "<li>как пользоваться терминалом Velmora;</li>"
            "<li>чем торговать и каким должен быть объем сделки;</li>"
            "<li>как открывать и закрывать сделки;</li>"
            "<li>как работать с Autochartist&trade;;</li>"
            "<li>первую торговую стратегию.</li></ul>"
            "<p>Все темы можно обсудить с преподавателями. <a href=\"%1\">Доступные курсы</a></p>"
            "<p>Участвуйте!</p>")
            .arg(a("/welcome/start/")),
        QStringLiteral(
            "<p>Курсы статуса <b>Silver</b>: свечной анализ, инструменты графического анализа, технические "
            "индикаторы, терминалы Kestrin 2 и MetaTrader 4&trade;.</p>"
            "<p>Торговые сигналы и общение с преподавателями. <a href=\"%1\">Курсы</a></p>")
            .arg(a("/welcome/silver/")),
        QStringLiteral(
            "<p>Курсы статуса <b>Gold</b>: мировые события и цены, технический и фундаментальный анализ для "
            "торговой системы, правила торговли, рынки сырья и акций, торговые роботы.</p>"
            "<p>Форум Академии. <a href=\"%1\">Курсы</a></p>")
            .arg(a("/welcome/gold")),
        QStringLiteral(
            "<p>Курсы статуса <b>Platinum</b>: управление капиталом, фундаментальная основа, портфели стратегий, "
            "сочетание активной торговли с инвестированием.</p>"
            "<p>Форум с лучшими специалистами. <a href=\"%1\">Курсы</a></p>")
            .arg(a("/welcome/platinum")),
        QStringLiteral(
            "<p>Статус <b>Diamond</b>: индивидуальные программы обучения, составленные вместе с экспертами "
            "Академии, и курс, созданный специально для вас.</p>"
            "<p><b>Полезные ссылки:</b></p><ul>"
            "<li><a href=\"%1\">Индивидуальные консультации</a></li>"
            "<li><a href=\"%2\">Преподаватели</a></li></ul>")
            .arg(a("/content/individualnye-konsultacii-i-obuchenie/"), a("/teachers/")),
        QString()};

    // There is no next page for levels 0, 1, 4 and 9.
    const std::array<QString, kLevelCount> nextPages = {
        QString(),
        QString(),
        QStringLiteral(
            "<p>Приглашаем вас на вводные и тематические онлайн-семинары Академии: первое знакомство с рынками, "
            "открытие счета, аналитические сервисы и многое другое.</p>"
            "<p><b>Откройте демо-счет и посетите семинары для начинающих!</b></p>"),
        QStringLiteral(
            "<p>Вы освоили программу на демо-счете &mdash; пора открыть торговый счет.</p>"
            "<p>После открытия счета Академия предлагает курсы для начинающих и опытных трейдеров, "
            "профессиональные и индивидуальные программы, тематические семинары и мастер-классы, поддержку "
            "преподавателей. <a href=\"%1\">Обзор курсов</a></p>"
            "<p>Доступные курсы зависят от вашего <a href=\"%2\">статуса</a>.</p>"
            "<p><b><nobr>Откройте торговый<wbr> счет!</nobr></b></p>")
            .arg(a("/content/obzor-kursov/"), h.broker + QStringLiteral("/servicepkg/?icid=nav_top")),
        QString(),
        QStringLiteral(
            "<p>Со статусом <b>Silver</b> вам станут доступны курсы свечного анализа, инструменты графического "
            "анализа, технические индикаторы, терминалы Kestrin 2 и MetaTrader 4&trade;. <a href=\"%1\">Курсы</a></p>"
            "<p>Пополните счет до 500 долларов.</p>")
            .arg(a("/welcome/silver/")),
        QStringLiteral(
            "<p>Со статусом <b>Gold</b> вы изучите мировые события и цены, технический и фундаментальный анализ, "
            "правила торговли и торговых роботов. <a href=\"%1\">Курсы</a></p>"
            "<p>Пополните счет до 500 долларов.</p>")
            .arg(a("/welcome/gold")),
        QStringLiteral(
            "<p>Со статусом <b>Platinum</b> вы освоите управление капиталом, портфели стратегий и сочетание "
            "торговли с инвестированием. <a href=\"%1\">Курсы</a></p>"
            "<p>Пополните счет до 5 000 долларов.</p>")
            .arg(a("/welcome/platinum")),
        QStringLiteral(
            "<p>Статус <b>Diamond</b> &mdash; индивидуальные программы обучения и <a href=\"%1\">консультации</a> "
            "с <a href=\"%2\">преподавателями</a> Академии.</p>"
            "<p>Пополните счет до 50 000 долларов.</p>")
            .arg(a("/content/individualnye-konsultacii-i-obuchenie/"), a("/teachers/")),
        QString()};

    // The title is a narrow literal that is converted with QString::fromUtf8 when the row is
    // built; panel, button and link are already QStrings and may be empty.
    struct Cells {
        const char* title;
        QString panel;
        QString button;
        QString link;
    };
    // Only level 1 has a current-level button, and it carries the demo-account command; levels 4
    // to 8 show the your-status panel.
    const std::array<Cells, kLevelCount> currentCells = {
        Cells {"", {}, {}, {}},
        Cells {"Нет счета", {}, QStringLiteral("Открыть демо-счет"), demo},
        Cells {"Демо-счет", {}, {}, {}},
        Cells {"", {}, {}, {}},
        Cells {"Micro", yourStatus, {}, {}},
        Cells {"Silver", yourStatus, {}, {}},
        Cells {"Gold", yourStatus, {}, {}},
        Cells {"Platinum", yourStatus, {}, {}},
        Cells {"Diamond", yourStatus, {}, {}},
        Cells {"", {}, {}, {}}};
    // Levels 4 and 5 use one spelling of the top-up caption and levels 6 to 8 the other; levels 4
    // to 8 all send the button to the client-area login.
    const std::array<Cells, kLevelCount> nextCells = {
        Cells {"", {}, {}, {}},
        Cells {"", {}, {}, {}},
        Cells {"Откройте демо-счет", {}, QStringLiteral("Открыть демо-счет"), demo},
        Cells {"Откройте торговый счет", {}, QStringLiteral("Открыть торговый счет"), openAccount},
        Cells {"", nextStatus, topUp, clientLogin},
        Cells {"Silver", nextStatus, topUp, clientLogin},
        Cells {"Gold", nextStatus, topUpYo, clientLogin},
        Cells {"Platinum", nextStatus, topUpYo, clientLogin},
        Cells {"Diamond", nextStatus, topUpYo, clientLogin},
        Cells {"", {}, {}, {}}};

    // Level 5, for example, gets the name Silver, a current row titled Silver with the your-status
    // panel, and a next row titled Silver with the next-status panel and the top-up button.
    for (unsigned level = 0; level < kLevelCount; ++level) {
        const Cells& c = currentCells[level];
        const Cells& n = nextCells[level];
        m_table->current[level] = MakeTariffInfo(names[level], QString::fromUtf8(c.title), c.panel,
                                                 framed(currentPages[level]), c.button, c.link);
        m_table->next[level] = MakeTariffInfo(names[level], QString::fromUtf8(n.title), n.panel,
                                              framed(nextPages[level]), n.button, n.link);
    }
    return *m_table;
}

} // namespace MainGui
