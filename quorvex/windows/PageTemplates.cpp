/*
 * Builds the HTML of the message pop-up. It fills fixed templates, and it splices into a given
 * page by matching its tags with regular expressions. messagePageHtml swaps the page's body tag
 * for one with a fixed background and wraps the body content in the icon-and-title block.
 * verticalScrollingHtml adds a style to the head, making a head if there is none.
 * normaliseCommandLinks rewrites the quoted command addresses. The functions share nothing but
 * their own static templates and expressions.
 */
#include "quorvex/windows/PageTemplates.h"

#include <QRegularExpression>

namespace MsgGui {

QString titleLineHtml(const QString& messages, int pixelSize, const QString& family, int unread)
{
    const QString text = QStringLiteral("<!DOCTYPE html><html><head></head><body><a href=\"")
                         + QLatin1String(BROKER_SITE)
                         + QStringLiteral("\">%1</a>&nbsp;<font style=\"font: bold %2px '%3'; color: #3E6296;\">(%4)"
                                          "</font></body></html>");
    // For "Messages", 12, "Arial" and 3 the result is a link reading "Messages", then "(3)" in
    // bold 12px Arial.
    return text.arg(messages.toHtmlEscaped(), QString::number(pixelSize), family.toHtmlEscaped(),
                    QString::number(unread));
}

QString iconAddress(int iconType)
{
    // Any type other than 0 or 1 gives an empty address, which leaves the img with an empty src.
    switch (iconType) {
    case 0: return QStringLiteral("qrc:/exclamIcon.png");
    case 1: return QStringLiteral("qrc:/questIcon.png");
    default: return QString();
    }
}

QString messagePageHtml(const QString& page, const QString& title, int iconType, int pixelSize,
                        const QString& family)
{
    // The placeholders are %1 the icon, %2 the escaped title, %3 the content as HTML, %4 the pixel
    // size and %5 the family.
    static const QString block = QStringLiteral(
        "<div style=\"color: black; margin-top: 10px; font: bold %4px '%5';\"><img style=\"float: left; "
        "margin: 0 8px 0 10px;\" alt=\"\" src=\"%1\" />%2</div><div style=\"margin-left: 27px; "
        "margin-bottom: 0px; padding-bottom: 8px; width: 310px;\">%3</div>");
    // The \b demands a word boundary after "body", so "<body>" and "<BODY class=x>" match and
    // "<bodyx>" does not.
    static const QRegularExpression open(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close(QStringLiteral("</body\\s*>"), QRegularExpression::CaseInsensitiveOption);
    static const QString bodyOpen = QStringLiteral("<body style=\"background-color: #F5F5F5;\">");

    const QRegularExpressionMatch start = open.match(page);
    // Without a body tag, the whole page becomes the block's content inside a minimal document.
    if (!start.hasMatch()) {
        const QString filled = block.arg(iconAddress(iconType), title.toHtmlEscaped(), page,
                                         QString::number(pixelSize), family.toHtmlEscaped());
        return QStringLiteral("<!DOCTYPE html><html><head></head>") + bodyOpen + filled + QStringLiteral("</body></html>");
    }
    const int contentStart = start.capturedEnd();
    // The search for the closing tag starts after the opening one. If there is none, the content
    // runs to the end of the page and nothing follows it.
    const QRegularExpressionMatch end = close.match(page, contentStart);
    const int contentEnd = end.hasMatch() ? end.capturedStart() : int(page.size());
    const QString content = page.mid(contentStart, contentEnd - contentStart);
    const QString filled = block.arg(iconAddress(iconType), title.toHtmlEscaped(), content,
                                     QString::number(pixelSize), family.toHtmlEscaped());
    // The page's own body attributes are dropped. "<html><body class=x>Hi</body></html>" becomes
    // "<html>", the fixed body tag, the block around "Hi" and then "</body></html>".
    return page.left(start.capturedStart()) + bodyOpen + filled + page.mid(contentEnd);
}

QString detailsLinkHtml(int pixelSize, const QString& family, const QString& details)
{
    const QString text = QStringLiteral("<a style=\"color: #3E6296; font: %1px '%2';\" href=\"")
                         + QLatin1String(OPEN_LIST_LINK) + QStringLiteral("\">%3</a>");
    return text.arg(QString::number(pixelSize), family.toHtmlEscaped(), details.toHtmlEscaped());
}

QString normaliseCommandLinks(const QString& html)
{
    static const QRegularExpression value(QStringLiteral("(=\\s*)([\"'])(\\s*command://[^\"'<>]*)\\2"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString result;
    int from = 0;
    for (QRegularExpressionMatchIterator it = value.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString address = match.captured(3);
        address.remove(blanks);
        result += html.mid(from, match.capturedStart() - from) + match.captured(1) + match.captured(2) + address
                  + match.captured(2);
        from = match.capturedEnd();
    }
    // No match leaves from at 0, so the page comes back unchanged.
    if (from == 0)
        return html;
    return result + html.mid(from);
}

QString verticalScrollingHtml(const QString& page)
{
    static const QString style = QStringLiteral("<style>html { overflow-x: hidden; }</style>");
    static const QRegularExpression head(QStringLiteral("<head\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression html(QStringLiteral("<html\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // The style goes right after the head's opening tag. Failing that, it goes after the html tag
    // inside a new head, and failing both it goes in front of the page.
    if (const QRegularExpressionMatch match = head.match(page); match.hasMatch())
        return page.left(match.capturedEnd()) + style + page.mid(match.capturedEnd());
    if (const QRegularExpressionMatch match = html.match(page); match.hasMatch())
        return page.left(match.capturedEnd()) + QStringLiteral("<head>") + style + QStringLiteral("</head>")
               + page.mid(match.capturedEnd());
    return style + page;
}

QString emptyPageHtml()
{
    // Five line breaks give the empty page some height.
    return QStringLiteral("<!DOCTYPE html><html><head></head><body><br /><br /><br /><br /><br /></body></html>");
}

} // namespace MsgGui
