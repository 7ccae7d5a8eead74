// A splitter whose handles are drawn from a stretched background and a centred separator mark,
// and which saves its sizes and orientation as attributes of a layout document's node. Sizes
// read from a document wait until the splitter is shown.
#pragma once

#include <QList>
#include <QPixmap>
#include <QSplitter>
#include <QSplitterHandle>

class CXMLWorkData;

namespace Gui {

class Splitter : public QSplitter {
    Q_OBJECT
public:
    Splitter(const QPixmap& background, const QPixmap& separator, Qt::Orientation orientation, QWidget* parent = nullptr);

    // "sizes": the current sizes in decimal joined by one blank (the loaded sizes while they still
    // wait for the first show); the node is saved at once.
    void SaveSizes(CXMLWorkData* node);
    // "orientation": "vertical" or "horizontal"; the node is saved at once.
    void SaveOrientation(CXMLWorkData* node);
    // Pending sizes from "sizes" (empty parts skipped, a non-number reads 0); an empty or absent
    // attribute leaves them as they were.
    void LoadSizes(const CXMLWorkData* node);
    // "vertical" or "horizontal" exactly; anything else keeps the orientation.
    void LoadOrientation(const CXMLWorkData* node);

    QList<int> GetSizes() const { return m_pendingSizes; }
    void SetSizes(const QList<int>& sizes) { m_pendingSizes = sizes; }
    // Applies the pending sizes once the splitter is visible, then forgets them.
    void UpdateSizes();

protected:
    QSplitterHandle* createHandle() override;
    void showEvent(QShowEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_separator;
    QList<int> m_pendingSizes;
};

class SplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    SplitterHandle(const QPixmap& background, const QPixmap& separator, Qt::Orientation orientation, QSplitter* parent);
    // At least the handle's minimum size across the splitter.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_separator;
};

} // namespace Gui
