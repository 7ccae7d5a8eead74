// MainGui::TariffsInformation: what the broker's academy offers at each service level (0 to 9, as
// the dealing component reports them in the account record at bytes 304 and 308) and what the
// next level brings: name, picture, title, panel text, HTML page, button caption and link.
//
// The texts are Russian and not translated. The table and the HTML frame around the pages are
// built on first use, when the application and its palette exist: the frame's link colour is
// the palette's Link colour at that moment.
#pragma once

#include <QString>

#include <memory>

namespace MainGui {

struct TariffInfo {
    QString name;
    QString picture;
    QString title;
    QString panelText;
    QString page;
    QString buttonText;
    QString buttonLink;
};

// The button link that asks the dealing component for its demo-account dialog.
inline constexpr const char* kCreateDemoAccountCommand = "command://CreateDemoAccount";

// Where the links point: the broker's public site and its client area come from the broker's
// customization; the academy, its shop and the campaign code are placeholders on the broker's
// domain. Each address without a trailing "/".
struct TariffHosts {
    QString broker;
    QString clientArea;
    QString academy;
    QString shop;
    QString campaign;

    // The placeholders on the domain of the broker's site (its host without "www."); the built-in
    // domain when the site gives none.
    static TariffHosts FromLinks(const QString& visitSiteLink, const QString& manageAccountLink);
};

class TariffsInformation {
public:
    explicit TariffsInformation(TariffHosts hosts = TariffHosts::FromLinks(QString(), QString()));
    ~TariffsInformation();

    // Levels 0 to 9 fill out and answer true; anything else (a negative level counts as large)
    // answers false and leaves out as it was.
    bool GetCurrentLevelInfo(unsigned level, TariffInfo& out) const;
    bool GetNextLevelInfo(unsigned level, TariffInfo& out) const;

    static TariffInfo MakeTariffInfo(const QString& name, const QString& title, const QString& panelText,
                                     const QString& page, const QString& buttonText, const QString& buttonLink);
    // The page's opening paragraph (rich text, not framed) and its closing link to the academy.
    QString GetIntroText() const;
    QString GetSiteLinkText() const;
    // The head every page begins with: styles, and links in the palette's Link colour.
    static QString PageFrameHead();

    const TariffHosts& Hosts() const { return m_hosts; }

    static constexpr unsigned kLevelCount = 10;

private:
    struct Table;
    const Table& GetTable() const;

    TariffHosts m_hosts;
    mutable std::unique_ptr<Table> m_table;
};

} // namespace MainGui
