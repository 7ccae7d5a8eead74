/*
 * Paints native-looking controls into a QML item by calling the application's QStyle.
 * setElementType maps a type string to an element code and attaches a hidden QWidget as style
 * context: owned for some codes, shared through a process-wide set for the rest, none for others.
 * Each property setter emits a signal that is connected to updateItem, which schedules a repaint.
 * paint, styleHint, sizeFromContents, hitTest and subControlRect all call initStyleOption first,
 * which refills a cached QStyleOption of the code's type from the current properties. Paint events
 * on the hidden widget are caught by the event filter and turned into repaints of the item.
 */
#include "common_data/QmlControls/QtStyleItem/QStyleItem.h"

#include "common_data/GuiControls/QmlRegistration.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>

namespace {

// Widgets shared by every item of this library; created on first use, kept until the process
// ends (an item never deletes them).
struct SharedWidgets {
    // Each pointer starts null and is filled by SharedWidget or by setElementType on first need;
    // items only borrow these widgets.
    QMenu* menu = nullptr;
    QTreeView* treeView = nullptr;
    QGroupBox* groupBox = nullptr;
    QTabWidget* tabWidget = nullptr;
    QComboBox* comboBox = nullptr;
    // Parent window of toolBar; the two are created together the first time a ToolBar item is set
    // up.
    QMainWindow* toolBarWindow = nullptr;
    QToolBar* toolBar = nullptr;
    // Parent bar of toolButton, created together with it.
    QToolBar* toolButtonBar = nullptr;
    QToolButton* toolButton = nullptr;
    QSlider* slider = nullptr;
    QFrame* frame = nullptr;
    QFrame* noBorderFrame = nullptr;
};

// Function-local static, built on first call; every item reaches the same widgets through it.
SharedWidgets& Shared()
{
    static SharedWidgets widgets;
    return widgets;
}

// Creates a W with its default constructor on the first request and stores it in the slot, so
// later requests with the same slot return the same widget.
template <class W>
W* SharedWidget(W*& slot)
{
    if (!slot)
        slot = new W();
    return slot;
}

// The deleter casts back to T before deleting, so the option is destroyed as the type it was
// created as even though m_option holds it as a plain QStyleOption.
template <class T>
std::unique_ptr<QStyleOption, void (*)(QStyleOption*)> MakeOption()
{
    return {new T(), [](QStyleOption* option) { delete static_cast<T*>(option); }};
}

QStyle* AppStyle()
{
    return QApplication::style();
}

// Matched exactly and case-sensitively by setElementType: "Button" matches nothing and leaves the
// code Undefined, which paint skips.
const std::pair<const char*, int> kElementCodes[] = {
    {"button", QStyleItem::Button}, {"radiobutton", QStyleItem::RadioButton},
    {"checkbox", QStyleItem::CheckBox}, {"combobox", QStyleItem::ComboBox},
    {"comboboxitem", QStyleItem::ComboBoxItem}, {"dial", QStyleItem::Dial},
    {"toolbar", QStyleItem::ToolBar}, {"toolbutton", QStyleItem::ToolButton},
    {"tab", QStyleItem::Tab}, {"tabframe", QStyleItem::TabFrame}, {"frame", QStyleItem::Frame},
    {"focusframe", QStyleItem::FocusFrame}, {"spinbox", QStyleItem::SpinBox},
    {"slider", QStyleItem::Slider}, {"scrollbar", QStyleItem::ScrollBar},
    {"progressbar", QStyleItem::ProgressBar}, {"edit", QStyleItem::Edit},
    {"groupbox", QStyleItem::GroupBox}, {"header", QStyleItem::Header}, {"item", QStyleItem::Item},
    {"itemrow", QStyleItem::ItemRow}, {"splitter", QStyleItem::Splitter}, {"menu", QStyleItem::Menu},
    {"menuitem", QStyleItem::MenuItem}, {"widget", QStyleItem::Widget},
    {"noborderframe", QStyleItem::NoBorderFrame},
};

} // namespace

QStyleItem::QStyleItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setFlag(QQuickItem::ItemHasContents, true);
    setAntialiasing(true);
    setSmooth(true);
    // Covers most properties; hintChanged, stepChanged and cursorChanged are not in this list, so
    // setting only those does not repaint by itself.
    for (auto signal : {&QStyleItem::infoChanged, &QStyleItem::onChanged, &QStyleItem::selectedChanged,
                        &QStyleItem::activeChanged, &QStyleItem::textChanged, &QStyleItem::raisedChanged,
                        &QStyleItem::sunkenChanged, &QStyleItem::hoverChanged, &QStyleItem::maximumChanged,
                        &QStyleItem::minimumChanged, &QStyleItem::valueChanged, &QStyleItem::horizontalChanged,
                        &QStyleItem::activeControlChanged,
                        &QStyleItem::elementTypeChanged})
        connect(this, signal, this, &QStyleItem::updateItem);
    connect(this, &QQuickItem::focusChanged, this, &QStyleItem::updateItem);
}

QStyleItem::~QStyleItem()
{
    // Drops the option before the widget is released; the option holds no pointer to the widget,
    // only values copied from it.
    m_option.reset();
    ReleaseWidget();
}

void QStyleItem::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("QStyleItem", "QStyleItem", QStyleItem::staticMetaObject))
        return;
    qmlRegisterType<QStyleItem>("QStyleItem", 1, 0, "QStyleItem");
}

