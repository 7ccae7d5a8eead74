/*
 * Wraps a message store link for tip windows. ShowTip packs a TipRequest and sends it to the
 * store, and GetTipsCount asks the store for its count. ShowTipWindows and HideTipWindows fire the
 * tips event through the core. After RegisterEvents, OnEvent turns each tips event addressed to
 * this module into the matching Qt signal.
 */
#include "common_data/msgstore/TipsWindowClient.h"

#include "common_data/Module.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <algorithm>
#include <vector>

namespace Msg {

TipsWindowClient::TipsWindowClient(CModule* module, QObject* parent) : QObject(parent), m_link(module) {}

int TipsWindowClient::ShowTip(const QString& text, int style, int width, int height, QObject* anchor, int anchorKind,
                              QObject* view, int pointerType, const QPoint& offset)
{
    // The UTF-16 copy lives until the function returns, so the pointer in the request is valid
    // only during the synchronous send.
    std::vector<char16_t> buffer;
    TipRequest request {};
    request.anchor = reinterpret_cast<intptr_t>(anchor);
    request.anchorKind = anchorKind;
    request.width = width;
    request.height = height;
    request.style = style;
    if (!text.isEmpty()) {
        // One extra unit holds the terminator, so "Hi" gives three units and a textLength of 3.
        // Empty text leaves both the pointer and the length at zero.
        buffer.assign(size_t(text.size()) + 1, u'\0');
        std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin());
        request.text = reinterpret_cast<intptr_t>(buffer.data());
        request.textLength = int32_t(buffer.size());
    }
    request.pointerType = pointerType;
    request.view = reinterpret_cast<intptr_t>(view);
    request.offsetX = offset.x();
    request.offsetY = offset.y();
    return m_link.SendToStore(&request, MSG_TIP_CREATE);
}

int TipsWindowClient::GetTipsCount()
{
    return m_link.SendToStore(nullptr, MSG_TIP_GET_COUNT);
}

int TipsWindowClient::ShowTipWindows()
{
    return m_link.FireEvent(EVT_SHOW_TIPS, EVENT_TIPS_WINDOW);
}

int TipsWindowClient::HideTipWindows()
{
    return m_link.FireEvent(EVT_HIDE_TIPS, EVENT_TIPS_WINDOW);
}

bool TipsWindowClient::RegisterEvents()
{
    return m_link.RegisterEventReceiver(EVENT_TIPS_WINDOW);
}

void TipsWindowClient::OnEvent(const FXEvent* event)
{
    // Events meant for another module are dropped before any signal is emitted.
    if (!isEventForModule(event, m_link.Module()))
        return;
    switch (event->code) {
    case EVT_SHOW_TIPS: emit ShowTipsWindowsSignal(event); break;
    case EVT_HIDE_TIPS: emit HideTipWindowsSignal(event); break;
    case EVT_MOVE_TIPS: emit MoveTipWindowsSignal(event); break;
    case EVT_TIP_CLOSED: emit OnHideTipsWindowSignal(event); break;
    // Other event codes are ignored.
    default: break;
    }
}

} // namespace Msg
