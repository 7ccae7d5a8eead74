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
