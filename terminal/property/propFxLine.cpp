/*
 * Builds the line-properties editor for a set of data point arrays, along with the small widgets
 * it is made of. The editor copies the array pointers and fills a list with one item per record.
 * Each item holds a copy of its record's descriptor and 40-byte line block. Selecting items shows
 * their colour, type and width in the swatch, combo and spin box. Changes to those controls go
 * through storeControls into the blocks of every selected item, not into the records; writeBack
 * later copies the three edited fields into the records, and reloadLineItems discards the item
 * copies by reading the records again.
 */
#include "terminal/property/propFxLine.h"

#include "terminal/language/CoreTexts.h"
#include "terminal/property/PropertyRecords.h"
#include "terminal/property/PropertyRows.h"

#include <QColorDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Pairs a stored line-type code with the text key shown for it; the combo's entries follow this
// table's order.
struct LineType {
    int code;
    const char* key;
};
constexpr LineType kLineTypes[5] = {{1, "C0098"}, {2, "LS0061"}, {3, "LS0064"}, {4, "LS0163"}, {5, "LS0063"}};

QString coreText(const char* key) { return Core::translateCoreText(key); }

// One picker is shared by every swatch and made on first use, so setColorPicker replaces it for
// all swatches at once. The default opens Qt's non-native colour dialog, which returns an invalid
// colour when cancelled.
CColorPreviewFrame::ColorPicker& colorPicker()
{
    static CColorPreviewFrame::ColorPicker picker = [](const QColor& initial) {
        return QColorDialog::getColor(initial, nullptr, QStringLiteral("Select Color"), QColorDialog::DontUseNativeDialog);
    };
    return picker;
}

// Points into the record itself, so writes through this pointer change the owner's record, not a
// copy.
unsigned char* lineBlockOf(fxDataPointArray* record)
{
    return reinterpret_cast<unsigned char*>(record) + line_block::kOffset;
}

} // namespace

// Reads through memcpy so the int32 need not be aligned inside the byte array; the offset must
// leave four bytes before kSize, as the offsets 4, 12 and 20 all do.
int32_t LineBlock::field(size_t offset) const
{
    int32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

void LineBlock::setField(size_t offset, int32_t value) { std::memcpy(bytes + offset, &value, sizeof value); }

// ---- palette helpers ------------------------------------------------------------------------

void setWidgetBackgroundColor(QWidget* widget, const QColor& color, int group, bool children)
{
    // Uses the widget's own background role, so the colour lands where the widget paints its
    // background.
    if (widget)
        applyBackgroundColor(widget, widget->backgroundRole(), color, group, children);
}

// The group arrives as an int and is cast to QPalette::ColorGroup, so QPalette::All sets every
// group. With children set, every descendant gets the colour, because findChildren searches
// recursively; the nested calls pass false so no widget is walked again from its own level.
void applyBackgroundColor(QWidget* widget, QPalette::ColorRole role, const QColor& color, int group, bool children)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ColorGroup(group), role, color);
    if (children) {
        for (QWidget* child : widget->findChildren<QWidget*>())
            applyBackgroundColor(child, role, color, group, false);
    }
    widget->setPalette(palette);
}

// ---- list and items -------------------------------------------------------------------------

CLineListView::CLineListView(QWidget* parent, const char* name, Qt::WindowFlags flags) : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Flags are applied only when some are given; otherwise the view keeps its default window
    // flags.
    if (flags != Qt::WindowFlags())
        setWindowFlags(flags);
}

CNameViewItem::CNameViewItem(QTreeWidget* view, const fxDataPointArray* record) : QTreeWidgetItem(view, 0)
{
    // Zeroed first, so a null record, which load ignores, leaves an empty descriptor and a block
    // whose fields all read 0.
    std::memset(&m_descriptor, 0, sizeof m_descriptor);
    std::memset(&m_block, 0, sizeof m_block);
    load(record);
}

void CNameViewItem::load(const fxDataPointArray* record)
{
    if (!record)
        return;
    // The item keeps working copies of its own, so later edits change only the item until
    // writeBack.
    std::memcpy(&m_descriptor, &record->descriptor, sizeof m_descriptor);
    std::memcpy(m_block.bytes, reinterpret_cast<const unsigned char*>(record) + line_block::kOffset, line_block::kSize);
    // Column 0 shows the descriptor's name as propertyText renders it, with 255 as the limit
    // argument.
    setText(0, propertyText(m_descriptor.name, 255));
}

// ---- line-type combo ------------------------------------------------------------------------

CListTypeLine::CListTypeLine(QWidget* parent, const char* name) : QComboBox(parent) { init(1, name); }

CListTypeLine::CListTypeLine(int code, QWidget* parent, const char* name) : QComboBox(parent) { init(code, name); }

