// Read-only rich-text view without selection; clicked links open in the desktop's browser
// (when open externally is set) and are reported by LinkClicked.
#pragma once

#include <QTextBrowser>
#include <QUrl>

namespace Gui {

class TextBrowserNoSelection : public QTextBrowser {
    Q_OBJECT
public:
    explicit TextBrowserNoSelection(QWidget* parent = nullptr);

    void SetOpenExternally(bool openExternally) { m_openExternally = openExternally; }
    bool OpensExternally() const { return m_openExternally; }

signals:
    void LinkClicked(const QUrl& url);

protected slots:
    virtual void MyLinkClicked(const QUrl& url);

private:
    bool m_openExternally = true;
};

} // namespace Gui

namespace Common {

// Hands a link to the desktop's URL handler. Only http, https and mailto links are opened; the
// answer says whether the link was opened. When the desktop cannot open it (no browser, no mail
// program), a message box over the parent (or the active window) says so and shows the address,
// selectable so that it can be copied.
bool openLink(const QString& link, QWidget* parent = nullptr);

// The box that tells the address could not be opened; shown without waiting, deleted on close.
QWidget* showLinkNotOpened(const QString& address, QWidget* parent = nullptr);

} // namespace Common
