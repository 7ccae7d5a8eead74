// The About form on a stand-in bus: the module table from the core's information blocks, the
// product texts from its contact block, the contact text's blanks and links, and the form as
// the "File" menu runs it.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormAboutPlatform.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/MainWindowMenuBar.h"
#include "common_data/CoreDataMessages.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTranslator>
#include <QTimer>

#include <cstring>
#include <functional>
#include <map>

namespace {

// One module's information block as the fake core writes it. code and description are copied with
// strcpy and must fit before the next field. The form shows major.minor.revision as the version
// and shows build and interface in columns of their own.
struct BlockSpec {
    const char* code;
    const char* description;
    int32_t major, minor, revision, interface, build;
};

// The item of that name among the scene's items (delegates are items, not QObject children).
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    // The null check lets callers pass rootObject() straight in without testing it first.
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Walks depth first in childItems order, so cells come out in the order the row holds them. Unlike
// findItem, it skips the item itself, collects every match rather than the first, and needs a
// non-null item.
void collectTexts(QQuickItem* item, const QString& name, QStringList& texts)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name)
            texts << child->property("text").toString();
        collectTexts(child, name, texts);
    }
}

// The offset is in bytes into the raw block, while the bound is in UTF-16 units, so a field of
// 1024 units spans 2048 bytes.
void putUtf16(char* block, size_t offset, size_t units, const QString& text)
{
    copyQStringToUtf16Bounded(reinterpret_cast<char16_t*>(block + offset), units, text);
}

class AboutFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module must start on the fake bus before the handlers below are set. The handlers
        // read blocks, contacts and contactsAnswer when they are called, so each test can set
        // those after SetUp and before it builds a form.
        ASSERT_NE(testsupport::startModule(bus, module), nullptr);
        // Answers the form's count request with the number of blocks the test supplied.
        bus.core[MSG_GET_MODULE_COUNT] = [this](intptr_t first, intptr_t) {
            *reinterpret_cast<int32_t*>(first) = int32_t(blocks.size());
            return 0;
        };
        bus.core[MSG_GET_MODULE_INFOS] = [this](intptr_t first, intptr_t) {
            // {pointer to the blocks; int count}, read as bytes.
            const char* request = reinterpret_cast<const char*>(first);
            char* infos = nullptr;
            std::memcpy(&infos, request, sizeof(infos));
            // Recorded so that tests can check how many blocks the form asked for; it stays −1
            // when the form never asks.
            std::memcpy(&requestedCount, request + 8, 4);
            // Writes no more than both the requested count and the supplied blocks, so the form's
            // buffer is not run past. Block i starts i × 2315 bytes in, e.g. the third block at
            // 4630.
            for (int i = 0; i < requestedCount && i < int(blocks.size()); ++i) {
                char* block = infos + size_t(i) * 2315;
                const BlockSpec& spec = blocks[size_t(i)];
                std::strcpy(block, spec.code);
                std::strcpy(block + 255, spec.description);
                std::memcpy(block + 1279, &spec.revision, 4);
                std::memcpy(block + 1283, &spec.minor, 4);
                std::memcpy(block + 1287, &spec.major, 4);
                std::memcpy(block + 1291, &spec.interface, 4);
                std::memcpy(block + 1315, &spec.build, 4);
            }
            return 0;
        };
        bus.core[MSG_GET_CUSTOMIZATION_CONTACTS] = [this](intptr_t first, intptr_t) {
            // All 7176 bytes are copied whatever the answer is. contactsAnswer then becomes the
            // core's result, 0 unless a test changes it.
            std::memcpy(reinterpret_cast<void*>(first), contacts.data(), contacts.size());
            return contactsAnswer;
        };
        // Zero-filled, so fields that a test never writes hold only zero units.
        contacts.assign(7176, 0);
    }
    void TearDown() override
    {
        // An empty hook makes sure that a hook capturing a finished test's locals never runs in a
        // later test.
        Gui::setModalHook({});
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
    }

    QString Context(Gui::FormAboutPlatform& form, const char* name)
    {
        return form.RootContext()->contextProperty(QString::fromLatin1(name)).toString();
    }

    FakeBus bus;
    // Declared before host, which binds to module.Host() as the fixture is built. Members
    // initialise in declaration order, so this must stay above host.
    Brisolt module;
    // The forms' host, as the "File" menu hands it.
    brisolt::AboutFormHost& host {module.Host()};
    // Filled by each test before it builds a form, and read by both the count and the info
    // handlers.
    std::vector<BlockSpec> blocks;
    std::vector<char> contacts;
    int contactsAnswer = 0;
    // −1 means the form never sent the info request.
    int32_t requestedCount = -1;
};

