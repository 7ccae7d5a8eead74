// The news list model: the 26-row limit, selection by the user and by the module, roles, times.
#include "TestSupport.h"

#include "lindbrae/model/NewsListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// A QWidget owns the model as its QObject parent. The QAbstractItemModelTester in Warning mode
// reports problems as Qt warnings, and the installed handler counts them, so a test can require
// zero.
class ModelTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ensureApplication();
        owner = std::make_unique<QWidget>();
        // The model is deleted with owner. WithoutAWidgetOwnerNothingIsAdded shows that a model
        // without such an owner takes no rows.
        model = new Model::List(owner.get());
        tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
        qInstallMessageHandler(&ModelTest::OnMessage);
        warnings() = 0;
    }
    // The handler is removed first. The tester is then dropped before the owner deletes the model
    // it watches.
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        tester.reset();
        owner.reset();
    }

    // The count is a function-local static so that the free handler function can reach it; SetUp
    // sets it back to 0 for each test.
    static int& warnings()
    {
        static int count = 0;
        return count;
    }
    static void OnMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Warnings, critical and fatal messages are counted and echoed to stderr, so a failing run
        // shows the tester's text; debug and info messages are ignored.
        if (type != QtDebugMsg && type != QtInfoMsg) {
            ++warnings();
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    }

    std::unique_ptr<QWidget> owner;
    Model::List* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// New items go to row 0. The 27th add drops the oldest one, so the rows hold ids 27 down to 2 and
// id 1 can no longer be found.
TEST_F(ModelTest, TwentySevenAddsKeepTwentySixRowsWithoutTheFirst)
{
    for (int i = 1; i <= 27; ++i)
        model->AddItem(makeNews(i, 1000 + i, QStringLiteral("title %1").arg(i)), 1000 + i);
    EXPECT_EQ(model->rowCount(), 26);
    EXPECT_EQ(model->ItemAt(0)->Record().id, 27);
    EXPECT_EQ(model->ItemAt(25)->Record().id, 2);
    EXPECT_EQ(model->FindItem(makeNews(1, 1001, QStringLiteral("title 1"))), nullptr);
    EXPECT_EQ(warnings(), 0); // QAbstractItemModelTester said nothing
}

// The user selects the oldest row, and the next add trims exactly that record. The first index
// move the model reports is -1, which clears the view's selection, and exactly one removal is
// announced.
TEST_F(ModelTest, TrimmingTheSelectedRecordClearsTheViewSelectionFirst)
{
    for (int i = 1; i <= 26; ++i)
        model->AddItem(makeNews(i, i, QStringLiteral("t%1").arg(i)), i);
    model->ItemClicked(25); // row 25 holds id 1
    ASSERT_EQ(model->Selected().id, 1);
    QSignalSpy moved(model, &Model::List::currentIndexChangedByModule);
    QSignalSpy removed(model, &QAbstractItemModel::rowsAboutToBeRemoved);
    model->AddItem(makeNews(27, 27, QStringLiteral("t27")), 27);
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.first().at(0).toInt(), -1);
    EXPECT_EQ(removed.count(), 1);
}

// After the user clicks id 7, adding id 8 moves id 7 down to row 1, and the model emits exactly
// one more ItemNewsClicked carrying id 7.
TEST_F(ModelTest, AfterTheUserChoseAnIdAnotherAddClicksItsRowOnce)
{
    model->AddItem(makeNews(5, 50, QStringLiteral("five")), 50);
    model->AddItem(makeNews(7, 70, QStringLiteral("seven")), 70);
    QSignalSpy clicked(model, &Model::List::ItemNewsClicked);
    model->ItemClicked(0); // the user picks id 7
    ASSERT_EQ(clicked.count(), 1);
    clicked.clear();

    model->AddItem(makeNews(8, 80, QStringLiteral("eight")), 80);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().at(0).value<TNewsTitleData>().id, 7);
    EXPECT_EQ(model->ItemAt(1)->Record().id, 7);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(ModelTest, NothingChosenMeansNoClickOnAdd)
{
    QSignalSpy clicked(model, &Model::List::ItemNewsClicked);
    // Identifier 0 equals the empty selection's identifier: still no click.
    model->AddItem(makeNews(0, 10, QStringLiteral("zero")), 10);
    model->AddItem(makeNews(3, 20, QStringLiteral("three")), 20);
    EXPECT_EQ(clicked.count(), 0);
}

// The record with id -1 enters an empty list. Once a regular record is present, the same special
// record is refused and the count stays 1.
TEST_F(ModelTest, SpecialMessageEntersOnlyAnEmptyList)
{
    model->AddItem(makeNews(-1, 0, QStringLiteral("special")), 0);
    EXPECT_EQ(model->rowCount(), 1);
    model->Clear();
    model->AddItem(makeNews(4, 1, QStringLiteral("four")), 1);
    model->AddItem(makeNews(-1, 0, QStringLiteral("special")), 0);
    EXPECT_EQ(model->rowCount(), 1);
}

