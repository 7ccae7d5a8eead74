// widgetshot OUTDIR
// Draws the styled widget controls offscreen with the shipped images and writes one PNG per
// control and state into OUTDIR (created when missing); prints each file it wrote.
// Exit codes: 0 written, 1 usage, 3 a file could not be written.
#include "common_data/GuiControls/ComboBox/ComboBox.h"
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/GuiControls/RibbonToolButton.h"
#include "common_data/GuiControls/Splitter.h"
#include "common_data/GuiControls/Styles/StyledWidget.h"
#include "common_data/GuiControls/Styles/StylesFactory.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Module.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The English defaults of the texts the controls show.
class DefaultTexts : public TranslationService {
public:
    // Looks the key up in the fixed table and returns the key itself when it is absent; the second
    // argument is ignored.
    QString TranslateText(const QString& key, const QString&) override { return m_texts.value(key, key); }
    void EmitLanguageUpdated() override {}

private:
    QHash<QString, QString> m_texts = {{QStringLiteral("ma1271"), QStringLiteral("Hide")},
                                       {QStringLiteral("ma1272"), QStringLiteral("Expand")}};
};

// getModuleInstance hands out this module; main fills its info and calls CreateServices(true) on
// it before any control is built.
class ShotModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("widgetshot"));
        SetInfo("Quillmar.WidgetShot", "Offscreen widget renderer", 2, 5, 5, 1);
    }
    // Every message is accepted and ignored with 0.
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
    // Registers the translation, font manager and font model services only when first is true; any
    // other call does nothing.
    void CreateServices(bool first) override
    {
        if (!first)
            return;
        RegisterService(SERVICE_TRANSLATE, std::make_shared<DefaultTexts>());
        RegisterService(SERVICE_FONTS, font::CreateManager());
        RegisterService(SERVICE_FONT_MODEL, std::make_shared<Model::FontModel>());
    }
};

// Absolute output folder, set by main before the first Save.
QString g_outDir;
// Set by any failed Save; main turns it into exit code 3 only after every section has run, so one
// bad file does not stop the rest.
bool g_failed = false;

// Writes the image to OUTDIR/name.png and prints the path on success. A null image counts as a
// failure, the same as a failed save.
void Save(const QImage& image, const QString& name)
{
    const QString path = g_outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_failed = true;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// Delivers posted events such as deferred layout and update requests, then drains the queue, so a
// grab that follows sees the settled widget.
void Settle()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// Shows the widget in a window of the given background and grabs the window.
void Shoot(QWidget* window, const QString& name)
{
    // The window is shown and settled before grab(), and the grab covers the whole window, its
    // filled background included.
    window->show();
    Settle();
    Save(window->grab().toImage(), name);
}

// Top-level window of fixed size with a solid autofilled background. WA_DeleteOnClose makes each
// caller's close() dispose of the window and the children placed on it.
QWidget* Window(const QSize& size, QColor background)
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, background);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFixedSize(size);
    return window;
}

// Fakes the pointer entering widget at pos. It sets WA_UnderMouse for painting, moves the real
// cursor there, and sends Enter and then MouseMove, so code that tracks the hovered point sees it;
// Ribbon uses the position to pick a section.
void Hover(QWidget* widget, const QPoint& pos)
{
    widget->setAttribute(Qt::WA_UnderMouse, true);
    QCursor::setPos(widget->mapToGlobal(pos));
    QEnterEvent enter(pos, widget->mapToGlobal(pos), widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &enter);
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Undoes Hover and parks the global cursor at (-1000, -1000), so the next shot starts with nothing
// under it.
void Unhover(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    widget->setAttribute(Qt::WA_UnderMouse, false);
    QCursor::setPos(-1000, -1000);
}

// An 8x30 header tile: a top-to-bottom gradient with a one-pixel line in row 29. ShotTest looks
// for the gradient's end colours near the top of the north header and the bottom of the south one.
QPixmap HeaderBackground()
{
    QPixmap pixmap(8, 30);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 30);
    gradient.setColorAt(0, QColor(0xe9, 0xed, 0xf2));
    gradient.setColorAt(1, QColor(0xc6, 0xd0, 0xdc));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QColor(0x8b, 0x9b, 0xb2));
    painter.drawLine(0, 29, 7, 29);
    return pixmap;
}

