// The overlay that places a new component on a level-5 work sheet. While the main window is in
// adding-component mode an almost invisible widget covers the current sheet: four outer buttons at
// the middles of its edges put the component along that whole edge, and a group of inner buttons
// centred over the frame under the cursor puts it beside that frame or, over an empty frame, in
// its place.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QStyle;

namespace Gui {
class SheetTabWidget;
}

namespace Camomile {

class CamomileWidget;
class RootCamomileSplitter;

class CamomileNavigatorButton : public QPushButton {
    Q_OBJECT
public:
    // Orientation as Qt's value (0 for the central button), index 0 before and 1 after; the
    // images in the order normal, hover, pressed, each turned by the angle in degrees.
    CamomileNavigatorButton(int orientation, int index, const QStringList& images, int rotation, QWidget* parent);
    ~CamomileNavigatorButton() override;

    int Orientation() const { return m_orientation; }
    int Index() const { return m_index; }
    const QList<QPixmap>& Images() const { return m_images; }

signals:
    void NavigatorButtonClicked(Qt::Orientation orientation, int index);

public slots:
    void OnNavigatorButtonClicked();

private:
    int m_orientation;
    int m_index;
    QList<QPixmap> m_images;
    std::unique_ptr<QStyle> m_style;
};

// The module's text of an identifier, for the names a screen reader reads of the buttons; without
// one the identifiers themselves.
using NavigatorTexts = std::function<QString(const char* key)>;

class CamomileInnerButtonGroup : public QWidget {
    Q_OBJECT
public:
    explicit CamomileInnerButtonGroup(QWidget* parent, const NavigatorTexts& texts = {});

    CamomileNavigatorButton* CentralButton() const { return m_central; }
    // 0 left, 1 top, 2 right, 3 bottom.
    CamomileNavigatorButton* SideButton(int side) const { return m_sides[side]; }

signals:
    void InnerButtonClicked(Qt::Orientation orientation, int index);

private:
    CamomileNavigatorButton* m_central = nullptr;
    CamomileNavigatorButton* m_sides[4] = {};
};

class CamomileNavigator : public QWidget {
    Q_OBJECT
public:
    CamomileNavigator(Gui::SheetTabWidget* tabWidget, QWidget* parent, const NavigatorTexts& texts = {});

    // On: the overlay shows over the current sheet and its first button takes the keys.
    void SetAddingComponentMode(bool on);
    // The frame under the screen point becomes the one the inner group stands over.
    void Track(const QPoint& globalPoint);

    RootCamomileSplitter* Root() const { return m_root; }
    CamomileWidget* FrameUnderCursor() const { return m_frame; }
    CamomileInnerButtonGroup* InnerGroup() const { return m_inner; }
    // 0 left, 1 top, 2 right, 3 bottom.
    CamomileNavigatorButton* ExternalButton(int side) const { return m_outer[side]; }

public slots:
    void OnExternalButtonClicked(Qt::Orientation orientation, int index);
    void OnInnerButtonClicked(Qt::Orientation orientation, int index);
    void OnTabWidgetCurrentChanged(int index);
    void OnTabWidgetSizeChanged();

protected:
    bool focusNextPrevChild(bool next) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateExternalButtons(const NavigatorTexts& texts);
    void PlaceExternalButtons();
    void SetRoot(RootCamomileSplitter* root);
    // The inner group over the frame (hidden for none).
    void StandOver(CamomileWidget* frame);
    // Over the frame under the mouse, else over the frame that carries the sheet's focus mark.
    void TrackCursorOrMark();
    void FollowSheet();
    void FitSize();

    CamomileNavigatorButton* m_outer[4] = {};
    CamomileInnerButtonGroup* m_inner = nullptr;
    QPointer<RootCamomileSplitter> m_root;
    QPointer<CamomileWidget> m_frame;
    QPointer<Gui::SheetTabWidget> m_tabWidget;
    QPointer<QWidget> m_parent;
};

} // namespace Camomile
