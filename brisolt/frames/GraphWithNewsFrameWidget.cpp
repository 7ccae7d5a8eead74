/*
 * Wraps the chart frame in a horizontal splitter and adds the news viewer as a second pane when
 * the level's properties allow it. The instrument calls pass straight through to the chart frame.
 * When the chart frame reports a new current index, OnCurrentChanged sends the current chart's
 * instrument to the viewer, focuses that chart and highlights the instrument. A single counter
 * shared by every such frame limits how often the splitter is sized without being asked.
 */
#include "brisolt/frames/GraphWithNewsFrameWidget.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/FrameHost.h"
#include "common_data/FrameMessages.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QHBoxLayout>

#include <cstring>

namespace Gui {

namespace {

// Counts the layouts that set splitter sizes in any frame of this kind; unforced sizing stops once
// it reaches 3.
int g_automaticLayouts = 0;

// False when there is no levels manager or no property provider, so news stays off until both
// exist.
bool newsAllowed(brisolt::FrameHost& host)
{
    auto levels = host.GetLevelsManager();
    levels::BasePropertyProvider* provider = levels ? levels->GetProvider() : nullptr;
    return provider && provider->Container().GetBool(0, 0, false);
}

QPixmap splitterImage(const char* name)
{
    return QPixmap(QStringLiteral(":/FxCommon/images/%1.png").arg(QLatin1String(name)));
}

} // namespace

int GraphWithNewsFrameWidget::AutomaticLayoutCount()
{
    return g_automaticLayouts;
}

void GraphWithNewsFrameWidget::ResetAutomaticLayoutCount()
{
    g_automaticLayouts = 0;
}

// The chart frame is built before the level check and the first OnCurrentChanged, since both read
// it.
GraphWithNewsFrameWidget::GraphWithNewsFrameWidget(brisolt::FrameHost& host, intptr_t chartHandle, QWidget* parent,
                                                   Qt::WindowFlags flags)
    : QWidget(parent, flags), IModuleWidget(host), m_chartHandle(chartHandle)
{
    m_newsViewerHandle = host.Partners().newsViewer;
    setWindowTitle(componentTitle(host, chartHandle));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_splitter = new MainWindowSplitter(splitterImage("HMainSplitterBackground"), splitterImage("HMainSplitterSeparator"),
                                        Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setOpaqueResize(false);
    box->addWidget(m_splitter, 1);
    m_chartFrame = new QtGraphFrameWidget(host, chartHandle, this);
    m_splitter->addWidget(m_chartFrame);
    auto levels = host.GetLevelsManager();
    // The arguments are ignored; this only drops a news pane that the current level's properties
    // forbid, and none exists yet.
    GlobalLevelChanged(1, levels ? levels->GetLevel() : 1);
    if (levels)
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &GraphWithNewsFrameWidget::GlobalLevelChanged);
    connect(m_chartFrame, &QtGraphFrameWidget::currentChanged, this,
            qOverload<int>(&GraphWithNewsFrameWidget::OnCurrentChanged));
    // The index is ignored: this pushes the chart frame's current descriptor right away, or does
    // nothing when it has none.
    OnCurrentChanged(0);
}

GraphWithNewsFrameWidget::~GraphWithNewsFrameWidget()
{
    DestroyNewsPart();
}

void GraphWithNewsFrameWidget::SetCurrentInstrument(const QString& name)
{
    if (m_chartFrame)
        m_chartFrame->SetCurrentInstrument(name);
}

void GraphWithNewsFrameWidget::AddInstrument(int index, const Common::CommonInstrument& instrument)
{
    if (m_chartFrame)
        m_chartFrame->AddInstrument(index, instrument);
}

void GraphWithNewsFrameWidget::RemoveInstrument(const Common::CommonInstrument& instrument)
{
    if (m_chartFrame)
        m_chartFrame->RemoveInstrument(instrument);
}

void GraphWithNewsFrameWidget::GlobalLevelChanged(int, int)
{
    if (!newsAllowed(Host()))
        DestroyNewsPart();
}

bool GraphWithNewsFrameWidget::ShowNews(bool show)
{
    if (!newsAllowed(Host()))
        return false;
    // The pane is made hidden and shown here; hiding before DestroyNewsPart means a false request
    // always ends with no pane at all.
    if (show) {
        CreateNewsPart();
        if (m_newsPart)
            m_newsPart->show();
    } else {
        if (m_newsPart)
            m_newsPart->hide();
        DestroyNewsPart();
    }
    return true;
}

void GraphWithNewsFrameWidget::CreateNewsPart()
{
    // A second call while a pane exists does nothing, and without a viewer handle no pane is ever
    // made.
    if (!m_newsViewerHandle || m_newsPart || !m_splitter)
        return;
    m_newsPart = new SimpleModuleWidget(Host(), m_newsViewerHandle, this);
    m_newsPart->setObjectName(QStringLiteral("newsViewer"));
    m_newsPart->setMinimumWidth(238);
    m_newsPart->hide();
    m_splitter->addWidget(m_newsPart);
    // Sends the viewer the current instrument at once, before it is shown.
    OnCurrentChanged(-1);
    // Forced, so a new pane is sized even after the shared count has reached 3.
    LayoutPanes(true);
}

void GraphWithNewsFrameWidget::DestroyNewsPart()
{
    if (!m_newsPart)
        return;
    SimpleModuleWidget* part = m_newsPart;
    // Cleared before deleting, so nested calls during deletion see no pane and return.
    m_newsPart = nullptr;
    part->hide();
    part->setParent(nullptr);
    delete part;
    // Undoes the two-thirds minimum that LayoutPanes set while the news pane was present.
    if (m_chartFrame)
        m_chartFrame->setMinimumWidth(0);
}

void GraphWithNewsFrameWidget::LayoutPanes(bool force)
{
    if (!m_splitter)
        return;
    // Unforced calls size the panes only while fewer than 3 layouts have been done across all
    // frames, and a forced call still needs a width above 640. For example, a width of 1000 asks
    // for sizes {800, 200}.
    if ((force || g_automaticLayouts < 3) && width() > 640) {
        ++g_automaticLayouts;
        m_splitter->SetSizes({width() - 200, 200});
        m_splitter->UpdateSizes();
    }
    // Worked example at width 900: third = 300, so the chart's minimum becomes 600 and the news
    // pane's maximum becomes 300; the 0.5 rounds to the nearest pixel.
    if (m_newsPart && m_chartFrame) {
        const double third = width() / 3.0;
        m_chartFrame->setMinimumWidth(int(2 * third + 0.5));
        m_newsPart->setMaximumWidth(int(third + 0.5));
    }
}

void GraphWithNewsFrameWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPanes(false);
}