TEST_F(AboutFormTest, TableListsTheCoreFirstThenEveryModule)
{
    blocks = {{"DiZo.Core", "The core", 2, 5, 5, 2, 12}, {"DiZo.Main GUI module", "Main window", 2, 5, 5, 2, 97},
              {"Stand-in.Dealing", "Dealing", 3, 1, 4, 2, 7}, {"Lindbrae", "News", 1, 0, 12, 3, 1}};
    Gui::FormAboutPlatform form(host);
    // The form asked for exactly the four blocks that the count reported.
    EXPECT_EQ(requestedCount, 4);
    EXPECT_EQ(form.GetFormSize(), QSize(490, 420));
    const auto& rows = form.Modules();
    ASSERT_EQ(rows.size(), 4);
    // Traced for the last block: major 1, minor 0 and revision 12 give "1.0.12", build 1 gives
    // "1", and interface 3 gives "3".
    const char* expected[][5] = {{"DiZo.Core", "2.5.5", "12", "2", "The core"},
                                 {"DiZo.Main GUI module", "2.5.5", "97", "2", "Main window"},
                                 {"Stand-in.Dealing", "3.1.4", "7", "2", "Dealing"},
                                 {"Lindbrae", "1.0.12", "1", "3", "News"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i]->name(), QString::fromLatin1(expected[i][0]));
        EXPECT_EQ(rows[i]->version(), QString::fromLatin1(expected[i][1]));
        EXPECT_EQ(rows[i]->build(), QString::fromLatin1(expected[i][2]));
        EXPECT_EQ(rows[i]->coreVersion(), QString::fromLatin1(expected[i][3]));
        EXPECT_EQ(rows[i]->description(), QString::fromLatin1(expected[i][4]));
    }
    // The QML table shows the same rows under its header.
    ASSERT_NE(form.rootObject(), nullptr);
    QObject* table = form.rootObject()->findChild<QObject*>(QStringLiteral("moduleTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->property("count").toInt(), 4);
    // The height grows by 16 per row over a base of 25, so four rows give 89.
    EXPECT_EQ(table->property("height").toInt(), 4 * 16 + 25);
    // The rows are made when the view lays itself out.
    QMetaObject::invokeMethod(table, "forceLayout");
    // Index 1 is the second block, so its cells must match that block and its background must
    // match the fixed color below.
    QQuickItem* row = findItem(form.rootObject(), QStringLiteral("moduleRow1"));
    ASSERT_NE(row, nullptr);
    QStringList cells;
    collectTexts(row, QStringLiteral("cellText"), cells);
    EXPECT_EQ(cells, (QStringList {"DiZo.Main GUI module", "2.5.5", "97", "2", "Main window"}));
    EXPECT_EQ(row->property("color").value<QColor>(), QColor(QStringLiteral("#eaeaea")));
}

// The module table at the form's own size, with the modules a trial run loads: every column of
// every row is read whole without scrolling sideways, and a screen reader reads it as a table of
// rows and named cells under named column headers.
TEST_F(AboutFormTest, EveryColumnIsReadableAtTheFormsSizeAndByAScreenReader)
{
    // Accessibility is switched on before the form is built, because the test queries accessible
    // interfaces for its QML items below.
    QAccessible::setActive(true);
    blocks = {{"DiZo.Core", "Core", 2, 5, 5, 2, 103},
              {"DiZo.Main GUI module", "Main window module", 2, 5, 5, 2, 97},
              {"Stand-in.Dealing", "Stand-in of the dealing component (tests and trial runs)", 2, 5, 5, 2, 1},
              {"Stand-in.Game mode server", "Stand-in of the game-mode server component (tests and trial runs)", 2, 5, 5, 2, 1},
              {"Stand-in.Transport", "Stand-in of the transport module (server states and progress; tests and trial runs)", 12, 15, 105, 12, 100234},
              {"Lindbrae", "News viewer", 1, 0, 12, 3, 1}};
    Gui::FormAboutPlatform form(host);
    // Sized as the form asks, 490 × 420 per the first test, so the width checks run at the size
    // users get.
    form.resize(form.GetFormSize());
    form.show();
    // Geometry is only final once the window is exposed. Mapping rectangles before that would
    // measure an unlaid scene.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QQuickItem* table = findItem(form.rootObject(), QStringLiteral("moduleTable"));
    QQuickItem* area = findItem(form.rootObject(), QStringLiteral("modulesArea"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(area, nullptr);
    QMetaObject::invokeMethod(table, "forceLayout");
    QCoreApplication::processEvents();
    // Saves a screenshot only when the variable is set; no check depends on it.
    const QString shot = qEnvironmentVariable("QUILL_ABOUT_SHOT");
    if (!shot.isEmpty())
        form.grabFramebuffer().save(shot);

    // No scrolling sideways: the table is no wider than the area's viewport.
    EXPECT_FALSE(area->property("isHorizontalScrollBarVisible").toBool());
    const int viewport = area->property("viewportWidth").toInt();
    EXPECT_LE(table->width(), viewport);
    // Every cell's text shows whole inside the viewport, the header's too.
    const QRectF visible = area->mapRectToScene(QRectF(0, 0, viewport, area->height()));
    std::vector<QQuickItem*> texts;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == QLatin1String("cellText"))
                texts.push_back(child);
            collect(child);
        }
    };
    collect(table);
    // Five columns times six modules plus the header row gives 35 texts, which shows that the
    // header cells share the cellText name.
    ASSERT_EQ(texts.size(), size_t(5 * (blocks.size() + 1)));
    for (QQuickItem* text : texts) {
        const QString shown = text->property("text").toString();
        EXPECT_FALSE(text->property("truncated").toBool()) << shown.toStdString();
        const QRectF place = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        EXPECT_GE(place.left(), visible.left()) << shown.toStdString();
        // The half-unit slack absorbs fractional scene positions.
        EXPECT_LE(place.right(), visible.right() + 0.5) << shown.toStdString();
        // A line of text is no wider than its cell.
        EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 0.5) << shown.toStdString();
    }

    // A screen reader's view: a table named as its title, a header row, then one row per module
    // whose cells carry the texts.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Table);
    // (Texts are their ids here: the test registers no translations.)
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("ma0161"));
    QList<QAccessibleInterface*> rows;
    // Descends through nodes that are not rows but stops at each row, so the cells inside a row
    // are never taken for rows.
    std::function<void(QAccessibleInterface*)> collectRows = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child)
                continue;
            if (child->role() == QAccessible::Row)
                rows << child;
            else
                collectRows(child);
        }
    };
    collectRows(accessible);
    // Seven rows: the header row followed by one row per block.
    ASSERT_EQ(rows.size(), qsizetype(blocks.size() + 1));
    // Filters by role, so header cells and data cells are read separately from rows of the same
    // shape.
    auto cells = [](QAccessibleInterface* row, QAccessible::Role role) {
        QStringList names;
        for (int i = 0; i < row->childCount(); ++i)
            if (QAccessibleInterface* cell = row->child(i); cell && cell->role() == role)
                names << cell->text(QAccessible::Name);
        return names;
    };
    EXPECT_EQ(cells(rows[0], QAccessible::ColumnHeader),
              (QStringList {"ma0162", "ma0163", "ma0164", "ma0165", "ma0166"}));
    // rows[0] is the header, so rows[4] is blocks[3]. The Transport row after it checks that the
    // widest numbers, "12.15.105" and "100234", land in their cells.
    EXPECT_EQ(cells(rows[4], QAccessible::Cell),
              (QStringList {"Stand-in.Game mode server", "2.5.5", "1", "2",
                            "Stand-in of the game-mode server component (tests and trial runs)"}));
    EXPECT_EQ(cells(rows[5], QAccessible::Cell),
              (QStringList {"Stand-in.Transport", "12.15.105", "100234", "12",
                            "Stand-in of the transport module (server states and progress; tests and trial runs)"}));
    // A row reads as its module's texts in one line.
    EXPECT_EQ(rows[1]->text(QAccessible::Name), QStringLiteral("DiZo.Core, 2.5.5, 103, 2, Core"));
}

