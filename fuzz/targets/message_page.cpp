// The HTML a message pop-up hands its web view, from an outside title and page. The input is two
// bytes (the icon type and the font's pixel size) and the title and the page as UTF-8, parted by
// the first 0 byte. The templates are filled as one substitution each: a "%1" in a value stays
// text, the title reaches the page only escaped, and the page grows by the message block alone.
// The pop-up itself (with a page widget that records what it is given) must load exactly that.
#include "fuzz.h"
#include "support.h"

#include "quorvex/windows/MessageWidget.h"
#include "quorvex/windows/PageTemplates.h"
#include "quorvex/windows/Wrappers.h"

#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

#include <cstdlib>

namespace {

// The page widget of the pop-up: keeps the last page it was given.
class RecordingPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void SetHtml(const QString& html) { last = html; }
    Q_INVOKABLE void SetDefaultFont(const QString&, int) {}
    QString last;

signals:
    void LinkClicked(const QUrl& url);
    void ContentHeightChanged(int height);
};

RecordingPage* g_page = nullptr;

// Most a template adds around its values.
constexpr qsizetype kTemplateRoom = 1024;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

FUZZ_TARGET(message_page)
{
    if (size < 2)
        return;
    fuzz::widgetApp();
    static QWidget* window = [] {
        MsgGui::MessageWidget::SetWebViewFactory([](QWidget* parent) {
            g_page = new RecordingPage(parent);
            return static_cast<QWidget*>(g_page);
        });
        auto* w = new QWidget;
        w->resize(800, 600);
        return w;
    }();

    const int icon = int(data[0] % 4) - 1;
    const int pixels = data[1];
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const qsizetype cut = rest.indexOf('\0');
    const QString title = QString::fromUtf8(cut < 0 ? QByteArray() : rest.left(cut));
    const QString page = QString::fromUtf8(cut < 0 ? rest : rest.mid(cut + 1));
    const QString family = title.left(8);

    const QString escapedTitle = title.toHtmlEscaped();
    const QString html = MsgGui::messagePageHtml(page, title, icon, pixels, family);
    check(html.size() <= page.size() + escapedTitle.size() + family.toHtmlEscaped().size() + kTemplateRoom);
    check(html.contains(escapedTitle));
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    if (!body.match(page).hasMatch())
        check(html.contains(page)); // the page as it was, inside the block

    const QString line = MsgGui::titleLineHtml(title, pixels, family, pixels - 128);
    check(line.contains(escapedTitle) && line.size() <= escapedTitle.size() + family.toHtmlEscaped().size() + kTemplateRoom);
    const QString link = MsgGui::detailsLinkHtml(pixels, family, title);
    check(link.contains(escapedTitle) && link.size() <= escapedTitle.size() + family.toHtmlEscaped().size() + kTemplateRoom);

    // The pop-up loads the page the templates make of its text.
    g_page = nullptr;
    MsgGui::MessageWidget popup(std::make_unique<MsgGui::QWidgetWrapper>(window), window);
    popup.SetTexts(title, title);
    popup.SetMessage(title, page, icon);
    popup.SetUnreadCount(pixels);
    check(g_page && g_page->last == popup.GetHtml());
    check(popup.GetHtml().size() <= (page.isEmpty() ? MsgGui::emptyPageHtml().size() : page.size())
                                        + escapedTitle.size() + kTemplateRoom + 4 * popup.font().family().size());
    if (size < 2048)
        (void)popup.PlainText();
}

#include "message_page.moc"
