#include "common_data/msgstore/TipsWindowClient.h"

#include "common_data/Levels/Levels.h"
#include "common_data/Module.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWidget>

#include <cmath>

namespace Msg {

TipsWindowClient::TipsWindowClient(CModule* module, QObject* parent) : QObject(parent), m_link(module) {}

int TipsWindowClient::ShowTip(const QString& text, int style, int width, int height, QObject* anchor, int anchorKind,
                              QObject* view, int pointerType, const QPoint& offset)
{
    std::vector<char16_t> buffer;
    TipRequest request {};
    request.anchor = reinterpret_cast<intptr_t>(anchor);
    request.anchorKind = anchorKind;
    request.width = width;
    request.height = height;
    request.style = style;
    if (!text.isEmpty()) {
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
    if (!isEventForModule(event, m_link.Module()))
        return;
    switch (event->code) {
    case EVT_SHOW_TIPS: emit ShowTipsWindowsSignal(event); break;
    case EVT_HIDE_TIPS: emit HideTipWindowsSignal(event); break;
    case EVT_MOVE_TIPS: emit MoveTipWindowsSignal(event); break;
    case EVT_TIP_CLOSED: emit OnHideTipsWindowSignal(event); break;
    default: break;
    }
}

} // namespace Msg

namespace MsgGui {

int ObjectWidget::X() const { return m_widget ? m_widget->x() : 0; }
int ObjectWidget::Y() const { return m_widget ? m_widget->y() : 0; }
int ObjectWidget::Width() const { return m_widget ? m_widget->width() : 0; }
int ObjectWidget::Height() const { return m_widget ? m_widget->height() : 0; }
QPoint ObjectWidget::MapToGlobal(const QPoint& local) const
{
    return m_widget ? m_widget->mapToGlobal(local) : local;
}

int ObjectDeclarativeItem::X() const { return m_item ? int(m_item->x()) : 0; }
int ObjectDeclarativeItem::Y() const { return m_item ? int(m_item->y()) : 0; }
int ObjectDeclarativeItem::Width() const { return m_item ? int(m_item->width()) : 0; }
int ObjectDeclarativeItem::Height() const { return m_item ? int(m_item->height()) : 0; }
QPoint ObjectDeclarativeItem::MapToGlobal(const QPoint& local) const
{
    if (!m_item)
        return local;
    const QPoint scene = m_item->mapToScene(QPointF(local)).toPoint();
    // A QQuickWidget renders offscreen: its own widget geometry places the scene on the screen.
    if (m_view)
        return m_view->mapToGlobal(scene);
    if (QQuickWindow* window = m_item->window())
        return window->mapToGlobal(scene);
    return scene;
}

std::shared_ptr<ObjectWindow> CreateObjectWindow(QObject* object, int anchorKind, QObject* parent, QObject* view)
{
    if (anchorKind == ANCHOR_WIDGET) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return std::make_shared<ObjectWidget>(widget);
    } else if (anchorKind == ANCHOR_QML_ITEM) {
        if (auto* item = qobject_cast<QQuickItem*>(object))
            return std::make_shared<ObjectDeclarativeItem>(item, parent, qobject_cast<QQuickWidget*>(view));
    }
    return nullptr;
}

TipItem TipFactory::Create(int tipKind, QObject* anchor, QObject* view, int anchorKind)
{
    TipItem item;
    item.style = 0;
    item.anchor = anchor;
    item.anchorKind = anchorKind;
    item.view = view;
    item.pointerType = 6;
    item.offset = QPoint(0, 0);
    switch (tipKind) {
    case 0: CreateTip0(item); break;
    case 1: CreateTip1(item); break;
    case 2: CreateTip2(item); break;
    case 4: CreateTip4(item); break;
    case 5: CreateTip5(item); break;
    case 6: CreateTip6(item); break;
    case 7: CreateTip7(item); break;
    case 8: CreateTip8(item); break;
    case 9: CreateTip9(item); break;
    case 10: CreateTip10(item); break;
    case 11: CreateTip11(item); break;
    case 12: CreateTip12(item); break;
    case 13: CreateTip13(item); break;
    case 14: CreateTip14(item); break;
    default: break;
    }
    return item;
}

void WindowsFactory::Fill(TipItem& item, const char* textId, int style, int pointerType, QPoint offset)
{
    item.text = m_module ? m_module->Translate(textId) : QString::fromLatin1(textId);
    item.style = style;
    item.pointerType = pointerType;
    item.offset = offset;
}

void WindowsFactory::CreateTip0(TipItem& item) { Fill(item, "ma0332", 3, 2, {0, 0}); }
void WindowsFactory::CreateTip1(TipItem& item) { Fill(item, "ma0331", 1, 0, {0, 0}); }
void WindowsFactory::CreateTip2(TipItem& item) { Fill(item, "ma0342", 2, 1, {-2, -5}); }
void WindowsFactory::CreateTip4(TipItem& item) { Fill(item, "ma0333", 1, 0, {0, 0}); }
void WindowsFactory::CreateTip5(TipItem& item) { Fill(item, "ma1202", 2, 3, {0, 1}); }
void WindowsFactory::CreateTip6(TipItem& item) { Fill(item, "ma1201", 3, 1, {0, -5}); }
void WindowsFactory::CreateTip7(TipItem& item) { Fill(item, "G0230", 4, 2, {0, 1}); }
void WindowsFactory::CreateTip8(TipItem& item) { Fill(item, "ma0334", 1, 1, {0, -5}); }
void WindowsFactory::CreateTip9(TipItem& item) { Fill(item, "ma1203", 2, 3, {0, 1}); }
void WindowsFactory::CreateTip10(TipItem& item) { Fill(item, "ma0344", 4, 0, {0, 0}); }
void WindowsFactory::CreateTip11(TipItem& item) { Fill(item, "ma1204", 3, 1, {0, -5}); }
void WindowsFactory::CreateTip12(TipItem& item) { Fill(item, "ma0340", 1, 0, {0, 0}); }
void WindowsFactory::CreateTip13(TipItem& item) { Fill(item, "ma0341", 2, 0, {0, 0}); }
void WindowsFactory::CreateTip14(TipItem& item) { Fill(item, "G0231", 3, 2, {0, 1}); }

std::shared_ptr<TipFactory> CreateTipFactory(CModule* module)
{
    return std::make_shared<WindowsFactory>(module);
}

const std::vector<std::pair<const char*, const char*>>& tipDefaultTexts()
{
    static const std::vector<std::pair<const char*, const char*>> texts {
        {"ma0332", "Activate / deactivate tips"},
        {"ma0331", "<p>Make your first trade!</p><p>You can open a trade by:<ol><li>Clicking on the Trade button;</li>"
                   "<li>Double clicking on the instrument in the Quotes section;</li><li>Double clicking anywhere on "
                   "the chart.</li></ol>Good luck!</p>"},
        {"ma0342", "Should you have any questions, please contact our Client Support Department."},
        {"ma0333", "Use the News tab to find out about the latest economic news."},
        {"ma1202", "The News on the Chart button will help you see how various news influence the quotes for "
                   "trading instruments. "},
        {"ma1201", "The Horizontal Line tool is used to forecast quotes."},
        {"ma0334", "The quote grid is used to close trades quickly."},
        {"ma1203", "Other ways of showing quotes are now available to you."},
        {"ma0344", "Analytical services search for trading opportunities in an automatic mode."},
        {"ma1204", "The Random Line is used to create trend lines, and helps forecast quotes."},
        {"ma0340", "Use the forms for changing the position size to manage your capital quickly and efficiently."},
        {"ma0341", "Technical analysis indicators are used to forecast quotes."},
    };
    return texts;
}

BaseTipsManager::BaseTipsManager(CModule* module, std::shared_ptr<Msg::TipsWindowClient> client, QObject* parent)
    : QObject(parent), m_module(module), m_client(std::move(client))
{
}

void BaseTipsManager::ShowTips(QObject* parent)
{
    if (!m_module || !m_client)
        return;
    // Without a levels service there is no trader level, hence no tips to list.
    auto levels = m_module->GetLevelsManager();
    if (!levels)
        return;
    const std::vector<TipItem> tips = GetTipsForLevel(levels->GetLevel());
    for (const TipItem& tip : tips) {
        if (!CreateObjectWindow(tip.anchor, tip.anchorKind, parent, tip.view))
            continue;
        m_client->ShowTip(tip.text, tip.style, m_tipWidth, m_tipHeight, tip.anchor, tip.anchorKind, tip.view,
                          tip.pointerType, tip.offset);
    }
}

int BaseTipsManager::GetShownTipsCount()
{
    return m_client ? m_client->GetTipsCount() : 0;
}

int BaseTipsManager::HideTips()
{
    return m_client ? m_client->HideTipWindows() : 1;
}

} // namespace MsgGui
