// The chart frames of the desktop: one chart per instrument of the core's manager, the news beside
// the chart, the instrument strip and what the frames save.
#include "DesktopFixture.h"
#include "MainWindowOf.h"

namespace {

using namespace desktoptest;

// ---- chart frames ---------------------------------------------------------------------------------

// An instrument as the core's manager hands it to the storage.
struct InstrumentEntry : Common::InstrumentInfo {
    // Both structs are zeroed before any field is set, so every byte past the copied strings reads
    // as zero; the tests below compare long zero runs in the captured items against that. The
    // shown text goes into the description, the symbol into the descriptor's name, and period,
    // first and second get 3, 15 and 99.
    InstrumentEntry(const char* symbol, const QString& shown, int id) : m_id(id)
    {
        std::memset(&record, 0, sizeof(record));
        std::memset(&descriptor, 0, sizeof(descriptor));
        copyCString(record.symbol, sizeof(record.symbol), symbol);
        // Bounded to 255 UTF-16 units, so a longer shown text is cut rather than overrunning the
        // record's field.
        copyQStringToUtf16Bounded(record.description, 255, shown);
        copyQStringToUtf16Bounded(descriptor.name, 255, QString::fromLatin1(symbol));
        copyCString(descriptor.priceType, sizeof(descriptor.priceType), "Bid");
        descriptor.period = 3;
        descriptor.first = 15;
        descriptor.second = 99;
    }
    int GetId() const override { return m_id; }
    // Copies the stored record into the caller's buffer and hands that same buffer back; nothing
    // is allocated.
    DealingRecord* GetDealingRecord(DealingRecord* buffer) const override
    {
        *buffer = record;
        return buffer;
    }
    DataDescriptor* GetDescriptor(DataDescriptor* buffer) const override
    {
        *buffer = descriptor;
        return buffer;
    }
    DealingRecord record;
    DataDescriptor descriptor;
    // The value GetId reports; the four fixture entries use 1 to 4, and the unknown entry in the
    // removal test uses 9.
    int m_id;
};

// Each test gets the instruments storage from the module, then feeds it additions and removals as
// the core's manager would and reads the result back through the chart frame's strip and body.
class ChartFrameTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // The cast gives null both when the service is missing and when it is of another type, and
        // the assert stops the test before any use of storage.
        storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(module.FindService(SERVICE_INSTRUMENTS));
        ASSERT_TRUE(storage);
    }
    // Positions count up from the given one, one per entry: Add({&gbp, &jpy}, 1) sends (1, gbp)
    // and (2, jpy).
    void Add(std::initializer_list<const InstrumentEntry*> entries, int position = 0)
    {
        Common::InstrumentPairs pairs;
        for (const InstrumentEntry* entry : entries)
            pairs.emplace_back(position++, entry);
        storage->OnAdded(pairs);
    }
    // Sends position 0 whatever the entry. The removal test takes out GBPUSD and USDJPY, which
    // were not at position 0, and still sees the right chart go.
    void Remove(const InstrumentEntry& entry)
    {
        Common::InstrumentPairs pairs {{0, &entry}};
        storage->OnRemoved(pairs);
    }
    Gui::GraphWithNewsFrameWidget* ShowDesktop(int level)
    {
        // The level is set before the desktop is built, because the desktop is built for the level
        // in force.
        SetLevel(level);
        auto* page = mainWindowOf(module)->GetMainTabPage();
        page->RemoveLoginForm();
        page->ShowDesktop();
        // Runs the deferred deletions, such as that of the removed login form, before the frame is
        // handed back.
        flushDeletes();
        return page->ChartFrame();
    }
    // Reads NameRole row by row, which gives the shown text ("EUR/USD"), not the symbol.
    QStringList Buttons(Gui::QtGraphFrameWidget* frame) const
    {
        QStringList names;
        Model::InstrumentsList* list = frame->HeadPart()->Instruments();
        for (int row = 0; row < list->rowCount(); ++row)
            names << list->data(list->index(row), Model::InstrumentsList::NameRole).toString();
        return names;
    }
    QString CurrentChart(Gui::QtGraphFrameWidget* frame) const
    {
        // Yields an empty string when the body has no current widget or it is not a chart.
        auto* chart = qobject_cast<Gui::GraphModuleWidget*>(frame->BodyPart()->currentWidget());
        return chart ? chart->InstrumentName() : QString();
    }

    std::shared_ptr<Common::InstrumentsStorage> storage;
    // Records copied while the call that carries them runs.
    std::vector<QByteArray> captured;
    // The entries are members so that the pointers handed to the storage stay valid for the whole
    // test, TearDown included.
    InstrumentEntry eur {"EURUSD", QStringLiteral("EUR/USD"), 1};
    InstrumentEntry gbp {"GBPUSD", QStringLiteral("GBP/USD"), 2};
    InstrumentEntry jpy {"USDJPY", QStringLiteral("USD/JPY"), 3};
    InstrumentEntry chf {"USDCHF", QStringLiteral("USD/CHF"), 4};
};

