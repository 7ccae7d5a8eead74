// The HTML of the message pop-up: its title line, the block a message page is wrapped in, the
// "Details" link and the page shown for an empty message. Each template is filled by one
// multi-argument substitution, so a "%n" inside a value stays text.
#pragma once

#include <QString>

namespace MsgGui {

// The broker's web site the title line links to.
inline constexpr const char* BROKER_SITE = "http://www.quillmar.example";
// The details link's address; a click on it opens the message list.
inline constexpr const char* OPEN_LIST_LINK = "http://open-message-list-window";

// The title line: "Messages" (translated) and the unread count, in the font given.
QString titleLineHtml(const QString& messages, int pixelSize, const QString& family, int unread);
// The message page with its body content wrapped into the message block: the icon (0
// exclamation, 1 question, else none), the title (HTML-escaped here) and the former content. A
// page without a body element gets one around the whole text.
QString messagePageHtml(const QString& page, const QString& title, int iconType, int pixelSize,
                        const QString& family);
QString detailsLinkHtml(int pixelSize, const QString& family, const QString& details);
QString emptyPageHtml();
// The page with a style that lets it scroll up and down only, for a page cut to the room of its
// window (the block of a message is as wide as the page).
QString verticalScrollingHtml(const QString& page);
// The page with the blanks taken out of every quoted attribute value that is a "command://"
// address: the web engine does not follow an address with a blank in its host, so the written
// form "command://SwitchLevel 3" would do nothing when clicked.
QString normaliseCommandLinks(const QString& html);
// "qrc:/exclamIcon.png", "qrc:/questIcon.png" or empty.
QString iconAddress(int iconType);

} // namespace MsgGui
