// The tips client: asks the store for tip windows (one per tip) and fires and follows the
// "Tips window event" that shows, hides and moves them and reports a tip closed by the user.
#pragma once

#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/MessageStoreLink.h"

#include <QObject>
#include <QPoint>
#include <QString>

class CModule;

namespace Msg {

class TipsWindowClient : public QObject {
    Q_OBJECT
public:
    explicit TipsWindowClient(CModule* module, QObject* parent = nullptr);

    // One tip window next to the anchor (7510); answers the store's tip window (0 when none).
    int ShowTip(const QString& text, int style, int width, int height, QObject* anchor, int anchorKind, QObject* view,
                int pointerType, const QPoint& offset);
    // Number of open tip windows (7521).
    int GetTipsCount();
    // Fire "Tips window event" 3003 / 3004: 0 when the core accepted it, else 1.
    int ShowTipWindows();
    int HideTipWindows();
    bool RegisterEvents();
    void OnEvent(const FXEvent* event);

signals:
    void ShowTipsWindowsSignal(const FXEvent* event);
    void HideTipWindowsSignal(const FXEvent* event);
    void MoveTipWindowsSignal(const FXEvent* event);
    void OnHideTipsWindowSignal(const FXEvent* event);

private:
    MessageStoreLink m_link;
};

} // namespace Msg