TEST_F(ChartFrameTest, EachInstrumentGetsAChartThatFollowsItsItem)
{
    // The 5007 item as raw bytes: a layout fault shows here, not only through the struct.
    std::vector<QByteArray>& items = captured;
    // The previous handler is kept and called last, so the fixture's own replies and its record of
    // sent messages still work.
    auto responderOnly = bus.others;
    // The lambda outlives this body (the windows go in TearDown): it holds nothing of the stack.
    bus.others = [this, responderOnly](intptr_t target, int id, intptr_t first, intptr_t second) {
        // The second argument points at a packed list: a 4-byte count at offset 0, then an 8-byte
        // item address at offset 4.
        if (id == MSG_COMPONENT_SET_ITEM && second) {
            const auto* list = reinterpret_cast<const char*>(second);
            int32_t count = 0;
            intptr_t address = 0;
            std::memcpy(&count, list, 4);
            std::memcpy(&address, list + 4, 8);
            EXPECT_EQ(count, 1);
            // Copies 1810 bytes from the item address at once, while the call is still running.
            captured.emplace_back(reinterpret_cast<const char*>(address), 1810);
        }
        return responderOnly(target, id, first, second);
    };
    Gui::GraphWithNewsFrameWidget* frame = ShowDesktop(1);
    ASSERT_NE(frame, nullptr);
    Gui::QtGraphFrameWidget* charts = frame->ChartFrame();
    // The spy is set up before the instruments arrive, so it sees the first change to index 0.
    QSignalSpy current(charts, &Gui::QtGraphFrameWidget::currentChanged);
    // Clears the log so that it holds only what this Add causes.
    ClearLog();
    Add({&eur, &gbp});
    EXPECT_EQ(Buttons(charts), (QStringList {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD")}));
    ASSERT_GE(current.size(), 1);
    EXPECT_EQ(current.first().at(0).toInt(), 0);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("EURUSD"));
    const QStringList log = Log().filter(QStringLiteral("Graphics Modern"));
    // Per chart: its window, its name, its item, then the follow flag.
    for (const char* name : {"EURUSD", "GBPUSD"}) {
        auto* chart = charts->BodyPart()->FindInstrumentWidget(QString::fromLatin1(name));
        ASSERT_NE(chart, nullptr) << name;
        const intptr_t key = chart->WindowKey();
        // Finds the entry with this chart's key. The next three entries are then checked by
        // position, so any other Graphics Modern entry between them makes the test fail.
        const qsizetype at = log.indexOf(QStringLiteral("Graphics Modern 5003 %1").arg(key));
        ASSERT_GE(at, 0) << name;
        ASSERT_GT(log.size(), at + 3) << name;
        EXPECT_EQ(log[at + 1], QStringLiteral("Graphics Modern 5022 0"));
        EXPECT_EQ(log[at + 2], QStringLiteral("Graphics Modern 5007 %1 %2 %3 I 0 0").arg(key).arg(kQuotes).arg(QLatin1String(name)));
        EXPECT_EQ(log[at + 3], QStringLiteral("Graphics Modern 5038 %1 1").arg(key));
        // The title is the symbol with '/' put at index 3: "EURUSD" becomes "EUR/USD".
        EXPECT_EQ(chart->windowTitle(), QString::fromLatin1(name).insert(3, QLatin1Char('/')));
    }
    // One captured item per chart, in the order EURUSD, GBPUSD.
    ASSERT_EQ(items.size(), 2u);
    const QByteArray& item = items[0];
    intptr_t quotes = 0;
    std::memcpy(&quotes, item.constData(), 8);
    EXPECT_EQ(quotes, kQuotes);
    // Offsets 8 to 517 stay zero, then the UTF-16 name starts at 518, low byte first.
    EXPECT_EQ(item.mid(8, 510), QByteArray(510, '\0'));
    EXPECT_EQ(item.mid(518, 12), QByteArray("E\0U\0R\0U\0S\0D\0", 12));
    // Byte 1028 (518 + 510) starts "Bid", and byte 1283 (518 + 765) holds 'I'.
    EXPECT_EQ(item.mid(518 + 510, 3), QByteArray("Bid"));
    EXPECT_EQ(item.at(518 + 765), 'I');
    EXPECT_EQ(item.mid(518 + 766, 8), QByteArray(8, '\0'));
    // The last 8 of the 1810 bytes, offsets 1802 to 1809, are zero.
    EXPECT_EQ(item.mid(1802, 8), QByteArray(8, '\0'));
}

TEST_F(ChartFrameTest, AnInstrumentSelectedByNameIsTheChartShownAndAnUnknownNameChangesNothing)
{
    Gui::QtGraphFrameWidget* charts = ShowDesktop(1)->ChartFrame();
    Add({&eur, &gbp, &jpy});
    Model::InstrumentsList* strip = charts->HeadPart()->Instruments();
    ASSERT_EQ(strip->currentIndex(), 0);
    ASSERT_EQ(CurrentChart(charts), QStringLiteral("EURUSD"));
    struct Case {
        const char16_t* name;
        int button;        // the strip's current button
        const char* chart; // the chart shown
    };
    const Case cases[] = {
        {u"USDJPY", 2, "USDJPY"},
        {u"NOPE", 2, "USDJPY"},
        {u"", 2, "USDJPY"},
        {u"USD/JPY", 2, "USDJPY"},
        {u"GBPUSD", 1, "GBPUSD"},
    };
    // The cases run in order and each one starts from the selection the previous one left. An
    // unknown name, an empty name and the shown text "USD/JPY" all leave button 2, so only the
    // symbol selects a chart.
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // The UTF-16 name goes in by address as the first argument, and the module answers 0 in
        // every case.
        EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_SELECT_INSTRUMENT_BY_NAME, reinterpret_cast<intptr_t>(c.name), 0), 0)
            << name.toStdString();
        EXPECT_EQ(strip->currentIndex(), c.button) << name.toStdString();
        EXPECT_EQ(CurrentChart(charts), QLatin1String(c.chart)) << name.toStdString();
    }
}