// A 32x32 chart icon drawn in code, two axes and an orange polyline, so the ribbon buttons get an
// icon without an image file.
QIcon ChartIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x34, 0x47, 0x5e), 2));
    painter.drawLine(3, 28, 29, 28);
    painter.drawLine(3, 3, 3, 28);
    painter.setPen(QPen(QColor(0xde, 0x7e, 0x00), 3));
    painter.drawPolyline(QPolygon({QPoint(6, 22), QPoint(13, 14), QPoint(19, 18), QPoint(28, 6)}));
    return QIcon(pixmap);
}

// Centred label on a filled white background, used as page content; ShotTest expects white inside
// the tab pages.
QWidget* Page(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    return label;
}

void Buttons()
{
    // SinglePressedButton.png fills three of the six slots; ShotTest expects button_checked and
    // button_pressed to match at the same pixel.
    const QList<QPixmap> images = GuiStyles::LoadImages({"SingleNormalButton.png", "SingleHoverButton.png",
                                                         "SinglePressedButton.png", "SinglePressedButton.png",
                                                         "SingleHoverPressedButton.png", "SinglePressedButton.png"});
    struct State {
        const char* name;
        bool hover, pressed, checked, enabled;
    };
    const State states[] = {
        {"button_normal", false, false, false, true},        {"button_hover", true, false, false, true},
        {"button_pressed", false, true, false, true},        {"button_checked", false, false, true, true},
        {"button_checked_hover", true, false, true, true},   {"button_checked_pressed", false, true, true, true},
        {"button_disabled", false, false, false, false},
    };
    // Each state gets a fresh window and button, so no state carries over; close() disposes of
    // both.
    for (const State& state : states) {
        QWidget* window = Window(QSize(40, 32), QColor(0xdf, 0xe5, 0xec));
        QPushButton* button = Gui::GuiComponentsFactory::Create()->CreateImageButton(images, window);
        button->move(6, 4);
        button->setIcon(QIcon(GuiStyles::ImagePath(QStringLiteral("MaximizeButtonIcon.png"))));
        button->setIconSize(QSize(12, 10));
        button->setCheckable(true);
        button->setChecked(state.checked);
        // setDown gives the pressed look without a click, so the checked state set above is not
        // toggled.
        button->setDown(state.pressed);
        button->setEnabled(state.enabled);
        // Only the attribute is set and no events are sent, so the hover look has to come from
        // WA_UnderMouse at paint time.
        if (state.hover)
            button->setAttribute(Qt::WA_UnderMouse, true);
        Shoot(window, QString::fromLatin1(state.name));
        window->close();
    }
}

