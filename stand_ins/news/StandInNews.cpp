// Stand-in of the news component ("Windowcomponent", "QUILLMAR", "deDozeZazari") and of the chart
// component ("Windowcomponent", "QUILLMAR", "Graphics Modern"), for running the news viewer and its
// tests until a real news source exists.
//
// It owns two data items in the core's store, a news item and a price item (each with one input
// entry), keeps a news data block filled from a JSON feed (one title per bar), answers the news
// viewer's 3043/3042 (the block) and 19001 (chart query) as told, and 16507 (show a news item) with
// the story box (NewsStory.h: title, time and text of the item; 1 for an item it does not know,
// so that the viewer shows its own box, or as a test told it), fires
// "NewsIndicatorEvent" 3214 and "Quillmar Select News" 3001 on request, adds titles and tells the
// store (3009), and logs what it receives, the "Quillmar Select News" events included.
//
// The chart's frame shows a plain area that says it is a stand-in; a double click on it (or Return
// while it has the focus) asks the dealing stand-in for a trade of the chart's instrument (16015,
// the instrument the frame set with 5007 named in the request's text), as the tip "Make your first
// trade!" invites.
//
// The news component's own page (its frame, the News tab) lists the titles, newest first; a double
// click on one, or Return, shows its story box too.
//
// Feed JSON: {"instrument": "EURUSD", "period": "I", "length": 60,
//             "titles": [{"time": 1262304000, "id": 11, "text": "...", "title": "<b>...</b>"}]}
// A title's "minutesAgo" in place of "time" dates it that many minutes before the feed is read:
// the sample feed's news are of today.
//
// Environment:
//   QUILL_STANDIN_NEWS_JSON  feed file read at start
//   QUILL_STANDIN_NEWS_LOG   log file, one line per message or event received
//   QUILL_STANDIN_NEWS_AUTO  when "1", plays the chart of a trial run: fires 3214 (add) once the
//                            main window exists (3066), again whenever a level of 2 or more is
//                            applied (3571, the login's included) and when its "News" button shows
//                            the viewer; while it keeps the indicator it answers 19001 with 1
#include "common_data/CoreMessages.h"
#include "common_data/DataStoreMessages.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/NewsMessages.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInInstruments.h"
#include "stand_ins/StandInMessages.h"
#include "stand_ins/StandInTrade.h"
#include "stand_ins/frames/FrameResponder.h"
#include "stand_ins/news/NewsStory.h"

#include "common_data/Levels/LevelChange.h"

#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The chart's area: a double click, or Return while it has the focus, asks for a trade of the
// instrument the frame set (the widget's property "instrument", kept by the frame responder).
class ChartArea : public QLabel {
public:
    explicit ChartArea(std::function<void(const QString&)> trade) : m_trade(std::move(trade))
    {
        setText(QStringLiteral("Chart (stand-in)\nDouble-click to trade"));
        setAlignment(Qt::AlignCenter);
        setAccessibleName(QStringLiteral("Chart"));
        setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK) + QStringLiteral(": Double-click to trade"));
        setFocusPolicy(Qt::StrongFocus);
        setStyleSheet(QStringLiteral("QLabel { background: #fbfcfd; color: #1d2a36; }"));
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { Trade(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            Trade();
        else
            QLabel::keyPressEvent(event);
    }

private:
    void Trade() { m_trade(standin::instrumentName(property("instrument").toString())); }

    std::function<void(const QString&)> m_trade;
};

using namespace News;

constexpr int32_t FIRST_USER_WORD = 0x7E000001;
constexpr int MSG_GRAPH_IS_IN_USE = 19001;

TNewsTitleData titleFromJson(const QJsonObject& object, int fallbackId)
{
    TNewsTitleData record;
    std::memset(&record, 0, sizeof(record));
    record.time = standin::feedTime(object, QDateTime::currentSecsSinceEpoch());
    record.id = object.value(QStringLiteral("id")).toInt(fallbackId);
    copyQStringToUtf16Bounded(record.text, NEWS_TEXT_UNITS, object.value(QStringLiteral("text")).toString());
    copyQStringToUtf16Bounded(record.title, NEWS_TITLE_UNITS, object.value(QStringLiteral("title")).toString());
    return record;
}

