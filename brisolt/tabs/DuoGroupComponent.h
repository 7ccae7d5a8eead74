// Gui::DuoGroupComponent: an offer on a group background. A title bar (title and an optional
// panel at its right), a picture at the left, an HTML text at the right that is as high as its
// content, and a button below the text. The button only emits the group's link text; the page
// decides what it means. Links inside the text never navigate: they go to the browser.
//
// The HTML view (a guarded web view from the web view plug-in) is made the first time the group is
// shown, so that Qt WebEngine is loaded only when a user sees a page; until then the group keeps
// the text and shows it once the view exists. Without the plug-in the text area stays empty.
#pragma once

#include <QMargins>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace brisolt {
class TabHost;
}

namespace Gui {

class GuiComponentsFactory;

class DuoGroupComponent : public QWidget {
    Q_OBJECT
public:
    DuoGroupComponent(brisolt::TabHost& host, QWidget* background, const QMargins& outerMargins,
                      const QMargins& textMargins, int indent, QWidget* parent);
    ~DuoGroupComponent() override;

    void SetTitle(const QString& title);
    void SetImage(const QPixmap& picture);
    // Shows the HTML; the view takes the height of the content once the page reports it.
    void SetHtml(const QString& html);
    // An empty caption hides the button, another shows it as wide as the caption plus 30.
    void SetButtonText(const QString& text);
    void SetLink(const QString& link) { m_link = link; }
    // Appends the widget to the title bar in a column aligned to the top right.
    void AddPanel(QWidget* widget, const QMargins& margins);

    QString Html() const { return m_html; }
    QString Link() const { return m_link; }
    QPushButton* Button() const { return m_button; }
    QLabel* TitleLabel() const { return m_titleLabel; }
    QLabel* PictureLabel() const { return m_pictureLabel; }
    QWidget* TitleBar() const { return m_titleBar; }
    // The area of the HTML text: its width is fixed, its height the content's.
    QWidget* TextArea() const { return m_textArea; }
    // Null until the group was first shown (or when the plug-in is missing).
    QWidget* WebView() const { return m_webView; }
    // The content height the view last reported (0 until the page answers).
    int ContentHeight() const { return m_contentHeight; }
    // Makes the view now (the group does it when first shown).
    void CreateWebView();

signals:
    void ButtonClicked(const QString& link);

public slots:
    void OnButtonClicked();
    void OnClickedLink(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OnContentHeight(int height);

private:
    void ApplyHeight(int height);

    brisolt::TabHost& m_host;
    QPushButton* m_button = nullptr;
    QString m_link;
    std::shared_ptr<GuiComponentsFactory> m_factory;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QWidget* m_webView = nullptr;
    bool m_viewTried = false;
    int m_contentHeight = 0;
    QWidget* m_textArea = nullptr;
    QWidget* m_titleBar = nullptr;
    QMargins m_textMargins;
    QHBoxLayout* m_titleBarLayout = nullptr;
    QString m_html;
};

} // namespace Gui