void Factory()
{
    auto factory = Gui::GuiComponentsFactory::Create();
    {
        QWidget* window = Window(QSize(160, 40), QColor(0xf3, 0xf5, 0xf8));
        QWidget* button = factory->CreateMainButton(QStringLiteral("Open account"), 15);
        button->setParent(window);
        button->move(8, 8);
        Shoot(window, QStringLiteral("main_button_window"));
        // The same button is saved twice: inside its window, and alone so that ShotTest can check
        // its own size and border colours.
        Save(button->grab().toImage(), QStringLiteral("main_button"));
        window->close();
    }
    {
        // This panel has no parent, so it is its own top-level window; unique_ptr disposes of it
        // at the end of the block.
        std::unique_ptr<QWidget> panel(factory->CreateWhiteGroupBox(QSize(441, 499), nullptr));
        panel->show();
        Settle();
        Save(panel->grab().toImage(), QStringLiteral("white_panel"));
    }
    {
        // The dark background shows through the transparent inside. The panel is inset 10 pixels
        // on each side: 437 + 20 = 457 and 496 + 20 = 516.
        QWidget* window = Window(QSize(457, 516), QColor(0x3b, 0x4a, 0x5c));
        QWidget* panel = factory->CreateTransparentGroupBox(QSize(437, 496), window);
        panel->move(10, 10);
        Shoot(window, QStringLiteral("transparent_panel"));
        window->close();
    }
    {
        // The menu is never shown; adjustSize fits it to its actions so the grab has the right
        // size.
        std::unique_ptr<QMenu> menu(factory->CreateContextMenu(nullptr));
        menu->addAction(QStringLiteral("New sheet"));
        menu->addAction(QStringLiteral("Rename sheet"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Close sheet"));
        menu->adjustSize();
        Save(menu->grab().toImage(), QStringLiteral("context_menu"));
    }
}

void Tabs()
{
    for (const bool south : {false, true}) {
        QWidget* window = Window(QSize(520, 220), QColor(0xf3, 0xf5, 0xf8));
        auto* tabs = new Gui::TabWidget(window);
        tabs->SetTabWidgetStyle(HeaderBackground(), 9, south ? 9 : 0);
        tabs->setTabPosition(south ? QTabWidget::South : QTabWidget::North);
        tabs->addTab(Page(QStringLiteral("Quotes")), QStringLiteral("Quotes"));
        tabs->addTab(Page(QStringLiteral("Charts")), QStringLiteral("Charts"));
        tabs->addTab(Page(QStringLiteral("Trades")), QStringLiteral("Trades"));
        // Only the north widget asks for its corner widget, and it does so before being laid out
        // and shown.
        if (!south)
            tabs->GetCornerWidget();
        tabs->setGeometry(10, 10, 500, 200);
        Shoot(window, south ? QStringLiteral("tabs_south") : QStringLiteral("tabs_north"));
        if (!south) {
            Gui::CornerWidget* corner = tabs->GetCornerWidget();
            Save(corner->grab().toImage(), QStringLiteral("corner_maximize"));
            // A click on the corner's button between the two grabs gives the second look; ShotTest
            // only requires the two images to be the same size and to differ.
            corner->Button()->click();
            Settle();
            Save(corner->grab().toImage(), QStringLiteral("corner_restore"));
        }
        window->close();
    }
}

void Splitters()
{
    QWidget* window = Window(QSize(420, 260), QColor(0xf3, 0xf5, 0xf8));
    auto* outer = new Gui::Splitter(GuiStyles::LoadImage(QStringLiteral("HMainSplitterBackground.png")),
                                    GuiStyles::LoadImage(QStringLiteral("HMainSplitterSeparator.png")), Qt::Horizontal,
                                    window);
    auto* inner = new Gui::Splitter(GuiStyles::LoadImage(QStringLiteral("VMainSplitterBackground.png")),
                                    GuiStyles::LoadImage(QStringLiteral("VMainSplitterSeparator.png")), Qt::Vertical);
    outer->addWidget(Page(QStringLiteral("Quotes")));
    inner->addWidget(Page(QStringLiteral("Chart")));
    inner->addWidget(Page(QStringLiteral("Trades")));
    // The inner splitter becomes the second pane of the outer one. Only the outer splitter is
    // parented to the window.
    outer->addWidget(inner);
    // The sizes sum to 414 across and 244 down, against a 420x260 splitter.
    outer->SetSizes({140, 274});
    inner->SetSizes({150, 94});
    outer->setGeometry(0, 0, 420, 260);
    Shoot(window, QStringLiteral("splitter"));
    window->close();
}

void Ribbon()
{
    using RibbonButton = GuiStyles::StyledWidget<Gui::RibbonToolButton>;
    // The bar matches the 300x61 window; ShotTest checks its top, second-last and last rows at x =
    // 290.
    auto makeBar = [](QWidget* window) {
        auto* bar = new GuiStyles::StyledWidget<QToolBar>(std::make_shared<GuiStyles::RibbonToolBarProxyStyle>(), window);
        bar->setFixedSize(300, 61);
        bar->setIconSize(QSize(32, 32));
        return bar;
    };
    auto makeButton = [](QToolBar* bar, const QString& text, bool split) {
        auto* button = new RibbonButton(std::make_shared<GuiStyles::RibbonToolButtonProxyStyle>(), bar);
        button->setToolButtonStyle(Qt::ToolButtonFollowStyle);
        button->setText(text);
        button->setIcon(ChartIcon());
        button->setIconSize(QSize(32, 32));
        if (split) {
            auto* menu = new QMenu(button);
            menu->addAction(QStringLiteral("Templates"));
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // Keeps the width the style computes for this text, icon and menu, and fixes the height at
        // 54.
        button->setFixedSize(button->sizeHint().width(), 54);
        bar->addWidget(button);
        return button;
    };
    struct Shot {
        const char* name;
        int kind; // 0 none, 1 hover the button section, 2 hover the menu section, 3 press the button section
    };
    const Shot shots[] = {{"ribbon_toolbar", 0}, {"ribbon_hover_button", 1}, {"ribbon_hover_menu", 2}, {"ribbon_pressed", 3}};
    for (const Shot& shot : shots) {
        // Each shot builds a fresh window, bar and buttons, so hover or press state from an
        // earlier shot cannot leak in.
        QWidget* window = Window(QSize(300, 61), QColor(0xf3, 0xf5, 0xf8));
        QToolBar* bar = makeBar(window);
        makeButton(bar, QStringLiteral("Chart"), false);
        RibbonButton* split = makeButton(bar, QStringLiteral("New order"), true);
        window->show();
        Settle();
        // Both points lie on the middle column: one 10 pixels from the top and one 8 from the
        // bottom (y = 46 at height 54). ShotTest reads the two sections at y = 17 and y = 44.
        const QPoint buttonPoint(split->width() / 2, 10);
        const QPoint menuPoint(split->width() / 2, split->height() - 8);
        if (shot.kind == 1)
            Hover(split, buttonPoint);
        else if (shot.kind == 2)
            Hover(split, menuPoint);
        else if (shot.kind == 3) {
            // The press is sent straight to the button and is released only after the grabs, so
            // the images show it held down.
            QMouseEvent press(QEvent::MouseButtonPress, buttonPoint, split->mapToGlobal(buttonPoint), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(split, &press);
        }
        Settle();
        const QString name = QString::fromLatin1(shot.name);
        Save(window->grab().toImage(), name);
        // The _button image is the split button alone; it is saved only for shots that hover or
        // press it.
        if (shot.kind != 0)
            Save(split->grab().toImage(), name + QStringLiteral("_button"));
        if (shot.kind == 3) {
            QMouseEvent release(QEvent::MouseButtonRelease, buttonPoint, split->mapToGlobal(buttonPoint), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(split, &release);
        }
        // The cursor position is global, so every shot clears the hover and parks the cursor, even
        // if it never hovered.
        Unhover(split);
        window->close();
    }
}

// The combo boxes in their three looks, and the text combo box with its menu open.
void Combos()
{
    // One model with items 0 to 2 serves every combo box below.
    Model::FXComboBoxModel model;
    model.AddItem(0, QStringLiteral("English"), QString());
    model.AddItem(1, QStringLiteral("Deutsch"), QString());
    model.AddItem(2, QStringLiteral("Español"), QString());
    struct State { const char* name; bool hover, pressed; };
    for (const State& state : {State{"combo_normal", false, false}, State{"combo_hover", true, false},
                               State{"combo_pressed", false, true}}) {
        QWidget* window = Window(QSize(300, 36), QColor(0xf3, 0xf5, 0xf8));
        auto* text = new Gui::ComboBox(window);
        auto* icon = new Gui::IconComboBox(window);
        // The casts give the initializer list a single element type, so both looks get identical
        // settings.
        for (Gui::BaseComboBox* box : {static_cast<Gui::BaseComboBox*>(text), static_cast<Gui::BaseComboBox*>(icon)}) {
            box->SetWidth(130);
            box->SetModel(&model);
            // Index 1 selects "Deutsch" in both boxes.
            box->SetCurrentIndex(1);
            box->setDown(state.pressed);
            if (state.hover)
                box->setAttribute(Qt::WA_UnderMouse, true);
        }
        text->move(8, 6);
        icon->move(156, 6);
        Shoot(window, QString::fromLatin1(state.name));
        window->close();
    }
    QWidget* window = Window(QSize(150, 36), QColor(0xf3, 0xf5, 0xf8));
    auto* box = new Gui::ComboBox(window);
    box->SetWidth(130);
    box->move(8, 6);
    box->SetModel(&model);
    // Index 2 selects "Español" for the menu shot.
    box->SetCurrentIndex(2);
    window->show();
    Settle();
    // The menu is opened only after the window is shown and settled. It is grabbed on its own and
    // hidden before the window closes.
    box->OnClicked();
    Settle();
    Save(box->Menu()->grab().toImage(), QStringLiteral("combo_menu"));
    box->Menu()->hide();
    window->close();
}

} // namespace

// Returns the single static module, which is built on the first call.
CModule* getModuleInstance()
{
    static ShotModule module;
    return &module;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: widgetshot OUTDIR\n");
        return 1;
    }
    // Offscreen is forced only when the caller chose no platform, and before QApplication is
    // built, since the platform is picked during construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fusion as the base style keeps the images independent of the desktop's default style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    getModuleInstance()->FillModuleInfo();
    getModuleInstance()->CreateServices(true);

    // A relative OUTDIR resolves against the working directory. mkpath creates missing parents and
    // also succeeds when the folder already exists.
    g_outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(g_outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(g_outDir));
        return 3;
    }
    // Nothing is under the mouse unless a shot puts it there.
    QCursor::setPos(-1000, -1000);
    // Each section closes or disposes of its own windows before the next one starts.
    Buttons();
    Factory();
    Tabs();
    Splitters();
    Ribbon();
    Combos();
    // Flushes the printed paths before exit, because a piped stdout is buffered.
    std::fflush(stdout);
    return g_failed ? 3 : 0;
}
