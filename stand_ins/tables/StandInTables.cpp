// Stand-in of the table window components ("Windowcomponent", "QUILLMAR", "QuoteModernTable" and
// "TradeTable"), for running the program and its tests without the real tables module. It answers
// the frame protocol (stand_ins/frames): a frame of the main window shows a label with the
// component's name, and the messages are logged to QUILL_STANDIN_FRAMES_LOG. The quote table also
// takes 3599 (the main window names the quote window it made) and logs it as
// "QuoteModernTable 3599 <first parameter>".
// In a trial run (QUILL_STANDIN_PRICES names the quotes stand-in's price file) both components
// show, as plain Qt widgets, what the quotes are: the quote list names each instrument with its
// last price, and the quote grid shows the same prices as tiles; both follow the file.
#include "common_data/ModuleExports.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInMessages.h"
#include "stand_ins/frames/FrameResponder.h"

#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <map>
#include <vector>

namespace {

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
        return 0;
    }

private:
    // The last price of every instrument of the price file ("SYMBOL PRICE" lines), in file order.
    static std::vector<std::pair<QString, QString>> LastPrices()
    {
        std::vector<std::pair<QString, QString>> prices;
        std::map<QString, size_t> at;
        QFile file(qEnvironmentVariable("QUILL_STANDIN_PRICES"));
        if (!file.open(QIODevice::ReadOnly))
            return prices;
        while (!file.atEnd()) {
            const QList<QByteArray> words = file.readLine().simplified().split(' ');
            if (words.size() < 2 || words[0].isEmpty() || words[0].startsWith('#'))
                continue;
            const QString symbol = QString::fromLatin1(words[0]);
            const QString price = QString::fromLatin1(words[1]);
            if (auto found = at.find(symbol); found != at.end()) {
                prices[found->second].second = price;
            } else {
                at[symbol] = prices.size();
                prices.emplace_back(symbol, price);
            }
        }
        return prices;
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
        table->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
        table->setHorizontalHeaderLabels({QStringLiteral("Instrument"), QStringLiteral("Last price")});
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto fill = [table] {
            const auto prices = LastPrices();
            table->setRowCount(int(prices.size()));
            for (int row = 0; row < int(prices.size()); ++row) {
                table->setItem(row, 0, new QTableWidgetItem(prices[size_t(row)].first));
                table->setItem(row, 1, new QTableWidgetItem(prices[size_t(row)].second));
            }
        };
        fill();
        Follow(table, fill);
        return table;
    }

    QWidget* QuoteGrid()
    {
        auto* grid = new QWidget;
        grid->setAccessibleName(QStringLiteral("Quote grid"));
        grid->setStyleSheet(QStringLiteral("QLabel { background: #eef2f6; color: #1d2a36; border: 1px solid #9aa9b8; padding: 6px; }"));
        auto* layout = new QGridLayout(grid);
        std::function<void()> fill = [grid, layout] {
            while (QLayoutItem* item = layout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            const auto prices = LastPrices();
            for (int i = 0; i < int(prices.size()); ++i) {
                auto* tile = new QLabel(prices[size_t(i)].first + QLatin1Char('\n') + prices[size_t(i)].second, grid);
                tile->setAlignment(Qt::AlignCenter);
                tile->setAccessibleName(prices[size_t(i)].first + QLatin1Char(' ') + prices[size_t(i)].second);
                layout->addWidget(tile, i / 4, i % 4);
            }
        };
        // Below the tiles: what the dealing stand-in does (account, deposit, positions, the game
        // server's last answer).
        auto* dealing = new QLabel(grid);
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
        fill = [fill, describe] {
            fill();
            describe();
        };
        fill();
        Follow(grid, fill);
        auto* outer = new QWidget;
        auto* column = new QVBoxLayout(outer);
        column->addWidget(grid, 1);
        column->addWidget(dealing);
        outer->setAccessibleName(QStringLiteral("Quote grid"));
        outer->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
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
};

} // namespace

QUILL_DECLARE_MODULE(StandInTablesModule)