// Texts of the main window's context in another language, as the core's translator answers them.
class Translations : public QTranslator {
public:
    explicit Translations(std::map<QByteArray, QString> texts) : m_texts(std::move(texts)) {}
    // A QTranslator with no loaded file counts as empty. Overriding this keeps the map-backed
    // translator counted as holding texts.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* key, const char*, int) const override
    {
        // An empty QString means no translation, so the caller keeps its own source text. Every
        // context other than the main window's is left untranslated.
        if (qstrcmp(context, "CTranslateMainGui") != 0)
            return QString();
        const auto found = m_texts.find(QByteArray(key));
        return found != m_texts.end() ? found->second : QString();
    }

private:
    std::map<QByteArray, QString> m_texts;
};

// The descriptions of the core and of the system's modules follow the interface language; a
// module of another description, or any other module, shows its own.
TEST_F(AboutFormTest, TheSystemsModulesAreDescribedInTheInterfaceLanguage)
{
    Translations russian({{"ma0653", QStringLiteral("Ядро")},
                          {"ma0654", QStringLiteral("Модуль главного окна")},
                          {"ma0655", QStringLiteral("Имитация дилинга")},
                          {"ma0656", QStringLiteral("Модуль хранения сообщений")},
                          {"ma0657", QStringLiteral("Модуль Lindbrae")}});
    // Installed only while the form is built. Removing it before reading the rows shows that the
    // descriptions were fixed at construction.
    QCoreApplication::installTranslator(&russian);
    blocks = {{"DiZo.Core", "Core", 2, 5, 5, 2, 103},
              {"DiZo.Main GUI module", "Main window module", 2, 5, 5, 2, 97},
              {"DiZo.GameDealing module", "Imitation Dealing", 2, 5, 5, 2, 65},
              {"DiZo.Message storage module", "Message storage module (modern)", 2, 5, 5, 2, 92},
              {"DiZo.Lindbrae module", "Lindbrae module", 2, 5, 5, 2, 1},
              {"DiZo.Lindbrae module", "Lindbrae module, a newer build", 2, 5, 6, 2, 2},
              {"Stand-in.Dealing", "Stand-in of the dealing component (tests and trial runs)", 2, 5, 5, 2, 1}};
    Gui::FormAboutPlatform form(host);
    QCoreApplication::removeTranslator(&russian);
    QStringList descriptions;
    for (const auto* row : form.Modules())
        descriptions << row->description();
    EXPECT_EQ(descriptions, (QStringList {QStringLiteral("Ядро"), QStringLiteral("Модуль главного окна"),
                                          QStringLiteral("Имитация дилинга"), QStringLiteral("Модуль хранения сообщений"),
                                          QStringLiteral("Модуль Lindbrae"), QStringLiteral("Lindbrae module, a newer build"),
                                          QStringLiteral("Stand-in of the dealing component (tests and trial runs)")}));
}

