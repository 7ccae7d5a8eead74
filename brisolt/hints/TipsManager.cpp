/*
 * Builds a level's tips from a table of rows, each giving a tip kind and where its anchor is found
 * through the host; rows whose anchor can't be found are dropped. The tips the store will place
 * next to a visible anchor are then turned into TipSpots, spread apart by separateTips and written
 * back. Listing tips sets the status bar's tips switch to Hide, and closing the last open tip
 * window sets it back to Show.
 */
#include "brisolt/hints/TipsManager.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/TablesController.h"
#include "brisolt/hints/HintsHost.h"
#include "brisolt/hints/TipsLayout.h"
#include "brisolt/window/StatusBar.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/MessageStoreMessages.h"
#include "common_data/msgstore/TipWindowLayout.h"

#include <QQuickItem>
#include <QWidget>

#include <cstring>
#include <iterator>

namespace MainGui {

namespace {

// Where a tip's anchor is found.
enum class Anchor {
    ToolBarButton,  // the tool bar's button of that kind
    StatusElement,  // the status bar's element of that code, with its view
    SupportButton,  // the support button in the corner of the window's tab bar
    TablesRoot,     // the root item of the tables view
    TablesButton,   // the tables view's toggle button of that index
    WindowElement,  // a main-window element by code, pointer on its centre
};

struct TipRow {
    int level;
    int kind;
    Anchor anchor;
    int code;
};

// Rows are filtered only by level, so their order within a level is the order of the list; a level
// with no rows gives an empty list.
constexpr TipRow kRows[] = {
    {1, 1, Anchor::ToolBarButton, 1},
    {1, 0, Anchor::StatusElement, 0},
    {1, 2, Anchor::SupportButton, 0},
    {2, 3, Anchor::TablesRoot, 0},
    {2, 4, Anchor::WindowElement, 10},
    {2, 5, Anchor::WindowElement, 2},
    {2, 6, Anchor::WindowElement, 6},
    {3, 8, Anchor::TablesButton, 0},
    {3, 9, Anchor::WindowElement, 4},
    {3, 11, Anchor::WindowElement, 7},
    {4, 12, Anchor::ToolBarButton, 2},
    {4, 13, Anchor::WindowElement, 0},
};

} // namespace

int centredOffset(const QRect& element, int widgetWidth)
{
    if (!element.isValid())
        return 0;
    // Example: a tab at x 200, 100 wide, in a 600-wide bar gives 200 + 50 - 300 = -50, moving the
    // pointer from the bar's centre (300) to the tab's (250).
    return element.x() + element.width() / 2 - widgetWidth / 2;
}

CTipsManager::CTipsManager(CModule* module, brisolt::HintsHost* host, std::shared_ptr<Msg::TipsWindowClient> client)
    : MsgGui::BaseTipsManager(module, std::move(client)), m_host(host)
{
    if (m_client)
        connect(m_client.get(), &Msg::TipsWindowClient::OnHideTipsWindowSignal, this, &CTipsManager::OnHideTipsWindow);
}

std::vector<MsgGui::TipItem> CTipsManager::GetTipsForLevel(int level)
{
    QWidget* window = m_host ? m_host->MainWindowWidget() : nullptr;
    Gui::MainWindowStatusBar* statusBar = window ? m_host->GetStatusBar() : nullptr;
    // Hide is set before any anchor is looked up, so the switch stays hidden even when no row
    // yields a tip.
    if (statusBar)
        statusBar->SetHintStatus(Gui::QmlStatusBar::Hide);
    std::vector<MsgGui::TipItem> tips;
    // Without a window no anchor can be found or mapped.
    if (!window)
        return tips;
    std::shared_ptr<MsgGui::TipFactory> factory = MsgGui::CreateTipFactory(m_module);
    for (const TipRow& row : kRows) {
        if (row.level != level)
            continue;
        QObject* anchor = nullptr;
        QObject* view = nullptr;
        // Widget anchors are the default; QML anchors also carry their view, which later maps
        // scene coordinates into the window.
        int anchorKind = ANCHOR_WIDGET;
        int shift = 0;
        switch (row.anchor) {
        case Anchor::ToolBarButton: {
            anchor = m_host->ToolBarButton(row.code);
            break;
        }
        case Anchor::StatusElement:
            if (statusBar) {
                const auto [item, qmlView] = statusBar->FindElement(row.code);
                anchor = item;
                view = qmlView;
                anchorKind = ANCHOR_QML_ITEM;
            }
            break;
        case Anchor::SupportButton:
            anchor = m_host->SupportButton();
            break;
        case Anchor::TablesRoot:
            if (Gui::TablesController* tables = m_host->TablesView()) {
                anchor = tables->rootObject();
                view = tables;
                anchorKind = ANCHOR_QML_ITEM;
            }
            break;
        case Anchor::TablesButton:
            if (Gui::TablesController* tables = m_host->TablesView()) {
                const auto [item, qmlView] = tables->FindTradeButton(row.code);
                anchor = item;
                view = qmlView;
                anchorKind = ANCHOR_QML_ITEM;
            }
            break;
        case Anchor::WindowElement: {
            Gui::ElementGeometry geometry;
            // Looked up in the Home page's focused frame rather than the main window, and pointed
            // at the element's centre rather than at its owner's.
            if (m_host->GetPageElementRect(row.code, geometry) && geometry.Owner()) {
                anchor = geometry.Owner();
                shift = centredOffset(geometry.Rect(), geometry.Owner()->width());
            }
            break;
        }
        }
        if (!anchor)
            continue;
        MsgGui::TipItem tip = factory->Create(row.kind, anchor, view, anchorKind);
        // The shift is added to whatever offset the factory gave this kind.
        tip.offset.rx() += shift;
        tips.push_back(tip);
    }
    // Runs after every tip is created, so earlier tips keep their place and later ones move.
    SeparateTips(tips, *window);
    return tips;
}

void CTipsManager::SeparateTips(std::vector<MsgGui::TipItem>& tips, QWidget& window)
{
    // Only tips the store places next to a shown anchor take room.
    std::vector<TipSpot> spots;
    // Maps each spot back to its tip's index, since tips with a hidden anchor or a pointer type
    // outside 0 to 5 are skipped and take no room.
    std::vector<size_t> placed;
    for (size_t i = 0; i < tips.size(); ++i) {
        const MsgGui::TipItem& tip = tips[i];
        QRect anchor;
        if (tip.pointerType < 0 || tip.pointerType > 5 || !AnchorRect(tip, window, anchor))
            continue;
        // The size comes from the tip's text through the store's tipWindowSize.
        spots.push_back({anchor, tip.pointerType, tip.offset, MsgGui::tipWindowSize(tip.text)});
        placed.push_back(i);
    }
    separateTips(spots, window.rect());
    for (size_t k = 0; k < spots.size(); ++k) {
        tips[placed[k]].pointerType = spots[k].pointerType;
        tips[placed[k]].offset = spots[k].offset;
    }
}

bool CTipsManager::AnchorRect(const MsgGui::TipItem& tip, QWidget& window, QRect& out) const
{
    if (tip.anchorKind == ANCHOR_WIDGET) {
        auto* widget = qobject_cast<QWidget*>(tip.anchor);
        if (!widget || !widget->isVisible())
            return false;
        // The widget's origin goes through global coordinates into the window's.
        out = QRect(window.mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
        return true;
    }
    auto* item = qobject_cast<QQuickItem*>(tip.anchor);
    auto* view = qobject_cast<QWidget*>(tip.view);
    if (!item || !view || !item->isVisible() || !view->isVisible())
        return false;
    // A QQuickWidget's scene fills the view, so the item's scene position is also its position in
    // the view; width and height are rounded to whole pixels.
    const QPoint scene = item->mapToScene(QPointF(0, 0)).toPoint();
    out = QRect(window.mapFromGlobal(view->mapToGlobal(scene)), QSize(qRound(item->width()), qRound(item->height())));
    return true;
}

void CTipsManager::OnHideTipsWindow(const FXEvent* event)
{
    if (!event)
        return;
    const intptr_t data = event->data;
    const int32_t size = event->dataSize;
    // At least four bytes are needed to read the int.
    if (!data || size < int32_t(sizeof(int32_t)))
        return;
    int32_t open = 0;
    // memcpy reads the int without assuming the payload is aligned for int32_t.
    std::memcpy(&open, reinterpret_cast<const void*>(data), sizeof(open));
    // A nonzero value means tip windows are still open, so the switch stays hidden.
    if (open != 0)
        return;
    if (Gui::MainWindowStatusBar* statusBar = m_host ? m_host->GetStatusBar() : nullptr)
        statusBar->SetHintStatus(Gui::QmlStatusBar::Show);
}

} // namespace MainGui