// Removes the event filter first, so a shared widget stops forwarding its paint events to this
// item. Only a widget this item created is deleted; shared widgets stay for other items.
void QStyleItem::ReleaseWidget()
{
    if (m_widget) {
        m_widget->removeEventFilter(this);
        if (!m_sharedWidget)
            delete m_widget;
    }
    m_widget = nullptr;
    m_sharedWidget = false;
}

void QStyleItem::setElementType(const QString& type)
{
    // Setting the same type again keeps the widget and option as they are.
    if (type == m_type)
        return;
    m_type = type;
    emit elementTypeChanged();

    // The old widget and option are dropped because the option's concrete type and the widget both
    // depend on the code chosen below.
    ReleaseWidget();
    m_option.reset();

    // Stays Undefined for any name missing from the table, so such an item gets no widget and
    // paints nothing.
    m_code = Undefined;
    for (const auto& [name, code] : kElementCodes) {
        if (type == QLatin1String(name)) {
            m_code = code;
            break;
        }
    }

    SharedWidgets& shared = Shared();
    QWidget* owned = nullptr;
    QWidget* sharedWidget = nullptr;
    // Button, radio button, check box, combo box, scroll bar, progress bar and edit get a fresh
    // widget per item; most others borrow a shared one. Dial, spin box, focus frame, splitter,
    // widget and Undefined fall to the default and get none.
    switch (m_code) {
    case Button: owned = new QPushButton(); break;
    case RadioButton: owned = new QRadioButton(); break;
    case CheckBox: owned = new QCheckBox(); break;
    case ComboBox: owned = new QComboBox(); break;
    case ScrollBar: owned = new QScrollBar(); break;
    case ProgressBar: owned = new QProgressBar(); break;
    case Edit: owned = new QLineEdit(); break;
    case ComboBoxItem: sharedWidget = SharedWidget(shared.comboBox); break;
    case ToolBar:
        if (!shared.toolBar) {
            shared.toolBarWindow = new QMainWindow();
            shared.toolBar = new QToolBar(shared.toolBarWindow);
        }
        sharedWidget = shared.toolBar;
        break;
    case ToolButton:
        // Under oxygen the item takes whatever tool button exists, possibly none.
        if (style() != QLatin1String("oxygen") && !shared.toolButton) {
            shared.toolButtonBar = new QToolBar();
            shared.toolButton = new QToolButton(shared.toolButtonBar);
        }
        sharedWidget = shared.toolButton;
        break;
    case Tab:
        // The tab item borrows the tab widget's internal QTabBar. The style sheet is set on the
        // shared tab widget each time, so it also reaches TabFrame items, which borrow that same
        // widget.
        SharedWidget(shared.tabWidget);
        sharedWidget = shared.tabWidget->findChild<QTabBar*>();
        shared.tabWidget->setStyleSheet(QStringLiteral(
            "QTabBar::tab{background-color: #8b00ff; border-top-left-radius: 4px; border-top-right-radius: 4px; }"));
        break;
    case TabFrame: sharedWidget = SharedWidget(shared.tabWidget); break;
    case Frame: sharedWidget = SharedWidget(shared.frame); break;
    case NoBorderFrame: sharedWidget = SharedWidget(shared.noBorderFrame); break;
    case Slider: sharedWidget = SharedWidget(shared.slider); break;
    case GroupBox: sharedWidget = SharedWidget(shared.groupBox); break;
    case Header:
    case Item:
    case ItemRow:
        // One tree view serves headers, items and item rows; a header item borrows the tree's
        // header view instead of the tree itself.
        SharedWidget(shared.treeView)->setAttribute(Qt::WA_MacMiniSize);
        sharedWidget = m_code == Header ? static_cast<QWidget*>(shared.treeView->header()) : shared.treeView;
        // The font change lands on the shared header view, so under the mac style every header
        // item draws with 11-point text.
        if (m_code == Header && style() == QLatin1String("mac")) {
            QFont font = sharedWidget->font();
            font.setPointSize(11);
            sharedWidget->setFont(font);
        }
        break;
    case Menu:
    case MenuItem: sharedWidget = SharedWidget(shared.menu); break;
    default: break;
    }

    // An owned widget wins. If neither was set, m_widget stays null from ReleaseWidget; this also
    // happens for a tool button under oxygen when none exists yet.
    if (owned) {
        m_widget = owned;
        m_sharedWidget = false;
    } else if (sharedWidget) {
        m_widget = sharedWidget;
        m_sharedWidget = true;
    }
    if (m_widget) {
        // Without the filter, the widget's paint events would not reach eventFilter and would not
        // trigger repaints of the item.
        m_widget->installEventFilter(this);
        // WA_QuitOnClose off keeps the hidden widget from counting as a window when the
        // application decides whether its last window has closed.
        m_widget->setAttribute(Qt::WA_QuitOnClose, false);
        m_widget->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        // The widget is only a context for the style and is never shown: shown, even off the
        // screen, it would be a window of its own that assistive tools list beside the program's
        // real windows (an unnamed "scroll bar" at 0,0).
        m_widget->setAttribute(Qt::WA_DontShowOnScreen);
        m_widget->setVisible(false);
    }
}

// With a step, n is the number of steps in the range. If ticks would be less than 5 pixels apart,
// the interval grows to a multiple of the step: range 0..100, step 1, width 200 gives 2 pixels per
// tick, so qRound(5*100/200+0.5) = 3 and the interval is 3. At width 1000 it stays 1. Without a
// step the interval is 1200 divided by the range, for example 12 for 0..100, and 0 for an empty
// range.
int QStyleItem::TickInterval() const
{
    if (m_step != 0) {
        const double n = static_cast<double>((m_maximum - m_minimum) / m_step);
        // A step larger than the range gives no whole steps, so the step itself is used.
        if (n == 0)
            return m_step;
        const double itemWidth = width();
        if (itemWidth / n < 5)
            return qRound(5 * n / itemWidth + 0.5) * m_step;
        return m_step;
    }
    if (m_maximum == m_minimum)
        return 0;
    return 1200 / (m_maximum - m_minimum);
}