void CListTypeLine::init(int code, const char* name)
{
    // The owner is found only when the parent is a CFxLineProp; otherwise a chosen entry changes
    // nothing beyond the combo.
    m_owner = qobject_cast<CFxLineProp*>(parentWidget());
    if (name)
        setObjectName(QString::fromLatin1(name));
    setEditable(false);
    // Types are filled before the code is chosen, because setCurrentCode searches the m_codes that
    // fillTypes fills.
    fillTypes();
    setCurrentCode(code);
    // activated fires only on a user's choice, not on setCurrentIndex, so showing a record's code
    // writes nothing back.
    connect(this, qOverload<int>(&QComboBox::activated), this, &CListTypeLine::changeActivate);
}

void CListTypeLine::fillTypes()
{
    // m_codes is filled in step with the entries, so entry i stands for code m_codes[i]; the
    // entries carry no data of their own.
    for (int i = 0; i < 5; ++i) {
        m_codes[i] = kLineTypes[i].code;
        addItem(coreText(kLineTypes[i].key), QVariant());
    }
}

void CListTypeLine::setCurrentCode(int code)
{
    // A code not in the table selects entry 0 (code 1); for example, code 4 is found at entry 3.
    int entry = 0;
    for (int i = 0; i < count() && i < 5; ++i) {
        if (m_codes[i] == code) {
            entry = i;
            break;
        }
    }
    setCurrentIndex(entry);
}

int CListTypeLine::currentCode() const
{
    const int i = currentIndex();
    // With no current entry (index -1), the code of entry 0 is reported.
    return i >= 0 && i < 5 ? m_codes[i] : m_codes[0];
}

void CListTypeLine::changeActivate(int)
{
    // Mode 1 stores both type and width, so the width is saved again along with the type.
    if (m_owner)
        m_owner->storeControls(1);
}

// ---- width spin box -------------------------------------------------------------------------

CSpinBox::CSpinBox(int minimum, int maximum, int step, QWidget* parent, const char* name) : QSpinBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setMinimum(minimum);
    setMaximum(maximum);
    setSingleStep(step);
    // Watching the editor text lets a value be stored as it is typed, not only when the spin box
    // commits it.
    connect(lineEdit(), &QLineEdit::textChanged, this, &CSpinBox::textIsChanged);
}

void CSpinBox::textIsChanged(const QString& text)
{
    bool ok = false;
    // Text that does not parse, such as an empty field, emits nothing. The emitted number itself
    // is not what gets stored: the editor's handler reads value() again.
    const int value = text.toInt(&ok, 10);
    if (ok)
        emit changeSpinText(value);
}

// ---- colour swatch --------------------------------------------------------------------------

CColorPreviewFrame::CColorPreviewFrame(QWidget* parent) : QWidget(parent)
{
    // Without a CFxLineProp parent, a picked colour is only shown and goes into no item.
    m_owner = qobject_cast<CFxLineProp*>(parent);
    m_color = QColor(Qt::white).rgba();
    setWidgetBackgroundColor(this, QColor(Qt::white), QPalette::All, false);
}

void CColorPreviewFrame::setColorPicker(ColorPicker picker)
{
    colorPicker() = picker ? std::move(picker) : ColorPicker([](const QColor& initial) {
        return QColorDialog::getColor(initial, nullptr, QStringLiteral("Select Color"), QColorDialog::DontUseNativeDialog);
    });
}

void CColorPreviewFrame::showColor(const LineBlock& block)
{
    m_color = uint32_t(block.color());
    // Shown opaque, as every colour made from a stored value.
    setWidgetBackgroundColor(this, QColor(QRgb(m_color)), QPalette::All, false);
    update();
}

void CColorPreviewFrame::mouseReleaseEvent(QMouseEvent*)
{
    // Any mouse release opens the picker, starting from the current colour; cancelling leaves the
    // swatch and the items unchanged.
    const QColor picked = colorPicker()(QColor::fromRgba(m_color));
    if (!picked.isValid())
        return;
    // m_color is set before storeControls(0) is called, because that call reads it back through
    // color() into every selected item.
    m_color = picked.rgba();
    if (m_owner)
        m_owner->storeControls(0);
    setWidgetBackgroundColor(this, picked, QPalette::All, false);
    update();
}

void CColorPreviewFrame::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Paints only the palette's background colour, so whatever setWidgetBackgroundColor put there
    // is what shows.
    painter.fillRect(event->rect(), palette().color(backgroundRole()));
}

// ---- CFxLineProp ----------------------------------------------------------------------------

