// Tips: the client that asks the store for tip windows and follows "Tips window event", the tip
// anchors, the tip factories and the base of a module's tips manager.
#pragma once

#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/MessageStoreLink.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CModule;
class QQuickItem;
class QQuickWidget;
class QWidget;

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

namespace MsgGui {

// A tip as a factory describes it.
struct TipItem {
    int style = 0;
    QString text;
    QObject* anchor = nullptr;
    int anchorKind = 0;
    QObject* view = nullptr;
    int pointerType = 6;
    QPoint offset;
};

// A tip's anchor control, widget or QML item.
class ObjectWindow {
public:
    virtual ~ObjectWindow() = default;
    virtual int X() const = 0;
    virtual int Y() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual QPoint MapToGlobal(const QPoint& local) const = 0;
};

class ObjectWidget : public ObjectWindow {
public:
    explicit ObjectWidget(QWidget* widget) : m_widget(widget) {}
    int X() const override;
    int Y() const override;
    int Width() const override;
    int Height() const override;
    QPoint MapToGlobal(const QPoint& local) const override;

private:
    QWidget* m_widget;
};

// A QML item shown in a QQuickWidget (the view); without a view the item's own window maps.
class ObjectDeclarativeItem : public ObjectWindow {
public:
    ObjectDeclarativeItem(QQuickItem* item, QObject* parent, QQuickWidget* view)
        : m_item(item), m_parent(parent), m_view(view)
    {
    }
    int X() const override;
    int Y() const override;
    int Width() const override;
    int Height() const override;
    QPoint MapToGlobal(const QPoint& local) const override;

private:
    QQuickItem* m_item;
    QObject* m_parent;
    QQuickWidget* m_view;
};

// The anchor wrapper when the object is of the stated kind (0 widget, 1 QML item), else empty.
std::shared_ptr<ObjectWindow> CreateObjectWindow(QObject* object, int anchorKind, QObject* parent, QObject* view);

// Tip kinds 0 to 14; kind 3 has no tip of its own.
class TipFactory {
public:
    virtual ~TipFactory() = default;
    // The plain tip (style 0, pointer type 6, no text) filled in by the kind's creator.
    TipItem Create(int tipKind, QObject* anchor, QObject* view, int anchorKind);

    virtual void CreateTip0(TipItem& item) = 0;
    virtual void CreateTip1(TipItem& item) = 0;
    virtual void CreateTip2(TipItem& item) = 0;
    virtual void CreateTip4(TipItem& item) = 0;
    virtual void CreateTip5(TipItem& item) = 0;
    virtual void CreateTip6(TipItem& item) = 0;
    virtual void CreateTip7(TipItem& item) = 0;
    virtual void CreateTip8(TipItem& item) = 0;
    virtual void CreateTip9(TipItem& item) = 0;
    virtual void CreateTip10(TipItem& item) = 0;
    virtual void CreateTip11(TipItem& item) = 0;
    virtual void CreateTip12(TipItem& item) = 0;
    virtual void CreateTip13(TipItem& item) = 0;
    virtual void CreateTip14(TipItem& item) = 0;
};

// The main window's tips. Texts are the module's translations of their text ids.
class WindowsFactory : public TipFactory {
public:
    explicit WindowsFactory(CModule* module) : m_module(module) {}

    void CreateTip0(TipItem& item) override;
    void CreateTip1(TipItem& item) override;
    void CreateTip2(TipItem& item) override;
    void CreateTip4(TipItem& item) override;
    void CreateTip5(TipItem& item) override;
    void CreateTip6(TipItem& item) override;
    void CreateTip7(TipItem& item) override;
    void CreateTip8(TipItem& item) override;
    void CreateTip9(TipItem& item) override;
    void CreateTip10(TipItem& item) override;
    void CreateTip11(TipItem& item) override;
    void CreateTip12(TipItem& item) override;
    void CreateTip13(TipItem& item) override;
    void CreateTip14(TipItem& item) override;

private:
    void Fill(TipItem& item, const char* textId, int style, int pointerType, QPoint offset);
    CModule* m_module;
};

std::shared_ptr<TipFactory> CreateTipFactory(CModule* module);

// The English texts of the tips, for the module's default texts (id, text); "G0230" and
// "G0231" have none here.
const std::vector<std::pair<const char*, const char*>>& tipDefaultTexts();

class BaseTipsManager : public QObject {
    Q_OBJECT
public:
    BaseTipsManager(CModule* module, std::shared_ptr<Msg::TipsWindowClient> client, QObject* parent = nullptr);

    // One tip request per listed tip whose anchor exists and is of its stated kind.
    void ShowTips(QObject* parent);
    int GetShownTipsCount();
    int HideTips();

    // The tips of a trader level (1 to 5).
    virtual std::vector<TipItem> GetTipsForLevel(int level) = 0;

protected:
    CModule* m_module;
    std::shared_ptr<Msg::TipsWindowClient> m_client;
    int m_tipWidth = 260;
    int m_tipHeight = 200;
};

} // namespace MsgGui
