/*
 * Shows the news list as QML inside a widget running on the shared QML engine, exposing the list
 * model, the viewer, a cursor object, the font model and the header strings as context properties
 * before the QML loads. A news indicator is bound through SetIndicator. AppendNews then pulls only
 * the records after m_cursor into the model, and ReloadNews clears the list and reads everything
 * again. A single click on a news item raises the select-news event through the core, and a double
 * click asks the bound indicator to show the news body.
 */
#include "lindbrae/viewer/LindbraeViewer.h"

#include "common_data/Instruments.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/QmlControls/SceneTabChain.h"
#include "common_data/QmlControls/ScreenPlace.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/translate/CommonTexts.h"
#include "lindbrae/indicators/NewsIndicators.h"
#include "lindbrae/module/LindbraeModule.h"
#include "lindbrae/viewer/NewsTitleViewer.h"

#include <QFocusEvent>
#include <QLayout>
#include <QQmlContext>
#include <QUrl>

namespace Components {

Lindbrae::Lindbrae(CLindbraeModule& module, QWidget* parent)
    : QQuickWidget(Gui::SharedQmlEngine(), parent), m_module(module), m_model(new Model::List(this)), m_qmlCursor(nullptr)
{
    m_context = Gui::CreateViewContext(*this);
    setObjectName(QStringLiteral("LindbraeViewer"));
    // The view takes the keyboard: a screen reader reads what it is (its list reads the header).
    setAccessibleName(Common::commonText("cm0021"));
    if (parent && parent->layout())
        parent->layout()->addWidget(this);
    Gui::RegisterQmlTypes();
    QmlNewsTitleViewer::RegisterQmlType();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    Gui::FollowScreenPlace(*this);
    // The view context from CreateViewContext must exist before the special message and the other
    // properties are set on it.
    QQmlContext* context = m_context;
    context->setContextProperty(QStringLiteral("viewer"), this);
    context->setContextProperty(QStringLiteral("viewModel"), m_model);
    UpdateSpecialMessage();
    m_qmlCursor = new QmlCursor(this);
    context->setContextProperty(QStringLiteral("QmlCursor"), m_qmlCursor);
    context->setContextProperty(QStringLiteral("fontModel"), m_module.GetFontModel().get());
    // Empty strings keep the QML bindings defined until SetInstrument fills them through
    // UpdateHeader.
    context->setContextProperty(QStringLiteral("newsTranslateHeader"), QString());
    context->setContextProperty(QStringLiteral("newsEmptyMessage"), QString());
    // The QML loads only after all the context properties exist, so its first binding pass finds
    // every name.
    Gui::LoadIntoView(*this, m_context, QStringLiteral("qrc:/Lindbrae.qml"));
    connect(m_model, &Model::List::ShowNewsBodyClicked, this, &Lindbrae::OnShowNewsBodyClicked);
    connect(m_model, &Model::List::ItemNewsClicked, this, &Lindbrae::OnItemNewsClicked);
}

Lindbrae::~Lindbrae()
{
    // Unbinding from the indicator stops it from calling into a viewer that is being destroyed; it
    // also clears the list.
    SetIndicator({});
    // The QML goes before the model it shows.
    setSource(QUrl());
}

void Lindbrae::focusInEvent(QFocusEvent* event)
{
    QQuickWidget::focusInEvent(event);
    Gui::enterSceneByTab(*this, event->reason());
}

bool Lindbrae::focusNextPrevChild(bool next)
{
    // Focus moves within the QML scene first. Only when that move does not happen does the
    // widget's own focus chain take focus out.
    return Gui::moveInScene(*this, next) || QWidget::focusNextPrevChild(next);
}

// Binding the indicator that is already bound does nothing and keeps the list. Otherwise the old
// indicator is detached, the list and cursor are cleared, and the new one is attached. An expired
// weak pointer locks to null, so passing one only unbinds.
void Lindbrae::SetIndicator(const std::weak_ptr<LindbraeIndicator>& indicator)
{
    std::shared_ptr<LindbraeIndicator> pair = indicator.lock();
    if (pair == m_indicator)
        return;
    if (m_indicator) {
        m_indicator->DetachViewer(this);
        m_indicator.reset();
    }
    Clear();
    m_indicator = pair;
    if (m_indicator)
        m_indicator->AttachViewer(this);
}

void Lindbrae::SetInstrument(const QString& instrument)
{
    m_instrument = instrument;
    UpdateHeader();
}

void Lindbrae::Clear()
{
    // Resetting the cursor makes the next AppendNews read every bar from the start.
    m_cursor = {};
    m_model->Clear();
}

void Lindbrae::AppendNews(NewsIndicator* indicator)
{
    if (!indicator)
        return;
    // The big-timeframe flag is refreshed on every append, and the model signals only when the
    // flag changes.
    m_model->SetBigTimeframe(indicator->IsBigTimeframe());
    for (const NewsGroup& group : indicator->CollectNews(m_cursor))
        AddGroup(group.records, group.time);
}

void Lindbrae::AddGroup(const std::vector<TNewsTitleData>& records, int64_t time)
{
    for (const TNewsTitleData& record : records)
        m_model->AddItem(record, time_t(time));
}

void Lindbrae::ReloadNews(NewsIndicator* indicator)
{
    if (!indicator)
        return;
    Clear();
    AppendNews(indicator);
    // The model clears rows but not its selection, and reselecting afterwards brings the earlier
    // choice back onto the refilled rows.
    m_model->ReselectSelected();
}

void Lindbrae::SelectNews(const std::vector<TNewsTitleData>& records)
{
    m_model->SelectItems(records);
}

void Lindbrae::UpdateHeader()
{
    QString text;
    if (auto instrument = m_module.FindInstrument(m_instrument))
        text = instrument->GetDescription();
    // The instrument's description fills the header text, and it is empty when the instrument is
    // not found.
    m_context->setContextProperty(QStringLiteral("newsTranslateHeader"), m_module.Text("nf0001").arg(text, 0, QLatin1Char(' ')));
    // Shown in place of an empty list; the instrument's own name when it has no text.
    m_context->setContextProperty(QStringLiteral("newsEmptyMessage"),
                                  m_module.Text("nf0004").arg(text.isEmpty() ? m_instrument : text, 0, QLatin1Char(' ')));
}

void Lindbrae::UpdateSpecialMessage()
{
    if (QQmlContext* context = m_context)
        context->setContextProperty(QStringLiteral("newsSpecialMessage"), m_module.SpecialMessage());
}

void Lindbrae::OnItemNewsClicked(TNewsTitleData record, time_t)
{
    // The clicked record goes out as an array with a count of one.
    m_module.GetCoreWrapper().RaiseEvent(m_module.GetSelectNewsEvent(), ::Lindbrae::EVT_SELECT_NEWS, ::Lindbrae::SELECT_NEWS_EVENT,
                                         &record, 1);
}

void Lindbrae::OnShowNewsBodyClicked(TNewsTitleData record, time_t)
{
    // Without a bound indicator a double click does nothing.
    if (m_indicator)
        m_indicator->ShowNewsBody(record);
}

} // namespace Components