TEST_F(ChartFrameTest, RemovingAndAddingKeepsTheCurrentChartAndReusesWindows)
{
    Gui::QtGraphFrameWidget* charts = ShowDesktop(1)->ChartFrame();
    Add({&eur, &gbp, &jpy});
    // An index past the end appends.
    Add({&chf}, 40);
    EXPECT_EQ(Buttons(charts), (QStringList {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD"), QStringLiteral("USD/JPY"),
                                             QStringLiteral("USD/CHF")}));
    charts->HeadPart()->SetCurrentIndex(2);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("USDJPY"));

    struct Step {
        const InstrumentEntry* removed;
        QString current;
        int index;
    };
    ClearLog();
    // Before the current chart: the same chart stays current one place up.
    Remove(gbp);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("USDJPY"));
    EXPECT_EQ(charts->HeadPart()->Instruments()->currentIndex(), 1);
    // The current chart: the first becomes current.
    Remove(jpy);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("EURUSD"));
    EXPECT_EQ(charts->HeadPart()->Instruments()->currentIndex(), 0);
    // Only EURUSD and USDCHF are left.
    EXPECT_EQ(charts->InstrumentCount(), 2);
    // Back again: the kept windows, no new ones and none given back.
    Add({&gbp, &jpy}, 1);
    EXPECT_EQ(Buttons(charts), (QStringList {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD"), QStringLiteral("USD/JPY"),
                                             QStringLiteral("USD/CHF")}));
    const QStringList log = Log();
    // If the check fails, it prints the whole log, one entry per line.
    EXPECT_TRUE(log.filter(QStringLiteral(" 5003 ")).isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral(" 5004 ")).isEmpty());
    // An instrument the frame does not show changes nothing.
    InstrumentEntry unknown {"NZDUSD", QStringLiteral("NZD/USD"), 9};
    // Called on the frame directly with id 9, which no chart carries, so the count stays at 4.
    charts->RemoveInstrument(Common::DealingInstrument(9, nullptr, unknown.record, unknown.descriptor));
    EXPECT_EQ(charts->InstrumentCount(), 4);
}