TEST_F(AboutFormTest, NoBlocksLeaveTheTableWithoutRows)
{
    // Both an empty count and a negative count must stop the form before it asks for information
    // blocks.
    for (int count : {0, -3}) {
        // Replaces the count handler from SetUp for this round only; the info handler stays in
        // place.
        bus.core[MSG_GET_MODULE_COUNT] = [count](intptr_t first, intptr_t) {
            *reinterpret_cast<int32_t*>(first) = count;
            return 0;
        };
        // Reset each round, so a request in either round would show up as a changed count.
        requestedCount = -1;
        Gui::FormAboutPlatform form(host);
        EXPECT_TRUE(form.Modules().isEmpty()) << count;
        EXPECT_EQ(requestedCount, -1) << count;
        // No model is set on the context, yet the QML still loads a root object.
        EXPECT_FALSE(form.RootContext()->contextProperty(QStringLiteral("listModelInformation")).isValid()) << count;
        ASSERT_NE(form.rootObject(), nullptr) << count;
    }
}

TEST_F(AboutFormTest, ProductTextsComeFromTheContactBlock)
{
    // The contact text goes at byte 12 and the product name at byte 2060, each bounded to 1024
    // units. The double blank is checked in the view below.
    putUtf16(contacts.data(), 12, 1024, QStringLiteral("Call  us: <a href=\"https://broker.example\">site</a>"));
    putUtf16(contacts.data(), 2060, 1024, QStringLiteral("Velmora Trader"));
    // A full field has no zero unit: it ends with the field, not in the next one.
    for (size_t unit = 0; unit < 255; ++unit)
        putUtf16(contacts.data(), 5128 + unit * 2, 2, QStringLiteral("V"));
    // 5638 = 5128 + 255 × 2, the first byte after the field's 255th unit. Expecting exactly 255
    // 'V's shows that the form stops at the field's end and does not read on into "spill".
    putUtf16(contacts.data(), 5638, 10, QStringLiteral("spill"));
    Gui::FormAboutPlatform form(host);
    EXPECT_EQ(Context(form, "productNameInformation"), QString(255, QLatin1Char('V')));
    // The version is never written to the block here, yet it reads 2.5.5.
    EXPECT_EQ(Context(form, "productVersionInformation"), QStringLiteral("2.5.5"));
    EXPECT_EQ(Context(form, "productName"), QStringLiteral("Velmora Trader"));
    EXPECT_EQ(Context(form, "productContactInformation"),
              QStringLiteral("Call  us: <a href=\"https://broker.example\">site</a>"));
    EXPECT_EQ(Context(form, "noWarrantyInformation"),
              QStringLiteral("This software is provided as is, without warranty of any kind."));
    // The title says "Velmora" while productName holds "Velmora Trader", so the title is not built
    // from that field.
    EXPECT_EQ(Context(form, "titleAdoutPlatform"), QStringLiteral("About Velmora 2.5.5"));
    // The two blanks stay two (non-breaking) in the view.
    QQuickItem* contact = findItem(form.rootObject(), QStringLiteral("productContactInformation"));
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->property("text").toString().contains(QStringLiteral("Call\u00a0\u00a0us:")))
        << contact->property("text").toString().toStdString();
    // The flag starts false before any pointer moves.
    EXPECT_FALSE(contact->property("isMouseOverLink").toBool());
}