CFxLineProp::CFxLineProp(CEditTypeShow* owner, fxDataPointArray** arrays, int count, QWidget* parent, const char* name,
                         Qt::WindowFlags flags)
    : QWidget(parent, flags), m_owner(owner)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Pointers are copied before the list is built, because fillLineList reads m_arrays.
    copyMemo(arrays, count);

    // The layout belongs to this widget, which the owner row sizes to the viewer's window; the
    // controls are then children of the editor and go with it.
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(2);
    m_mainLayout->setSizeConstraint(QLayout::SetNoConstraint); // the owner row decides the size

    m_list = new CLineListView(this, "m_listLine", Qt::WindowFlags());
    m_list->setRootIsDecorated(false);
    m_list->setFixedHeight(70);
    m_list->setFixedWidth(198);
    m_list->header()->setSectionsClickable(false);
    m_mainLayout->addWidget(m_list);

    m_row1 = new QHBoxLayout();
    m_row1->setContentsMargins(0, 0, 0, 0);
    m_row1->setSpacing(18);
    m_row1->setAlignment(Qt::AlignLeft);
    m_mainLayout->addLayout(m_row1);
    m_labelColor = new QLabel(this);
    m_labelColor->setObjectName(QStringLiteral("m_LabelColor"));
    m_labelColor->setFixedWidth(135);
    m_row1->addWidget(m_labelColor);
    m_swatch = new CColorPreviewFrame(this);
    m_swatch->setFixedHeight(15);
    m_swatch->setFixedWidth(45);
    m_row1->addWidget(m_swatch);

    m_row2 = new QHBoxLayout();
    m_row2->setContentsMargins(0, 0, 0, 0);
    m_row2->setSpacing(2);
    m_row2->setAlignment(Qt::AlignLeft);
    m_mainLayout->addLayout(m_row2);
    m_labelType = new QLabel(this);
    m_labelType->setObjectName(QStringLiteral("m_LabelTypeLine"));
    m_labelType->setFixedWidth(85);
    m_row2->addWidget(m_labelType);
    m_type = new CListTypeLine(this, "m_TypePen");
    m_type->setFixedWidth(110);
    m_row2->addWidget(m_type);

    m_row3 = new QHBoxLayout();
    m_row3->setContentsMargins(0, 0, 0, 0);
    m_row3->setSpacing(22);
    m_row3->setAlignment(Qt::AlignLeft);
    m_mainLayout->addLayout(m_row3);
    m_labelWidth = new QLabel(this);
    m_labelWidth->setObjectName(QStringLiteral("m_LabelWidth"));
    m_labelWidth->setFixedWidth(120);
    m_row3->addWidget(m_labelWidth);
    // Range 1 to 10 in steps of 1; QSpinBox clamps a stored width outside that range when it is
    // shown.
    m_width = new CSpinBox(1, 10, 1, this, nullptr);
    m_width->setFixedWidth(55);
    m_row3->addWidget(m_width);

    m_list->setHeaderLabels({coreText("IndR0023")});
    m_list->setColumnWidth(0, 180);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(false);

    // Filled before the signals are connected, so selecting the first item here does not run
    // changeSelection; showSelection(true) at the end shows that item instead.
    fillLineList();
    languageChange();

    // Both the committed value and the typed text store type and width into the selected items.
    connect(m_width, qOverload<int>(&QSpinBox::valueChanged), this, &CFxLineProp::valueChangedSpin);
    connect(m_width, &CSpinBox::changeSpinText, this, &CFxLineProp::valueChangeText);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CFxLineProp::changeSelection);

    showSelection(true);
}

CFxLineProp::~CFxLineProp()
{
    // The owner is told unless clearOwner was called first; freeMemo then releases only the
    // pointer array, never the records.
    if (m_owner)
        m_owner->editorDestroyed(this);
    freeMemo();
}

void CFxLineProp::copyMemo(fxDataPointArray** arrays, int count)
{
    // Any earlier array is dropped first; a null array or a count of zero or less leaves the
    // editor with no records.
    freeMemo();
    if (!arrays || count <= 0)
        return;
    // Only pointers are copied, so the records must outlive the editor, since writeBack writes
    // into them.
    m_arrays = static_cast<fxDataPointArray**>(std::calloc(size_t(count), sizeof(fxDataPointArray*)));
    if (!m_arrays)
        throw PropertyException("Error memo in <void CFxLineProp::copyMemo(fxDataPointArray **lpData, int nCount)>");
    std::copy(arrays, arrays + count, m_arrays);
    m_count = count;
}

void CFxLineProp::freeMemo()
{
    std::free(m_arrays);
    m_arrays = nullptr;
    m_count = 0;
}

// Null when no item is at i or it is not a CNameViewItem; callers skip such rows.
CNameViewItem* CFxLineProp::lineItem(int i) const { return dynamic_cast<CNameViewItem*>(m_list->topLevelItem(i)); }

