#include "common_data/GuiControls/TextBrowserNoSelection.h"

#include "common_data/Instruments.h"
#include "common_data/translate/CommonTexts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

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

bool openLink(const QString& link, QWidget* parent)
{
    // Local files, scripts and other handlers are never started from a link text.
    const QUrl url = ::linkUrl(link);
    if (!url.isValid())
        return false;
    if (::openLink(link))
        return true;
    showLinkNotOpened(url.toString(), parent);
    return false;
}

QWidget* showLinkNotOpened(const QString& address, QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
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
