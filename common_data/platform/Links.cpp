#include "common_data/platform/Links.h"

#include "common_data/translate/CommonTexts.h"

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
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(commonText("cm0001"));
    box->setObjectName(QStringLiteral("linkNotOpenedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Plain text, the address on a line of its own, selectable with the mouse and the keyboard.
    box->setTextFormat(Qt::PlainText);
    box->setText(commonText("cm0002") + QStringLiteral("\n\n") + address);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(commonText("cm0003"));
    box->open();
    return box;
}

} // namespace Common