class StandInNewsModule : public CModule {
public:
    StandInNewsModule()
    {
        std::memset(&m_block, 0, sizeof(m_block));
        m_block.periodUnit = 'I';
        m_block.periodLength = 60;
    }

    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInNews"));
        SetInfo("Stand-in.News", "Stand-in of the news and chart components (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        CModule::OnStart(first, second);
        m_logPath = qEnvironmentVariable("QUILL_STANDIN_NEWS_LOG");
        CCoreModuleWrapper core(*this);
        core.RegisterEventReceiver(SELECT_NEWS_EVENT);
        core.RegisterEventReceiver(NEWS_INDICATOR_EVENT);
        const QString path = qEnvironmentVariable("QUILL_STANDIN_NEWS_JSON");
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                LoadFeed(file.readAll());
        }
        return 0;
    }

    int OnEvent(const FXEvent* event) override
    {
        if (!event)
            return 0;
        QString line = QStringLiteral("event %1 %2").arg(fieldText(event->name, sizeof(event->name))).arg(event->code);
        if ((event->code == EVT_SELECT_NEWS || event->code == EVT_NEWS_ITEMS) && event->data && event->dataSize > 0) {
            const auto* record = reinterpret_cast<const TNewsTitleData*>(event->data);
            line += QStringLiteral(" count=%1 id=%2 time=%3 title=%4")
                        .arg(event->dataSize)
                        .arg(record->id)
                        .arg(record->time)
                        .arg(boundedUtf16(record->title, NEWS_TITLE_UNITS));
        }
        Log(line);
        return 0;
    }

    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        int answer = 0;
        if (m_frames.Handle(handle, id, first, second, answer))
            return answer;
        switch (id) {
        case MSG_REGISTER_COMPONENTS: {
            RegisterComponent(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, NEWS_COMPONENT_NAME);
            m_frames.Add(QString::fromLatin1(NEWS_COMPONENT_NAME), reinterpret_cast<intptr_t>(this));
            m_frames.Register("Graphics Modern");
            m_frames.SetContentFactory([this](const QString& name) { return NewsPage(name); });
            m_frames.SetFrameWindowHook([this](int message, QWidget* corner) {
                if (message == bus::MSG_ATTACH_FRAME_WINDOW)
                    AddChartButtons(corner);
            });
            return 0;
        }
        case MSG_MAIN_WINDOW_CREATED:
            m_auto = qEnvironmentVariable("QUILL_STANDIN_NEWS_AUTO") == QLatin1String("1");
            if (m_auto)
                FireIndicator(NEWS_INDICATOR_ADD);
            return 0;
        case MSG_LEVEL_CHANGED:
            if (const auto* record = reinterpret_cast<const levels::LevelChangedRecord*>(first); record && m_auto) {
                const int32_t level = record->newLevel;
                // The viewer's module drops its indicators below level 2: the chart keeps none
                // there, and offers its own again from level 2 on, once every module has the level.
                if (level < 2)
                    m_keeping = false;
                else
                    QTimer::singleShot(0, &m_context, [this] { FireIndicator(NEWS_INDICATOR_ADD); });
            }
            return 0;
        // Control messages of the tests.
        case STANDIN_NEWS_LOAD:
            if (first)
                return LoadFeed(QByteArray(reinterpret_cast<const char*>(first))) ? 0 : 1;
            return 0;
        case STANDIN_NEWS_FIRE_INDICATOR:
            return FireIndicator(int32_t(first));
        case STANDIN_NEWS_FIRE_SELECT:
            return FireSelect(int(first));
        case STANDIN_NEWS_ADD_TITLE:
            return AddTitle(first ? QByteArray(reinterpret_cast<const char*>(first)) : QByteArray());
        case STANDIN_NEWS_SET_ANSWER:
            if (first == MSG_NEWS_SHOW_BODY) {
                m_showBodyAnswer = int(second);
                m_showBodyAnswerSet = second != -1;
            } else if (first == MSG_GRAPH_IS_IN_USE) {
                m_graphReply = int(second);
                m_graphReplySet = true;
            }
            return 0;
        case STANDIN_NEWS_GET_ITEMS:
            if (auto* out = reinterpret_cast<intptr_t*>(first)) {
                out[0] = m_newsItem;
                out[1] = m_priceItem;
                out[2] = reinterpret_cast<intptr_t>(&m_block);
            }
            return 0;
        case STANDIN_NEWS_SET_PERIOD:
            m_block.periodUnit = char(first);
            m_block.periodLength = int32_t(second);
            return NotifyNews(1);
        case STANDIN_NEWS_SET_LOG:
            m_logPath = first ? QString::fromUtf8(reinterpret_cast<const char*>(first)) : QString();
            return 0;
        default:
            break;
        }
        return Answer(id, first, second);
    }

