#include "common_data/platform/Links.h"

#include "common_data/Module.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace {

LinkOpener& linkOpener()
{
    static LinkOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

std::function<Common::LinkNotOpenedTexts()>& textsSource()
{
    static std::function<Common::LinkNotOpenedTexts()> source;
    return source;
}

Common::LinkNotOpenedTexts englishTexts()
{
    return {QStringLiteral("Link not opened"),
            QStringLiteral("No program on this computer could open this address. Copy it and open it in a browser or "
                           "mail program:"),
            QStringLiteral("OK")};
}

} // namespace

LinkOpener setLinkOpener(LinkOpener opener)
{
    LinkOpener previous = std::move(linkOpener());
    linkOpener() = std::move(opener);
    return previous;
}

QUrl linkUrl(const QString& text)
{
    QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid())
        url = QUrl(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
        return QUrl();
    return url;
}

namespace Common {

void setLinkNotOpenedTexts(std::function<LinkNotOpenedTexts()> texts)
{
    textsSource() = std::move(texts);
}

LinkNotOpenedTexts linkNotOpenedTexts()
{
    const LinkNotOpenedTexts english = englishTexts();
    if (!textsSource())
        return english;
    LinkNotOpenedTexts texts = textsSource()();
    // A text the module has not got reads in English rather than empty.
    if (texts.title.isEmpty())
        texts.title = english.title;
    if (texts.message.isEmpty())
        texts.message = english.message;
    if (texts.button.isEmpty())
        texts.button = english.button;
    return texts;
}

LinkNotOpenedTexts moduleLinkTexts(CModule& module, const char* title, const char* message, const char* button)
{
    auto text = [&module](const char* key) {
        const QString translated = module.Translate(key);
        return translated == QLatin1String(key) ? QString() : translated;
    };
    return {text(title), text(message), text(button)};
}

bool openLink(const QString& link, QWidget* parent)
{
    // Local files, scripts and other handlers are never started from a link text.
    const QUrl url = linkUrl(link);
    if (!url.isValid())
        return false;
    return openAddress(url, parent);
}

bool openAddress(const QUrl& address, QWidget* parent)
{
    if (!address.isValid())
        return false;
    if (linkOpener() && linkOpener()(address))
        return true;
    showLinkNotOpened(address.toString(), parent);
    return false;
}

QWidget* showLinkNotOpened(const QString& address, QWidget* parent)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    parent = parent ? parent->window() : QApplication::activeWindow();
    const LinkNotOpenedTexts texts = linkNotOpenedTexts();
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(texts.title);
    box->setObjectName(QStringLiteral("linkNotOpenedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Plain text, the address on a line of its own, selectable with the mouse and the keyboard.
    box->setTextFormat(Qt::PlainText);
    box->setText(texts.message + QStringLiteral("\n\n") + address);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(texts.button);
    box->open();
    return box;
}

} // namespace Common
