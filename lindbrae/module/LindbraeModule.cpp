/*
 * Implements the news viewer's module object: the core sends numbered messages to ProcessMessage
 * and named events to OnEvent, and each is routed to a handler that works on two tables. m_viewers
 * pairs counter keys, written back into the frames' window records, with the viewer widgets made
 * for them. m_indicators maps instrument names to shared indicator pairs, which the indicator
 * event adds and removes and which are looked up by instrument or by a data-store subscriber
 * value. CreateServices registers the services before OnStart subscribes the instruments storage
 * and registers the two event receivers. Texts come from the translate service, with the English
 * table kDefaultTexts as fallback; RegisterComponents also gives that table to the translator.
 */
#include "lindbrae/module/LindbraeModule.h"

#include "common_data/DataStoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/Instruments.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/translate/TranslateManager.h"
#include "lindbrae/LindbraeMessages.h"
#include "lindbrae/viewer/LindbraeViewer.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstring>

// Its body runs under a once flag, so the constructor can call it each time a module object is
// built.
void registerLindbraeResources();

// Developer output of the news viewer.
Q_LOGGING_CATEGORY(lcLindbrae, "quill.lindbrae", QtWarningMsg)

namespace Lindbrae {

// Levels 1 to 5 each get their own empty provider class, and any other level gives nullptr, so a
// caller has to handle a level outside 1 to 5.
levels::BasePropertyProvider* LindbraePropertyProviderFactory::CreateLevelProvider(int level)
{
    switch (level) {
    case 1: return new LevelOneProperties;
    case 2: return new LevelTwoProperties;
    case 3: return new LevelThreeProperties;
    case 4: return new LevelFourProperties;
    case 5: return new LevelFiveProperties;
    default: return nullptr;
    }
}

// The module-wide provider is always the empty Detail provider, whatever the level.
levels::BasePropertyProvider* LindbraePropertyProviderFactory::CreateModuleProvider()
{
    return new Detail::DummyPropertyProvider;
}

// dynamic_cast yields null when the loaded module object is not a CLindbraeModule, so callers must
// check the result.
CLindbraeModule* Instance()
{
    return dynamic_cast<CLindbraeModule*>(getModuleInstance());
}

} // namespace Lindbrae

namespace {

// Ids with their English texts, in the order RegisterComponents hands them to the translator; Text
// looks an id up here only when translation gives back the key unchanged, and %1 is left for the
// caller to fill with an instrument name.
const std::vector<std::pair<const char*, const char*>> kDefaultTexts = {
    {"nf0001", "News for %1"},
    {"nf0004", "No news for %1"},
    {"nf0002", "Analytical service \"News on the Chart\" is not supported in this time horizon. To get access to this "
               "service, please switch the time horizon to \"For one month\" or less."},
    {"nf0003", "Analytical service \"News on the Chart\" is not supported in this time horizon. To get access to this "
               "service, please switch the time horizon to \"3 hours\" or less."},
    // The box that shows a news item's text when no news component shows its body.
    {"nf0005", "News"},
    {"nf0006", "OK"},
};

// Turns a message word into a pointer to the record the sender laid out; a zero word gives
// nullptr, which each handler checks before it reads a field.
template <class T>
T* recordOf(intptr_t word)
{
    return reinterpret_cast<T*>(word);
}

} // namespace

const std::vector<std::pair<const char*, const char*>>& CLindbraeModule::DefaultTexts()
{
    return kDefaultTexts;
}

// The resources are registered before any message can arrive, so the viewer's QML and the module
// icon are reachable when the first viewer or info request comes.
CLindbraeModule::CLindbraeModule()
{
    setObjectName(QStringLiteral("CLindbraeModule"));
    registerLindbraeResources();
    m_info.m_build = Lindbrae::BUILD_NUMBER;
}

// ClearViewers takes the list out before it deletes each viewer, so the destroyed handlers set up
// in OnCreateViewer find no entry to erase while the list is being torn down.
CLindbraeModule::~CLindbraeModule()
{
    m_graph.reset();
    m_indicators.clear();
    ClearViewers();
}

void CLindbraeModule::FillModuleInfo()
{
    SetModuleName(QStringLiteral("CLindbraeModule"));
    // The build number reported here is the same constant the constructor stores in m_info.
    SetInfo("DiZo.Lindbrae module", "Lindbrae module", 2, 5, 5, Lindbrae::BUILD_NUMBER);
}

