// BrokerLinks: the broker's customisation as the core hands it out at start: the links block (3133, 12,288
// bytes), the information block (3134, 44,028 bytes) and the banner flag (3157). Each link is a
// NUL-terminated UTF-16 text at a fixed offset of its block; a link the block does not hold is
// empty.
#pragma once

#include <QString>

#include <vector>

class CCoreModuleWrapper;

class BrokerLinks {
public:
    // Asks the core for the three records.
    void Read(CCoreModuleWrapper& core);

    int GetCustomizationFlag() const { return m_flag; }

    QString GetVisitSiteLink() const { return InfoText(0); }
    QString GetMailSupportLink() const { return InfoText(2048); }
    QString GetSupportLink() const { return InfoText(15356); }
    QString GetHelpLink() const { return InfoText(17404); }
    QString GetWorldMarketLink() const { return InfoText(37884); }
    QString GetEconomicCalendarLink() const { return InfoText(39932); }
    QString GetMarketPulseLink() const { return InfoText(41980); }
    QString GetManageAccountLink() const { return LinksText(0); }
    QString GetRulesLink() const { return LinksText(4096); }
    QString GetOpenTrelvoxAccountLink() const { return LinksText(10240); }
    // The broker's MetaTrader 4 page: the redirect path on the host of the help page (its scheme,
    // host and port); empty when the help link names no host.
    QString GetMt4RedirectLink() const;

private:
    QString InfoText(int offset) const;
    QString LinksText(int offset) const;

    std::vector<char> m_info;
    std::vector<char> m_links;
    int m_flag = 0;
};
