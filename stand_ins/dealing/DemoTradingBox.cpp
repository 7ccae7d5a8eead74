#include "DemoTradingBox.h"

#include "stand_ins/StandInBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace standin {

QString demoTradingText(const QString& request, const QString& account)
{
    return QStringLiteral("%1: the account \"%2\" books no deals. In the demo, trades are made in game mode.\n\n"
                          "To trade: File, Close Session, then \"Enter the platform without registering\" on the "
                          "login form.")
        .arg(request, account);
}

void showDemoTradingBox(QWidget* window, const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    static QPointer<QMessageBox> shown;
    // A closed box is on its way out (deleted on close): a new one takes its place.
    if (shown && !shown->isVisible())
        shown = nullptr;
    if (!shown) {
        shown = new QMessageBox(QMessageBox::Information, QString::fromLatin1(DEMO_TRADING_TITLE), text, QMessageBox::Ok,
                                window ? window->window() : nullptr);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setAccessibleName(QString::fromLatin1(DEMO_TRADING_TITLE));
        // Window-modal over the main window: the window's own event loop goes on.
        shown->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    }
    shown->setText(text);
    shown->setAccessibleDescription(text);
    presentBox(shown);
}

} // namespace standin
