// Broker customisation: the product and brand names, contacts, account-site links, web pages,
// banner addresses and notices of the broker that distributes the terminal, per broker family
// and interface language. Modules copy the fixed-width UTF-16 blocks with 3125, 3133, 3134
// and 3157; the core replaces the object whenever it applies a language.
#pragma once

#include "common_data/CoreMessages.h"

#include <QString>

#include <memory>

namespace Core {

class CustomizationManager {
public:
    CustomizationManager();
    virtual ~CustomizationManager();
    CustomizationManager(const CustomizationManager&) = delete;
    CustomizationManager& operator=(const CustomizationManager&) = delete;

    virtual void FillContacts(CustomizationContacts& contacts) = 0;
    virtual void FillNoBannerFlag(int32_t& noBanner) = 0;
    virtual void FillLinks(CustomizationLinks& links) = 0;
    virtual void FillInfo(CustomizationInfo& info) = 0;
    virtual void FillIdentity(int32_t (&identity)[3]) = 0;

    // Contacts, links, no-banner flag, information, identity, in this order.
    void Fill();
    void Clear();

    // Copies for the bus: false (nothing written) for a null record.
    bool CopyContacts(CustomizationContacts* out) const;
    bool CopyLinks(CustomizationLinks* out) const;
    bool CopyInfo(CustomizationInfo* out) const;
    bool GetNoBannerFlag(CustomizationFlagRecord* out) const;

    // At most width units of the text, the rest of the field zero; a text of width units or
    // more fills the field without terminator.
    static void SetField(char16_t* field, size_t width, const QString& text);

protected:
    CustomizationContacts m_contacts;
    int32_t m_noBanner = 0;
    CustomizationLinks m_links;
    CustomizationInfo m_info;
    int32_t m_identity[3] = {0, 0, 0};
};

// The TARN family: no banner, identity 1, 0, 1.
class TARN_CustomizationManager : public CustomizationManager {
public:
    void FillNoBannerFlag(int32_t& noBanner) override { noBanner = 1; }
    void FillIdentity(int32_t (&identity)[3]) override;
    virtual void GetIcons(QString& small, QString& large) const;
};

// The MOSV family: banners, identity 1, 0, 2, campaign suffixes on every link.
class MOSV_CustomizationManager : public CustomizationManager {
public:
    enum Link {
        LoginLink,
        RegistrationLink,
        TradingRulesLink,
        LoginNoRegistrationLink,
        TradeAccountLink,
        MetaTraderAccountLink,
        HomePageLink,
        FeedbackLink,
        HelpWizardLink1,
        HelpWizardLink2,
        HelpWizardLink3,
        HelpWizardLink4,
        PlatformLink,
        PageLink,          // every address with a "%1" place
        AcademySiteLink,
        AccountConfirmationLink,
    };
    void FillNoBannerFlag(int32_t& noBanner) override { noBanner = 0; }
    void FillIdentity(int32_t (&identity)[3]) override;

    QString CampaignSuffix(Link link) const;
    // The address with the link's suffix: in place of every "%1" when it has one, else appended.
    QString WithSuffix(const QString& address, Link link) const;
};

struct CustomizationTexts; // one language's texts (Customization.cpp)

class TARN_EnglishCustomization : public TARN_CustomizationManager {
public:
    void FillContacts(CustomizationContacts& contacts) override;
    void FillLinks(CustomizationLinks& links) override;
    void FillInfo(CustomizationInfo& info) override;
};
class TARN_RussianCustomization : public TARN_CustomizationManager {
public:
    void FillContacts(CustomizationContacts& contacts) override;
    void FillLinks(CustomizationLinks& links) override;
    void FillInfo(CustomizationInfo& info) override;
};

#define QUILL_MOSV_LANGUAGE(ClassName)                                  \
    class ClassName : public MOSV_CustomizationManager {                \
    public:                                                             \
        void FillContacts(CustomizationContacts& contacts) override;    \
        void FillLinks(CustomizationLinks& links) override;             \
        void FillInfo(CustomizationInfo& info) override;                \
    };
QUILL_MOSV_LANGUAGE(MOSV_ChineseCustomization)
QUILL_MOSV_LANGUAGE(MOSV_EnglishCustomization)
QUILL_MOSV_LANGUAGE(MOSV_PortugueseCustomization)
QUILL_MOSV_LANGUAGE(MOSV_RussianCustomization)
QUILL_MOSV_LANGUAGE(MOSV_SpanishCustomization)
#undef QUILL_MOSV_LANGUAGE

// "Russian", "Chinese (Simplified)", "Portugues", "Spanish", else English (exact names).
std::unique_ptr<CustomizationManager> createCustomizationManager(const QString& languageName);
// "Russian", else English.
std::unique_ptr<CustomizationManager> createTARNCustomizationManager(const QString& languageName);
// The MOSV customisation of the language, filled.
std::unique_ptr<CustomizationManager> makeCustomization(const QString& languageName);

} // namespace Core