// The properties service is made again on every call, while the levels, translate, fonts, font
// model and instruments services are made only when first is true. The levels manager starts at
// level 1, and its LevelChanged signal drives OnLevelChanged.
void CLindbraeModule::CreateServices(bool first)
{
    RegisterService(SERVICE_PROPERTIES,
                    std::make_shared<levels::PropertyManager>(*this, std::make_shared<Lindbrae::LindbraePropertyProviderFactory>()));
    if (!first)
        return;
    auto levels = std::make_shared<levels::LevelsManager>(std::make_shared<Lindbrae::LindbraePropertyProviderFactory>(), 1);
    connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &CLindbraeModule::OnLevelChanged);
    RegisterService(SERVICE_LEVELS, levels);
    RegisterService(SERVICE_TRANSLATE,
                    std::make_shared<CTranslateManager>(QString::fromLatin1(Lindbrae::TRANSLATION_CONTEXT), this));
    SetTranslationContext(Lindbrae::TRANSLATION_CONTEXT);
    // The font manager is chosen for the language the core reports at the moment the services are
    // made.
    RegisterService(SERVICE_FONTS, font::CreateManagerForLanguage(Gui::QueryCurrentLanguage(this)));
    RegisterService(SERVICE_FONT_MODEL, std::make_shared<Model::FontModel>());
    RegisterService(SERVICE_INSTRUMENTS, std::make_shared<Common::InstrumentsStorage>(*this));
}

// Level 1 when no levels manager is registered, as happens before CreateServices has run with
// first set.
int CLindbraeModule::GetLevel() const
{
    auto levels = GetLevelsManager();
    return levels ? levels->GetLevel() : 1;
}

// A translation equal to the key means no language has the id; the English default is then found
// by exact string comparison. An id in neither place comes back as the key itself, so Text("zz")
// gives "zz".
QString CLindbraeModule::Text(const char* key)
{
    const QString text = Translate(key);
    if (text != QLatin1String(key))
        return text;
    for (const auto& [id, english] : kDefaultTexts)
        if (std::strcmp(id, key) == 0)
            return QString::fromLatin1(english);
    return text;
}

// Levels 1 to 3 give nf0002, the one-month text; level 4 and above give nf0003, the three-hours
// text.
QString CLindbraeModule::SpecialMessage()
{
    return Text(GetLevel() < 4 ? "nf0002" : "nf0003");
}

// The instruments storage subscribes before the base start runs. The Select News handle is kept
// for the viewers, which read it through GetSelectNewsEvent; the indicator event only needs a
// receiver. The result is always 0.
int CLindbraeModule::OnStart(FX_WPARAM first, FX_LPARAM second)
{
    if (auto storage = Common::getInstrumentsStorageProvider(*this))
        storage->Subscribe();
    CModule::OnStart(first, second);
    m_core.RegisterEventReceiver(Lindbrae::SELECT_NEWS_EVENT);
    m_selectNewsEvent = m_core.GetEventHandle(Lindbrae::SELECT_NEWS_EVENT);
    m_core.RegisterEventReceiver(Lindbrae::NEWS_INDICATOR_EVENT);
    return 0;
}

// The component is registered first. When no translate service exists, because CreateServices
// never ran with first set, registration still happens but the default texts are not added.
void CLindbraeModule::RegisterComponents()
{
    RegisterComponent(Lindbrae::COMPONENT_INTERFACE, Lindbrae::COMPONENT_PROVIDER, Lindbrae::COMPONENT_NAME);
    auto translator = std::dynamic_pointer_cast<CTranslateManager>(FindService(SERVICE_TRANSLATE));
    if (!translator)
        return;
    for (const auto& [key, text] : kDefaultTexts)
        translator->AddDefaultText(key, text);
}

// Every message is offered to the instruments storage first, whatever its id, and then dispatched.
// Handlers answer 0 when handled and 1 when refused; any id not listed here answers 0, as the
// tests expect for 99999.
int CLindbraeModule::ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second)
{
    if (auto storage = Common::getInstrumentsStorageProvider(*this))
        storage->HandleMessage(id, first, second);
    switch (id) {
    case MSG_REGISTER_COMPONENTS:
        RegisterComponents();
        return 0;
    case MSG_ITEM_NEW_DATA:
        return OnNewData(first);
    case MSG_ITEM_RELOAD_INPUTS:
        return OnReloadInputs(first, second);
    case MSG_ITEM_SET_SOURCE:
        return OnSourceChanged(first);
    case Lindbrae::MSG_COMPONENT_REFUSED_A:
    case Lindbrae::MSG_COMPONENT_REFUSED_B:
        // These two ids are always refused with 1, whatever their arguments.
        return 1;
    case Lindbrae::MSG_CLEAR_SESSION:
        OnClearSession();
        return 0;
    case MSG_LEVEL_CHANGED:
        // The module base already passed the new level to service 0.
        for (Components::Lindbrae* viewer : LiveViewers())
            viewer->UpdateSpecialMessage();
        return 0;
    case MSG_COMPONENT_CREATE_WINDOW:
        return OnCreateViewer(first);
    case MSG_COMPONENT_DESTROY_WINDOW:
        return OnDestroyViewer(first);
    case MSG_COMPONENT_RESIZE:
        return OnResizeViewer(first);
    case MSG_COMPONENT_FOCUS:
        return OnFocusViewer(first);
    case MSG_COMPONENT_SHOW:
        return OnShowViewer(first);
    case MSG_COMPONENT_GET_INFO:
        return OnGetComponentInfo(first);
    case MSG_COMPONENT_SET_INSTRUMENT:
        return OnSetViewerInstrument(first, second);
    case MSG_COMPONENT_SET_INDICATOR_SOURCE:
        return OnSetIndicatorSource(first, second);
    default:
        return 0;
    }
}