TEST_F(ChartFrameTest, ArrowsFollowThePriceAndUsdIsSetApart)
{
    Gui::QtGraphFrameWidget* charts = ShowDesktop(1)->ChartFrame();
    Add({&eur, &gbp});
    Model::InstrumentsList* list = charts->HeadPart()->Instruments();
    struct Case {
        int direction;
        QString icon;
    };
    // Directions 0 and 1 give the up arrow, 2 and 7 the down arrow. The icon changes only on the
    // 1st, 3rd and 5th case, hence three dataChanged signals below.
    const Case cases[] = {{1, QStringLiteral(":/arrowUp.png")}, {0, QStringLiteral(":/arrowUp.png")},
                          {2, QStringLiteral(":/arrowDown.png")}, {7, QStringLiteral(":/arrowDown.png")},
                          {1, QStringLiteral(":/arrowUp.png")}};
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    for (const Case& c : cases) {
        charts->HeadPart()->SetInstrumentDirection(QStringLiteral("GBPUSD"), c.direction);
        EXPECT_EQ(list->data(list->index(1), Model::InstrumentsList::IconPathRole).toString(), c.icon) << c.direction;
        // Only GBPUSD's row is changed, and EURUSD's row never gets an icon.
        EXPECT_TRUE(list->data(list->index(0), Model::InstrumentsList::IconPathRole).toString().isEmpty());
    }
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    // Row 5 lies beyond the two rows and yields an invalid value. DisplayRole is not served at
    // all, only the list's own roles.
    EXPECT_FALSE(list->data(list->index(5), Model::InstrumentsList::NameRole).isValid());
    EXPECT_FALSE(list->data(list->index(0), Qt::DisplayRole).isValid());
    // 33 and 34 are Qt::UserRole (32) plus 1 and 2: the names under which the strip reads the two
    // roles.
    EXPECT_EQ(list->roleNames().value(33), QByteArray("name"));
    EXPECT_EQ(list->roleNames().value(34), QByteArray("iconPath"));

    // Only an upper-case "USD" after the slash is wrapped in the colour tag; lower-case "usd"
    // before it and a pair without USD stay as they are.
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("EUR/USD"), QStringLiteral("EUR/<font color=\"#325683\">USD</font>")},
        {QStringLiteral("usd/USD"), QStringLiteral("usd/<font color=\"#325683\">USD</font>")},
        {QStringLiteral("GBP/JPY"), QStringLiteral("GBP/JPY")},
    };
    for (const auto& [in, out] : texts)
        EXPECT_EQ(list->HightlightUSD(in), out) << in.toStdString();

    // The strip loaded: a QML fault would leave it without a root object.
    EXPECT_NE(charts->HeadPart()->rootObject(), nullptr);
}

