// The message pop-up: a 370-pixel frameless child of the main window that points down at its
// anchor and sits against the main window's right edge, with a title line (the unread count), the
// message as a small guarded web page and a "Details" link. It closes by itself after its display
// time (10 s), never while it holds the keyboard or the mouse is over it: the time starts again
// when both have left. Every link in it is reported by LinkClicked, never followed. Its body is
// painted opaque, and while it shows it stands above the other children of the main window (tips
// made after it among them).
//
// It is never taller than the room between the top of what can be seen of its parent (on the
// screen's available area) and its anchor: a longer page scrolls inside it. A screen reader reads
// it as a notification (PopupAccessible.h); Escape closes it, and the keyboard goes back to where
// it was when the pop-up took it.
#pragma once

#include "quorvex/windows/TooltipWidget.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QHBoxLayout;
class QLabel;
class QTimer;

namespace MsgGui {

enum MessageIconType : int { IconExclamation = 0, IconQuestion = 1, IconNone = 2 };

class MessageWidget : public AbstractTooltipWidget {
    Q_OBJECT
    Q_PROPERTY(QString PlainText READ PlainText)
    Q_PROPERTY(int DisplayTime READ DisplayTime WRITE SetDisplayTime)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(int Icon READ Icon WRITE SetIcon)
public:
    static constexpr int POPUP_WIDTH = 370;
    static constexpr int DISPLAY_TIME_MS = 10000;
    // The colours of the title line's band and of the body around the page and "Details" (the
    // page's own background).
    static QColor HeaderColour() { return QColor(230, 230, 230); }
    static QColor BodyColour() { return QColor(245, 245, 245); }

    // Makes the page widget of a new pop-up (a guarded web view, or a widget with its
    // invokables SetHtml(QString) and SetDefaultFont(QString,int) and its signals
    // LinkClicked(QUrl) and ContentHeightChanged(int)); tests replace it. Returns the previous one.
    using WebViewFactory = std::function<QWidget*(QWidget* parent)>;
    static WebViewFactory SetWebViewFactory(WebViewFactory factory);

    MessageWidget(std::unique_ptr<Wrapper> anchor, QWidget* parent);
    ~MessageWidget() override;

    // The page is the text (the empty page for an empty text) with the message block of the title
    // and icon put into its body before it is loaded.
    void SetMessage(const QString& title, const QString& text, int iconType);
    void SetUnreadCount(int count);
    // The translated "Messages" of the title line and "Details" of the link; set before the
    // message and the count.
    void SetTexts(const QString& messages, const QString& details);
    // The names a screen reader reads of the pop-up of a message without a title, of its page and
    // of its close button.
    void SetAccessibleNames(const QString& window, const QString& page, const QString& close);
    // Takes the keyboard, to give it back to the widget that has it now when the pop-up closes.
    void TakeFocus();
    // Loads the text as it stands (the empty page for an empty text).
    void SetText(const QString& text) override;
    // The HTML last handed to the page.
    QString GetHtml() const { return m_html; }

    QString PlainText() const;
    int DisplayTime() const;
    void SetDisplayTime(int milliseconds);
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    int Icon() const { return m_iconType; }
    void SetIcon(int type) { m_iconType = type; }

    QSize sizeHint() const override;
    // The tallest the pop-up may be where its anchor is now (see above).
    int MaximumHeight() const;
    // Whether the page is cut to the room there is and scrolls.
    bool PageScrolls() const { return m_pageScrolls; }
    // The page's content height as the page last reported it (0 until then).
    int PageHeight() const { return m_pageHeight; }
    // Null when the web view plug-in could not be loaded.
    QWidget* WebView() const { return m_view; }
    QLabel* TitleLabel() const { return m_titleLabel; }
    QLabel* FooterLabel() const { return m_footerLabel; }
    QTimer* Timer() const { return m_timer; }
    // Whether the keyboard is in the pop-up or the mouse over it.
    bool HoldsUser() const;

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void LinkClicked(const QUrl& url);
    void LinkClicked(const QString& address);

public slots:
    void UpdatePosition() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private slots:
    void SlotLinkClicked(const QUrl& url);
    void SlotLinkClicked(const QString& address);
    void OnContentHeightChanged(int height);
    void OnFocusChanged(QWidget* old, QWidget* now);

private:
    // The display time runs from now, unless the pop-up is hidden, held or kept open (0).
    void RestartTimer();
    void OrderTabStops();
    void Load(const QString& html);
    // The height of everything but the page: the title line, the footer, the margins and spacings.
    int FrameHeight() const;
    // Fits the page into the room there is, with scroll bars where it is cut.
    void FitPage();

    QWidget* m_view = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_footerLabel = nullptr;
    QTimer* m_timer = nullptr;
    QHBoxLayout* m_header = nullptr;
    std::unique_ptr<MessageWidgetDrawer> m_drawer;
    int m_iconType = IconNone;
    QString m_title;
    QString m_html;
    // The module's texts (SetTexts).
    QString m_messagesText;
    QString m_detailsText;
    int m_pageHeight = 0;
    bool m_pageScrolls = false;
    // The page's scroll bars were switched on (and the page loaded again for them).
    bool m_scrollBarsShown = false;
    bool m_reloading = false;
    // The name read for a message without a title.
    QString m_windowName;
    QPointer<QWidget> m_returnFocus;
    // Between the mouse's entering and its leaving.
    bool m_pointerInside = false;
};

} // namespace MsgGui
