// Chart frames: one chart of the chart component per instrument, behind a strip of instrument
// buttons. The strip (head part) is a QML view of the instruments list; the charts (body part)
// are a stack of chart hosts, one per instrument. Removing an instrument only hides and keeps its
// chart, so adding it again shows the same component window.
#pragma once

#include "brisolt/frames/InstrumentsList.h"
#include "brisolt/frames/ModuleWidget.h"
#include "common_data/DataDescriptor.h"

#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <QStackedWidget>

#include <functional>
#include <map>

namespace Common {
class CommonInstrument;
}

namespace Gui {

// What the main tab page asks of a chart frame.
class IGraphWidget {
public:
    virtual void SetCurrentInstrument(const QString& name) = 0;
    virtual void AddInstrument(int index, const Common::CommonInstrument& instrument) = 0;
    virtual void RemoveInstrument(const Common::CommonInstrument& instrument) = 0;
    virtual ~IGraphWidget() = default;
};

// A host of one chart: it hands the chart component its instrument (5007, then 5038) and keeps the
// chart's state in a "Component" element that also names the instrument.
class GraphModuleWidget : public SimpleModuleWidget {
    Q_OBJECT
public:
    GraphModuleWidget(brisolt::FrameHost& host, intptr_t moduleHandle, const DataDescriptor& descriptor,
                      const QString& title, const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    const DataDescriptor& Descriptor() const { return m_descriptor; }
    QString InstrumentName() const;
    bool IsInstrument(const QString& name) const { return InstrumentName() == name; }
    bool MatchesNode(const CXMLWorkData& node) const;
    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;

private:
    std::unique_ptr<CXMLWorkData> FindNode(CXMLWorkData& node) const;

    DataDescriptor m_descriptor;
};

class QtGraphFrameWidget;

class GraphFrameWidgetBodyPart : public QStackedWidget, public ISerializableComponent {
    Q_OBJECT
    Q_PROPERTY(int instrumentsCount READ instrumentsCount WRITE setInstrumentsCount NOTIFY instrumentsCountChanged)
public:
    GraphFrameWidgetBodyPart(brisolt::FrameHost& host, intptr_t moduleHandle, QWidget* parent = nullptr);
    ~GraphFrameWidgetBodyPart() override;

    void InsertInstrument(int index, const Common::CommonInstrument& instrument);
    // The chart goes out of the stack into the cache (its window stays); false when none shows it.
    bool RemoveInstrument(const Common::CommonInstrument& instrument);
    void SetCurrentInstrument(const QString& name);
    bool GetCurrentDescriptor(DataDescriptor& out) const;
    // 5009 to the chart of the descriptor's instrument.
    void FocusInstrument(const DataDescriptor& descriptor);
    GraphModuleWidget* FindInstrumentWidget(const Common::CommonInstrument& instrument) const;
    GraphModuleWidget* FindInstrumentWidget(const QString& name) const;
    int CachedCount() const { return int(m_cache.size()); }

    // Chart "Component" elements that no page matches are emptied first; other elements stay.
    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;

    int instrumentsCount() const { return m_instrumentsCount; }
    void setInstrumentsCount(int count);

signals:
    void instrumentsCountChanged();

private:
    int m_instrumentsCount = 0;
    std::map<QString, QWidget*> m_cache;
    brisolt::FrameHost& m_host;
    intptr_t m_moduleHandle;
};

class GraphFrameWidgetHeadPart : public BaseForm, public ISerializableComponent {
    Q_OBJECT
public:
    explicit GraphFrameWidgetHeadPart(QtGraphFrameWidget* frame);

    void AddInstrument(int index, const Common::CommonInstrument& instrument);
    void RemoveInstrument(const Common::CommonInstrument& instrument);
    void SelectInstrument(const QString& name);
    void SetInstrumentDirection(const QString& name, int direction);
    Model::InstrumentsList* Instruments() const { return m_model; }

    void Save(CXMLWorkData*) override {}
    void Load(CXMLWorkData*) override {}

    // Where the index chosen in the strip is kept beyond the frame (the module's component
    // actions); called after the frame has shown the chart.
    using IndexSink = std::function<void(int)>;
    static void SetIndexSink(IndexSink sink);

public slots:
    void SetCurrentIndex(int index);

private:
    QtGraphFrameWidget* m_frame;
    Model::InstrumentsList* m_model;
    bool m_settingIndex = false;
};

class QtGraphFrameWidget : public QWidget, public IModuleWidget, public IGraphWidget {
    Q_OBJECT
public:
    QtGraphFrameWidget(brisolt::FrameHost& host, intptr_t moduleHandle, QWidget* parent = nullptr,
                       Qt::WindowFlags flags = {});

    void SetCurrentInstrument(const QString& name) override;
    void AddInstrument(int index, const Common::CommonInstrument& instrument) override;
    void RemoveInstrument(const Common::CommonInstrument& instrument) override;
    void SelectIndex(int index);
    bool GetCurrentDescriptor(DataDescriptor& out) const;
    void FocusInstrument(const DataDescriptor& descriptor);

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;
    intptr_t GetModuleHandle() const override { return m_moduleHandle; }

    GraphFrameWidgetHeadPart* HeadPart() const { return m_head; }
    GraphFrameWidgetBodyPart* BodyPart() const { return m_body; }
    int InstrumentCount() const { return m_count; }

signals:
    void currentChanged(int index);

private:
    intptr_t m_moduleHandle;
    int m_count = 0;
    GraphFrameWidgetHeadPart* m_head = nullptr;
    GraphFrameWidgetBodyPart* m_body = nullptr;
};

} // namespace Gui