TEST_F(ChartFrameTest, NewsBesideTheChartFollowsTheCurrentInstrument)
{
    auto responderOnly = bus.others;
    // Unlike the item message, the second argument here points straight at the record, and 2580
    // bytes are copied from it during the call.
    bus.others = [this, responderOnly](intptr_t target, int id, intptr_t first, intptr_t second) {
        if (id == MSG_COMPONENT_SET_INSTRUMENT && second)
            captured.emplace_back(reinterpret_cast<const char*>(second), 2580);
        return responderOnly(target, id, first, second);
    };
    // Level 2 is used because the news part is refused at level 1, as the end of the test shows.
    Gui::GraphWithNewsFrameWidget* frame = ShowDesktop(2);
    ASSERT_NE(frame, nullptr);
    Add({&eur, &gbp});
    // GBPUSD becomes current before any news viewer exists.
    frame->ChartFrame()->HeadPart()->SetCurrentIndex(1);
    // Cleared so that the scan below sees only what ShowNews sends.
    bus.sent.clear();
    ASSERT_TRUE(frame->ShowNews(true));
    Gui::SimpleModuleWidget* news = frame->NewsPart();
    ASSERT_NE(news, nullptr);
    std::vector<int> order;
    const SentMessage* instrument = nullptr;
    for (const SentMessage& m : bus.sent) {
        if ((m.target == kNewsViewer && (m.id == MSG_COMPONENT_CREATE_WINDOW || m.id == MSG_COMPONENT_GET_INFO || m.id == MSG_COMPONENT_SET_INSTRUMENT))
            || (m.target == kChart && m.id == MSG_COMPONENT_FOCUS) || m.id == MSG_FIRE_EVENT)
            order.push_back(m.id);
        // Points into bus.sent and stays valid only until bus.sent is next cleared, which happens
        // after its last use.
        if (m.id == MSG_COMPONENT_SET_INSTRUMENT)
            instrument = &m;
    }
    // GBPUSD was highlighted when it became current: the same name is not fired again.
    EXPECT_EQ(order, (std::vector<int> {MSG_COMPONENT_CREATE_WINDOW, MSG_COMPONENT_GET_INFO, MSG_COMPONENT_SET_INSTRUMENT,
                                         MSG_COMPONENT_FOCUS}));
    ASSERT_NE(instrument, nullptr);
    // The first argument is the key of the news window.
    EXPECT_EQ(instrument->first, news->WindowKey());
    ASSERT_EQ(captured.size(), 1u);
    const QByteArray record = captured.front();
    intptr_t quotes = 0;
    std::memcpy(&quotes, record.constData(), 8);
    EXPECT_EQ(quotes, kQuotes);
    // The name starts at offset 8 here, not at 518 as in the chart item.
    EXPECT_EQ(record.mid(8, 12), QByteArray("G\0B\0P\0U\0S\0D\0", 12));
    EXPECT_EQ(record.mid(1292, 4), QByteArray(4, '\0'));
    // Read from offset 1296 up to the first zero unit.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(record.constData() + 1296)), QStringLiteral("Dow Jones (English)"));

    // Another chart: the viewer follows it, the chart gets the focus, the highlight goes out.
    bus.sent.clear();
    // Moving to EURUSD makes the viewer follow and ends with one MSG_FIRE_EVENT.
    frame->ChartFrame()->HeadPart()->SetCurrentIndex(0);
    order.clear();
    for (const SentMessage& m : bus.sent)
        if ((m.target == kNewsViewer && m.id == MSG_COMPONENT_SET_INSTRUMENT) || (m.target == kChart && m.id == MSG_COMPONENT_FOCUS)
            || m.id == MSG_FIRE_EVENT)
            order.push_back(m.id);
    EXPECT_EQ(order, (std::vector<int> {MSG_COMPONENT_SET_INSTRUMENT, MSG_COMPONENT_FOCUS, MSG_FIRE_EVENT}));
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].mid(8, 12), QByteArray("E\0U\0R\0U\0S\0D\0", 12));

    // Panes of a 900-pixel frame: the chart at least 600, the news at most 300.
    {
        // A separate frame on the stack, apart from the desktop, and destroyed at the end of the
        // block.
        Gui::GraphWithNewsFrameWidget loose(frames, kChart);
        ASSERT_TRUE(loose.ShowNews(true));
        loose.resize(900, 400);
        loose.show();
        QCoreApplication::processEvents();
        ASSERT_NE(loose.NewsPart(), nullptr);
        // For a width of 900, the chart's minimum is 600 and the news part's maximum is 300: two
        // thirds and one third of it.
        EXPECT_EQ(loose.ChartFrame()->minimumWidth(), 600);
        EXPECT_EQ(loose.NewsPart()->maximumWidth(), 300);
    }

    // Level 1 allows no news: the viewer goes (one 5004) and news cannot come back.
    const intptr_t key = news->WindowKey();
    bus.sent.clear();
    SetLevel(1);
    EXPECT_EQ(frame->NewsPart(), nullptr);
    int closes = 0;
    for (const SentMessage& m : bus.sent)
        closes += m.target == kNewsViewer && m.id == MSG_COMPONENT_DESTROY_WINDOW && m.first == key;
    EXPECT_EQ(closes, 1);
    // The module answers 1, yet the news part stays absent.
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_SET_MAIN_TAB_FLAG, 0, 1), 1);
    EXPECT_EQ(frame->NewsPart(), nullptr);
}