void CFxLineProp::fillLineList()
{
    // Without records the list is left as it was, not cleared.
    if (!m_arrays || m_count <= 0)
        return;
    m_list->clear();
    // The view owns each new item and deletes it on clear or on its own destruction.
    for (int i = 0; i < m_count; ++i)
        new CNameViewItem(m_list, m_arrays[i]);
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) {
        m_list->setCurrentItem(first);
        first->setSelected(true);
    }
}

void CFxLineProp::reloadLineItems()
{
    // Item i belongs to record i; the smaller of the two counts bounds the walk, so surplus items
    // or records are skipped. Unsaved edits in the items are lost.
    const int n = std::min(m_count, m_list->topLevelItemCount());
    for (int i = 0; i < n; ++i)
        if (CNameViewItem* item = lineItem(i))
            item->load(m_arrays[i]);
}

bool CFxLineProp::writeBack()
{
    bool changed = false;
    const int n = std::min(m_count, m_list->topLevelItemCount());
    for (int i = 0; i < n; ++i) {
        CNameViewItem* item = lineItem(i);
        if (!item || !m_arrays[i])
            continue;
        LineBlock record;
        unsigned char* target = lineBlockOf(m_arrays[i]);
        // The record's block is read first only to detect a difference: equal colour and type but
        // width 2 against 3 still makes the result true.
        std::memcpy(record.bytes, target, line_block::kSize);
        // Only the three edited fields go back; the owner's other bytes stay as they are.
        for (size_t field : {line_block::kColor, line_block::kType, line_block::kWidth}) {
            if (record.field(field) != item->block().field(field))
                changed = true;
            std::memcpy(target + field, item->block().bytes + field, sizeof(int32_t));
        }
    }
    return changed;
}

void CFxLineProp::storeControls(int mode)
{
    // Mode 0 stores the swatch colour, mode 1 the type and width; any other mode does nothing.
    if (mode != 0 && mode != 1)
        return;
    // Every selected item gets the same values, however many are selected.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        CNameViewItem* item = lineItem(i);
        if (!item || !item->isSelected())
            continue;
        if (mode == 0) {
            item->block().setField(line_block::kColor, int32_t(m_swatch->color()));
        } else {
            item->block().setField(line_block::kType, m_type->currentCode());
            item->block().setField(line_block::kWidth, m_width->value());
        }
    }
}

bool CFxLineProp::compareSelection() const
{
    // Only type and width are compared, against the first selected item; colour is not. With zero
    // or one item selected the result is false.
    const CNameViewItem* first = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const CNameViewItem* item = lineItem(i);
        if (!item || !item->isSelected())
            continue;
        if (!first) {
            first = item;
            continue;
        }
        if (item->block().type() != first->block().type() || item->block().width() != first->block().width())
            return true;
    }
    return false;
}

void CFxLineProp::showSelection(bool includeFirst)
{
    // Computed once, before the loop, from the selection as it stands.
    const bool differs = compareSelection();
    // Showing a selection is no edit: the controls' change signals must not write it back.
    const QSignalBlocker blockType(m_type);
    const QSignalBlocker blockWidth(m_width);
    const QSignalBlocker blockWidthText(m_width->findChild<QLineEdit*>());
    // Each matching item overwrites the swatch, so the last one's colour shows; with includeFirst,
    // item 0 counts even when it is not selected. When the selection disagrees, the combo and spin
    // box keep their previous values.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        CNameViewItem* item = lineItem(i);
        if (!item || !(item->isSelected() || (includeFirst && i == 0)))
            continue;
        m_swatch->showColor(item->block());
        if (!differs) {
            m_type->setCurrentCode(item->block().type());
            m_width->setValue(item->block().width());
        }
    }
}

void CFxLineProp::refreshFromArrays()
{
    reloadLineItems();
    // includeFirst is false here, so with nothing selected the controls keep what they showed.
    showSelection(false);
}

void CFxLineProp::languageChange()
{
    m_labelColor->setText(coreText("C0009Color"));
    m_labelType->setText(coreText("LS0058"));
    m_labelWidth->setText(coreText("G0042"));
}

void CFxLineProp::changeEvent(QEvent* event)
{
    // Only the three labels are retranslated before the event passes on to QWidget.
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QWidget::changeEvent(event);
}

void CFxLineProp::changeSelection() { showSelection(false); }
// Both spin box signals lead to the same store, so a typed value may be stored twice.
void CFxLineProp::valueChangedSpin(int) { storeControls(1); }
void CFxLineProp::valueChangeText(int) { storeControls(1); }
void CFxLineProp::borderChanged(const QString&) {}
