/*
 * Builds the broker customisation records that modules copy out. Per-language text tables for two
 * broker families feed shared fill helpers. The helpers assemble HTML contact blocks and address
 * strings and store them through SetField into fixed-width, zero-padded UTF-16 fields. A manager
 * is zeroed when constructed, Fill then runs its five virtual fill steps into the protected
 * members, and the Copy methods hand those members out by raw memory copy. The MOSV family sends
 * every account and web address through WithSuffix, so each one carries the campaign suffix chosen
 * for its link kind; the TARN family writes plain addresses and leaves the fields it skips zero.
 */
#include "terminal/language/Customization.h"

#include <algorithm>
#include <cstring>

namespace Core {

namespace {

// Both families write this as the product name. Only the MOSV contacts use kBrandName; the TARN
// contacts store an empty brand.
const char* const kProductName = "Velmora";
const char* const kBrandName = "Quillmar";
// The suffix that CampaignSuffix returns for every link kind that has no case of its own.
const char* const kPageSuffix = "?icid=lnk_pgvw_start_pc";

// The texts and addresses of one language. Addresses are the broker's; "%1" marks where the
// campaign suffix goes.
struct MosvTexts {
    const char* lang3;        // login query language
    const char* lang2;        // social-sharing query language
    const char* site;         // web site, language part included
    const char* brandLine;
    const char* phones;
    const char* address;      // empty: no postal line
    const char* contactLine;  // e-mail or feedback link, HTML
    const char* productTitle;
    const char* legalLine;
    const char* academyName;
    const char* autochartistNotice;
    const char* tradingCentralNotice;
    bool openAccountPage;     // registration goes to the open-account page
    bool academySite;
};

// An empty academyName, as here, makes SetField zero the whole academy-name field. academySite
// false leaves the academy address empty as well.
const MosvTexts kMosvEnglish {
    "eng", "en", "https://www.quillmar.example/en",
    "Quillmar Ltd.", "+44 20 0000 0000", "",
    "<a href=\"mailto:support@quillmar.example\">support@quillmar.example</a>",
    "Velmora trading terminal", "Quillmar Ltd.",
    "", "Autochartist is available on accounts with a deposit of 1,000 USD or more.",
    "Trading Central is available on accounts with a deposit of 1,000 USD or more.", false, false};

// Russian is the only table with a postal address, a "%1" in its contact line and both flags set.
// It alone gets the open-account registration address and an academy address.
const MosvTexts kMosvRussian {
    "rus", "ru", "https://www.quillmar.example/ru",
    "Квиллмар", "8 800 000-00-00<br>+7 495 000-00-00", "Москва, ул. Примерная, 1",
    "<a href=\"https://www.quillmar.example/ru/feedback/%1\">Обратная связь</a>",
    "Торговый терминал Velmora", "ООО «Квиллмар»",
    "Академия трейдинга<br>Квиллмар", "Сервис Autochartist доступен на счетах с депозитом от 1 000 USD.",
    "Сервис Trading Central доступен на счетах с депозитом от 1 000 USD.", true, true};

const MosvTexts kMosvChinese {
    "chi", "cn", "https://www.quillmar.example/cn",
    "Quillmar", "+86 400 000 0000", "",
    "<a href=\"mailto:support.cn@quillmar.example\">support.cn@quillmar.example</a>",
    "Velmora 交易终端", "Quillmar Ltd.",
    "Quillmar 交易学院", "存款 1,000 美元以上的账户可使用 Autochartist。",
    "存款 1,000 美元以上的账户可使用 Trading Central。", false, false};

const MosvTexts kMosvPortuguese {
    "por", "pt", "https://www.quillmar.example/pt",
    "Quillmar", "+55 11 0000 0000", "",
    "<a href=\"mailto:suporte@quillmar.example\">suporte@quillmar.example</a>",
    "Terminal de negociação Velmora", "Quillmar Ltd.",
    "Academia Quillmar", "O Autochartist está disponível em contas com depósito a partir de 1.000 USD.",
    "O Trading Central está disponível em contas com depósito a partir de 1.000 USD.", false, false};

const MosvTexts kMosvSpanish {
    "spa", "es", "https://www.quillmar.example/es",
    "Quillmar", "+34 900 000 000", "",
    "<a href=\"mailto:soporte@quillmar.example\">soporte@quillmar.example</a>",
    "Terminal de trading Velmora", "Quillmar Ltd.",
    "Academia Quillmar", "Autochartist está disponible en cuentas con un depósito desde 1.000 USD.",
    "Trading Central está disponible en cuentas con un depósito desde 1.000 USD.", false, false};

// The tables hold UTF-8 literals, including Cyrillic and Chinese, so they are decoded as UTF-8
// rather than Latin-1.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds the HTML contact block line by line, each line ending in "<br>": brand, phones, postal
// address when there is one, contact line, then a link to the site. The other four contact fields
// take plain texts.
void fillMosvContacts(const MOSV_CustomizationManager& self, const MosvTexts& t, CustomizationContacts& c)
{
    QString html = u(t.brandLine) + QStringLiteral("<br>") + u(t.phones) + QStringLiteral("<br>");
    // Tests the first character, so an empty address string adds no line at all.
    if (*t.address)
        html += u(t.address) + QStringLiteral("<br>");
    // Only the "%1" places of the contact lines take the suffix.
    const QString suffix = self.CampaignSuffix(MOSV_CustomizationManager::PageLink);
    // Contact lines without "%1", such as the mailto links, pass through unchanged.
    html += u(t.contactLine).replace(QLatin1String("%1"), suffix) + QStringLiteral("<br>");
    // The two-string arg puts the site at both "%1" places and the suffix at "%2": site S and
    // suffix X give <a href="S/X">S</a>.
    html += QStringLiteral("<a href=\"%1/%2\">%1</a>").arg(u(t.site), suffix) + QStringLiteral("<br>");
    // std::size gives each field's length in char16_t units, so every write is bounded by that
    // field's own width.
    CustomizationManager::SetField(c.contacts, std::size(c.contacts), html);
    CustomizationManager::SetField(c.productTitle, std::size(c.productTitle), u(t.productTitle));
    CustomizationManager::SetField(c.productName, std::size(c.productName), u(kProductName));
    CustomizationManager::SetField(c.brandName, std::size(c.brandName), u(kBrandName));
    CustomizationManager::SetField(c.legalLine, std::size(c.legalLine), u(t.legalLine));
}

// Login, registration and both trade-account addresses carry the three-letter language code. Every
// link is then passed through WithSuffix with its own link kind, and none of these addresses has a
// "%1", so each suffix is appended.
void fillMosvLinks(const MOSV_CustomizationManager& self, const MosvTexts& t, CustomizationLinks& l)
{
    using M = MOSV_CustomizationManager;
    const QString login = QStringLiteral("https://my.quillmar.example/?plugin=login&lang=%1").arg(u(t.lang3));
    // openAccountPage picks the registration address; of the shown tables, only the Russian one
    // sets it.
    const QString registration = t.openAccountPage
        ? QStringLiteral("https://my.quillmar.example/open-account/?lang=%1").arg(u(t.lang3))
        : QStringLiteral("https://my.quillmar.example/?plugin=create_client&lang=%1").arg(u(t.lang3));
    const QString site = u(t.site);
    // The lambda writes 1024 units into each link field instead of using std::size.
    auto set = [](char16_t* field, const QString& text) { CustomizationManager::SetField(field, 1024, text); };
    set(l.login, self.WithSuffix(login, M::LoginLink));
    set(l.registration, self.WithSuffix(registration, M::RegistrationLink));
    set(l.tradingRules, self.WithSuffix(site + QStringLiteral("/trading-rules/"), M::TradingRulesLink));
    set(l.loginNoRegistration, self.WithSuffix(login + QStringLiteral("&login_mode=no_reg"), M::LoginNoRegistrationLink));
    set(l.tradeAccount,
        self.WithSuffix(QStringLiteral("https://my.quillmar.example/?plugin=create_trade_account&lang=%1").arg(u(t.lang3)),
                        M::TradeAccountLink));
    set(l.metaTraderAccount,
        self.WithSuffix(QStringLiteral("https://my.quillmar.example/?plugin=create_trade_account&platform=mt4&lang=%1")
                            .arg(u(t.lang3)),
                        M::MetaTraderAccountLink));
}

// Fills the information record from the site address and both language codes. Most pages are
// suffixed; the banner and social-sharing addresses are not.
void fillMosvInfo(const MOSV_CustomizationManager& self, const MosvTexts& t, CustomizationInfo& i)
{
    using M = MOSV_CustomizationManager;
    using CM = CustomizationManager;
    const QString site = u(t.site);
    // The address ends in "%1", so WithSuffix replaces that mark with the page suffix: path "faq/"
    // gives site + "/faq/" + suffix.
    auto page = [&](const char* path) { return self.WithSuffix(site + QLatin1Char('/') + u(path) + QStringLiteral("%1"), M::PageLink); };
    CM::SetField(i.homePage, 1024, self.WithSuffix(site + QLatin1Char('/'), M::HomePageLink));
    CM::SetField(i.feedbackPage, 1024, self.WithSuffix(site + QStringLiteral("/feedback/"), M::FeedbackLink));
    // The banner addresses use the two-letter code, get no suffix and are written into 255-unit
    // fields.
    CM::SetField(i.bannerView, 255, QStringLiteral("https://banners.quillmar.example/view?lang=%1").arg(u(t.lang2)));
    CM::SetField(i.bannerClick, 255, QStringLiteral("https://banners.quillmar.example/click?lang=%1").arg(u(t.lang2)));
    // All four wizard entries share one address and differ only in link kind. CampaignSuffix gives
    // each kind a suffix ending in a different fragment number.
    CM::SetField(i.helpWizard1, 1024, self.WithSuffix(site + QStringLiteral("/help/wizard/"), M::HelpWizardLink1));
    CM::SetField(i.helpWizard2, 1024, self.WithSuffix(site + QStringLiteral("/help/wizard/"), M::HelpWizardLink2));
    CM::SetField(i.platformPage, 1024, self.WithSuffix(site + QStringLiteral("/platforms/kestrin/"), M::PlatformLink));
    CM::SetField(i.questionsPage, 1024, page("faq/"));
    CM::SetField(i.servicePackagesPage, 1024, page("services/packages/"));
    CM::SetField(i.liveChatPage, 1024, page("chat/"));
    CM::SetField(i.helpPage, 1024, page("help/"));
    CM::SetField(i.passwordResetPage, 1024, page("password/reset/"));
    // When the flag is false the empty QString makes SetField zero the field.
    CM::SetField(i.academySite, 1024,
                 t.academySite ? self.WithSuffix(QStringLiteral("https://academy.quillmar.example/"), M::AcademySiteLink)
                               : QString());
    CM::SetField(i.accountConfirmationPage, 1024,
                 self.WithSuffix(site + QStringLiteral("/account/confirm/"), M::AccountConfirmationLink));
    CM::SetField(i.academyName, 1024, u(t.academyName));
    CM::SetField(i.autochartistNotice, 1024, u(t.autochartistNotice));
    CM::SetField(i.tradingCentralNotice, 1024, u(t.tradingCentralNotice));
    CM::SetField(i.helpWizard3, 1024, self.WithSuffix(site + QStringLiteral("/help/wizard/"), M::HelpWizardLink3));
    CM::SetField(i.helpWizard4, 1024, self.WithSuffix(site + QStringLiteral("/help/wizard/"), M::HelpWizardLink4));
    CM::SetField(i.socialSharingPage, 1024,
                 QStringLiteral("https://share.quillmar.example/?broker=quillmar&lang=%1").arg(u(t.lang2)));
    CM::SetField(i.marketInformationPage, 1024, page("markets/"));
    CM::SetField(i.economicCalendarPage, 1024, page("calendar/"));
    CM::SetField(i.traderAnalyticsPage, 1024, page("analytics/"));
}

// The TARN family's texts.
struct TarnTexts {
    const char* street;
    const char* city;
    const char* country;
    const char* phone;
    const char* email;
    const char* productTitle;
    const char* legalLine;
    const char* site;
    const char* lang3;
};

// TARN has only English and Russian tables. Both use the same e-mail text and differ in address
// lines, titles, site and language code.
const TarnTexts kTarnEnglish {"1 Example Street", "London EC1A 1AA", "United Kingdom", "+44 20 0000 0001",
                              "info@tarn.example", "Velmora trading terminal",
                              "The Quillmar brand is used by Tarn Markets Ltd.", "https://www.tarn.example/en", "eng"};
const TarnTexts kTarnRussian {"ул. Примерная, 2", "Москва 101000", "Россия", "+7 495 000-00-01",
                              "info@tarn.example", "Торговый терминал Velmora",
                              "Бренд Quillmar используется компанией Tarn Markets Ltd.", "https://www.tarn.example/ru", "rus"};

// Builds the contact block from street, city, country and phone lines, then a mailto link whose
// single "%1" puts the e-mail in both the href and the visible text.
void fillTarnContacts(const TarnTexts& t, CustomizationContacts& c)
{
    const QString html = u(t.street) + QStringLiteral("<br>") + u(t.city) + QStringLiteral("<br>") + u(t.country)
        + QStringLiteral("<br>") + u(t.phone) + QStringLiteral("<br><a href=\"mailto:%1\">%1</a><br>").arg(u(t.email));
    CustomizationManager::SetField(c.contacts, std::size(c.contacts), html);
    CustomizationManager::SetField(c.productTitle, std::size(c.productTitle), u(t.productTitle));
    CustomizationManager::SetField(c.productName, std::size(c.productName), u(kProductName));
    // The TARN family writes an empty brand, which zeroes the field.
    CustomizationManager::SetField(c.brandName, std::size(c.brandName), QString());
    CustomizationManager::SetField(c.legalLine, std::size(c.legalLine), u(t.legalLine));
}

// Writes only four link fields and adds no suffixes. The trade-account and second trade-account
// fields keep the zeros set by Clear.
void fillTarnLinks(const TarnTexts& t, CustomizationLinks& l)
{
    const QString login = QStringLiteral("https://my.tarn.example/?plugin=login&lang=%1").arg(u(t.lang3));
    CustomizationManager::SetField(l.login, 1024, login);
    CustomizationManager::SetField(l.registration, 1024,
                                   QStringLiteral("https://my.tarn.example/?plugin=create_client&lang=%1").arg(u(t.lang3)));
    CustomizationManager::SetField(l.tradingRules, 1024, u(t.site) + QStringLiteral("/terms-of-use/"));
    CustomizationManager::SetField(l.loginNoRegistration, 1024, login + QStringLiteral("&login_mode=no_reg"));
}

// Banner, academy, notice, social-sharing and market pages are never written here, so they stay
// zero. Wizards 3 and 4 both point to the FAQ page.
void fillTarnInfo(const TarnTexts& t, CustomizationInfo& i)
{
    const QString site = u(t.site);
    CustomizationManager::SetField(i.homePage, 1024, site + QLatin1Char('/'));
    CustomizationManager::SetField(i.feedbackPage, 1024, site + QStringLiteral("/feedback/"));
    CustomizationManager::SetField(i.helpWizard1, 1024, site + QStringLiteral("/earnings/"));
    CustomizationManager::SetField(i.helpWizard2, 1024, site + QStringLiteral("/risk-and-profit/"));
    CustomizationManager::SetField(i.platformPage, 1024, site + QStringLiteral("/software-comparison/"));
    CustomizationManager::SetField(i.questionsPage, 1024, site + QStringLiteral("/faq/"));
    CustomizationManager::SetField(i.liveChatPage, 1024, site + QStringLiteral("/chat/"));
    CustomizationManager::SetField(i.helpPage, 1024, site + QStringLiteral("/help/"));
    CustomizationManager::SetField(i.passwordResetPage, 1024, site + QStringLiteral("/password/reset/"));
    CustomizationManager::SetField(i.accountConfirmationPage, 1024, site + QStringLiteral("/account/confirm/"));
    CustomizationManager::SetField(i.helpWizard3, 1024, site + QStringLiteral("/faq/"));
    CustomizationManager::SetField(i.helpWizard4, 1024, site + QStringLiteral("/faq/"));
}

} // namespace

// ---- CustomizationManager ------------------------------------------------------------------

CustomizationManager::CustomizationManager()
{
    // Zeroing in the constructor means a copy taken before Fill hands out all-zero records.
    Clear();
}

CustomizationManager::~CustomizationManager() = default;

void CustomizationManager::Clear()
{
    // The records are treated as plain memory blocks; memset and the memcpy in the Copy methods
    // depend on that.
    std::memset(&m_contacts, 0, sizeof(m_contacts));
    m_noBanner = 0;
    std::memset(&m_links, 0, sizeof(m_links));
    std::memset(&m_info, 0, sizeof(m_info));
    std::fill(std::begin(m_identity), std::end(m_identity), 0);
}

// Each step overwrites only the fields it writes, and Fill does not call Clear. Fields a family
// skips therefore keep whatever they held, which is zero on a freshly built manager.
void CustomizationManager::Fill()
{
    FillContacts(m_contacts);
    FillLinks(m_links);
    FillNoBannerFlag(m_noBanner);
    FillInfo(m_info);
    FillIdentity(m_identity);
}

// Returns false and writes nothing when out is null; otherwise it copies the whole block.
bool CustomizationManager::CopyContacts(CustomizationContacts* out) const
{
    if (!out)
        return false;
    std::memcpy(out, &m_contacts, sizeof(m_contacts));
    // No fill step writes m_contacts.identity, so this overwrite is what puts the FillIdentity
    // values into the copied record.
    std::memcpy(out->identity, m_identity, sizeof(m_identity));
    return true;
}

bool CustomizationManager::CopyLinks(CustomizationLinks* out) const
{
    if (!out)
        return false;
    std::memcpy(out, &m_links, sizeof(m_links));
    return true;
}

bool CustomizationManager::CopyInfo(CustomizationInfo* out) const
{
    if (!out)
        return false;
    std::memcpy(out, &m_info, sizeof(m_info));
    return true;
}

bool CustomizationManager::GetNoBannerFlag(CustomizationFlagRecord* out) const
{
    if (!out)
        return false;
    out->noBanner = m_noBanner;
    return true;
}

// Zeroes the whole field, then copies min(size, width) UTF-16 units. With width 4, "ab" gives a,
// b, 0, 0, and "abcdef" gives abcd with no terminator. A null field or a width of 0 writes
// nothing.
void CustomizationManager::SetField(char16_t* field, size_t width, const QString& text)
{
    if (!field || width == 0)
        return;
    // QString::size counts UTF-16 code units, matching the char16_t field units.
    const size_t count = std::min(size_t(text.size()), width);
    std::memset(field, 0, width * sizeof(char16_t));
    std::memcpy(field, text.utf16(), count * sizeof(char16_t));
}

// ---- families ------------------------------------------------------------------------------

void TARN_CustomizationManager::FillIdentity(int32_t (&identity)[3])
{
    identity[0] = 1;
    identity[1] = 0;
    identity[2] = 1;
}

// The paths use the ":/" prefix, which Qt resolves from its compiled-in resources.
void TARN_CustomizationManager::GetIcons(QString& small, QString& large) const
{
    small = QStringLiteral(":/modern32.png");
    large = QStringLiteral(":/modern64.png");
}

void MOSV_CustomizationManager::FillIdentity(int32_t (&identity)[3])
{
    identity[0] = 1;
    identity[1] = 0;
    identity[2] = 2;
}

// Picks the suffix text by link kind. Kinds that share a suffix are grouped, and the last group
// falls through to kPageSuffix.
QString MOSV_CustomizationManager::CampaignSuffix(Link link) const
{
    switch (link) {
    case LoginLink:
    case LoginNoRegistrationLink:
        return QStringLiteral("&icid=lnk_pgvw_start_pc");
    case RegistrationLink:
        return QStringLiteral("&icid=btn_opnreal_start_pc");
    case TradeAccountLink:
    case MetaTraderAccountLink:
        return QStringLiteral("&icid=lnk_opnreal_start_pc");
    case HelpWizardLink1:
        return QStringLiteral("?icid=lnk_pgvw_start_pc#1");
    case HelpWizardLink2:
        return QStringLiteral("?icid=lnk_pgvw_start_pc#2");
    case HelpWizardLink3:
        return QStringLiteral("?icid=lnk_pgvw_start_pc#3");
    case HelpWizardLink4:
        return QStringLiteral("?icid=lnk_pgvw_start_pc#4");
    case AccountConfirmationLink:
        return QStringLiteral("?icid=btn_opndemo_start_pc");
    case TradingRulesLink:
    case HomePageLink:
    case FeedbackLink:
    case PlatformLink:
    // PageLink, like the other kinds in this group, leaves the switch and takes the shared page
    // suffix below.
    case PageLink:
    case AcademySiteLink:
        break;
    }
    return QString::fromLatin1(kPageSuffix);
}

// Address "A%1B" with suffix X gives "AXB"; address "A", with no mark, gives "AX".
QString MOSV_CustomizationManager::WithSuffix(const QString& address, Link link) const
{
    const QString suffix = CampaignSuffix(link);
    // QString::replace substitutes every "%1", not just the first one.
    if (address.contains(QLatin1String("%1"))) {
        QString result = address;
        return result.replace(QLatin1String("%1"), suffix);
    }
    return address + suffix;
}

// ---- languages -----------------------------------------------------------------------------

#define QUILL_MOSV_FILLS(ClassName, texts)                                                                      \
    void ClassName::FillContacts(CustomizationContacts& contacts) { fillMosvContacts(*this, texts, contacts); } \
    void ClassName::FillLinks(CustomizationLinks& links) { fillMosvLinks(*this, texts, links); }                \
    void ClassName::FillInfo(CustomizationInfo& info) { fillMosvInfo(*this, texts, info); }
// Each MOSV language class gets its three fill methods, each delegating to the shared helper with
// that language's table.
QUILL_MOSV_FILLS(MOSV_EnglishCustomization, kMosvEnglish)
QUILL_MOSV_FILLS(MOSV_RussianCustomization, kMosvRussian)
QUILL_MOSV_FILLS(MOSV_ChineseCustomization, kMosvChinese)
QUILL_MOSV_FILLS(MOSV_PortugueseCustomization, kMosvPortuguese)
QUILL_MOSV_FILLS(MOSV_SpanishCustomization, kMosvSpanish)
#undef QUILL_MOSV_FILLS

void TARN_EnglishCustomization::FillContacts(CustomizationContacts& contacts) { fillTarnContacts(kTarnEnglish, contacts); }
// The TARN language classes are written out by hand, pairing each fill with its English or Russian
// table.
void TARN_EnglishCustomization::FillLinks(CustomizationLinks& links) { fillTarnLinks(kTarnEnglish, links); }
void TARN_EnglishCustomization::FillInfo(CustomizationInfo& info) { fillTarnInfo(kTarnEnglish, info); }
void TARN_RussianCustomization::FillContacts(CustomizationContacts& contacts) { fillTarnContacts(kTarnRussian, contacts); }
void TARN_RussianCustomization::FillLinks(CustomizationLinks& links) { fillTarnLinks(kTarnRussian, links); }
void TARN_RussianCustomization::FillInfo(CustomizationInfo& info) { fillTarnInfo(kTarnRussian, info); }

// Compares exact, case-sensitive names: "russian" or an empty name gives English.
std::unique_ptr<CustomizationManager> createCustomizationManager(const QString& languageName)
{
    if (languageName == QLatin1String("Russian"))
        return std::make_unique<MOSV_RussianCustomization>();
    if (languageName == QLatin1String("Chinese (Simplified)"))
        return std::make_unique<MOSV_ChineseCustomization>();
    if (languageName == QLatin1String("Portugues"))
        return std::make_unique<MOSV_PortugueseCustomization>();
    if (languageName == QLatin1String("Spanish"))
        return std::make_unique<MOSV_SpanishCustomization>();
    return std::make_unique<MOSV_EnglishCustomization>();
}

// Any name other than "Russian" gives the English TARN manager.
std::unique_ptr<CustomizationManager> createTARNCustomizationManager(const QString& languageName)
{
    if (languageName == QLatin1String("Russian"))
        return std::make_unique<TARN_RussianCustomization>();
    return std::make_unique<TARN_EnglishCustomization>();
}

// Always goes through the MOSV factory and fills the manager before returning it, so callers never
// see a zeroed one.
std::unique_ptr<CustomizationManager> makeCustomization(const QString& languageName)
{
    auto manager = createCustomizationManager(languageName);
    manager->Fill();
    return manager;
}

} // namespace Core