TEST_F(FramesOverAHostTest, NarrowFramesGetNoSplitterSizes)
{
    // The counter is reset again inside the loop, so each case counts only its own frame.
    Gui::GraphWithNewsFrameWidget::ResetAutomaticLayoutCount();
    SetLevel(2);
    struct Case {
        int width;
        bool sized;
    };
    // 640 pixels gets no automatic layout and 641 gets one, so the split is made only for frames
    // wider than 640.
    for (const Case& c : {Case {640, false}, Case {641, true}, Case {900, true}}) {
        Gui::GraphWithNewsFrameWidget::ResetAutomaticLayoutCount();
        Gui::GraphWithNewsFrameWidget frame(frames, kChart);
        frame.resize(c.width, 300);
        // The sizes are emptied first, so ShowNews itself decides whether to lay out the panes.
        frame.Splitter()->SetSizes({});
        frame.ShowNews(true);
        EXPECT_EQ(Gui::GraphWithNewsFrameWidget::AutomaticLayoutCount(), c.sized ? 1 : 0) << c.width;
    }
}

TEST_F(ChartFrameTest, SavingTwiceKeepsOneElementPerChartAndLeavesOthers)
{
    Gui::GraphWithNewsFrameWidget* frame = ShowDesktop(2);
    Add({&eur, &gbp, &jpy});
    frame->ShowNews(true);
    const intptr_t document = Open(QStringLiteral("charts.xml"));
    auto node = Root(document);
    // A second frame element holding a component of another module with its own attribute; saving
    // must leave it in place.
    std::unique_ptr<CXMLWorkData> other(node->GetChild("GraphWithNewsFrameWidget", 1));
    std::unique_ptr<CXMLWorkData> foreign(other->GetChild("Component", 1));
    foreign->SetModuleIdentity(kTradeTable);
    foreign->SetAttribute("Kept", "yes");
    foreign->Save();
    other->Save();
    // Saved twice into the same node. The counts below show the second save replaces the first
    // rather than adding to it.
    frame->Save(node.get());
    frame->Save(node.get());
    const QByteArray xml = CloseAndRead(document, QStringLiteral("charts.xml"));
    EXPECT_EQ(xml.count("<GraphWithNewsFrameWidget"), 1) << xml.constData();
    // (The writer keeps blanks of attribute values as "&nbsp;".)
    EXPECT_EQ(xml.count("FName=\"Graphics"), 3);
    EXPECT_EQ(xml.count("FName=\"Lindbrae\""), 1);
    EXPECT_EQ(xml.count("Kept=\"yes\""), 1);
    for (const char* name : {"EURUSD", "GBPUSD", "USDJPY"})
        EXPECT_EQ(xml.count(QByteArray("Instrument=\"") + name + "\""), 1) << name;
}

