// The information tab pages without a web engine (nothing here is shown, so no HTML view is
// made): the service-level table, the Academy page's groups, panels and button and the tab page's
// painting over a tab host of the test's own, and the Academy tab of the main window through
// login, account events, language changes and logout.
#include "FakeBus.h"
#include "FakeTabHost.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"
#include "common_data/tests/support/Contrast.h"

#include "brisolt/Brisolt.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/tabs/AcademyTabPage.h"
#include "brisolt/tabs/DuoGroupComponent.h"
#include "brisolt/tabs/TariffsInformation.h"
#include "brisolt/window/InfoTabs.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Instruments.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/platform/Links.h"
#include "common_data/translate/TranslateManager.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>

namespace {

using MainGui::TariffInfo;
using MainGui::TariffsInformation;

// Path and query of the open-account link without its campaign value; the tariff rows append
// "terminal_academy" to it, and the Real-account button test only looks for this part inside the
// opened URL.
const QString kOpenAccountPath = QStringLiteral("/open-account/?ombrith_account_type=invest&icid=");

// Builds a 312-byte account record laid out as the page reads it: id 11 at offset 4, the name at
// 8, level 1 at 300, and the current and next service levels at 304 and 308; offset 0 stays zero.
QByteArray accountRecord(const char* name, int32_t current, int32_t next)
{
    // Zero-filled, so every field the helper leaves alone reads as 0 and a name of up to 254 bytes
    // is always followed by a zero byte.
    QByteArray record(312, '\0');
    const int32_t id = 11;
    const int32_t level = 1;
    std::memcpy(record.data() + 4, &id, 4);
    std::strncpy(record.data() + 8, name, 254);
    std::memcpy(record.data() + 300, &level, 4);
    std::memcpy(record.data() + 304, &current, 4);
    std::memcpy(record.data() + 308, &next, 4);
    return record;
}

TEST(TariffsTest, RowsOfBothColumns)
{
    ensureApplication();
    // The hosts come from these two links, so the Real-account and top-up links expected below are
    // built from them and not from the placeholder hosts.
    const TariffsInformation tariffs(MainGui::TariffHosts::FromLinks(QStringLiteral("https://www.broker.example/ru"),
                                                                     QStringLiteral("https://my.broker.example/?plugin=login")));
    const QString demo = QString::fromLatin1(MainGui::kCreateDemoAccountCommand);
    struct Row {
        bool next;
        unsigned level;
        const char* name;
        const char* title;
        const char* panel;
        bool page;
        const char* button;
        QString link;
    };
    // Levels 0 and 9 succeed in both columns but leave every field empty. Level 3's current column
    // and level 1's next column are empty too, so those entries have no page.
    const Row rows[] = {
        {false, 0, "", "", "", false, "", {}},
        {true, 0, "", "", "", false, "", {}},
        {false, 9, "", "", "", false, "", {}},
        {true, 9, "", "", "", false, "", {}},
        {false, 1, "Temporary", "Нет счета", "", true, "Открыть демо-счет", demo},
        {true, 1, "Temporary", "", "", false, "", {}},
        {false, 2, "Demo", "Демо-счет", "", true, "", {}},
        {true, 2, "Demo", "Откройте демо-счет", "", true, "Открыть демо-счет", demo},
        {false, 3, "Real", "", "", false, "", {}},
        {true, 3, "Real", "Откройте торговый счет", "", true, "Открыть торговый счет",
         QStringLiteral("https://www.broker.example") + kOpenAccountPath + QStringLiteral("terminal_academy")},
        {false, 4, "Micro", "Micro", "Ваш статус", true, "", {}},
        {true, 4, "Micro", "", "Следующий статус", false, "Пополнить счет",
         QStringLiteral("https://my.broker.example/fx?plugin=login&lang=rus&login_mode=no_reg")},
        {true, 6, "Gold", "Gold", "Следующий статус", true, "Пополнить счёт",
         QStringLiteral("https://my.broker.example/fx?plugin=login&lang=rus&login_mode=no_reg")},
        {false, 8, "Diamond", "Diamond", "Ваш статус", true, "", {}},
    };
    for (const Row& row : rows) {
        TariffInfo info;
        // ASSERT so that a failed lookup stops the test instead of comparing the fields of a
        // default record.
        ASSERT_TRUE(row.next ? tariffs.GetNextLevelInfo(row.level, info) : tariffs.GetCurrentLevelInfo(row.level, info));
        // Labels each failing expectation with its column and level, for example "next 4".
        const std::string where = (row.next ? "next " : "current ") + std::to_string(row.level);
        EXPECT_EQ(info.name, QString::fromUtf8(row.name)) << where;
        EXPECT_EQ(info.picture, QStringLiteral(":/ServiceLevel") + QString::fromUtf8(row.name) + QStringLiteral(".png")) << where;
        EXPECT_EQ(info.title, QString::fromUtf8(row.title)) << where;
        EXPECT_EQ(info.panelText, QString::fromUtf8(row.panel)) << where;
        // Only whether a page exists is compared here; the framing of each page is checked in
        // PagesAreFramedInThePaletteLinkColour.
        EXPECT_EQ(!info.page.isEmpty(), row.page) << where;
        EXPECT_EQ(info.buttonText, QString::fromUtf8(row.button)) << where;
        EXPECT_EQ(info.buttonLink, row.link) << where;
        // Every picture a row names is one the module carries.
        if (!info.name.isEmpty()) {
            EXPECT_FALSE(QPixmap(info.picture).isNull()) << where;
        }
    }
}

TEST(TariffsTest, OutOfRangeLevelsLeaveTheRecordUntouched)
{
    ensureApplication();
    const TariffsInformation tariffs;
    // Each value is cast to unsigned before the call: -1 becomes 4294967295, and the smallest int,
    // written as -2147483647 - 1 because 2147483648 is not an int literal, becomes 2147483648. 10
    // and 11 lie just past level 9, the last level the first test reads.
    for (const int level : {10, 11, -1, -2147483647 - 1}) {
        // Every field starts as one letter, so a write by a failed lookup would show in the joined
        // string below.
        TariffInfo info {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                         QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")};
        EXPECT_FALSE(tariffs.GetCurrentLevelInfo(unsigned(level), info)) << level;
        EXPECT_FALSE(tariffs.GetNextLevelInfo(unsigned(level), info)) << level;
        // Joining the fields in declaration order gives "abcdefg" only if all seven kept their
        // preset value.
        EXPECT_EQ(info.name + info.picture + info.title + info.panelText + info.page + info.buttonText + info.buttonLink,
                  QStringLiteral("abcdefg"));
    }
}

TEST(TariffsTest, PagesAreFramedInThePaletteLinkColour)
{
    ensureApplication();
    const TariffsInformation tariffs;
    const QString head = TariffsInformation::PageFrameHead();
    EXPECT_TRUE(head.startsWith(QStringLiteral("<html><head>")));
    EXPECT_TRUE(head.endsWith(QStringLiteral("<body>")));
    // The head's CSS carries the application palette's link colour as its #rrggbb name.
    EXPECT_TRUE(head.contains(QStringLiteral("A:link {color: %1}").arg(QApplication::palette().color(QPalette::Link).name())));
    int pages = 0;
    // Walks both columns of every level and checks only the entries that have a page; the return
    // value is ignored because the first test shows that levels below 10 succeed.
    for (unsigned level = 0; level < TariffsInformation::kLevelCount; ++level) {
        for (const bool next : {false, true}) {
            TariffInfo info;
            next ? tariffs.GetNextLevelInfo(level, info) : tariffs.GetCurrentLevelInfo(level, info);
            if (info.page.isEmpty())
                continue;
            ++pages;
            EXPECT_TRUE(info.page.startsWith(head)) << level;
            EXPECT_TRUE(info.page.endsWith(QStringLiteral("</body></html>"))) << level;
            // Links leave for the web only.
            EXPECT_FALSE(info.page.contains(QStringLiteral("href=\"/"))) << level;
        }
    }
    // Fails if every page is empty, since the loop would then pass without checking anything.
    EXPECT_GT(pages, 0);
}

TEST(TariffsTest, HostsComeFromTheBrokerLinksOrThePlaceholders)
{
    // The "/ru" path and the "?x=1" query are dropped; only the scheme and the host remain.
    const auto given = MainGui::TariffHosts::FromLinks(QStringLiteral("https://www.broker.example/ru?x=1"),
                                                       QStringLiteral("https://cabinet.broker.example/?plugin=login"));
    EXPECT_EQ(given.broker, QStringLiteral("https://www.broker.example"));
    EXPECT_EQ(given.clientArea, QStringLiteral("https://cabinet.broker.example"));
    EXPECT_EQ(given.academy, QStringLiteral("https://academy.broker.example"));
    EXPECT_EQ(given.shop, QStringLiteral("https://shop.academy.broker.example"));
    // An empty string, text without a scheme and a relative path each give the placeholder hosts
    // for both links.
    for (const char* bad : {"", "not a link", "/relative/path"}) {
        const auto fallback = MainGui::TariffHosts::FromLinks(QString::fromLatin1(bad), QString::fromLatin1(bad));
        EXPECT_EQ(fallback.broker, QStringLiteral("https://www.quillmar.example")) << bad;
        EXPECT_EQ(fallback.clientArea, QStringLiteral("https://my.quillmar.example")) << bad;
    }
    // The intro's status link and the footer's academy link use the hosts.
    const TariffsInformation tariffs(given);
    EXPECT_TRUE(tariffs.GetIntroText().contains(QStringLiteral("href=\"https://www.broker.example/servicepkg/\"")));
    EXPECT_TRUE(tariffs.GetSiteLinkText().contains(QStringLiteral("href=\"https://academy.broker.example/\"")));
}

// The pages over a tab host of the test's own: the dealing dialogs they ask for are its record.
class AcademyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // Replaces the process-wide link opener with one that records each URL and reports
        // success, so no browser starts; TearDown puts the previous opener back for later tests.
        previousOpener = setLinkOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override { setLinkOpener(previousOpener); }

    FakeTabHost tabHost;
    // Declared after tabHost, so it binds to a host that is already constructed; it lists the
    // argument of each dialog the page asked the host for.
    std::vector<int32_t>& dialogs = tabHost.dialogs;
    std::vector<QString> opened;
    LinkOpener previousOpener;
};

TEST_F(AcademyTest, NoAccountOffersTheDemoAccountAndHidesTheNextGroup)
{
    Gui::AcademyTabPage page(tabHost, nullptr);
    // Current level 1 with next level 0: the next column of level 0 is empty, so the next group is
    // hidden.
    page.UpdateServiceLevels(accountRecord("demo", 1, 0));
    Gui::DuoGroupComponent* current = page.CurrentGroup();
    EXPECT_FALSE(current->isHidden());
    EXPECT_TRUE(page.NextGroup()->isHidden());
    EXPECT_EQ(current->TitleLabel()->text(), QStringLiteral("Нет счета"));
    EXPECT_EQ(current->Button()->text(), QStringLiteral("Открыть демо-счет"));
    EXPECT_FALSE(current->Button()->isHidden());
    EXPECT_TRUE(current->Html().startsWith(TariffsInformation::PageFrameHead()));
    EXPECT_FALSE(current->PictureLabel()->pixmap().isNull());
    // Level 1's current row has no panel text, so the current panel stays hidden.
    EXPECT_TRUE(page.CurrentPanel()->isHidden());
    // Nothing was shown: no web engine was started for the text.
    EXPECT_EQ(current->WebView(), nullptr);

    // The button asks the dealing component for its demo-account dialog (16050 with 1).
    current->Button()->click();
    // One click gives exactly one dialog request.
    ASSERT_EQ(dialogs.size(), size_t(1));
    EXPECT_EQ(dialogs[0], 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(AcademyTest, ButtonLinksByTheirText)
{
    Gui::AcademyTabPage page(tabHost, nullptr);
    struct Case {
        QString link;
        int dialogs;
        QString opened;
    };
    // Links are trimmed before they are read, so surrounding spaces and a tab still reach the demo
    // command. Blank, null and unknown commands do nothing, an https link goes to the link opener,
    // and a file link reaches neither the host nor the opener.
    const Case cases[] = {
        {QStringLiteral("  command://CreateDemoAccount \t"), 1, {}},
        {QStringLiteral("command://CreateDemoAccount"), 1, {}},
        {QStringLiteral("   "), 0, {}},
        {QString(), 0, {}},
        {QStringLiteral("command://Other"), 0, {}},
        {QStringLiteral("https://www.broker.example/open-account/?a=1"), 0, QStringLiteral("https://www.broker.example/open-account/?a=1")},
        {QStringLiteral("file:///etc/passwd"), 0, {}},
    };
    for (const Case& c : cases) {
        // Both records are cleared for each case, so every case's counts stand alone.
        dialogs.clear();
        opened.clear();
        // The link is set straight on the group, without a level update, so only the link decides
        // what the click does.
        page.CurrentGroup()->SetLink(c.link);
        page.CurrentGroup()->Button()->click();
        EXPECT_EQ(int(dialogs.size()), c.dialogs) << c.link.toStdString();
        EXPECT_EQ(opened.empty() ? QString() : opened.front(), c.opened) << c.link.toStdString();
    }
}

TEST_F(AcademyTest, DemoThenRealGivesTheOpenAccountButtonAndNoDemoButton)
{
    Gui::AcademyTabPage page(tabHost, nullptr);
    // Current level 2 has a title but no caption, so its button hides; next level 3 supplies the
    // open-account caption and link.
    page.UpdateServiceLevels(accountRecord("demo", 2, 3));
    EXPECT_EQ(page.CurrentGroup()->TitleLabel()->text(), QStringLiteral("Демо-счет"));
    EXPECT_TRUE(page.CurrentGroup()->Button()->isHidden());
    EXPECT_FALSE(page.NextGroup()->isHidden());
    EXPECT_EQ(page.NextGroup()->TitleLabel()->text(), QStringLiteral("Откройте торговый счет"));
    EXPECT_FALSE(page.NextGroup()->Button()->isHidden());
    page.NextGroup()->Button()->click();
    ASSERT_EQ(opened.size(), size_t(1));
    // Only the path is checked, so the check holds whichever hosts the page's table was built
    // from.
    EXPECT_TRUE(opened[0].contains(kOpenAccountPath)) << opened[0].toStdString();
    EXPECT_TRUE(dialogs.empty());

    // Out-of-range levels leave both groups as they were; levels 0 and 9 hide them.
    page.UpdateServiceLevels(accountRecord("demo", 10, -1));
    EXPECT_EQ(page.CurrentGroup()->TitleLabel()->text(), QStringLiteral("Демо-счет"));
    EXPECT_FALSE(page.NextGroup()->isHidden());
    // Level 9 succeeds with an empty entry in both columns, so both groups hide.
    page.UpdateServiceLevels(accountRecord("demo", 9, 0));
    EXPECT_TRUE(page.CurrentGroup()->isHidden());
    EXPECT_TRUE(page.NextGroup()->isHidden());
    // A short record changes nothing.
    page.UpdateServiceLevels(accountRecord("demo", 2, 3).left(307));
    EXPECT_TRUE(page.CurrentGroup()->isHidden());
}

TEST_F(AcademyTest, InfoPanelIs22HighAndItsTextPlus14Wide)
{
    Gui::AcademyTabPage page(tabHost, nullptr);
    // Current level 5 and next level 6 both carry panel text.
    page.UpdateServiceLevels(accountRecord("demo", 5, 6));
    Gui::InfoPanelServiceLevelGroup* panel = page.CurrentPanel();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->text(), QStringLiteral("Ваш статус"));
    EXPECT_EQ(panel->height(), 22);
    // The width is the text's advance in the panel's own font plus 14, and the minimum equals the
    // maximum, so the panel has exactly that width.
    EXPECT_EQ(panel->minimumWidth(), QFontMetrics(panel->font()).horizontalAdvance(panel->text()) + 14);
    EXPECT_EQ(panel->maximumWidth(), panel->minimumWidth());
    EXPECT_EQ(page.NextPanel()->text(), QStringLiteral("Следующий статус"));
    // A one-letter text and a long text each recompute the fixed width, while the height stays 22.
    for (const QString& text : {QStringLiteral("x"), QStringLiteral("a much longer status text")}) {
        panel->SetText(text);
        EXPECT_EQ(panel->maximumWidth(), QFontMetrics(panel->font()).horizontalAdvance(text) + 14);
        EXPECT_EQ(panel->height(), 22);
    }
    // Back to a level without panel text: the panel hides.
    page.UpdateServiceLevels(accountRecord("demo", 1, 2));
    EXPECT_TRUE(panel->isHidden());

    // The panel paints its text centred in its palette's Text colour, with or without pictures.
    Gui::InfoPanelServiceLevelGroup bare(QStringLiteral("MMMM"), Qt::red, 22,
                                         tabHost.Font(Model::FontModel::FontMainServiceLevelGroupPanelLabel),
                                         nullptr);
    // Sized to its own fixed width so the whole text fits inside the image.
    bare.resize(bare.maximumWidth(), 22);
    QImage image(bare.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bare.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    bool red = false;
    // Scans the middle row (y 11 of 22) for a strongly red pixel, which only the text can give on
    // the transparent image.
    for (int x = 0; x < image.width() && !red; ++x)
        red = qRed(image.pixel(x, 11)) > 200 && qGreen(image.pixel(x, 11)) < 60;
    EXPECT_TRUE(red);

    // The page's panels: their text stands out on their pictures at 4.5:1 or more.
    for (Gui::InfoPanelServiceLevelGroup* shown : {page.CurrentPanel(), page.NextPanel()}) {
        // Sets the level texts again on each pass, so both panels start from their level 5 and
        // level 6 texts.
        page.UpdateServiceLevels(accountRecord("demo", 5, 6));
        const QString text = shown->text();
        // The same pictures without the glyphs over them.
        shown->SetText(QString(text.size(), QLatin1Char(' ')));
        shown->resize(shown->maximumWidth(), 22);
        QImage face(shown->size(), QImage::Format_ARGB32);
        face.fill(Qt::transparent);
        shown->render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
        shown->SetText(text);
        const QColor colour = shown->palette().color(QPalette::Text);
        // The measured area leaves out 10 pixels at each side and the top and bottom rows; 4.5:1
        // is the WCAG AA threshold for normal text.
        EXPECT_GE(testsupport::lowestContrast(colour, face, QRect(10, 1, face.width() - 20, 20)), 4.5) << text.toStdString();
    }
}

TEST_F(AcademyTest, GroupButtonHidesWithAnEmptyCaptionAndFitsItsText)
{
    Gui::AcademyTabPage page(tabHost, nullptr);
    QPushButton* button = page.CurrentGroup()->Button();
    // Visible with an empty caption until a caption is first set.
    EXPECT_FALSE(button->isHidden());
    page.CurrentGroup()->SetButtonText(QString());
    EXPECT_TRUE(button->isHidden());
    page.CurrentGroup()->SetButtonText(QStringLiteral("Go"));
    EXPECT_FALSE(button->isHidden());
    // The button's maximum width is the caption's advance plus 30, and its height is 24.
    EXPECT_EQ(button->maximumWidth(), QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("Go")) + 30);
    EXPECT_EQ(button->height(), 24);
}

TEST_F(AcademyTest, TabPagePaintsItsGradientAndCornerPicture)
{
    // A picture whose left half is blue and right half red shows which part a small page keeps.
    QTemporaryDir folder;
    // 500 by 200, with x 0 to 249 blue and x 250 to 499 red.
    QImage picture(500, 200, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(0, 0, 250, 200, Qt::blue);
    const QString path = folder.filePath(QStringLiteral("corner.png"));
    ASSERT_TRUE(picture.save(path));

    // Compares only red, green and blue, each within 3, so gradient rounding passes and alpha is
    // ignored.
    auto near = [](QRgb pixel, const QColor& colour) {
        return std::abs(qRed(pixel) - colour.red()) <= 3 && std::abs(qGreen(pixel) - colour.green()) <= 3 &&
               std::abs(qBlue(pixel) - colour.blue()) <= 3;
    };
    auto paint = [](Gui::TabPage& page, const QSize& size) {
        page.resize(size);
        EXPECT_EQ(page.size(), size);
        QImage image(size, QImage::Format_ARGB32);
        // Filled black, so any pixel the page leaves unpainted fails every colour check.
        image.fill(Qt::black);
        // The page's own painting, without the header and content drawn over it.
        page.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    Gui::TabPage page(tabHost, QStringLiteral("Title"), path, nullptr);
    // At 700 by 400 the picture sits in the bottom-right corner and covers x 200 to 699 and y 200
    // to 399; its blue half spans x 200 to 449.
    const QImage large = paint(page, QSize(700, 400));
    EXPECT_TRUE(near(large.pixel(0, 0), QColor(QStringLiteral("#fcfcfd"))));
    EXPECT_TRUE(near(large.pixel(0, 399), QColor(QStringLiteral("#e5e6e7"))));
    EXPECT_TRUE(near(large.pixel(699, 399), Qt::red));
    EXPECT_TRUE(near(large.pixel(200, 200), Qt::blue));
    // (199, 399) lies just left of the picture and (200, 199) just above it, so both show the
    // gradient.
    EXPECT_FALSE(near(large.pixel(199, 399), Qt::blue));
    EXPECT_FALSE(near(large.pixel(200, 199), Qt::blue));

    // A page smaller than the picture keeps its bottom-right part.
    const QImage small = paint(page, QSize(300, 100));
    EXPECT_TRUE(near(small.pixel(0, 0), Qt::blue));
    EXPECT_TRUE(near(small.pixel(49, 99), Qt::blue));
    EXPECT_TRUE(near(small.pixel(50, 0), Qt::red));
    EXPECT_TRUE(near(small.pixel(299, 99), Qt::red));

    // A missing picture still paints the gradient.
    Gui::TabPage bare(tabHost, QStringLiteral("Title"), folder.filePath(QStringLiteral("missing.png")), nullptr);
    const QImage plain = paint(bare, QSize(100, 100));
    // The gradient's bottom colour reaches the last row even without a picture.
    EXPECT_TRUE(near(plain.pixel(99, 99), QColor(QStringLiteral("#e5e6e7"))));
    // The header strip: as high as its picture, with the title in white.
    EXPECT_EQ(page.HeaderLabel()->maximumHeight(), 61);
    EXPECT_EQ(page.TitleLabel()->text(), QStringLiteral("Title"));
    EXPECT_EQ(page.TitleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The whole module with its main window.
class AcademyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.dealingFound = true;
        window = testsupport::startModule(bus, module);
        ASSERT_NE(window, nullptr);
    }
    // Stops the module before the fixture's members are destroyed.
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    // Fires "DealingEvent" with an account record, as the dealing component does.
    void AccountEvent(int code, const QByteArray& record)
    {
        // Static so the bytes outlive this call, because the event holds only a raw pointer into
        // them; each call overwrites the previous record.
        static QByteArray payload;
        payload = record;
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = payload.size();
        event.data = reinterpret_cast<intptr_t>(payload.data());
        // Addressed to the module's accounts listener, as an event from the dealing component
        // would be.
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }

    void LogIn(int32_t current, int32_t next)
    {
        // The record is sent before the login state changes, and the page made at login already
        // shows its level.
        AccountEvent(16002, accountRecord("demo", current, next));
        window->OnLoginStateChanged(false, true, false, 1);
    }

    QStringList Tabs() const
    {
        QStringList texts;
        for (int i = 0; i < window->GetTabWidget()->count(); ++i)
            texts << window->GetTabWidget()->tabText(i);
        return texts;
    }

    FakeBus bus;
    Brisolt module;
    Gui::MainWindow* window = nullptr;
};

TEST_F(AcademyWindowTest, RussianLoginAddsTheTabThatFollowsAccountEvents)
{
    // Set before any language update, so the module reads Russian when it asks the bus.
    bus.language = QStringLiteral("Russian");
    // At the login form a language change adds nothing.
    emit module.Host().GetTranslateManager()->LocalizationLanguageUpdated();
    EXPECT_EQ(Tabs(), QStringList {QStringLiteral("Home")});

    // Current level 2 and next level 3.
    LogIn(2, 3);
    // The record's kind 0 is an account of type 1: the Terminals tab follows.
    const QString terminals = QStringLiteral("Prospects for the development");
    // Academy comes right after Home, at index 1.
    EXPECT_EQ(Tabs(), (QStringList {QStringLiteral("Home"), QStringLiteral("Academy"), terminals}));
    Gui::AcademyTabPage* page = window->GetInfoTabs()->AcademyPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(window->GetTabWidget()->widget(1), page);
    EXPECT_EQ(page->CurrentGroup()->TitleLabel()->text(), QStringLiteral("Демо-счет"));

    // Every account event hands the new record to the page.
    for (const int code : {16053, 16063, 16002}) {
        // Code 16053 sends level 5, 16063 sends level 6 and 16002 sends level 7; because each code
        // carries a different level, each check proves that its event reached the page.
        const int32_t level = code == 16053 ? 5 : code == 16063 ? 6 : 7;
        AccountEvent(code, accountRecord("demo", level, level + 1));
        TariffInfo expected;
        // The expected title comes from the page's own table, so the check does not depend on the
        // table's texts.
        page->Tariffs().GetCurrentLevelInfo(unsigned(level), expected);
        EXPECT_EQ(page->CurrentGroup()->TitleLabel()->text(), expected.title) << code;
    }

    // Away from Russian the tab goes at once, back to Russian it comes back.
    bus.language = QStringLiteral("English");
    emit module.Host().GetTranslateManager()->LocalizationLanguageUpdated();
    EXPECT_EQ(window->GetInfoTabs()->AcademyPage(), nullptr);
    EXPECT_EQ(Tabs(), (QStringList {QStringLiteral("Home"), terminals}));
    bus.language = QStringLiteral("Russian");
    // The window method is called directly here, not through the translate manager's signal.
    window->OnLanguageChanged();
    ASSERT_NE(window->GetInfoTabs()->AcademyPage(), nullptr);
    EXPECT_EQ(window->GetTabWidget()->indexOf(window->GetInfoTabs()->AcademyPage()), 1);
    // The new page starts from the current account.
    EXPECT_EQ(window->GetInfoTabs()->AcademyPage()->CurrentGroup()->TitleLabel()->text(), QStringLiteral("Platinum"));

    // Logout removes it.
    AccountEvent(16003, accountRecord("demo", 0, 0));
    EXPECT_EQ(window->GetInfoTabs()->AcademyPage(), nullptr);
    EXPECT_EQ(Tabs(), QStringList {QStringLiteral("Home")});
}

TEST_F(AcademyWindowTest, OtherLanguagesNeverShowTheTab)
{
    // The language name is matched exactly and with its case, so "russian" in lower case and an
    // empty name both count as other languages.
    for (const char* language : {"English", "Chinese (Simplified)", "", "russian"}) {
        bus.language = QString::fromLatin1(language);
        LogIn(2, 3);
        EXPECT_EQ(window->GetInfoTabs()->AcademyPage(), nullptr) << language;
        // Home and the Terminals tab of an account of type 1.
        EXPECT_EQ(window->GetTabWidget()->count(), 2) << language;
        // Each pass logs out and returns the window to the login form, so the next language starts
        // from a new login.
        AccountEvent(16003, accountRecord("demo", 0, 0));
        window->OnLoginStateChanged(true, false, false, 1);
    }
}

} // namespace
