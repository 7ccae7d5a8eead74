// The one way an address reaches the desktop's browser or mail program. Only http, https and
// mailto addresses are handed on (the core's help pages, checked by the core, may also be local
// files). When the desktop cannot open one (no browser, no mail program) a box tells the user and
// shows the address, selectable so that it can be copied; its texts are those of the shared
// controls ("CTranslateCommon", cm0001 to cm0003) in the current language.
//
// On a desktop the address goes to the desktop's opener, "xdg-open", when it is on the PATH
// (Qt's own choice otherwise: $BROWSER and the browsers it knows). The opener's exit is watched
// without blocking the window: an opener that fails (xdg-open exits 3, "no method available",
// where no browser is set up) shows the same box, as late as it fails, over the window the link
// was pressed in. An opener still running after kLinkOpenerWatchMs has handed the address on
// (without a desktop environment xdg-open runs the browser it starts until that browser ends):
// its later exit says nothing about the link. Without a screen (the offscreen and minimal
// platforms) addresses go to Qt's URL handlers alone.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Hands an address to the desktop; true when the desktop took it. Tests replace it.
using LinkOpener = std::function<bool(const QUrl&)>;
LinkOpener setLinkOpener(LinkOpener opener);

// The opener of a desktop session: starts "xdg-open" with the address and watches its exit (Qt's
// own opener when there is none on the PATH). Its failures show the box. The default opener
// chooses it where there is a screen; tests install it to try it offscreen.
LinkOpener desktopLinkOpener();
inline constexpr int kLinkOpenerWatchMs = 30000;

// The address an http, https or mailto link text stands for (read as user input, taken literally
// when that gives no valid address); invalid for anything else.
QUrl linkUrl(const QString& text);

namespace Common {

// Hands an http, https or mailto link to the desktop. Anything else is refused (false, nothing
// shown). When the desktop cannot open it, the box tells the user over the parent's window (or
// the active window) and the answer is false.
bool openLink(const QString& link, QWidget* parent = nullptr);

// The same for an address the caller has checked already (the core's help pages).
bool openAddress(const QUrl& address, QWidget* parent = nullptr);

// The box that tells the address could not be opened; shown without waiting, deleted on close.
QWidget* showLinkNotOpened(const QString& address, QWidget* parent = nullptr);

} // namespace Common