TEST_F(ChartFrameTest, AnotherModulesInstrumentSelectsItsChartWithoutEchoing)
{
    Gui::QtGraphFrameWidget* charts = ShowDesktop(1)->ChartFrame();
    Add({&eur, &gbp});
    bus.sent.clear();
    // "HighlightActiveInstrumentEvent" from another module: UTF-16 name, then its identity at 510.
    QByteArray payload(518, '\0');
    const std::u16string name = u"GBPUSD";
    std::memcpy(payload.data(), name.data(), name.size() * 2);
    // An identity other than this module's own, in the bytes read as the sender's.
    const intptr_t other = 0x55;
    std::memcpy(payload.data() + 510, &other, 8);
    FXEvent event {};
    event.module = reinterpret_cast<intptr_t>(&module);
    event.code = 3230;
    event.dataSize = int32_t(payload.size());
    event.data = reinterpret_cast<intptr_t>(payload.data());
    // The event is delivered straight to the module, with no bus message.
    module.OnEvent(&event);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("GBPUSD"));
    EXPECT_EQ(charts->HeadPart()->Instruments()->currentIndex(), 1);
    // Selecting a chart because of another module's event fires no event back.
    EXPECT_TRUE(bus.WithId(MSG_FIRE_EVENT).empty());
}

