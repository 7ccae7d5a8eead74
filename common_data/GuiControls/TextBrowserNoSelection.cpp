/*
 * Read-only wrapped rich text whose links the view never follows itself: every click reaches
 * MyLinkClicked, which may open the link externally and then always emits LinkClicked.
 */
#include "common_data/GuiControls/TextBrowserNoSelection.h"

#include "common_data/platform/Links.h"

namespace Gui {

TextBrowserNoSelection::TextBrowserNoSelection(QWidget* parent)
    : QTextBrowser(parent)
{
    setWordWrapMode(QTextOption::WordWrap);
    setReadOnly(true);
    setOpenLinks(false);
    // Only the mouse reaches links; text selection is not among the flags.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextBrowser::anchorClicked, this, &TextBrowserNoSelection::MyLinkClicked);
}

void TextBrowserNoSelection::MyLinkClicked(const QUrl& url)
{
    if (m_openExternally)
        Common::openLink(url.toString(QUrl::FullyEncoded), this);
    emit LinkClicked(url);
}

} // namespace Gui
