// The tip windows other modules ask for (7510, 7511): built from their requests beside their
// anchors as children of the main window, counted (7521), closed all at once (7512, "Tips window
// event" 3004, a reset session) or one by one by the user, which fires "Tips window event" 3015
// with the number of tips left.
#pragma once

#include "common_data/msgstore/MessageStoreMessages.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

namespace MsgGui {
class AbstractTooltipWidget;
}

namespace MessageStorageModule {

// What the manager needs of its module.
class ITipsHost {
public:
    virtual ~ITipsHost() = default;
    virtual QString GetCurrentAccount() const = 0;
    // The main window, the parent of every tip; null until it is known.
    virtual QWidget* GetParentWidget() const = 0;
    // Fires "Tips window event" with the code and the int32 as its 4-byte payload.
    virtual void FireTipsEvent(int code, int32_t& value) = 0;
    // The module's text of an identifier (the name of a tip's close button).
    virtual QString TranslateText(const char* key) = 0;
};

class CTipsWindowManager : public QObject {
    Q_OBJECT
public:
    // The most UTF-16 units of a request's text a tip shows; a longer text is cut. A tip is a short
    // hint (the main window's longest is some 250 units), never larger than the screen: at its
    // width no screen shows much more than this, and laying out a longer text only takes time
    // (127 tips of 16,384 units took 7 s).
    static constexpr int32_t MAX_TEXT_UNITS = 2048;

    explicit CTipsWindowManager(ITipsHost& host);
    ~CTipsWindowManager() override;

    // 7510: 1 without an account, else CreateTipWindow's answer.
    int ShowTip(const TipRequest* request, int32_t* windowId);
    // 7511: 1 without an account, else CreateTipWindows' answer.
    int ShowTips(const TipBatch* batch, const intptr_t* idArray);
    // One tip per request, in order, the i-th id into the i-th element; the OR of the answers.
    int CreateTipWindows(const TipBatch* batch, const intptr_t* idArray);
    // Builds, places and shows one tip and writes its window id (never 0); 0 on success. 1, with
    // nothing created or written, without a parent widget, for an anchor that is no live widget
    // or Qt Quick item of its kind, or a pointer type outside 0 to 5.
    int CreateTipWindow(const TipRequest* request, int32_t* windowId);
    // 7512 and event 3004: deletes every tip without a closing event; 0.
    int CloseAll();
    // 7513 and event 3005: tips follow their anchors by themselves; 0.
    int MoveTips() { return 0; }
    // 7521: 1 without an account; else the number of open tips and 0.
    int GetTipWindowCount(int32_t* count);

    // The next window id of the module's windows (tips, pop-ups, the list), never 0.
    int32_t NextWindowId();

    // The open tips in creation order.
    std::vector<MsgGui::AbstractTooltipWidget*> Tips() const;

public slots:
    void OnClose(QWidget* window);

private:
    ITipsHost& m_host;
    std::vector<QPointer<MsgGui::AbstractTooltipWidget>> m_tips;
    int32_t m_nextId = 1;
};

} // namespace MessageStorageModule
