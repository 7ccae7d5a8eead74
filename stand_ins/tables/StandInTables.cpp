// Stand-in of the table window components ("Windowcomponent", "QUILLMAR", "QuoteModernTable" and
// "TradeTable"), for running the program and its tests without the real tables module. It answers
// the frame protocol (stand_ins/frames): a frame of the main window shows a label with the
// component's name, and the messages are logged to QUILL_STANDIN_FRAMES_LOG. The quote table also
// takes 3599 (the main window names the quote window it made) and logs it as
// "QuoteModernTable 3599 <first parameter>".
// In a trial run (QUILL_STANDIN_PRICES names the quotes stand-in's price file) both components
// show, as plain Qt widgets, what the quotes are: the quote list names each instrument as the
// instrument list names it, as the instrument strip does ("EUR/USD", "Silver" in game mode), with
// its last price, and the quote grid shows the same prices as tiles sized to their two lines (the
// grid scrolls when the frame is smaller); both follow the quotes stand-in's prices (the file's
// when it does not answer). A double click on a row or a tile (or Return on it) asks the dealing
// stand-in for a trade of that instrument (16015, the instrument's pair named in the request's
// text), as the tip "Make your first trade!" invites. Below its tiles the trade table lists the
// open positions the dealing stand-in holds (OpenPositions.h); a double click on one (or Return on
// it) closes it (16015 with the close flag). The stand-ins meet only over the bus
// (StandInMessages.h, StandInTrade.h).
#include "common_data/CoreMessages.h"
#include "common_data/Instruments.h"
#include "common_data/ModuleExports.h"
#include "common_data/WrapperMessages.h"
#include "common_data/SharedHelpers.h"
#include "stand_ins/StandInInstruments.h"
#include "stand_ins/StandInMessages.h"
#include "stand_ins/StandInTrade.h"
#include "stand_ins/frames/FrameResponder.h"
#include "stand_ins/tables/OpenPositions.h"

#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// One tile of the quote grid: the instrument over its price. A double click, or Return while it
// has the focus, asks for a trade of the instrument.
class QuoteTile : public QLabel {
public:
    // instrument: the pair traded; shown: its name in the instrument list.
    QuoteTile(const QString& instrument, const QString& shown, const QString& price, std::function<void(const QString&)> trade,
              QWidget* parent)
        : QLabel(parent), m_instrument(instrument), m_shown(shown), m_trade(std::move(trade))
    {
        setAlignment(Qt::AlignCenter);
        setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK) + QStringLiteral(": Double-click to trade"));
        setFocusPolicy(Qt::StrongFocus);
        SetPrice(price);
    }

    void SetPrice(const QString& price)
    {
        setText(m_shown + QLatin1Char('\n') + price);
        setAccessibleName(m_shown + QLatin1Char(' ') + price);
        // Never smaller than its two lines, with the grid's style applied.
        ensurePolished();
        setMinimumSize(sizeHint());
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { m_trade(m_instrument); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_trade(m_instrument);
        else
            QLabel::keyPressEvent(event);
    }

private:
    QString m_instrument;
    QString m_shown;
    std::function<void(const QString&)> m_trade;
};

// Calls back whenever the watched widget changes its size.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* watched, std::function<void()> resized) : QObject(watched), m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};

class StandInTablesModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInTables"));
        SetInfo("Stand-in.Tables", "Stand-in of the quote and trade table components (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        int answer = 0;
        if (m_frames.Handle(handle, id, first, second, answer))
            return answer;
        if (id == bus::MSG_ATTACH_TABLE) {
            LogLine(QStringLiteral("QuoteModernTable %1 %2").arg(id).arg(first));
            return 0;
        }
        if (id == MSG_REGISTER_COMPONENTS) {
            RegisterComponent("Windowcomponent", "QUILLMAR", "QuoteModernTable");
            m_frames.Add(QStringLiteral("QuoteModernTable"), reinterpret_cast<intptr_t>(this));
            m_frames.Register("TradeTable");
            if (!qEnvironmentVariable("QUILL_STANDIN_PRICES").isEmpty())
                m_frames.SetContentFactory([this](const QString& name) { return Page(name); });
        }
        if (id == MSG_STOP)
            m_listed.reset(); // 3237 while the core is there
        return 0;
    }

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        const int result = CModule::OnStart(first, second);
        // The instrument list as the core hands it to its observers: the names it gives.
        m_listed = std::make_unique<Common::InstrumentsManagerSubscriber>(
            *this, [this](Common::InstrumentPairs& pairs) { ListPairs(pairs, true); },
            [this](Common::InstrumentPairs& pairs) { ListPairs(pairs, false); },
            [this](Common::InstrumentPairs& pairs) { ListPairs(pairs, true); }, nullptr);
        return result;
    }