TEST_F(ChartFrameTest, InstrumentsKnownBeforeTheDesktopAreShownOncePerDesktop)
{
    // The instruments reach the storage at level 1, before any desktop exists.
    SetLevel(1);
    Add({&eur, &gbp, &jpy});
    Gui::MainWindow* window = mainWindowOf(module);
    auto* page = window->GetMainTabPage();
    page->RemoveLoginForm();
    page->ShowDesktop();
    // Shown twice, yet each instrument gets one button.
    page->ShowDesktop();
    Gui::GraphWithNewsFrameWidget* frame = page->ChartFrame();
    ASSERT_NE(frame, nullptr);
    const QStringList all {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD"), QStringLiteral("USD/JPY")};
    EXPECT_EQ(Buttons(frame->ChartFrame()), all);
    // The next desktop after a logout gets them again.
    window->OnLoginStateChanged(true, false, false, -1);
    // Deletes the old desktop before the next login.
    flushDeletes();
    window->OnLoginStateChanged(false, true, false, 1);
    page->RemoveLoginForm();
    page->ShowDesktop();
    flushDeletes();
    ASSERT_NE(page->ChartFrame(), nullptr);
    // The new desktop gets the instruments already in the storage without any new Add.
    EXPECT_EQ(Buttons(page->ChartFrame()->ChartFrame()), all);
}
TEST_F(ChartFrameTest, AStoredChartOfAKnownInstrumentIsToldItsInstrumentAndSavedWithIt)
{
    // The 5007 item as raw bytes, copied while the call runs.
    auto responderOnly = bus.others;
    bus.others = [this, responderOnly](intptr_t target, int id, intptr_t first, intptr_t second) {
        // Only items sent to the chart are kept. The count at offset 0 is not read, and the
        // address at offset 4 is used directly.
        if (target == kChart && id == MSG_COMPONENT_SET_ITEM && second) {
            intptr_t address = 0;
            std::memcpy(&address, reinterpret_cast<const char*>(second) + 4, 8);
            captured.emplace_back(reinterpret_cast<const char*>(address), 1810);
        }
        return responderOnly(target, id, first, second);
    };
    // EURUSD is known before the stored layout is loaded, so the loaded chart can be matched to
    // it.
    Add({&eur});
    const QByteArray component = "<Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"Graphics Modern\" "
                                 "Instrument=\"EURUSD\" StandIn=\"Graphics Modern\"/>";
    {
        QFile file(tmp.filePath(QStringLiteral("charts.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainWindow><RootCamomile TabName=\"Charts\">"
                   "<CamomileWidget Index=\"0\">" + component + "</CamomileWidget></RootCamomile></MainWindow>");
    }
    ClearLog();
    const intptr_t document = Open(QStringLiteral("charts.xml"));
    auto node = Root(document);
    // The found node is owned by the unique_ptr, and the assert stops the test if the sheet is
    // absent.
    std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*node, "RootCamomile"));
    ASSERT_TRUE(sheet);
    auto root = ShownRoot();
    root->Load(sheet.get());
    // The loaded document is closed, and its text is not needed.
    CloseAndRead(document, QStringLiteral("charts.xml"));

    // The frame is looked up by the instrument name taken from the stored Instrument attribute.
    CamomileWidget* frame = root->FindWidget(QStringLiteral("EURUSD"));
    ASSERT_NE(frame, nullptr);
    auto* chart = qobject_cast<Gui::GraphModuleWidget*>(frame->Content());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->InstrumentName(), QStringLiteral("EURUSD"));
    // The entry gave 3, 15 and 99, yet the chart holds 'I', 0 and 0, so those fields do not come
    // from the entry.
    EXPECT_EQ(chart->Descriptor().period, 'I');
    EXPECT_EQ(int(chart->Descriptor().first), 0);
    EXPECT_EQ(int(chart->Descriptor().second), 0);
    EXPECT_EQ(QByteArray(chart->Descriptor().priceType), QByteArray("Bid"));
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("EUR/USD"));
    // Its window, its name, its instrument, the follow flag, then its stored state (the frame's
    // title and the resizes follow).
    const intptr_t key = chart->WindowKey();
    // Only the first five Graphics Modern entries are compared; the ones after them are left out.
    const QStringList log = Log().filter(QStringLiteral("Graphics Modern")).mid(0, 5);
    EXPECT_EQ(log,
              (QStringList {QStringLiteral("Graphics Modern 5003 %1").arg(key), QStringLiteral("Graphics Modern 5022 0"),
                            QStringLiteral("Graphics Modern 5007 %1 %2 EURUSD I 0 0").arg(key).arg(kQuotes),
                            QStringLiteral("Graphics Modern 5038 %1 1").arg(key),
                            QStringLiteral("Graphics Modern 3020 %1 Graphics Modern").arg(key)}))
        << log.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(captured.size(), 1u);
    const QByteArray& item = captured[0];
    intptr_t quotes = 0;
    std::memcpy(&quotes, item.constData(), 8);
    EXPECT_EQ(quotes, kQuotes);
    EXPECT_EQ(item.mid(518, 12), QByteArray("E\0U\0R\0U\0S\0D\0", 12));
    EXPECT_EQ(item.mid(518 + 510, 3), QByteArray("Bid"));
    EXPECT_EQ(item.at(518 + 765), 'I');
    // The same layout as in the first test, reaching the chart through its item.
    EXPECT_EQ(item.mid(518 + 766, 8), QByteArray(8, '\0'));

    // Saved, the frame keeps its instrument: the next login finds the chart again.
    const intptr_t saved = Open(QStringLiteral("charts-saved.xml"));
    auto savedNode = Root(saved);
    root->Save(savedNode.get());
    const QByteArray text = CloseAndRead(saved, QStringLiteral("charts-saved.xml"));
    // The saved component must match the stored one, Instrument attribute included, so a later
    // load finds the chart again.
    EXPECT_EQ(savedComponents(text), savedComponents("<MainWindow>" + component + "</MainWindow>")) << text.constData();
}

} // namespace