// The option is created lazily for the current code and reused on later calls. Only its state is
// reset here, so other fields keep what the last call set unless this call overwrites them. The
// order is: fill the per-code fields, add the state flags every code shares, then sync with the
// widget.
void QStyleItem::initStyleOption()
{
    // Clearing the state stops flags such as State_Sunken from the previous call from sticking
    // after the property turns false.
    if (m_option)
        m_option->state = QStyle::State_None;
    const QString styleName = style();

    switch (m_code) {
    case Button: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionButton>();
        auto* opt = static_cast<QStyleOptionButton*>(m_option.get());
        opt->text = m_text;
        // m_activeControl doubles as a per-type selector; for a button, "default" draws it as the
        // dialog's default button.
        opt->features = m_activeControl == QLatin1String("default") ? QStyleOptionButton::DefaultButton
                                                                    : QStyleOptionButton::None;
        break;
    }
    case RadioButton:
    case CheckBox: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionButton>();
        auto* opt = static_cast<QStyleOptionButton*>(m_option.get());
        opt->text = m_text;
        // Only State_Off is set here; State_On is added with the common flags below when m_on is
        // true.
        if (!m_on)
            opt->state |= QStyle::State_Off;
        break;
    }
    case ComboBox: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionComboBox>();
        static_cast<QStyleOptionComboBox*>(m_option.get())->currentText = m_text;
        break;
    }
    case ComboBoxItem:
    case MenuItem: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionMenuItem>();
        auto* opt = static_cast<QStyleOptionMenuItem*>(m_option.get());
        opt->checked = false;
        opt->text = m_text;
        if (m_widget)
            opt->palette = m_widget->palette();
        break;
    }
    case Dial:
    case Slider: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionSlider>();
        auto* opt = static_cast<QStyleOptionSlider*>(m_option.get());
        opt->minimum = m_minimum;
        opt->maximum = m_maximum;
        opt->sliderPosition = m_value;
        opt->singleStep = m_step;
        opt->tickInterval = TickInterval();
        // Under oxygen a dial is handed a mirrored sliderValue while sliderPosition keeps the raw
        // value: maximum 100 and value 30 give 70.
        opt->sliderValue = (styleName == QLatin1String("oxygen") && m_type == QLatin1String("dial"))
                               ? m_maximum - m_value
                               : m_value;
        opt->subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        // Here m_activeControl selects the tick side: "below", "above", or anything else for none.
        // The tick marks subcontrol is added only when ticks are shown.
        if (m_activeControl == QLatin1String("below"))
            opt->tickPosition = QSlider::TicksBelow;
        else if (m_activeControl == QLatin1String("above"))
            opt->tickPosition = QSlider::TicksAbove;
        else
            opt->tickPosition = QSlider::NoTicks;
        if (opt->tickPosition != QSlider::NoTicks)
            opt->subControls |= QStyle::SC_SliderTickmarks;
        opt->activeSubControls = QStyle::SC_None;
        break;
    }
    case ToolBar:
        if (!m_option)
            m_option = MakeOption<QStyleOptionToolBar>();
        break;
    case ToolButton: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionToolButton>();
        auto* opt = static_cast<QStyleOptionToolButton*>(m_option.get());
        opt->subControls = QStyle::SC_ToolButton;
        opt->activeSubControls = QStyle::SC_ToolButton;
        opt->state |= QStyle::State_AutoRaise;
        break;
    }
    case Tab: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionTab>();
        auto* opt = static_cast<QStyleOptionTab*>(m_option.get());
        opt->text = m_text;
        // An m_info of "South" puts the tabs at the bottom; any other value draws them on top.
        opt->shape = m_info == QLatin1String("South") ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
        // The tab's place in the row comes from m_activeControl; an unknown value counts as a
        // middle tab.
        if (m_activeControl == QLatin1String("beginning"))
            opt->position = QStyleOptionTab::Beginning;
        else if (m_activeControl == QLatin1String("end"))
            opt->position = QStyleOptionTab::End;
        else if (m_activeControl == QLatin1String("only"))
            opt->position = QStyleOptionTab::OnlyOneTab;
        else
            opt->position = QStyleOptionTab::Middle;
        break;
    }
    case TabFrame: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionTabWidgetFrame>();
        auto* opt = static_cast<QStyleOptionTabWidgetFrame*>(m_option.get());
        opt->shape = m_info == QLatin1String("South") ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
        // A tab frame reuses m_minimum as the tab bar width and m_value as its left offset. Value
        // 10, minimum 80 and height 30 give a selected tab rect of (10, 0, 80, 30), a tab bar of
        // 80x30 and a 10x0 left corner. With a minimum of 0 these fields are left as they were.
        if (m_minimum != 0) {
            opt->selectedTabRect = QRect(m_value, 0, m_minimum, static_cast<int>(height()));
            opt->tabBarSize = QSize(m_minimum, static_cast<int>(height()));
            opt->leftCornerWidgetSize = QSize(m_value, 0);
        }
        break;
    }
    case Frame:
    case NoBorderFrame: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionFrame>();
        auto* opt = static_cast<QStyleOptionFrame*>(m_option.get());
        // The borderless frame draws no frame shape and is also flagged flat.
        opt->frameShape = m_code == Frame ? QFrame::StyledPanel : QFrame::NoFrame;
        if (m_code == NoBorderFrame)
            opt->features = QStyleOptionFrame::Flat;
        opt->lineWidth = 1;
        opt->midLineWidth = 1;
        break;
    }
    case SpinBox: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionSpinBox>();
        auto* opt = static_cast<QStyleOptionSpinBox*>(m_option.get());
        opt->frame = true;
        // For a spin box, m_value is a bit mask. 1 marks up as pressed and 2 marks down as
        // pressed, with up winning if both are set; 4 enables stepping up and 8 enables stepping
        // down. Value 13 = 1+4+8 marks up as pressed with both directions enabled.
        if (m_value & 1)
            opt->activeSubControls = QStyle::SC_SpinBoxUp;
        else if (m_value & 2)
            opt->activeSubControls = QStyle::SC_SpinBoxDown;
        opt->subControls = QStyle::SC_All;
        opt->stepEnabled = QAbstractSpinBox::StepNone;
        if (m_value & 4)
            opt->stepEnabled |= QAbstractSpinBox::StepUpEnabled;
        if (m_value & 8)
            opt->stepEnabled |= QAbstractSpinBox::StepDownEnabled;
        break;
    }
    case ScrollBar: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionSlider>();
        auto* opt = static_cast<QStyleOptionSlider*>(m_option.get());
        opt->minimum = m_minimum;
        opt->maximum = m_maximum;
        // At least 1: a bar squeezed to a negative length (a scroll area of no height) over a range
        // of the same size would have the style divide by the range plus the page step, 0.
        opt->pageStep = std::max(1, m_horizontal ? static_cast<int>(width()) : static_cast<int>(height()));
        opt->orientation = m_horizontal ? Qt::Horizontal : Qt::Vertical;
        opt->sliderPosition = m_value;
        opt->sliderValue = m_value;
        // Here "up" and "down" light the line buttons; anything else lights the slider.
        if (m_activeControl == QLatin1String("up"))
            opt->activeSubControls = QStyle::SC_ScrollBarSubLine;
        else if (m_activeControl == QLatin1String("down"))
            opt->activeSubControls = QStyle::SC_ScrollBarAddLine;
        else
            opt->activeSubControls = QStyle::SC_ScrollBarSlider;
        opt->subControls = QStyle::SC_All;
        // The owned scroll bar widget is kept at the same range and value as the option, so style
        // calls that read the widget agree with it.
        if (auto* bar = qobject_cast<QScrollBar*>(m_widget)) {
            bar->setMaximum(m_maximum);
            bar->setMinimum(m_minimum);
            bar->setValue(m_value);
        }
        break;
    }
    case ProgressBar: {
        if (auto* bar = qobject_cast<QProgressBar*>(m_widget)) {
            bar->setMaximum(m_maximum);
            bar->setMinimum(m_minimum);
            // The widget's value is set only when the range is not empty; the drawn progress comes
            // from the option's progress.
            if (m_maximum != m_minimum)
                bar->setValue(1);
        }
        if (!m_option)
            m_option = MakeOption<QStyleOptionProgressBar>();
        auto* opt = static_cast<QStyleOptionProgressBar*>(m_option.get());
        if (m_horizontal)
            opt->state |= QStyle::State_Horizontal;
        opt->minimum = m_minimum;
        opt->maximum = m_maximum;
        opt->progress = m_value;
        break;
    }
    case Edit: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionFrame>();
        static_cast<QStyleOptionFrame*>(m_option.get())->lineWidth = 1;
        break;
    }
    case GroupBox: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionGroupBox>();
        auto* opt = static_cast<QStyleOptionGroupBox*>(m_option.get());
        opt->text = m_text;
        opt->lineWidth = 1;
        opt->subControls = QStyle::SC_GroupBoxLabel;
        opt->features = QStyleOptionFrame::None;
        // Sunken draws the group box frame; otherwise the box is drawn flat with only its label.
        if (m_sunken)
            opt->subControls |= QStyle::SC_GroupBoxFrame;
        else
            opt->features |= QStyleOptionFrame::Flat;
        if (m_activeControl == QLatin1String("checkbox"))
            opt->subControls |= QStyle::SC_GroupBoxCheckBox;
        // The shared group box gets the same title and checkability as the option, so style calls
        // that read the widget match what is drawn.
        if (auto* box = qobject_cast<QGroupBox*>(m_widget)) {
            box->setTitle(m_text);
            box->setCheckable(opt->subControls & QStyle::SC_GroupBoxCheckBox);
        }
        break;
    }
    case Header: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionHeader>();
        auto* opt = static_cast<QStyleOptionHeader*>(m_option.get());
        opt->text = m_text;
        // m_activeControl drives both the sort arrow and the section position, but a single string
        // can pick only one of them: "down" sorts down and leaves the position Middle.
        if (m_activeControl == QLatin1String("down"))
            opt->sortIndicator = QStyleOptionHeader::SortDown;
        else if (m_activeControl == QLatin1String("up"))
            opt->sortIndicator = QStyleOptionHeader::SortUp;
        else
            opt->sortIndicator = QStyleOptionHeader::None;
        if (m_activeControl == QLatin1String("beginning"))
            opt->position = QStyleOptionHeader::Beginning;
        else if (m_activeControl == QLatin1String("end"))
            opt->position = QStyleOptionHeader::End;
        else if (m_activeControl == QLatin1String("only"))
            opt->position = QStyleOptionHeader::OnlyOneSection;
        else
            opt->position = QStyleOptionHeader::Middle;
        break;
    }
    case Item:
    case ItemRow: {
        if (!m_option)
            m_option = MakeOption<QStyleOptionViewItem>();
        auto* opt = static_cast<QStyleOptionViewItem*>(m_option.get());
        if (m_code == Item) {
            opt->features = QStyleOptionViewItem::HasDisplay;
            opt->text = m_text;
            opt->textElideMode = Qt::ElideRight;
            // Setting this brush also marks the option palette as modified, so the widget palette
            // is not copied over it further down.
            opt->palette.setBrush(QPalette::All, QPalette::Base, Qt::NoBrush);
        } else {
            opt->features = QStyleOptionViewItem::None;
            // A row is drawn with alternate colouring only when m_activeControl is "alternate".
            if (m_activeControl == QLatin1String("alternate"))
                opt->features |= QStyleOptionViewItem::Alternate;
        }
        break;
    }
    default:
        // Splitter, menu, focus frame, widget and the undefined code take a plain option.
        if (!m_option)
            m_option = MakeOption<QStyleOption>();
        break;
    }

    QStyleOption& opt = *m_option;
    const int itemWidth = static_cast<int>(width());
    const int itemHeight = static_cast<int>(height());
    // The drawing rect is inset by m_paintMargins on every side: a 100x40 item with margins 2
    // gives (2, 2, 96, 36).
    opt.rect = QRect(m_paintMargins, m_paintMargins, itemWidth - 2 * m_paintMargins, itemHeight - 2 * m_paintMargins);
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    if (m_active)
        opt.state |= QStyle::State_Active;
    if (m_sunken)
        opt.state |= QStyle::State_Sunken;
    if (m_raised)
        opt.state |= QStyle::State_Raised;
    if (m_selected)
        opt.state |= QStyle::State_Selected;
    if (hasFocus())
        opt.state |= QStyle::State_HasFocus;
    if (m_on)
        opt.state |= QStyle::State_On;
    if (m_hover)
        opt.state |= QStyle::State_MouseOver;
    if (m_horizontal)
        opt.state |= QStyle::State_Horizontal;

    if (m_widget) {
        m_widget->ensurePolished();
        // Outside the mac style a tab widens its widget to 200 unless it is the last tab, and
        // shifts its rect one pixel right unless it is the first.
        if (m_code == Tab && styleName != QLatin1String("mac")) {
            m_widget->setGeometry(0, 0, itemWidth, itemHeight);
            if (m_activeControl != QLatin1String("beginning"))
                opt.rect.translate(1, 0);
            if (m_activeControl != QLatin1String("end"))
                m_widget->resize(200, itemHeight);
        } else {
            m_widget->resize(itemWidth, itemHeight);
        }
        m_widget->setEnabled(isEnabled());
        opt.fontMetrics = m_widget->fontMetrics();
        // The widget palette is copied only while the option palette has no explicitly set roles,
        // so a palette set earlier, such as an item's, is kept.
        if (opt.palette.resolveMask() == 0)
            opt.palette = m_widget->palette();
        // m_hint is searched for "mac.mini" first, then "mac.small"; the matching size attribute
        // is set on the widget, which may be shared.
        if (m_hint.contains(QLatin1String("mac.mini")))
            m_widget->setAttribute(Qt::WA_MacMiniSize);
        else if (m_hint.contains(QLatin1String("mac.small")))
            m_widget->setAttribute(Qt::WA_MacSmallSize);
    }
}