// A null event is ignored. An account reset removes the properties service; CreateServices
// registers a new one whenever it runs.
int CLindbraeModule::OnEvent(const FXEvent* event)
{
    if (!event)
        return 0;
    switch (event->code) {
    case Lindbrae::EVT_NEWS_ITEMS:
        OnNewsItemsEvent(*event);
        return 0;
    case Lindbrae::EVT_NEWS_INDICATOR_CHANGED:
        OnNewsIndicatorEvent(*event);
        return 0;
    case Lindbrae::EVT_ACCOUNT_RESET:
        UnregisterService(SERVICE_PROPERTIES);
        return 0;
    default:
        return 0;
    }
}

// Made on first use and kept until the destructor, so the reference a caller gets stays valid as
// long as the module lives.
GraphModuleWrapper& CLindbraeModule::GetGraphModule()
{
    if (!m_graph)
        m_graph = std::make_unique<GraphModuleWrapper>(*this);
    return *m_graph;
}

// An empty pointer when no instruments storage is registered; otherwise whatever the storage finds
// for the name.
std::shared_ptr<Common::CommonInstrument> CLindbraeModule::FindInstrument(const QString& name) const
{
    auto storage = Common::getInstrumentsStorageProvider(*this);
    if (!storage)
        return {};
    return storage->FindByName(name);
}

// Key 0 never matches, since keys start at 1 from ++m_nextKey. An entry whose viewer was deleted
// elsewhere holds a null QPointer, so data() gives nullptr for it.
Components::Lindbrae* CLindbraeModule::FindViewer(intptr_t key) const
{
    if (key == 0)
        return nullptr;
    for (const ViewerEntry& entry : m_viewers)
        if (entry.key == key)
            return entry.viewer.data();
    return nullptr;
}

std::weak_ptr<Components::LindbraeIndicator> CLindbraeModule::FindIndicatorByInstrument(const QString& name) const
{
    auto found = m_indicators.find(name);
    if (found == m_indicators.end())
        return {};
    return found->second;
}

// Linear search that asks each non-null pair whether it owns the subscriber value; the first owner
// in the map's name order is returned.
std::weak_ptr<Components::LindbraeIndicator> CLindbraeModule::FindIndicatorByItem(intptr_t value) const
{
    for (const auto& [name, pair] : m_indicators)
        if (pair && pair->Owns(value))
            return pair;
    return {};
}

// The pointers are copied, so a viewer call that makes or destroys viewers cannot invalidate an
// iteration over m_viewers; entries whose viewer is gone are left out.
std::vector<Components::Lindbrae*> CLindbraeModule::LiveViewers() const
{
    std::vector<Components::Lindbrae*> viewers;
    for (const ViewerEntry& entry : m_viewers)
        if (entry.viewer)
            viewers.push_back(entry.viewer.data());
    return viewers;
}

void CLindbraeModule::ClearViewers()
{
    // Taken out first: a viewer's destruction reports back (destroyed) and finds nothing to remove.
    std::vector<ViewerEntry> viewers = std::exchange(m_viewers, {});
    for (ViewerEntry& entry : viewers)
        delete entry.viewer.data();
}