void GraphWithNewsFrameWidget::OnCurrentChanged(int)
{
    if (!m_chartFrame)
        return;
    DataDescriptor descriptor {};
    // Without a current chart nothing is sent, focused or highlighted.
    if (!m_chartFrame->GetCurrentDescriptor(descriptor))
        return;
    brisolt::FrameHost& host = Host();
    if (m_newsPart) {
        auto record = std::make_unique<FrameInstrumentRecord>();
        // Zeroes the whole record before filling it, so any field not set below reaches the viewer
        // as zero.
        std::memset(record.get(), 0, sizeof(FrameInstrumentRecord));
        record->handle = host.Partners().quotes;
        record->instrument = descriptor;
        // The news component's handle has no room in this record; the viewer does not read it.
        record->reserved = 0;
        // A fixed feed name, cut to at most 255 UTF-16 units.
        copyQStringToUtf16Bounded(record->feed.name, 255, QStringLiteral("Dow Jones (English)"));
        host.SendToComponent(m_newsViewerHandle, MSG_COMPONENT_SET_INSTRUMENT, m_newsPart->WindowKey(),
                             reinterpret_cast<intptr_t>(record.get()));
    }
    m_chartFrame->FocusInstrument(descriptor);
    host.EmitHighlightActiveInstrument(boundedUtf16(descriptor.name, 255));
}

void GraphWithNewsFrameWidget::Save(CXMLWorkData* node)
{
    if (!node)
        return;
    node->Load();
    // Reuses an existing "GraphWithNewsFrameWidget" child and makes one only when it is missing;
    // both parts write into that same element.
    std::unique_ptr<CXMLWorkData> element(node->FindFirstChild("GraphWithNewsFrameWidget"));
    if (!element)
        element.reset(node->GetChild("GraphWithNewsFrameWidget", 1));
    if (!element)
        return;
    if (m_chartFrame)
        saveComponent(m_chartFrame, element.get());
    if (m_newsPart)
        saveComponent(m_newsPart, element.get());
    element->Save();
    if (m_splitter)
        m_splitter->SaveSizes(element.get());
}

void GraphWithNewsFrameWidget::Load(CXMLWorkData* node)
{
    if (!node)
        return;
    node->Load();
    std::unique_ptr<CXMLWorkData> element(node->FindFirstChild("GraphWithNewsFrameWidget"));
    // Unlike Save, Load makes no element, so a document without one leaves the frame unchanged.
    if (!element)
        return;
    if (m_chartFrame)
        m_chartFrame->Load(element.get());
    // Only restores a news pane that already exists; loading never creates one.
    if (m_newsPart)
        m_newsPart->Load(element.get());
    if (m_splitter)
        m_splitter->LoadSizes(element.get());
}

} // namespace Gui