void QStyleItem::paint(QPainter* painter)
{
    // Zero-size items and unknown types draw nothing and never build an option.
    if (width() < 1 || height() < 1 || m_code == Undefined)
        return;
    initStyleOption();
    QStyle* s = AppStyle();
    QStyleOption* opt = m_option.get();

    if (m_widget) {
        painter->save();
        painter->setFont(m_widget->font());
        // The rect's left edge is normally m_paintMargins, so this translation is zero. A tab that
        // is not first has its rect one pixel further right, so the painter moves one pixel left.
        painter->translate(m_paintMargins - opt->rect.left(), 0);
    }

    switch (m_code) {
    case Button: s->drawControl(QStyle::CE_PushButton, opt, painter, m_widget); break;
    case RadioButton: s->drawControl(QStyle::CE_RadioButton, opt, painter, m_widget); break;
    case CheckBox: s->drawControl(QStyle::CE_CheckBox, opt, painter, m_widget); break;
    case ComboBox:
        // A combo box is drawn in two passes: the frame and arrow as a complex control, then its
        // current text as the label.
        s->drawComplexControl(QStyle::CC_ComboBox, static_cast<QStyleOptionComplex*>(opt), painter, m_widget);
        s->drawControl(QStyle::CE_ComboBoxLabel, opt, painter, m_widget);
        break;
    case ComboBoxItem:
    case MenuItem: s->drawControl(QStyle::CE_MenuItem, opt, painter, m_widget); break;
    case Dial: s->drawComplexControl(QStyle::CC_Dial, static_cast<QStyleOptionComplex*>(opt), painter, m_widget); break;
    case ToolBar: s->drawControl(QStyle::CE_ToolBar, opt, painter, m_widget); break;
    case ToolButton:
        s->drawComplexControl(QStyle::CC_ToolButton, static_cast<QStyleOptionComplex*>(opt), painter, m_widget);
        break;
    case Tab: s->drawControl(QStyle::CE_TabBarTab, opt, painter, m_widget); break;
    case TabFrame: s->drawPrimitive(QStyle::PE_FrameTabWidget, opt, painter, m_widget); break;
    case Frame:
    case NoBorderFrame: s->drawControl(QStyle::CE_ShapedFrame, opt, painter, m_widget); break;
    case FocusFrame: s->drawControl(QStyle::CE_FocusFrame, opt, painter, m_widget); break;
    case SpinBox:
        s->drawComplexControl(QStyle::CC_SpinBox, static_cast<QStyleOptionComplex*>(opt), painter, m_widget);
        break;
    case Slider: s->drawComplexControl(QStyle::CC_Slider, static_cast<QStyleOptionComplex*>(opt), painter, m_widget); break;
    case ScrollBar:
        s->drawComplexControl(QStyle::CC_ScrollBar, static_cast<QStyleOptionComplex*>(opt), painter, m_widget);
        break;
    case ProgressBar: s->drawControl(QStyle::CE_ProgressBar, opt, painter, m_widget); break;
    case Edit: s->drawPrimitive(QStyle::PE_PanelLineEdit, opt, painter, m_widget); break;
    case GroupBox:
        s->drawComplexControl(QStyle::CC_GroupBox, static_cast<QStyleOptionComplex*>(opt), painter, m_widget);
        break;
    case Header:
        // The header widget is sized to the option rect, not the full item, before the style draws
        // the section.
        if (m_widget)
            m_widget->resize(opt->rect.size());
        s->drawControl(QStyle::CE_Header, opt, painter, m_widget);
        break;
    case Item: s->drawControl(QStyle::CE_ItemViewItem, opt, painter, m_widget); break;
    case ItemRow: {
        // The cache key holds the state in hex and m_activeControl but not the size. A cached row
        // is reused when it is at least as wide as the item and exactly as high; otherwise it is
        // redrawn and replaces the entry under that key.
        const QString key = QStringLiteral("itemrow") + QString::number(uint(opt->state), 16) + m_activeControl;
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap) || pixmap.width() < width() || pixmap.height() != int(height())) {
            pixmap = QPixmap(int(width()), int(height()));
            pixmap.fill(Qt::transparent);
            QPainter pixPainter(&pixmap);
            s->drawPrimitive(QStyle::PE_PanelItemViewRow, opt, &pixPainter, m_widget);
            // The highlight is filled over the row only when the style reports 0 for showing the
            // selection on decorations and the item is selected.
            if (s->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, nullptr) == 0 && m_selected)
                pixPainter.fillRect(opt->rect, opt->palette.highlight());
            pixPainter.end();
            QPixmapCache::insert(key, pixmap);
        }
        painter->drawPixmap(0, 0, pixmap);
        break;
    }
    case Splitter: s->drawControl(QStyle::CE_Splitter, opt, painter, m_widget); break;
    // A menu is drawn by filling its window colour, clipped to the style's menu mask when it gives
    // one, then drawing the panel, then the frame with the style's menu panel width.
    case Menu: {
        if (auto* menu = qobject_cast<QMenu*>(m_widget))
            opt->palette = menu->palette();
        QStyleHintReturnMask mask;
        s->styleHint(QStyle::SH_Menu_Mask, opt, m_widget, &mask);
        painter->save();
        if (!mask.region.isEmpty())
            painter->setClipRegion(mask.region, Qt::IntersectClip);
        painter->fillRect(opt->rect, opt->palette.window());
        painter->restore();
        s->drawPrimitive(QStyle::PE_PanelMenu, opt, painter, m_widget);
        QStyleOptionFrame frame;
        frame.lineWidth = s->pixelMetric(QStyle::PM_MenuPanelWidth);
        frame.midLineWidth = 0;
        frame.rect = opt->rect;
        s->drawPrimitive(QStyle::PE_FrameMenu, &frame, painter, m_widget);
        break;
    }
    case Widget: s->drawPrimitive(QStyle::PE_Widget, opt, painter, m_widget); break;
    default: break;
    }

    if (m_widget)
        painter->restore();
}

