#include "brisolt/frames/MainTabPage.h"

#include <QPainter>

namespace Gui {

MainTabPage::MainTabPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainTabPage"));
    setAutoFillBackground(false);
}

void MainTabPage::SetLoginForm(QWidget* form)
{
    RemoveLoginForm();
    m_loginForm = form;
    if (!form)
        return;
    form->setParent(this);
    form->setGeometry(rect());
    form->show();
}

void MainTabPage::RemoveLoginForm()
{
    if (!m_loginForm)
        return;
    QWidget* form = m_loginForm;
    m_loginForm = nullptr;
    form->hide();
    // The form may be inside one of its own callbacks: it goes when the event loop returns.
    form->deleteLater();
    update();
}

void MainTabPage::resizeEvent(QResizeEvent*)
{
    if (m_loginForm)
        m_loginForm->setGeometry(rect());
}

void MainTabPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#F2F2F2")));
    // A band across the top of the page, in the colours of the tab bar.
    painter.fillRect(QRect(0, 0, width(), 4), QColor(QStringLiteral("#2A528C")));
    QFont font = painter.font();
    font.setPixelSize(48);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#C8CED8")));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Velmora"));
}

} // namespace Gui
