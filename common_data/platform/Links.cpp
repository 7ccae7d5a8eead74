#include "common_data/platform/Links.h"

#include "common_data/translate/CommonTexts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

#include <unistd.h>

namespace {

// The window a link was pressed in, while the opener is called: an opener that fails later shows
// its box over it.
QPointer<QWidget>& pressedIn()
{
    static QPointer<QWidget> window;
    return window;
}

// No screen: nothing there could show a browser, and tests catch addresses with Qt's handlers.
bool headless()
{
    const QString platform = QGuiApplication::platformName();
    return !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || platform == QLatin1String("offscreen")
           || platform == QLatin1String("minimal");
}

bool startDesktopOpener(const QUrl& url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(url);
    // No parent: an opener (and the browser it may run) outlives a program that ends meanwhile;
    // it deletes itself once it has ended.
    auto* opener = new QProcess;
    opener->setProgram(program);
    opener->setArguments({QString::fromUtf8(url.toEncoded())});
    // Its words ("no method available") reach standard error as before; nothing is kept.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    // A session of its own, as Qt starts openers: the terminal's signals do not reach the browser.
    opener->setChildProcessModifier([] { ::setsid(); });
    const QPointer<QWidget> window = pressedIn();
    const QString address = url.toString();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto failed = [window, address, clock] {
        if (clock->elapsed() < kLinkOpenerWatchMs)
            Common::showLinkNotOpened(address, window);
    };
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            failed();
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failed();
            opener->deleteLater();
        }
    });
    opener->start();
    return true;
}

LinkOpener& linkOpener()
{
    static LinkOpener opener = [](const QUrl& url) {
        return headless() ? QDesktopServices::openUrl(url) : startDesktopOpener(url);
    };
    return opener;
}

} // namespace

LinkOpener desktopLinkOpener()
{
    return [](const QUrl& url) { return startDesktopOpener(url); };
}

LinkOpener setLinkOpener(LinkOpener opener)
{
    LinkOpener previous = std::move(linkOpener());
    linkOpener() = std::move(opener);
    return previous;
}

QUrl linkUrl(const QString& text)
{
    QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid())
        url = QUrl(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
        return QUrl();
    return url;
}

namespace Common {

bool openLink(const QString& link, QWidget* parent)
{
    // Local files, scripts and other handlers are never started from a link text.
    const QUrl url = linkUrl(link);
    if (!url.isValid())
        return false;
    return openAddress(url, parent);
}

bool openAddress(const QUrl& address, QWidget* parent)
{
    if (!address.isValid())
        return false;
    // An opener that fails later tells it over the same window.
    const QPointer<QWidget> previous = pressedIn();
    pressedIn() = parent ? parent->window() : QApplication::activeWindow();
    const bool opened = linkOpener() && linkOpener()(address);
    pressedIn() = previous;
    if (opened)
        return true;
    showLinkNotOpened(address.toString(), parent);
    return false;
}

QWidget* showLinkNotOpened(const QString& address, QWidget* parent)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    parent = parent ? parent->window() : QApplication::activeWindow();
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