// Derives a short style name from the style's class name. Any name containing "oxygen" returns
// "oxygen". Otherwise a leading 'q' and a trailing "style" are stripped from the lower-case name:
// "QFusionStyle" gives "fusion".
QString QStyleItem::style() const
{
    QString name = QString::fromLatin1(AppStyle()->metaObject()->className()).toLower();
    if (name.contains(QLatin1String("oxygen")))
        return QStringLiteral("oxygen");
    if (name.startsWith(QLatin1Char('q')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1String("style")))
        name.chop(5);
    return name;
}

// Maps a metric name to a QStyle pixel metric for the current widget, which may be null. Unknown
// names return 0. The table keys are compared case-sensitively, and "scrollbarExtent" keeps its
// capital E.
int QStyleItem::pixelMetric(const QString& metric)
{
    static const std::pair<const char*, QStyle::PixelMetric> kMetrics[] = {
        {"scrollbarExtent", QStyle::PM_ScrollBarExtent},
        {"defaultframewidth", QStyle::PM_DefaultFrameWidth},
        {"taboverlap", QStyle::PM_TabBarTabOverlap},
        {"tabhspace", QStyle::PM_TabBarTabHSpace},
        {"tabvspace", QStyle::PM_TabBarTabVSpace},
        {"tabbaseheight", QStyle::PM_TabBarBaseHeight},
        {"tabvshift", QStyle::PM_TabBarTabShiftVertical},
        {"menuhmargin", QStyle::PM_MenuHMargin},
        {"menuvmargin", QStyle::PM_MenuVMargin},
        {"menupanelwidth", QStyle::PM_MenuPanelWidth},
        {"splitterwidth", QStyle::PM_SplitterWidth},
    };
    QStyle* s = AppStyle();
    if (metric == QLatin1String("tabbaseoverlap"))
        return s->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, m_widget) + 1;
    if (metric == QLatin1String("scrollbarspacing"))
        return std::abs(s->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, m_widget));
    for (const auto& [key, pm] : kMetrics) {
        if (metric == QLatin1String(key))
            return s->pixelMetric(pm, nullptr, m_widget);
    }
    return 0;
}