TEST_F(AboutFormTest, ThePointerIsAHandOverALinkOfTheContactText)
{
    putUtf16(contacts.data(), 12, 1024, QStringLiteral("<a href=\"https://broker.example\">site</a>"));
    Gui::FormAboutPlatform form(host);
    QQuickItem* contact = findItem(form.rootObject(), QStringLiteral("productContactInformation"));
    ASSERT_NE(contact, nullptr);
    // On, off, then on again, so the cursor must follow the flag in both directions and not only
    // on its first change.
    const std::pair<bool, Qt::CursorShape> steps[] = {{true, Qt::PointingHandCursor}, {false, Qt::ArrowCursor},
                                                       {true, Qt::PointingHandCursor}};
    for (const auto& [over, shape] : steps) {
        contact->setProperty("isMouseOverLink", over);
        EXPECT_EQ(contact->cursor().shape(), shape) << over;
    }
}

TEST_F(AboutFormTest, ARefusedContactBlockLeavesTheTextsEmpty)
{
    putUtf16(contacts.data(), 12, 1024, QStringLiteral("written anyway"));
    putUtf16(contacts.data(), 2060, 1024, QStringLiteral("written anyway"));
    putUtf16(contacts.data(), 5128, 255, QStringLiteral("written anyway"));
    // A nonzero answer makes the form drop the texts, even though the handler copied them. The
    // version still shows, since it does not come from the block.
    contactsAnswer = 1;
    Gui::FormAboutPlatform form(host);
    for (const char* name : {"productNameInformation", "productName", "productContactInformation"})
        EXPECT_TRUE(Context(form, name).isEmpty()) << name;
    EXPECT_EQ(Context(form, "productVersionInformation"), QStringLiteral("2.5.5"));
}

