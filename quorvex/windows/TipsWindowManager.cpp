#include "quorvex/windows/TipsWindowManager.h"

#include "quorvex/windows/TooltipWidget.h"

#include <QPushButton>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace MessageStorageModule {

namespace {
// textLength - 1 units (the last one is the terminator), up to the first zero unit.
QString requestText(const TipRequest& request)
{
    if (!request.text || request.textLength <= 1)
        return QString();
    const auto* units = reinterpret_cast<const char16_t*>(request.text);
    const int32_t limit = std::min(request.textLength - 1, CTipsWindowManager::MAX_TEXT_UNITS);
    int32_t length = 0;
    while (length < limit && units[length] != 0)
        ++length;
    return QString::fromUtf16(units, length);
}
} // namespace

CTipsWindowManager::CTipsWindowManager(ITipsHost& host) : m_host(host) {}

CTipsWindowManager::~CTipsWindowManager()
{
    // The tips' code lives in this module: none may stay with the main window after it.
    CloseAll();
}

int CTipsWindowManager::ShowTip(const TipRequest* request, int32_t* windowId)
{
    if (m_host.GetCurrentAccount().isEmpty())
        return 1;
    return CreateTipWindow(request, windowId);
}

int CTipsWindowManager::ShowTips(const TipBatch* batch, const intptr_t* idArray)
{
    if (m_host.GetCurrentAccount().isEmpty())
        return 1;
    return CreateTipWindows(batch, idArray);
}

int CTipsWindowManager::CreateTipWindows(const TipBatch* batch, const intptr_t* idArray)
{
    if (!batch || batch->count < 0 || (batch->count > 0 && !batch->requests))
        return 1;
    const auto* requests = reinterpret_cast<const TipRequest*>(batch->requests);
    auto* ids = idArray ? reinterpret_cast<int32_t*>(*idArray) : nullptr;
    int result = 0;
    for (int32_t i = 0; i < batch->count; ++i)
        result |= CreateTipWindow(&requests[i], ids ? &ids[i] : nullptr);
    return result;
}

int CTipsWindowManager::CreateTipWindow(const TipRequest* request, int32_t* windowId)
{
    QWidget* parent = m_host.GetParentWidget();
    if (!parent || !request)
        return 1;
    if (request->pointerType < MsgGui::PointerTopLeft || request->pointerType > MsgGui::PointerRight)
        return 1;
    auto anchor = MsgGui::CreateWrapper(MsgGui::FindAnchorObject(request->anchor, request->anchorKind), request->anchorKind);
    if (!anchor)
        return 1;

    auto* tip = new MsgGui::TooltipWidget(std::move(anchor), parent);
    tip->SetText(requestText(*request));
    // A screen reader meets the tip by its name, reads its text and finds its close button.
    tip->setAccessibleName(m_host.TranslateText("ms0015"));
    tip->CloseButton()->setAccessibleName(m_host.TranslateText("ms0003"));
    // The size asked for holds until the tip is placed; a module may ask for any size, and a tip
    // is never larger than the screen (it is painted into a picture of its size).
    tip->setFixedSize(MsgGui::BoundedToScreen(QSize(request->width, request->height), tip));
    tip->SetNumber(request->style);
    tip->SetPointerType(request->pointerType);
    for (QSplitter* splitter : parent->findChildren<QSplitter*>())
        connect(splitter, &QSplitter::splitterMoved, tip, &MsgGui::TooltipWidget::UpdatePosition);
    connect(tip, &MsgGui::AbstractTooltipWidget::closed, this, &CTipsWindowManager::OnClose);
    m_tips.emplace_back(tip);
    tip->SetOffset(QPoint(request->offsetX, request->offsetY));
    // Shows the tip when its anchor is visible and its place inside the main window.
    tip->UpdatePosition();

    const int32_t id = NextWindowId();
    tip->setProperty("tipWindowId", id);
    if (windowId)
        *windowId = id;
    return 0;
}

int32_t CTipsWindowManager::NextWindowId()
{
    const int32_t id = m_nextId;
    m_nextId = m_nextId == INT32_MAX ? 1 : m_nextId + 1;
    return id;
}

int CTipsWindowManager::CloseAll()
{
    // Taken out first: a tip deleted here never reports a close.
    std::vector<QPointer<MsgGui::AbstractTooltipWidget>> tips;
    tips.swap(m_tips);
    for (const auto& tip : tips)
        delete tip.data();
    return 0;
}

int CTipsWindowManager::GetTipWindowCount(int32_t* count)
{
    if (m_host.GetCurrentAccount().isEmpty())
        return 1;
    if (count)
        *count = int32_t(Tips().size());
    return 0;
}

std::vector<MsgGui::AbstractTooltipWidget*> CTipsWindowManager::Tips() const
{
    std::vector<MsgGui::AbstractTooltipWidget*> tips;
    for (const auto& tip : m_tips) {
        if (tip)
            tips.push_back(tip.data());
    }
    return tips;
}

void CTipsWindowManager::OnClose(QWidget* window)
{
    m_tips.erase(std::remove_if(m_tips.begin(), m_tips.end(),
                                [window](const QPointer<MsgGui::AbstractTooltipWidget>& tip) {
                                    return !tip || tip.data() == window;
                                }),
                 m_tips.end());
    int32_t count = int32_t(m_tips.size());
    m_host.FireTipsEvent(EVT_TIP_CLOSED, count);
}

} // namespace MessageStorageModule