// Fills the option first, because the combo box popup hint reads it. Colours are returned as
// "#rrggbb" name strings, using the widget palette or else the application palette, and unknown
// names return the integer 0.
QVariant QStyleItem::styleHint(const QString& metric)
{
    initStyleOption();
    QStyle* s = AppStyle();
    const QPalette palette = m_widget ? m_widget->palette() : QApplication::palette();
    if (metric == QLatin1String("comboboxpopup"))
        return s->styleHint(QStyle::SH_ComboBox_Popup, m_option.get());
    if (metric == QLatin1String("highlightedTextColor"))
        return palette.highlightedText().color().name();
    if (metric == QLatin1String("textColor"))
        return palette.text().color().name();
    if (metric == QLatin1String("focuswidget"))
        return s->styleHint(QStyle::SH_FocusFrame_AboveWidget);
    if (metric == QLatin1String("tabbaralignment"))
        return s->styleHint(QStyle::SH_TabBar_Alignment) == Qt::AlignCenter ? QStringLiteral("center")
                                                                            : QStringLiteral("left");
    if (metric == QLatin1String("framearoundcontents"))
        return s->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents);
    return 0;
}

// Returns the size the style needs around contents of the given size. Codes with no content type,
// such as a dial or a menu, return (-1, -1).
QSize QStyleItem::sizeFromContents(int width, int height)
{
    initStyleOption();
    QStyle::ContentsType type;
    switch (m_code) {
    case Button: type = QStyle::CT_PushButton; break;
    case CheckBox: type = QStyle::CT_CheckBox; break;
    case ComboBox: type = QStyle::CT_ComboBox; break;
    case ToolButton: type = QStyle::CT_ToolButton; break;
    case Tab: type = QStyle::CT_TabBarTab; break;
    case SpinBox: type = QStyle::CT_SpinBox; break;
    case Slider: type = QStyle::CT_Slider; break;
    case ProgressBar: type = QStyle::CT_ProgressBar; break;
    case Edit: type = QStyle::CT_LineEdit; break;
    case GroupBox: type = QStyle::CT_GroupBox; break;
    case Header: type = QStyle::CT_HeaderSection; break;
    case Item:
    case ItemRow: type = QStyle::CT_ItemViewItem; break;
    default: return QSize(-1, -1);
    }
    return AppStyle()->sizeFromContents(type, m_option.get(), QSize(width, height), m_widget);
}