// A zero record is refused with 1. When no widget is known for the frame handle, the parent is
// null and the viewer becomes a top-level window. The key is a counter written back into the
// record for the frame's later messages: the first viewer gets 1, the next 2, and no key is
// reused, not even after a session clear.
int CLindbraeModule::OnCreateViewer(intptr_t record)
{
    auto* window = recordOf<FrameWindowRecord>(record);
    if (!window)
        return 1;
    QWidget* parent = applicationWidgetFromHandle(window->frame);
    auto* viewer = new Components::Lindbrae(*this, parent);
    const intptr_t key = ++m_nextKey;
    window->key = key;
    m_viewers.push_back({key, viewer});
    // A viewer that goes with its frame (no 5004) leaves the list; it is never deleted twice.
    connect(viewer, &QObject::destroyed, this, [this, key] {
        m_viewers.erase(std::remove_if(m_viewers.begin(), m_viewers.end(), [key](const ViewerEntry& e) { return e.key == key; }),
                        m_viewers.end());
    });
    // Shown at once at its default size; it takes the frame's size only when the frame sends its
    // resize message.
    viewer->show();
    return 0;
}

// Key 0 or an unknown key is refused with 1, so a second destroy for the same key answers 1. The
// entry is erased before the delete, so the destroyed handler has nothing left to remove. When the
// last viewer goes, the indicator table is kept only if the graph module reports the chart in use.
int CLindbraeModule::OnDestroyViewer(intptr_t key)
{
    auto found = std::find_if(m_viewers.begin(), m_viewers.end(), [key](const ViewerEntry& e) { return e.key == key; });
    if (key == 0 || found == m_viewers.end())
        return 1;
    QPointer<Components::Lindbrae> viewer = found->viewer;
    m_viewers.erase(found);
    delete viewer.data();
    if (m_viewers.empty() && !GetGraphModule().IsChartInUse())
        m_indicators.clear();
    return 0;
}

// Refused when the viewer has no parent widget, because the size is taken from the frame's widget.
int CLindbraeModule::OnResizeViewer(intptr_t key)
{
    Components::Lindbrae* viewer = FindViewer(key);
    if (!viewer || !viewer->parentWidget())
        return 1;
    viewer->resize(viewer->parentWidget()->size());
    return 0;
}

int CLindbraeModule::OnFocusViewer(intptr_t key)
{
    Components::Lindbrae* viewer = FindViewer(key);
    if (!viewer)
        return 1;
    viewer->setFocus();
    return 0;
}

int CLindbraeModule::OnShowViewer(intptr_t key)
{
    Components::Lindbrae* viewer = FindViewer(key);
    if (!viewer)
        return 1;
    viewer->show();
    return 0;
}

// The name is written as UTF-16 into a zeroed field, cut to COMPONENT_NAME_UNITS units of 2 bytes
// each. The flag is always reset to 0. The icon is encoded as PNG on every call and copied only
// into a caller buffer at least as large as the PNG; capacity is then overwritten with the bytes
// written, and otherwise the buffer and capacity stay as given.
int CLindbraeModule::OnGetComponentInfo(intptr_t record)
{
    auto* info = recordOf<ComponentInfoRecord>(record);
    if (!info)
        return 1;
    std::memset(info->name, 0, sizeof(info->name));
    const QString name = QString::fromLatin1(Lindbrae::COMPONENT_NAME);
    std::memcpy(info->name, name.utf16(), size_t(std::min<qsizetype>(name.size(), COMPONENT_NAME_UNITS)) * 2);
    info->icon.flag = 0;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(QStringLiteral(":/Lindbrae/LindbraeModuleIcon.png")).save(&buffer, "PNG");
    if (info->icon.buffer != 0 && !png.isEmpty() && info->icon.capacity >= png.size()) {
        info->icon.capacity = int32_t(png.size());
        std::memcpy(reinterpret_cast<void*>(info->icon.buffer), png.constData(), size_t(png.size()));
    }
    return 0;
}

// Focus comes first, then the pair for the instrument, which is an empty weak pointer when none
// exists yet, and then the name. At most 255 UTF-16 units of the name are read.
int CLindbraeModule::OnSetViewerInstrument(intptr_t key, intptr_t record)
{
    Components::Lindbrae* viewer = FindViewer(key);
    auto* instrument = recordOf<const FrameInstrumentRecord>(record);
    if (!viewer || !instrument)
        return 1;
    viewer->setFocus();
    const QString name = boundedUtf16(instrument->instrument.name, 255);
    viewer->SetIndicator(FindIndicatorByInstrument(name));
    viewer->SetInstrument(name);
    return 0;
}

// The record's user word is the subscriber value; a value that no pair owns is refused with 1.
int CLindbraeModule::OnNewData(intptr_t record)
{
    auto* data = recordOf<const NewDataRecord>(record);
    if (!data)
        return 1;
    const intptr_t value = data->user;
    IndicatorPtr pair = FindIndicatorByItem(value).lock();
    if (!pair)
        return 1;
    pair->OnNewData(value, record);
    return 0;
}