private:
    struct OwnedItem {
        int32_t user = 0;
        int32_t kind = -1;
        QString type;
        std::unique_ptr<OwnerInputEntry> entry;
    };

    // Messages of the store (to the owner), the news viewer (to the news component) and the
    // chart component's one query.
    int Answer(int id, FX_WPARAM first, FX_LPARAM second)
    {
        switch (id) {
        case MSG_ITEM_ASK_CREATE_MODE:
            if (first)
                *reinterpret_cast<int32_t*>(first) = 1;
            return 0;
        case MSG_ITEM_ASK_BASE_ITEM: {
            auto* request = reinterpret_cast<ItemRequest*>(first);
            if (!request)
                return 0;
            auto item = std::make_unique<OwnedItem>();
            item->user = FIRST_USER_WORD + int32_t(m_owned.size());
            item->kind = request->kind;
            item->type = fieldText(request->descriptor.priceType, sizeof(request->descriptor.priceType));
            item->entry = std::make_unique<OwnerInputEntry>();
            std::memset(item->entry.get(), 0, sizeof(OwnerInputEntry));
            item->entry->descriptor = request->descriptor;
            item->entry->item = 1; // the store writes the item's handle
            request->user = item->user;
            request->groupRequest = -1;
            Log(QStringLiteral("3040 %1 kind=%2").arg(item->type).arg(item->kind));
            m_owned.push_back(std::move(item));
            return 0;
        }
        case MSG_ITEM_GET_INPUT_COUNT:
            if (!second)
                return 0;
            if (first != 0 && first == m_newsItem) {
                Log(QStringLiteral("3043 news"));
                *reinterpret_cast<int32_t*>(second) = 1;
            } else if (Owned(int32_t(first))) {
                *reinterpret_cast<int32_t*>(second) = 1;
            }
            return 0;
        case MSG_ITEM_GET_INPUTS: {
            auto* list = reinterpret_cast<InputListRecord*>(second);
            if (!list || list->count <= 0 || !list->entries)
                return 0;
            if (first != 0 && first == m_newsItem) {
                Log(QStringLiteral("3042 news"));
                reinterpret_cast<intptr_t*>(list->entries)[0] = reinterpret_cast<intptr_t>(&m_block);
            } else if (OwnedItem* item = Owned(int32_t(first))) {
                reinterpret_cast<OwnerInputEntry**>(list->entries)[0] = item->entry.get();
            }
            return 0;
        }
        case MSG_ITEM_GET_INPUT_VALUE:
            if (second)
                *reinterpret_cast<intptr_t*>(second) = 0;
            return 0;
        case MSG_ITEM_SET_SOURCE: {
            // To the owner with the item's user word; to the stand-in's own subscription with 1.
            OwnedItem* item = Owned(int32_t(first));
            Log(item ? QStringLiteral("3130 %1").arg(item->type) : QStringLiteral("3130 subscriber %1").arg(first));
            return 0;
        }
        case MSG_ITEM_OWNER_REQUEST_FORWARDED:
            // The source text a chart indicator hands the item's owner (2,046 bytes of UTF-16).
            Log(QStringLiteral("4023 %1").arg(first ? boundedUtf16(reinterpret_cast<const void*>(first), 1023) : QString()));
            return 0;
        case MSG_NEWS_SHOW_BODY:
            Log(QStringLiteral("16507 %1").arg(first));
            if (m_showBodyAnswerSet)
                return m_showBodyAnswer;
            return ShowStory(int32_t(first)) ? 0 : 1;
        case MSG_GRAPH_IS_IN_USE:
            Log(QStringLiteral("19001"));
            if (!m_graphReplySet) {
                // The chart keeps its indicator while it has one to offer.
                if (first)
                    *reinterpret_cast<int32_t*>(first) = m_keeping ? 1 : 0;
                return 0;
            }
            if (m_graphReply < 0)
                return -1;
            if (first)
                *reinterpret_cast<int32_t*>(first) = m_graphReply;
            return 0;
        case MSG_EVENT_NOTIFY:
        case MSG_START:
            return 0;
        default:
            Log(QString::number(id));
            return 0;
        }
    }

    // The news component's own page (the "News" tab): the feed's titles, newest first, or a
    // line that says there are none.
    QWidget* NewsPage(const QString& name)
    {
        if (name == QLatin1String(bus::GRAPH_NAME))
            return new ChartArea([this](const QString& instrument) { Trade(instrument); });
        if (name != QLatin1String(NEWS_COMPONENT_NAME))
            return nullptr;
        auto* list = new QListWidget;
        list->setAccessibleName(QStringLiteral("News"));
        list->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK) + QStringLiteral(": Double-click a title to read it"));
        for (auto bar = m_bars.rbegin(); bar != m_bars.rend(); ++bar) {
            const standin::NewsStory story = standin::newsStory(bar->first);
            auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(story.time, story.title), list);
            item->setData(Qt::UserRole, bar->first.id);
        }
        if (m_bars.empty())
            list->addItem(QStringLiteral("No news"));
        else
            list->setCurrentRow(0);
        // A double click, or Return on a title.
        QObject::connect(list, &QListWidget::itemActivated, list, [this](QListWidgetItem* item) {
            if (item && item->data(Qt::UserRole).isValid())
                ShowStory(item->data(Qt::UserRole).toInt());
        });
        return list;
    }

    // The story box of the item with that identifier, over the main window; false when the feed
    // has no such item.
    bool ShowStory(int32_t id)
    {
        for (const NewsBar& bar : m_bars) {
            if (bar.first.id != id)
                continue;
            const auto text = m_texts.find(id);
            const standin::NewsStory story = standin::newsStory(bar.first, text == m_texts.end() ? QString() : text->second);
            const bool shown = standin::showNewsStory(CMainWindowModuleWrapper(*this).GetMainWindowWidget(), story) != nullptr;
            Log(QStringLiteral("story %1 %2").arg(id).arg(shown ? QStringLiteral("shown") : QStringLiteral("not shown")));
            return shown;
        }
        Log(QStringLiteral("story %1 unknown").arg(id));
        return false;
    }

    // A double click: a trade of the instrument (StandInTrade.h), logged with the answer.
    void Trade(const QString& instrument)
    {
        Log(QStringLiteral("trade %1 %2").arg(instrument).arg(standin::sendTrade(*this, instrument)));
    }

    // The chart's own buttons in the frame window the main window gives it (3597): "News" shows
    // or hides the news viewer beside the chart (3575 to the main window with its state).
    void AddChartButtons(QWidget* corner)
    {
        if (!corner || !corner->layout())
            return;
        auto* news = new QPushButton(QStringLiteral("News"), corner);
        news->setObjectName(QStringLiteral("showNewsElement"));
        news->setAccessibleName(QStringLiteral("Show news"));
        news->setCheckable(true);
        auto* candles = new QPushButton(QStringLiteral("Candles"), corner);
        candles->setObjectName(QStringLiteral("showCandleGraphElement"));
        candles->setAccessibleName(QStringLiteral("Candle chart"));
        candles->setCheckable(true);
        for (QPushButton* button : {news, candles}) {
            button->setFixedSize(70, 24);
            button->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
        }
        corner->layout()->addWidget(news);
        corner->layout()->addWidget(candles);
        AddElementButtons(corner);
        QObject::connect(news, &QPushButton::toggled, news, [this](bool checked) {
            const intptr_t window = FindModule(QString::fromLatin1(MAIN_WINDOW_INTERFACE),
                                               QString::fromLatin1(MAIN_WINDOW_NAME), QString::fromLatin1(QUILLMAR_PROVIDER));
            const int answer = window ? SendBusMessage(window, 3575, 0, checked ? 1 : 0) : -1;
            Log(QStringLiteral("3575 %1 %2").arg(checked ? 1 : 0).arg(answer));
            // The viewer just shown gets the chart's indicator (its module may have dropped it).
            if (checked && m_auto)
                FireIndicator(NEWS_INDICATOR_ADD);
        });
    }

    // The chart's other tool buttons, named as the elements tips and highlights point at, so that
    // they find them in a program run; they do nothing of their own.
    void AddElementButtons(QWidget* corner)
    {
        static const struct {
            const char* name;
            const char* text;
            const char* accessible;
        } kElements[] = {
            {"addIndicatorElement", "Ind", "Add indicator"},
            {"showNewsLabelsElement", "Labels", "News labels"},
            {"showBloombergGraphElement", "Bars", "Bar chart"},
            {"showModernGraphElement", "Modern", "Modern chart"},
            {"createHLineElement", "HLine", "Horizontal line"},
            {"createLineElement", "Line", "Random line"},
            {"zoomInElement", "+", "Zoom in"},
            {"zoomOutElement", "-", "Zoom out"},
            {"autoScaleElement", "Auto", "Auto scale"},
        };
        for (const auto& element : kElements) {
            auto* button = new QPushButton(QString::fromLatin1(element.text), corner);
            button->setObjectName(QString::fromLatin1(element.name));
            button->setAccessibleName(QString::fromLatin1(element.accessible));
            button->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
            button->setFixedSize(48, 24);
            corner->layout()->addWidget(button);
        }
    }

    OwnedItem* Owned(int32_t user)
    {
        for (auto& item : m_owned)
            if (item->user == user)
                return item.get();
        return nullptr;
    }

    bool LoadFeed(const QByteArray& json)
    {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return false;
        const QJsonObject feed = document.object();
        m_instrument = feed.value(QStringLiteral("instrument")).toString(QStringLiteral("EURUSD"));
        const QString unit = feed.value(QStringLiteral("period")).toString(QStringLiteral("I"));
        m_block.periodUnit = unit.isEmpty() ? 'I' : char(unit.at(0).toLatin1());
        m_block.periodLength = feed.value(QStringLiteral("length")).toInt(60);
        m_bars.clear();
        m_texts.clear();
        const QJsonArray titles = feed.value(QStringLiteral("titles")).toArray();
        for (int i = 0; i < titles.size(); ++i)
            AppendTitle(titles.at(i).toObject(), i + 1);
        return true;
    }

    // A title of the feed: its record in a bar of its own, its whole text kept for its story.
    void AppendTitle(const QJsonObject& object, int fallbackId)
    {
        const TNewsTitleData record = titleFromJson(object, fallbackId);
        m_texts[record.id] = object.value(QStringLiteral("text")).toString();
        AppendBar(record);
    }

    void AppendBar(const TNewsTitleData& record)
    {
        NewsBar bar;
        std::memset(&bar, 0, sizeof(bar));
        bar.first = record;
        bar.count = 1;
        m_bars.push_back(bar);
        m_block.bars = reinterpret_cast<intptr_t>(m_bars.data());
        m_block.barCount = int32_t(m_bars.size());
    }

    intptr_t CreateItem(const char* type)
    {
        CreateItemRecord record {};
        record.owner = GetIdentity();
        copyQStringToUtf16Bounded(record.descriptor.name, 255, m_instrument);
        copyCString(record.descriptor.priceType, sizeof(record.descriptor.priceType), type);
        record.descriptor.period = 'I';
        record.descriptor.first = 60;
        SendBusMessage(GetOwnHandle(), MSG_ITEM_CREATE, reinterpret_cast<intptr_t>(&record), 0);
        return record.item;
    }

    // The store keeps an item while someone follows it: the stand-in follows its own two, as the
    // chart that shows them would.
    intptr_t LiveItem(intptr_t item, const char* type)
    {
        if (item && SendBusMessage(GetOwnHandle(), MSG_ITEM_GET_NUMBER, item, 0) != -1)
            return item;
        item = CreateItem(type);
        if (item)
            CCoreModuleWrapper(*this).SubscribeItem(1, item);
        return item;
    }

    int FireIndicator(int32_t kind)
    {
        m_newsItem = LiveItem(m_newsItem, "News");
        m_priceItem = LiveItem(m_priceItem, "Bid");
        auto info = std::make_unique<NewsIndicatorInfo>();
        std::memset(info.get(), 0, sizeof(NewsIndicatorInfo));
        info->kind = kind;
        info->newsItem = m_newsItem;
        info->priceItem = m_priceItem;
        copyQStringToUtf16Bounded(info->instrument, INDICATOR_NAME_UNITS, m_instrument);
        CCoreModuleWrapper core(*this);
        const intptr_t handle = core.GetEventHandle(NEWS_INDICATOR_EVENT);
        const bool raised
            = core.RaiseEvent(handle, EVT_NEWS_INDICATOR_CHANGED, NEWS_INDICATOR_EVENT, info.get(), int(sizeof(NewsIndicatorInfo)));
        if (raised)
            m_keeping = kind == NEWS_INDICATOR_ADD;
        return raised ? 0 : 1;
    }

    int FireSelect(int index)
    {
        CCoreModuleWrapper core(*this);
        const intptr_t handle = core.GetEventHandle(SELECT_NEWS_EVENT);
        if (index < 0 || size_t(index) >= m_bars.size())
            return core.RaiseEvent(handle, EVT_NEWS_ITEMS, SELECT_NEWS_EVENT, nullptr, 0) ? 0 : 1;
        const TNewsTitleData record = m_bars[size_t(index)].first;
        return core.RaiseEvent(handle, EVT_NEWS_ITEMS, SELECT_NEWS_EVENT, &record, 1) ? 0 : 1;
    }

    int AddTitle(const QByteArray& json)
    {
        QJsonObject object;
        if (!json.isEmpty())
            object = QJsonDocument::fromJson(json).object();
        const int id = 1000 + int(m_bars.size());
        if (object.isEmpty()) {
            const int64_t last = m_bars.empty() ? 1262304000 : m_bars.back().first.time;
            object.insert(QStringLiteral("time"), double(last + 60));
            object.insert(QStringLiteral("id"), id);
            object.insert(QStringLiteral("text"), QStringLiteral("News %1").arg(id));
            object.insert(QStringLiteral("title"), QStringLiteral("Title %1").arg(id));
        }
        AppendTitle(object, id);
        return NotifyNews(0);
    }

    // 3009 for the news item: the store tells its subscribers.
    int NotifyNews(int32_t kind)
    {
        if (!m_newsItem)
            return 1;
        ChangeRecord change {kind, 0, 0};
        return SendBusMessage(GetOwnHandle(), MSG_ITEM_NEW_DATA, m_newsItem, reinterpret_cast<intptr_t>(&change));
    }

    void Log(const QString& line)
    {
        if (m_logPath.isEmpty())
            return;
        QFile file(m_logPath);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(line.toUtf8() + '\n');
    }

    QString m_logPath;
    QString m_instrument = QStringLiteral("EURUSD");
    NewsDataBlock m_block;
    std::vector<NewsBar> m_bars;
    std::map<int32_t, QString> m_texts;
    std::deque<std::unique_ptr<OwnedItem>> m_owned;
    standin::FrameResponder m_frames {*this};
    intptr_t m_newsItem = 0;
    intptr_t m_priceItem = 0;
    int m_showBodyAnswer = 0;
    bool m_showBodyAnswerSet = false;
    int m_graphReply = 0;
    bool m_graphReplySet = false;
    bool m_auto = false;
    bool m_keeping = false;
    QObject m_context;
};

} // namespace

QUILL_DECLARE_MODULE(StandInNewsModule)