void QStyleItem::updateItem()
{
    update();
}

// Only spin boxes, sliders and scroll bars can be hit-tested; every other code returns "none"
// without asking the style. The style call is given no widget.
QString QStyleItem::hitTest(int x, int y)
{
    initStyleOption();
    const QStyle::ComplexControl control = m_code == SpinBox  ? QStyle::CC_SpinBox
                                           : m_code == Slider ? QStyle::CC_Slider
                                           : m_code == ScrollBar ? QStyle::CC_ScrollBar
                                                                 : QStyle::CC_CustomBase;
    if (control == QStyle::CC_CustomBase)
        return QStringLiteral("none");
    const QStyle::SubControl sub = AppStyle()->hitTestComplexControl(
        control, static_cast<QStyleOptionComplex*>(m_option.get()), QPoint(x, y), nullptr);
    switch (m_code) {
    case SpinBox:
        if (sub == QStyle::SC_SpinBoxUp)
            return QStringLiteral("up");
        if (sub == QStyle::SC_SpinBoxDown)
            return QStringLiteral("down");
        break;
    case Slider:
        if (sub == QStyle::SC_SliderHandle)
            return QStringLiteral("handle");
        break;
    case ScrollBar:
        if (sub == QStyle::SC_ScrollBarSlider)
            return QStringLiteral("handle");
        // A page area counts the same as the line button on its side, so a click in the scroll
        // bar's lower trough reports "down".
        if (sub == QStyle::SC_ScrollBarSubLine || sub == QStyle::SC_ScrollBarSubPage)
            return QStringLiteral("up");
        if (sub == QStyle::SC_ScrollBarAddLine || sub == QStyle::SC_ScrollBarAddPage)
            return QStringLiteral("down");
        break;
    default: break;
    }
    return QStringLiteral("none");
}

// Returns the rectangle of a named part of a spin box, slider or scroll bar, and an empty rect for
// any other code. An unknown part name passes SC_None to the style.
QRect QStyleItem::subControlRect(const QString& name)
{
    initStyleOption();
    QStyle::ComplexControl control;
    QStyle::SubControl sub = QStyle::SC_None;
    switch (m_code) {
    case SpinBox:
        control = QStyle::CC_SpinBox;
        if (name == QLatin1String("down"))
            sub = QStyle::SC_SpinBoxDown;
        else if (name == QLatin1String("up"))
            sub = QStyle::SC_SpinBoxUp;
        else if (name == QLatin1String("edit"))
            sub = QStyle::SC_SpinBoxEditField;
        break;
    case Slider:
        control = QStyle::CC_Slider;
        if (name == QLatin1String("handle"))
            sub = QStyle::SC_SliderHandle;
        else if (name == QLatin1String("groove"))
            sub = QStyle::SC_SliderGroove;
        break;
    case ScrollBar:
        control = QStyle::CC_ScrollBar;
        if (name == QLatin1String("slider") || name == QLatin1String("handle"))
            sub = QStyle::SC_ScrollBarSlider;
        else if (name == QLatin1String("groove"))
            sub = QStyle::SC_ScrollBarGroove;
        else if (name == QLatin1String("add"))
            sub = QStyle::SC_ScrollBarAddPage;
        else if (name == QLatin1String("sub"))
            sub = QStyle::SC_ScrollBarSubPage;
        break;
    default: return QRect();
    }
    return AppStyle()->subControlRect(control, static_cast<QStyleOptionComplex*>(m_option.get()), sub, m_widget);
}