// A zero record is refused before the pair lookup, so a null record never reaches a pair.
int CLindbraeModule::OnReloadInputs(intptr_t value, intptr_t record)
{
    if (!record)
        return 1;
    IndicatorPtr pair = FindIndicatorByItem(value).lock();
    if (!pair)
        return 1;
    pair->OnInputsReloaded(value, record);
    return 0;
}

int CLindbraeModule::OnSourceChanged(intptr_t value)
{
    IndicatorPtr pair = FindIndicatorByItem(value).lock();
    if (!pair)
        return 1;
    pair->OnSourceChanged(value);
    return 0;
}

// The descriptor word is passed to the pair as a character pointer; zero is refused before any
// lookup.
int CLindbraeModule::OnSetIndicatorSource(intptr_t value, intptr_t descriptor)
{
    if (!descriptor)
        return 1;
    IndicatorPtr pair = FindIndicatorByItem(value).lock();
    if (!pair)
        return 1;
    pair->SetSource(reinterpret_cast<const char*>(descriptor));
    return 0;
}

// Viewers go first, then every pair. m_nextKey is not reset, so keys from before the clear stay
// unknown to the viewers made later.
void CLindbraeModule::OnClearSession()
{
    ClearViewers();
    m_indicators.clear();
}

// Payloads with no data, a count of zero or less, or more than MAX_FILL_COUNT records are dropped;
// dataSize counts records, not bytes. The records are copied into one vector before any viewer
// runs, and every viewer gets that same vector.
void CLindbraeModule::OnNewsItemsEvent(const FXEvent& event)
{
    if (event.data == 0 || event.dataSize <= 0 || event.dataSize > MAX_FILL_COUNT)
        return;
    const auto* records = reinterpret_cast<const TNewsTitleData*>(event.data);
    const std::vector<TNewsTitleData> copy(records, records + event.dataSize);
    for (Components::Lindbrae* viewer : LiveViewers())
        viewer->SelectNews(copy);
}

void CLindbraeModule::OnNewsIndicatorEvent(const FXEvent& event)
{
    // A payload that says it is shorter than the record is not read.
    if (event.data == 0 || (event.dataSize > 0 && size_t(event.dataSize) < sizeof(Lindbrae::NewsIndicatorInfo)))
        return;
    // Copying into a local struct reads the record without relying on how event.data is aligned.
    Lindbrae::NewsIndicatorInfo info;
    std::memcpy(&info, reinterpret_cast<const void*>(event.data), sizeof(info));
    if (info.kind == Lindbrae::NEWS_INDICATOR_ADD)
        AddNewsIndicator(info);
    else if (info.kind == Lindbrae::NEWS_INDICATOR_REMOVE)
        RemoveNewsIndicator(info);
}

// Names are cut to INDICATOR_NAME_UNITS. An instrument that already has a pair keeps it, so a
// second add leaves viewers with their list and selection. A new pair is handed to every live
// viewer already showing that instrument.
void CLindbraeModule::AddNewsIndicator(const Lindbrae::NewsIndicatorInfo& info)
{
    const QString name = boundedUtf16(info.instrument, Lindbrae::INDICATOR_NAME_UNITS);
    if (m_indicators.count(name))
        return;
    auto pair = std::make_shared<Components::LindbraeIndicator>(*this, info);
    qCDebug(lcLindbrae) << "indicatorInfo.m_sIndicatorHandle.m_object=" << info.newsItem;
    m_indicators[name] = pair;
    for (Components::Lindbrae* viewer : LiveViewers())
        if (viewer->GetInstrument() == name)
            viewer->SetIndicator(pair);
}

// Erasing a name that has no pair does nothing. Viewers on the instrument get an empty pointer,
// while other holders of the shared pair keep it alive.
void CLindbraeModule::RemoveNewsIndicator(const Lindbrae::NewsIndicatorInfo& info)
{
    const QString name = boundedUtf16(info.instrument, Lindbrae::INDICATOR_NAME_UNITS);
    m_indicators.erase(name);
    for (Components::Lindbrae* viewer : LiveViewers())
        if (viewer->GetInstrument() == name)
            viewer->SetIndicator({});
}

// Connected in CreateServices to the levels manager. Any change to level 1 or below drops every
// pair: 2 to 1 clears the table, while 1 to 1 and 1 to 2 keep it. Viewers that already hold a pair
// keep it, because only the table's shared pointers go.
void CLindbraeModule::OnLevelChanged(int oldLevel, int newLevel)
{
    // A broadcast that keeps the level (the login's) changes nothing.
    if (newLevel != oldLevel && newLevel < 2)
        m_indicators.clear();
}