// Rows are newest first, so id 1 sits at row 1. A selection made by the module moves the index and
// emits no ItemNewsClicked. A record that is not in the list moves the index to -1, but Selected
// still returns that record.
TEST_F(ModelTest, ModuleSelectionFiresNothingAndStoresTheRecord)
{
    model->AddItem(makeNews(1, 1, QStringLiteral("a")), 1);
    model->AddItem(makeNews(2, 2, QStringLiteral("b")), 2);
    QSignalSpy clicked(model, &Model::List::ItemNewsClicked);
    QSignalSpy moved(model, &Model::List::currentIndexChangedByModule);
    // The view answers the move with ItemClicked, which the swap swallows.
    QObject::connect(model, &Model::List::currentIndexChangedByModule, model, [this](int row) { model->ItemClicked(row); });

    model->SelectItems({makeNews(1, 1, QStringLiteral("a"))});
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.count(), 0);

    const TNewsTitleData stranger = makeNews(99, 9, QStringLiteral("nobody"));
    model->SelectItems({stranger});
    EXPECT_EQ(moved.at(1).at(0).toInt(), -1);
    EXPECT_EQ(model->Selected().id, 99);
    EXPECT_EQ(clicked.count(), 0);

    // The normal action is back after the call.
    model->ItemClicked(0);
    EXPECT_EQ(clicked.count(), 1);
}

// Clearing an empty model still announces one index move but no row removal, since there are no
// rows to remove.
TEST_F(ModelTest, ClearOnAnEmptyModelAnnouncesNoRemoval)
{
    QSignalSpy moved(model, &Model::List::currentIndexChangedByModule);
    QSignalSpy removed(model, &QAbstractItemModel::rowsAboutToBeRemoved);
    model->Clear();
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(removed.count(), 0);
}

// Role 33 returns the title as stored, markup included. Role 35, row 1 of a one-row list and row
// -1 all give an empty QVariant. SetItemHeight refuses a missing row, and GetItemHeight of an
// invalid row gives 0.
TEST_F(ModelTest, DataRolesAndRowsOutsideTheList)
{
    model->AddItem(makeNews(1, 1262304000, QStringLiteral("<b>Title</b>")), 1262304000);
    struct Case {
        int row;
        int role;
        QVariant expected;
    };
    const Case cases[] = {
        {0, 33, QStringLiteral("<b>Title</b>")},
        {0, 35, QVariant()},
        {1, 33, QVariant()},
        {-1, 34, QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant value = model->data(model->index(c.row, 0), c.role);
        EXPECT_EQ(value, c.expected) << c.row << " " << c.role;
    }
    EXPECT_EQ(model->roleNames().value(33), QByteArray("description"));
    EXPECT_EQ(model->roleNames().value(34), QByteArray("dateTime"));
    EXPECT_FALSE(model->SetItemHeight(1, 10));
    EXPECT_TRUE(model->SetItemHeight(0, 42));
    EXPECT_EQ(model->GetItemHeight(0), 42);
    EXPECT_EQ(model->GetItemHeight(-1), 0);
}

// With TZ set to UTC and tzset called, the stamp is expected as hours:minutes then day.month. TZ
// is put back afterwards so later tests read the old zone.
TEST_F(ModelTest, TimeShowsInTheLocalZone)
{
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", "UTC");
    tzset();
    model->AddItem(makeNews(1, 1262304000, QStringLiteral("x")), 1262304000);
    EXPECT_EQ(model->data(model->index(0, 0), 34).toString(), QStringLiteral("00:00 01.01"));
    qputenv("TZ", old);
    tzset();
}

// Setting the same value twice emits TimeframeChanged once.
TEST_F(ModelTest, BigTimeframeSignalsOnlyOnChange)
{
    QSignalSpy changed(model, &Model::List::TimeframeChanged);
    model->SetBigTimeframe(true);
    model->SetBigTimeframe(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model->IsBigTimeframe());
}

TEST_F(ModelTest, WithoutAWidgetOwnerNothingIsAdded)
{
    Model::List bare;
    bare.AddItem(makeNews(1, 1, QStringLiteral("a")), 1);
    EXPECT_EQ(bare.rowCount(), 0);
}

// A double click on a missing row emits nothing, and a real row emits its record.
TEST_F(ModelTest, DoubleClickAsksForTheBodyOfARealRowOnly)
{
    model->AddItem(makeNews(3, 30, QStringLiteral("c")), 30);
    QSignalSpy body(model, &Model::List::ShowNewsBodyClicked);
    model->ItemDoubleClick(1);
    model->ItemDoubleClick(0);
    ASSERT_EQ(body.count(), 1);
    EXPECT_EQ(body.first().at(0).value<TNewsTitleData>().id, 3);
}

} // namespace