// Frames show the tooltip at the mouse cursor; every other item shows it 20 pixels left of its
// top-right corner in screen coordinates.
void QStyleItem::showToolTip(const QString& str)
{
    QPoint pos;
    if (m_code == Frame || m_code == NoBorderFrame)
        pos = QCursor::pos();
    else
        pos = mapToGlobal(QPointF(width() - 20, 0)).toPoint();
    QToolTip::showText(pos, str);
}

int QStyleItem::textWidth(const QString& text)
{
    // Falls back to the application font when the item has no widget.
    const QFontMetrics metrics = m_widget ? m_widget->fontMetrics() : QFontMetrics(QApplication::font());
    return metrics.boundingRect(text).width();
}

QString QStyleItem::fontFamily() const
{
    return m_widget ? m_widget->font().family() : QApplication::font().family();
}

double QStyleItem::fontPointSize() const
{
    return m_widget ? m_widget->font().pointSizeF() : QApplication::font().pointSizeF();
}

int QStyleItem::fontPixelSize() const
{
    return m_widget ? m_widget->font().pixelSize() : QApplication::font().pixelSize();
}

int QStyleItem::fontHeight() const
{
    return m_widget ? m_widget->fontMetrics().height() : QFontMetrics(QApplication::font()).height();
}

// Does nothing without a widget. On a shared widget the new family reaches every item that borrows
// it, and no signal or repaint is sent from here.
void QStyleItem::setFontFamily(const QString& family)
{
    if (!m_widget || m_widget->font().family() == family)
        return;
    QFont font = m_widget->font();
    font.setFamily(family);
    m_widget->setFont(font);
}

void QStyleItem::setFontPixelSize(int size)
{
    if (!m_widget || m_widget->font().pixelSize() == size)
        return;
    QFont font = m_widget->font();
    font.setPixelSize(size);
    m_widget->setFont(font);
}

// The name is always stored and the signal emitted, but the cursor changes only for names in the
// table; other names keep the previous cursor.
void QStyleItem::setCursorName(const QString& value)
{
    if (value == m_cursor)
        return;
    m_cursor = value;
    static const std::pair<const char*, Qt::CursorShape> kCursors[] = {
        {"sizehorcursor", Qt::SizeHorCursor}, {"sizevercursor", Qt::SizeVerCursor},
        {"sizeallcursor", Qt::SizeAllCursor}, {"splithcursor", Qt::SplitHCursor},
        {"splitvcursor", Qt::SplitVCursor},   {"wait", Qt::WaitCursor},
    };
    for (const auto& [name, shape] : kCursors) {
        if (value == QLatin1String(name)) {
            setCursor(shape);
            break;
        }
    }
    emit cursorChanged();
}

bool QStyleItem::eventFilter(QObject* watched, QEvent* event)
{
    // A paint event on the hidden widget is consumed and turned into a repaint of this item, so
    // the widget never paints itself.
    if (watched == m_widget && event->type() == QEvent::Paint) {
        updateItem();
        return true;
    }
    return QQuickPaintedItem::eventFilter(watched, event);
}

// Each generated setter returns early on an unchanged value, so its signal, and through the
// constructor's connections a repaint, fires only on a real change.
#define QSTYLEITEM_SETTER(Setter, member, Signal) \
    void QStyleItem::Setter(decltype(member) value) \
    {                                             \
        if (member == value)                      \
            return;                               \
        member = value;                           \
        emit Signal();                            \
    }

QSTYLEITEM_SETTER(setSunken, m_sunken, sunkenChanged)
QSTYLEITEM_SETTER(setRaised, m_raised, raisedChanged)
QSTYLEITEM_SETTER(setActive, m_active, activeChanged)
QSTYLEITEM_SETTER(setSelected, m_selected, selectedChanged)
QSTYLEITEM_SETTER(setOn, m_on, onChanged)
QSTYLEITEM_SETTER(setHover, m_hover, hoverChanged)
QSTYLEITEM_SETTER(setHorizontal, m_horizontal, horizontalChanged)
QSTYLEITEM_SETTER(setMinimum, m_minimum, minimumChanged)
QSTYLEITEM_SETTER(setMaximum, m_maximum, maximumChanged)
QSTYLEITEM_SETTER(setValue, m_value, valueChanged)
QSTYLEITEM_SETTER(setStep, m_step, stepChanged)

#undef QSTYLEITEM_SETTER

#define QSTYLEITEM_TEXT_SETTER(Setter, member, Signal) \
    void QStyleItem::Setter(const QString& value)  \
    {                                              \
        if (member == value)                       \
            return;                                \
        member = value;                            \
        emit Signal();                             \
    }

QSTYLEITEM_TEXT_SETTER(setText, m_text, textChanged)
QSTYLEITEM_TEXT_SETTER(setActiveControl, m_activeControl, activeControlChanged)
QSTYLEITEM_TEXT_SETTER(setInfo, m_info, infoChanged)
QSTYLEITEM_TEXT_SETTER(setHint, m_hint, hintChanged)

#undef QSTYLEITEM_TEXT_SETTER
