// The tab widget of the Home page's bottom frame: a "Chart" page hosting the chart component and,
// where the trader level allows, a "News" page hosting the news component. Its corner widget
// carries the expand/restore button of the Camomile frame around it and is announced to the
// chart component (3597 when made, 3598 when it goes). The pages follow the level: a page the
// level takes away is deleted (its component window goes), one it gives back is made anew.
#pragma once

#include "brisolt/frames/ModuleWidget.h"
#include "common_data/GuiControls/TabWidget.h"

#include <QPointer>

#include <cstdint>

class CXMLWorkData;

namespace MainGui {

class NativeFrameWidget : public Gui::TabWidget, public Gui::ISerializableComponent {
    Q_OBJECT
public:
    explicit NativeFrameWidget(brisolt::FrameHost& module, QWidget* parent = nullptr);
    ~NativeFrameWidget() override;

    // Where the tab or corner element with that object name is; false (out untouched) when no
    // tab and no corner element bears it.
    bool GetTabRect(const QString& name, Gui::ElementGeometry& out);
    // The first page, in tab order, hosting the component with that handle; null when none.
    QWidget* FindModuleWidget(intptr_t handle) const;

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;

    QWidget* ChartPage() const { return m_chartPage; }
    QWidget* NewsPage() const { return m_newsPage; }
    int ChartPageIndex() const { return m_chartPageIndex; }

public slots:
    void OnCurrentChanged(int index);
    void OnMaximizePressed(bool maximize);
    // Both levels are ignored: the pages follow the main module's current level properties.
    void GlobalLevelChanged(int oldLevel, int newLevel);

private:
    QWidget* CreateChartPage(intptr_t handle);
    // One page by the level property id: removed and deleted, re-added at the end, or created.
    void UpdatePage(QPointer<QWidget>& page, int propertyId, const char* objectName, const char* textKey, bool chart);
    void UpdateCornerVisibility();

    brisolt::FrameHost& m_host;
    QPointer<QWidget> m_chartPage;
    QPointer<QWidget> m_newsPage;
    int m_chartPageIndex = -1;
    QPointer<QWidget> m_corner;
};

} // namespace MainGui
