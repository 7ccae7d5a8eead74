// Common::PlainTextPage: what a page shows where Qt WebEngine cannot start in this process: the
// plain text of the HTML, word-wrapped in the same place, with the guarded view's interface
// (WebViewLoader.h) so that its users need no second path. It follows no address and loads
// nothing; its height is the text's at the width it is given, and where it is given less the text
// scrolls (with a scroll bar once "ShowScrollBars" is on).
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace Common {

class PlainTextPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int contentHeight READ ContentHeight NOTIFY ContentHeightChanged)
public:
    explicit PlainTextPage(QWidget* parent = nullptr);

    Q_INVOKABLE void SetHtml(const QString& html);
    // Shows the address as text; nothing is loaded.
    Q_INVOKABLE bool SetUrl(const QUrl& url);
    Q_INVOKABLE bool SetPageAttribute(const QString& name, bool on);
    Q_INVOKABLE void SetDefaultFont(const QString& family, int pixelSize);
    Q_INVOKABLE QUrl PageUrl() const { return m_url; }
    Q_INVOKABLE QWidget* InputWidget() const;
    int ContentHeight() const { return m_contentHeight; }
    // The text shown.
    QString Text() const;

signals:
    void LinkClicked(const QUrl& url);
    void ContentHeightChanged(int height);
    void LinkHovered(const QString& url);
    void loadStarted();
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(const QString& text);
    void UpdateHeight();

    QLabel* m_label = nullptr;
    QScrollArea* m_scroll = nullptr;
    QUrl m_url;
    int m_contentHeight = 0;
};

} // namespace Common
