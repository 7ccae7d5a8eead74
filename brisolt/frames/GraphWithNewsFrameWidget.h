// The chart page of the Home page's bottom frame: the chart frame and, on demand, the news
// viewer beside it under a horizontal splitter. Whenever the current chart changes the viewer is
// told the instrument to follow and the feed to read.
#pragma once

#include "brisolt/frames/GraphFrameWidget.h"
#include "brisolt/frames/MainWindowSplitter.h"

#include <QPointer>

namespace Gui {

class IGraphWithNewsWidget : public IGraphWidget {
public:
    // False (nothing changes) where the trader level allows no news; true otherwise.
    virtual bool ShowNews(bool show) = 0;
};

class GraphWithNewsFrameWidget : public QWidget, public IModuleWidget, public IGraphWithNewsWidget {
    Q_OBJECT
public:
    GraphWithNewsFrameWidget(brisolt::FrameHost& host, intptr_t chartHandle, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = {});
    ~GraphWithNewsFrameWidget() override;

    void SetCurrentInstrument(const QString& name) override;
    void AddInstrument(int index, const Common::CommonInstrument& instrument) override;
    void RemoveInstrument(const Common::CommonInstrument& instrument) override;
    bool ShowNews(bool show) override;

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;
    intptr_t GetModuleHandle() const override { return m_chartHandle; }
    bool IsModule(intptr_t handle) const override
    {
        return handle && (handle == m_chartHandle || handle == m_newsViewerHandle);
    }

    QtGraphFrameWidget* ChartFrame() const { return m_chartFrame; }
    SimpleModuleWidget* NewsPart() const { return m_newsPart; }
    MainWindowSplitter* Splitter() const { return m_splitter; }
    // How many layouts set the splitter's sizes, across every frame of this kind.
    static int AutomaticLayoutCount();
    static void ResetAutomaticLayoutCount();

public slots:
    void GlobalLevelChanged(int oldLevel, int newLevel);
    void OnCurrentChanged(int index);
    void OnCurrentChanged() { OnCurrentChanged(-1); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateNewsPart();
    void DestroyNewsPart();
    void LayoutPanes(bool force);

    intptr_t m_chartHandle;
    intptr_t m_newsViewerHandle;
    QPointer<QtGraphFrameWidget> m_chartFrame;
    QPointer<SimpleModuleWidget> m_newsPart;
    QPointer<MainWindowSplitter> m_splitter;
};

} // namespace Gui