TEST(AboutTextTest, RunsOfBlanksKeepTheirWidth)
{
    // Each blank in a run of two or more becomes &nbsp;, while a lone blank stays a blank. A lone
    // &nbsp; turns back into a blank, and "&nbsp; " counts as a run of two. Empty input stays
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"a b", "a b"},
        {"a  b", "a&nbsp;&nbsp;b"},
        {"a   b", "a&nbsp;&nbsp;&nbsp;b"},
        {"a    b", "a&nbsp;&nbsp;&nbsp;&nbsp;b"},
        {"a&nbsp;b", "a b"},
        {"a&nbsp; b", "a&nbsp;&nbsp;b"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Gui::QmlAboutPlatform::KeepBlanks(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST_F(AboutFormTest, ContactLinksReachTheDesktopOnlyForWebAndMail)
{
    // A bare QML item needs an application object to exist before it is made.
    ensureApplication();
    Gui::QmlAboutPlatform item;
    UrlSink sink;
    // The file and ftp links are dropped; only the https and mailto links reach the sink, in click
    // order.
    for (const char* link : {"file:///etc/passwd", "ftp://broker.example/", "https://broker.example/contact",
                             "mailto:desk@broker.example"})
        item.InfoLinkClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(sink.opened, (QStringList {"https://broker.example/contact", "mailto:desk@broker.example"}));
}

TEST_F(AboutFormTest, TheMenuRunsTheFormTitledByItAndEscapeClosesIt)
{
    blocks = {{"DiZo.Core", "The core", 2, 5, 5, 2, 12}, {"Lindbrae", "News", 2, 5, 5, 2, 3}};
    MainGui::MainWindowMenuBar* bar = mainWindowOf(module)->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    QString title;
    QSize size;
    QWidget* parent = nullptr;
    int rows = -1;
    bool fallback = false;
    // The hook gets the dialog that the menu opens and copies everything the test checks before
    // Escape closes the dialog.
    Gui::setModalHook([&](Gui::QmlFormDialog& dialog) {
        title = dialog.windowTitle();
        size = dialog.size();
        parent = dialog.parentWidget();
        if (auto* form = dynamic_cast<Gui::FormAboutPlatform*>(dialog.Form()))
            rows = int(form->Modules().size());
        // Escape as the user presses it; should it not close the form, the test still ends.
        QPointer<Gui::QmlFormDialog> guard(&dialog);
        // QPointer turns null once the dialog is gone, so the timer never touches a destroyed
        // dialog. Setting fallback marks that Escape failed to close the form.
        QTimer::singleShot(3000, [guard, &fallback] {
            if (guard) {
                fallback = true;
                guard->reject();
            }
        });
        // Focus is passed to the window, then the form widget, then the QML root, so that the key
        // press reaches the QML key handling.
        dialog.activateWindow();
        dialog.Form()->setFocus();
        if (QQuickItem* root = dialog.Form()->rootObject())
            root->forceActiveFocus();
        QTest::keyClick(dialog.Form(), Qt::Key_Escape);
    });
    bar->Action(MainGui::MainWindowMenuBar::About)->trigger();
    EXPECT_EQ(title, QStringLiteral("About Velmora 2.5.5"));
    EXPECT_EQ(size, QSize(490, 420));
    // The menu parents the dialog to the main window.
    EXPECT_EQ(parent, mainWindowOf(module));
    // Two rows, one for each block supplied.
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(fallback);
}

// A keyboard user reaches "Close" by Tab and presses it with Return; a screen reader reads the
// form's view by the form's title rather than as nothing.
TEST_F(AboutFormTest, TabReachesCloseAndTheViewReadsTheTitle)
{
    blocks = {{"DiZo.Core", "The core", 2, 5, 5, 2, 12}};
    MainGui::MainWindowMenuBar* bar = mainWindowOf(module)->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    QString viewName;
    QStringList stops;
    bool fallback = false;
    Gui::setModalHook([&](Gui::QmlFormDialog& dialog) {
        QPointer<Gui::QmlFormDialog> guard(&dialog);
        // The fallback waits longer than the 15-second activation wait below, so it only fires
        // after that wait has given up.
        QTimer::singleShot(20000, [guard, &fallback] {
            if (guard) {
                fallback = true;
                guard->reject();
            }
        });
        Gui::BaseQmlForm* form = dialog.Form();
        // Read before activation, so the check covers the view's name as soon as it is shown.
        if (QAccessibleInterface* view = QAccessible::queryAccessibleInterface(form))
            viewName = view->text(QAccessible::Name);
        dialog.activateWindow();
        // If the window never becomes active, the hook leaves, stops stays empty and the check
        // after the menu call fails. The timer then closes the dialog.
        if (!QTest::qWaitForWindowActive(&dialog, 15000))
            return;
        form->setFocus();
        if (QQuickItem* root = form->rootObject())
            root->forceActiveFocus();
        // Up to four Tab presses, stopping as soon as Close holds focus. Each focus holder's name
        // is recorded for the failure message.
        for (int i = 0; i < 4 && !stops.contains(QStringLiteral("buttonClose")); ++i) {
            QTest::keyClick(form, Qt::Key_Tab);
            QQuickItem* item = form->quickWindow()->activeFocusItem();
            stops << (item ? item->objectName() : QStringLiteral("none"));
        }
        // Return is pressed only once Close has focus, so a missed Tab stop ends the dialog
        // through the fallback instead.
        if (stops.contains(QStringLiteral("buttonClose")))
            QTest::keyClick(form, Qt::Key_Return);
    });
    bar->Action(MainGui::MainWindowMenuBar::About)->trigger();
    EXPECT_EQ(viewName, QStringLiteral("About Velmora 2.5.5"));
    EXPECT_TRUE(stops.contains(QStringLiteral("buttonClose"))) << stops.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(fallback);
}

// From the keyboard alone: Tab walks the contact text, each of its links, the module table and
// Close; the keys scroll the contact text and the table, a link Tab lands on is scrolled into view
// and Return opens it. A screen reader reads the company's texts as texts and the links as links.
TEST_F(AboutFormTest, TheKeysWalkAndScrollTheContactTextItsLinksAndTheTable)
{
    QAccessible::setActive(true);
    // Fourteen rows, more than the table area shows at once, so PageDown and End have something to
    // scroll.
    for (int i = 0; i < 14; ++i)
        blocks.push_back({i == 0 ? "DiZo.Core" : "Module", "A module", 2, 5, 5, 2, i + 1});
    // Several lines and two links make the contact text overflow its area, which puts the last
    // link below the fold.
    putUtf16(contacts.data(), 12, 1024,
             QStringLiteral("Broker Ltd.<br>+44 20 0000 0000<br>+44 20 0000 0001<br>1 Example Street<br>London<br>"
                            "<a href=\"https://broker.example/feedback/\">Feedback</a><br>"
                            "<a href=\"mailto:desk@broker.example\">desk@broker.example</a><br>"));
    putUtf16(contacts.data(), 2060, 1024, QStringLiteral("Broker Ltd."));
    putUtf16(contacts.data(), 5128, 255, QStringLiteral("Velmora trading terminal"));
    UrlSink sink;
    // The dialog is shown directly, with no menu and no modal hook, so the test drives it key by
    // key.
    Gui::QmlFormDialog dialog(nullptr, new Gui::FormAboutPlatform(host));
    Gui::BaseQmlForm* form = dialog.Form();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    form->setFocus();
    QQuickItem* root = form->rootObject();
    ASSERT_NE(root, nullptr);
    root->forceActiveFocus();
    auto item = [&](const char* name) { return findItem(root, QLatin1String(name)); };
    auto focused = [&] {
        QQuickItem* focus = form->quickWindow()->activeFocusItem();
        return focus ? focus->objectName() : QStringLiteral("none");
    };
    // Whether the item shows whole inside the scroll area that holds it.
    auto shows = [&](QQuickItem* inside, const char* area) {
        QQuickItem* scroll = item(area);
        const QRectF place = inside->mapRectToScene(QRectF(0, 0, inside->width(), inside->height()));
        const QRectF view = scroll->mapRectToScene(QRectF(0, 0, scroll->property("viewportWidth").toReal(),
                                                          scroll->property("viewportHeight").toReal()));
        return view.contains(place);
    };

    // The texts of the company read as texts, the contact text a line per line.
    for (const char* name : {"productNameInformation", "productVersionInformation", "productName", "noWarrantyInformation"}) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->role(), QAccessible::StaticText) << name;
        EXPECT_EQ(node->text(QAccessible::Name), item(name)->property("text").toString()) << name;
        EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << name;
    }
    QAccessibleInterface* contact = QAccessible::queryAccessibleInterface(item("contactText"));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->role(), QAccessible::StaticText);
    // Each <br> reads as a new line and each link reads as its text, without markup.
    EXPECT_EQ(contact->text(QAccessible::Name),
              QStringLiteral("Broker Ltd.\n+44 20 0000 0000\n+44 20 0000 0001\n1 Example Street\nLondon\nFeedback\n"
                             "desk@broker.example"));

    QStringList stops;
    // Eight presses are more than the five stops expected, so a missing stop shows up as a
    // mismatched list instead of a cut-off one.
    for (int i = 0; i < 8 && !stops.contains(QStringLiteral("buttonClose")); ++i) {
        QTest::keyClick(form, Qt::Key_Tab);
        stops << focused();
        if (stops.last() == QLatin1String("contactLink1")) {
            // The last link, below the fold of the contact text, was scrolled into view.
            EXPECT_TRUE(shows(item("contactLink1"), "contactArea"));
        }
    }
    EXPECT_EQ(stops, (QStringList {"contactText", "contactLink0", "contactLink1", "moduleTable", "buttonClose"}));
    for (const auto& [name, text] : {std::pair {"contactLink0", "Feedback"}, std::pair {"contactLink1", "desk@broker.example"}}) {
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(item(name));
        ASSERT_NE(link, nullptr) << name;
        EXPECT_EQ(link->role(), QAccessible::Link) << name;
        EXPECT_EQ(link->text(QAccessible::Name), QLatin1String(text)) << name;
    }

    // The contact text scrolls by the keys: down a step, to its end, back to its start.
    QQuickItem* contactArea = item("contactArea");
    item("contactText")->forceActiveFocus();
    // The text is scrolled back to the top so that Down, End and Home start from a known place.
    // contactEnd is the scroll bar's maximum.
    contactArea->setProperty("contentY", 0);
    const int contactEnd = item("contactArea")->findChild<QQuickItem*>(QStringLiteral("verticalScrollBar"))
                               ->property("maximumValue").toInt();
    // Without overflow, none of the scrolling checks below would mean anything.
    ASSERT_GT(contactEnd, 0) << "the contact text fits: nothing to scroll";
    QTest::keyClick(form, Qt::Key_Down);
    EXPECT_GT(contactArea->property("contentY").toInt(), 0);
    QTest::keyClick(form, Qt::Key_End);
    EXPECT_EQ(contactArea->property("contentY").toInt(), contactEnd);
    EXPECT_TRUE(shows(item("contactLink1"), "contactArea"));
    QTest::keyClick(form, Qt::Key_Home);
    EXPECT_EQ(contactArea->property("contentY").toInt(), 0);

    // A link opens with Return.
    item("contactLink0")->forceActiveFocus();
    // Return opens only the focused link's href, so the sink holds exactly one URL.
    QTest::keyClick(form, Qt::Key_Return);
    EXPECT_EQ(sink.opened, QStringList {QStringLiteral("https://broker.example/feedback/")});

    // The module table: a page down, then its end shows its last row.
    QQuickItem* modulesArea = item("modulesArea");
    item("moduleTable")->forceActiveFocus();
    EXPECT_EQ(modulesArea->property("contentY").toInt(), 0);
    QTest::keyClick(form, Qt::Key_PageDown);
    // PageDown moves by exactly one viewport height.
    EXPECT_EQ(modulesArea->property("contentY").toInt(), modulesArea->property("viewportHeight").toInt());
    QTest::keyClick(form, Qt::Key_End);
    EXPECT_EQ(modulesArea->property("contentY").toInt(),
              modulesArea->findChild<QQuickItem*>(QStringLiteral("verticalScrollBar"))->property("maximumValue").toInt());
    // moduleRow13 is the fourteenth and last row; End must bring it fully inside the area.
    QQuickItem* last = item("moduleRow13");
    ASSERT_NE(last, nullptr);
    const QRectF lastRow = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
    EXPECT_TRUE(modulesArea->mapRectToScene(QRectF(0, 0, modulesArea->width(), modulesArea->height())).contains(lastRow));
    // Escape still closes the form from there.
    QTest::keyClick(form, Qt::Key_Escape);
    // Escape closes the dialog even with focus inside the table.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
