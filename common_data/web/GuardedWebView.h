// Common::GuardedWebView: a web view on a guarded page (GuardedWebPage), set up to show a piece
// of the program's own HTML inside a widget: transparent background, no scroll bars, no context
// menu. Its methods and signals are reached through the meta-object (Q_INVOKABLE, signal names),
// so that code which makes views through the loader (WebViewLoader.h) never links Qt WebEngine.
//
// The widget Qt WebEngine draws the page into is never given an empty size: owners size the view
// to its content's height, which is 0 until the page answers it. A drawing widget shown at a
// height of 0 and grown afterwards kept an empty body on the screen for seconds in about one
// case of five when another page had started the engine before, though the page had drawn its
// frame (the widget's own picture held it); one pixel from its first show on avoids that.
//
// That widget takes the keyboard for the view (its focus proxy): it reads the view's accessible
// name and description, so that a screen reader meets a Tab stop with a name, whatever the
// engine's own reading of it.
#pragma once

#include <QUrl>
#include <QWebEngineView>

namespace Common {

class GuardedWebPage;

class GuardedWebView : public QWebEngineView {
    Q_OBJECT
    Q_PROPERTY(int contentHeight READ ContentHeight NOTIFY ContentHeightChanged)
public:
    explicit GuardedWebView(QWidget* parent = nullptr);

    Q_INVOKABLE void SetHtml(const QString& html);
    // An http or https address as the page's own load (GuardedWebPage::SetUrl).
    Q_INVOKABLE bool SetUrl(const QUrl& url);
    // The page's own settings "AutoLoadImages", "LinksIncludedInFocusChain" and "ShowScrollBars"
    // (off at first: an owner that cuts the page shows them); any other name is refused (false).
    // JavaScript and remote access of local content stay off.
    Q_INVOKABLE bool SetPageAttribute(const QString& name, bool on);
    // The page's standard font and default size (pixels; 0 or less keeps the default size).
    Q_INVOKABLE void SetDefaultFont(const QString& family, int pixelSize);
    Q_INVOKABLE QUrl PageUrl() const;
    // The widget that takes the view's mouse and keys (tests click into it).
    Q_INVOKABLE QWidget* InputWidget() const;
    int ContentHeight() const;
    GuardedWebPage* Page() const { return m_page; }

signals:
    void LinkClicked(const QUrl& url);
    void ContentHeightChanged(int height);
    // The address under the mouse, empty when it leaves a link.
    void LinkHovered(const QString& url);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The drawing widget reads the view's name and description.
    void NameInputWidget(QWidget* widget) const;

    GuardedWebPage* m_page = nullptr;
};

} // namespace Common
