// The content of the Home page's tables frame ("QuoteModernTable"): a QML view with the header
// "Quotes" above the quote table component, and from trader level 3 a toggle pair that turns the
// area over to the trade table component and back.
//
// The components' windows are not part of the QML scene: each lives in a host widget
// (Gui::SimpleModuleWidget) that is a child of this view and follows the rectangle of a QML
// placeholder item, "tableWidget" on the front of the flip and "tradeTablePlaceholder" on its back.
// Only the host of the side shown is visible; while the 500 ms turn runs neither is, so the turn
// can be seen, and the hosts swap when it ends. The quote host lives as long as the view (its
// window is created once, then announced to the quote table with 3599); the trade host exists
// while isTradeTableExist is true (level property 4 of group 0) and is made and deleted here.
//
// GUI thread only.
#pragma once

#include "brisolt/frames/ModuleWidget.h"

#include <QPointer>
#include <QQuickWidget>
#include <QRect>

#include <utility>

class QQmlContext;
class QQuickItem;

namespace Gui {

class TablesController : public QQuickWidget, public ISerializableComponent {
    Q_OBJECT
    Q_PROPERTY(bool isTradeTableExist READ IsTradeTableExist WRITE setIsTradeTableExist NOTIFY isTradeTableExistChanged)
public:
    explicit TablesController(brisolt::FrameHost& module, QWidget* parent = nullptr);
    ~TablesController() override;

    static constexpr const char* SOURCE = "qrc:/TablesController.qml";

    bool IsTradeTableExist() const { return m_tradeTableExist; }
    void setIsTradeTableExist(bool exists);

    // The toggle buttons, for tips and highlights: 0 the right one ("buttonTrade"), 1 the left one
    // ("buttonSimpleTrade"); any other index, or a button that is missing, gives a null item.
    std::pair<QQuickItem*, TablesController*> FindTradeButton(int index) const;

    SimpleModuleWidget* QuoteHost() const { return m_quoteHost; }
    SimpleModuleWidget* TradeHost() const { return m_tradeHost; }
    // The rectangle of a side's placeholder in this view's coordinates (empty without QML).
    QRect PlaceholderRect(bool back) const;
    // True once a turn to the trade table has ended (and until the turn back starts to end).
    bool IsBackShown() const;

    // The hosts keep their components' state in the frame's element.
    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;

public slots:
    // Both levels are ignored: the trade table follows the main module's level property 4.
    void GlobalLevelChanged(int oldLevel, int newLevel);

signals:
    void isTradeTableExistChanged();

protected:
    // Tab and Shift+Tab from a table this view hosts go to the window's next or previous control:
    // the view would hand them to its QML scene, which keeps them, and the keyboard would stay in
    // the frame. In the view itself they walk the toggles once and then leave it the same way
    // (SceneTabChain.h); Tab into the view goes to the first toggle, Shift+Tab to the last.
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void OnTradeTableExistChanged();
    // Puts each host on its placeholder and shows the one of the side shown.
    void UpdateHosts();

private:
    void WatchScene();
    // A Tab stop while the toggles show (with the trade table), none below.
    void UpdateFocusPolicy();
    void FollowRootVisibility();

    brisolt::FrameHost& m_host;
    QQmlContext* m_context = nullptr;
    bool m_tradeTableExist = false;
    QPointer<SimpleModuleWidget> m_quoteHost;
    QPointer<SimpleModuleWidget> m_tradeHost;
    QPointer<QQuickItem> m_front;
    QPointer<QQuickItem> m_back;
};

} // namespace Gui
