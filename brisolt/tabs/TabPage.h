// Gui::TabPage: the frame of the information pages beside the "Home" tab. A header strip with the
// page title in white over the stretched header picture; below it the content area, into which a
// page adds its layout; behind everything a vertical gradient with the page's picture in the
// bottom-right corner (cut when the page is smaller than the picture).
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QLayout;
class QVBoxLayout;

namespace brisolt {
class TabHost;
}

namespace Gui {

class TabPage : public QWidget {
    Q_OBJECT
public:
    TabPage(brisolt::TabHost& host, const QString& title, const QString& backgroundPath, QWidget* parent);

    // Appends the page's content layout below the header (stretch 0).
    void AddContentLayout(QLayout* layout);

    QLabel* TitleLabel() const { return m_titleLabel; }
    QLabel* HeaderLabel() const { return m_headerLabel; }
    const QPixmap& Background() const { return m_background; }

public slots:
    // The text as the user would type it, handed to the desktop's browser (http, https, mailto).
    void OpenLink(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_contentLayout = nullptr;
    QColor m_topColour;
    QColor m_bottomColour;
    QPixmap m_background;
    QLabel* m_headerLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
};

} // namespace Gui
