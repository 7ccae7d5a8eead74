#include "common_data/GuiControls/TextBrowserNoSelection.h"

#include <QDesktopServices>

namespace Gui {

TextBrowserNoSelection::TextBrowserNoSelection(QWidget* parent)
    : QTextBrowser(parent)
{
    setWordWrapMode(QTextOption::WordWrap);
    setReadOnly(true);
    setOpenLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextBrowser::anchorClicked, this, &TextBrowserNoSelection::MyLinkClicked);
}

void TextBrowserNoSelection::MyLinkClicked(const QUrl& url)
{
    if (m_openExternally)
        Common::openLink(url.toString(QUrl::FullyEncoded));
    emit LinkClicked(url);
}

} // namespace Gui

namespace Common {

bool openLink(const QString& link)
{
    QUrl url = QUrl::fromUserInput(link);
    if (!url.isValid())
        url = QUrl(link);
    const QString scheme = url.scheme().toLower();
    // Local files, scripts and other handlers are never started from a link text.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return false;
    QDesktopServices::openUrl(url);
    return true;
}

} // namespace Common