private:
    void ListPairs(const Common::InstrumentPairs& pairs, bool listed)
    {
        for (const auto& [index, info] : pairs) {
            if (!info)
                continue;
            DealingRecord record {};
            if (!info->GetDealingRecord(&record))
                continue;
            if (listed)
                m_names.Add(record);
            else
                m_names.Remove(record);
        }
    }

    // One instrument as the tables show it: the pair it trades, its listed name, its last price.
    struct Quote {
        QString pair;
        QString shown;
        QString price;
        bool operator==(const Quote&) const = default;
    };

    // The last price of every instrument ("CODE PRICE" lines), in their order: the quotes
    // stand-in's current prices, else the price file's.
    std::vector<Quote> LastPrices()
    {
        QString lines;
        const intptr_t quotes = FindModule(QString::fromLatin1(bus::QUOTES_INTERFACE), QString::fromLatin1(bus::QUOTES_NAME),
                                           QString::fromLatin1(QUILLMAR_PROVIDER));
        QByteArray text;
        if (quotes && SendBusMessage(quotes, STANDIN_QUOTES_PRICES, reinterpret_cast<intptr_t>(&lines), 0) == 0 && !lines.isEmpty()) {
            text = lines.toUtf8();
        } else {
            QFile file(qEnvironmentVariable("QUILL_STANDIN_PRICES"));
            if (file.open(QIODevice::ReadOnly))
                text = file.readAll();
        }
        std::vector<Quote> prices;
        std::map<QString, size_t> at;
        for (const QByteArray& line : text.split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() < 2 || words[0].isEmpty() || words[0].startsWith('#'))
                continue;
            const QString code = QString::fromLatin1(words[0]);
            const QString pair = standin::instrumentName(code);
            const QString price = QString::fromLatin1(words[1]);
            if (auto found = at.find(pair); found != at.end()) {
                prices[found->second].price = price;
            } else {
                at[pair] = prices.size();
                prices.push_back({pair, m_names.Name(code), price});
            }
        }
        return prices;
    }

    // A double click: a trade of the instrument (StandInTrade.h), logged with the answer.
    void Trade(const QString& instrument)
    {
        LogLine(QStringLiteral("trade %1 %2").arg(instrument).arg(standin::sendTrade(*this, instrument)));
    }

    // The open positions the dealing stand-in holds (STANDIN_DEALING_POSITIONS).
    standin::OpenPositionsView::Positions OpenPositions()
    {
        standin::OpenPositionsView::Positions positions;
        const intptr_t dealing = standin::dealingHandle(*this);
        if (!dealing)
            return positions;
        std::vector<StandInPosition> read(8);
        int count = SendBusMessage(dealing, STANDIN_DEALING_POSITIONS, reinterpret_cast<intptr_t>(read.data()), intptr_t(read.size()));
        if (count > int(read.size())) {
            read.resize(size_t(count));
            count = SendBusMessage(dealing, STANDIN_DEALING_POSITIONS, reinterpret_cast<intptr_t>(read.data()), intptr_t(read.size()));
        }
        for (int i = 0; i < std::min(count, int(read.size())); ++i) {
            const StandInPosition& position = read[size_t(i)];
            positions.emplace_back(
                QString::fromLatin1(position.instrument, qsizetype(qstrnlen(position.instrument, sizeof(position.instrument)))),
                position.lots);
        }
        return positions;
    }

    // A double click on an open position: its close, logged with the answer.
    void ClosePosition(const QString& instrument)
    {
        LogLine(QStringLiteral("close %1 %2").arg(instrument).arg(standin::sendClose(*this, instrument)));
    }

    QWidget* Page(const QString& name)
    {
        if (name == QLatin1String("QuoteModernTable"))
            return QuoteList();
        if (name == QLatin1String("TradeTable"))
            return QuoteGrid();
        return nullptr;
    }

    QWidget* QuoteList()
    {
        auto* table = new QTableWidget(0, 2);
        table->setAccessibleName(QStringLiteral("Quotes"));
        table->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK) + QStringLiteral(": Double-click an instrument to trade"));
        table->setHorizontalHeaderLabels({QStringLiteral("Instrument"), QStringLiteral("Last price")});
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setTabKeyNavigation(false);
        auto fill = [this, table] {
            const auto prices = LastPrices();
            table->setRowCount(int(prices.size()));
            for (int row = 0; row < int(prices.size()); ++row) {
                const Quote& quote = prices[size_t(row)];
                // Items are changed in place as the prices move: a screen reader's row stays.
                for (int column = 0; column < 2; ++column)
                    if (!table->item(row, column))
                        table->setItem(row, column, new QTableWidgetItem);
                table->item(row, 0)->setText(quote.shown);
                table->item(row, 0)->setData(Qt::UserRole, quote.pair);
                table->item(row, 1)->setText(quote.price);
            }
        };
        fill();
        Follow(table, fill);
        // A double click, or Return on a row.
        QObject::connect(table, &QTableWidget::activated, table, [this, table](const QModelIndex& index) {
            if (const QTableWidgetItem* item = table->item(index.row(), 0))
                Trade(item->data(Qt::UserRole).toString());
        });
        return table;
    }

    QWidget* QuoteGrid()
    {
        auto* grid = new QWidget;
        grid->setAccessibleName(QStringLiteral("Quote grid"));
        grid->setStyleSheet(QStringLiteral("QLabel { background: #eef2f6; color: #1d2a36; border: 1px solid #9aa9b8; padding: 6px; }"
                                           "QLabel:focus { border: 2px solid #1d4f91; }"));
        auto* rows = new QVBoxLayout(grid);
        auto* layout = new QGridLayout;
        rows->addLayout(layout);
        // The room the tiles leave stays below them.
        rows->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(grid);
        // It takes the keyboard (arrows scroll the tiles): a screen reader reads what it is.
        scroll->setAccessibleName(QStringLiteral("Quote tiles"));

        // The tiles are made again when a price changes, and laid out again, as many in a row as
        // the width holds, when the width changes.
        struct State {
            std::vector<Quote> shown;
            std::vector<QPointer<QuoteTile>> tiles;
            int columns = 0;
        };
        auto state = std::make_shared<State>();
        auto trade = [this](const QString& instrument) { Trade(instrument); };
        auto place = [state, layout, scroll] {
            int tileWidth = 1;
            for (const auto& tile : state->tiles)
                if (tile)
                    tileWidth = std::max(tileWidth, tile->minimumWidth());
            const QMargins margins = scroll->widget()->layout()->contentsMargins();
            const int room = scroll->viewport()->width() - margins.left() - margins.right();
            const int spacing = std::max(0, layout->horizontalSpacing());
            const int fit = std::max(1, (room + spacing) / (tileWidth + spacing));
            if (fit == state->columns)
                return;
            state->columns = fit;
            while (QLayoutItem* item = layout->takeAt(0))
                delete item;
            for (int i = 0; i < int(state->tiles.size()); ++i)
                if (state->tiles[size_t(i)])
                    layout->addWidget(state->tiles[size_t(i)], i / fit, i % fit);
        };
        auto tiles = [this, state, grid, trade, place] {
            const auto prices = LastPrices();
            if (prices == state->shown && !state->tiles.empty())
                return;
            // The same instruments with other prices (the market moves): the tiles stay, and so
            // does the tile the keys are on.
            const bool sameInstruments = prices.size() == state->shown.size() && prices.size() == state->tiles.size()
                && std::equal(prices.begin(), prices.end(), state->shown.begin(), [](const Quote& a, const Quote& b) {
                       return a.pair == b.pair && a.shown == b.shown;
                   });
            if (sameInstruments && std::all_of(state->tiles.begin(), state->tiles.end(), [](const auto& tile) { return !tile.isNull(); })) {
                for (size_t i = 0; i < prices.size(); ++i)
                    state->tiles[i]->SetPrice(prices[i].price);
                state->shown = prices;
                state->columns = 0;
                place();
                return;
            }
            for (const auto& tile : state->tiles)
                delete tile.data();
            state->tiles.clear();
            state->shown = prices;
            state->columns = 0;
            for (const Quote& quote : prices) {
                auto* tile = new QuoteTile(quote.pair, quote.shown, quote.price, trade, grid);
                state->tiles.push_back(tile);
            }
            place();
        };
        new ResizeWatcher(scroll->viewport(), place);

        // Below the tiles: what the dealing stand-in does (account, deposit, positions, its last
        // answer).
        auto* dealing = new QLabel;
        dealing->setObjectName(QStringLiteral("dealingState"));
        dealing->setStyleSheet(QStringLiteral("QLabel { background: white; color: #1d2a36; border: none; }"));
        dealing->setWordWrap(true);
        auto describe = [this, dealing] {
            QString text;
            const intptr_t module = FindModule(QString::fromLatin1(bus::DEALING_INTERFACE), QString::fromLatin1(bus::DEALING_NAME),
                                               QString::fromLatin1(QUILLMAR_PROVIDER));
            if (module)
                SendBusMessage(module, STANDIN_DEALING_DESCRIBE, reinterpret_cast<intptr_t>(&text), 0);
            dealing->setText(text);
            dealing->setAccessibleName(text);
        };
        auto* positions = new standin::OpenPositionsView([this] { return OpenPositions(); },
                                                         [this](const QString& instrument) { ClosePosition(instrument); });
        auto* outer = new QWidget;
        auto* column = new QVBoxLayout(outer);
        column->addWidget(scroll, 1);
        column->addWidget(positions);
        column->addWidget(dealing);
        outer->setAccessibleName(QStringLiteral("Quote grid"));
        auto fill = [tiles, describe, positions] {
            tiles();
            positions->Refresh();
            describe();
        };
        fill();
        outer->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
        Follow(outer, fill);
        return outer;
    }

    // The page follows the price file once a second while it lives.
    static void Follow(QWidget* page, std::function<void()> fill)
    {
        auto* timer = new QTimer(page);
        QObject::connect(timer, &QTimer::timeout, page, std::move(fill));
        timer->start(1000);
    }

    static void LogLine(const QString& line)
    {
        const QString path = qEnvironmentVariable("QUILL_STANDIN_FRAMES_LOG");
        if (path.isEmpty())
            return;
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(line.toUtf8() + '\n');
    }

    standin::FrameResponder m_frames {*this};
    standin::ListedNames m_names;
    std::unique_ptr<Common::InstrumentsManagerSubscriber> m_listed;
};

} // namespace

QUILL_DECLARE_MODULE(StandInTablesModule)
