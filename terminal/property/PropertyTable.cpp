/*
 * Holds a list of double values and the Qt table that edits it. CHorizLineList keeps the values in
 * a malloc'd buffer with a count and a capacity, plus a colour and a marker, and can save and load
 * itself under a HorizLine XML child. CPropertyTable edits its own copy of a list: one editable
 * row per value plus an empty trailing row that grows or shrinks as text is typed. Pressing a
 * row's icon cell deletes that row, and collectList rebuilds the copy from the row texts. Small
 * helpers map codes to display names.
 */
#include "terminal/property/PropertyTable.h"

#include "common_data/SharedHelpers.h"
#include "common_data/workdata/XMLWorkData.h"
#include "terminal/property/DoubleTableItem.h"
#include "terminal/property/PropertyRows.h"
#include "terminal/util/CoreUtils.h"

#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kRowHeight = 20;
// A damaged document must not make the list reserve or read without end.
constexpr int kMaxLoadedLevels = 100000;

QIcon deleteIcon() { return QIcon(QPixmap(QStringLiteral(":/sDelete.png"))); }

// Attribute names are 1-based: the first value is stored under levelName(1).
QByteArray levelName(int i) { return QByteArray("Hline") + QByteArray::number(i); }

} // namespace

// ---- CHorizLineList -------------------------------------------------------------------------

CHorizLineList::~CHorizLineList() { std::free(m_values); }

void CHorizLineList::copyFrom(const CHorizLineList& other)
{
    if (this == &other)
        return;
    release();
    assign(other.m_values, other.m_capacity);
    // assign fails on a null source or a capacity of 0. The other fields are copied only if it
    // succeeded or the source had capacity 0; such a source leaves this list empty but passes on
    // its colour and marker.
    if (m_values || other.m_capacity == 0) {
        m_count = std::min(other.m_count, m_capacity);
        m_color = other.m_color;
        m_marker = other.m_marker;
    }
}

void CHorizLineList::release()
{
    std::free(m_values);
    m_values = nullptr;
    m_count = 0;
    m_capacity = 0;
}

// Returns 0 on success and 1 on failure; a failed realloc keeps the old buffer and size. Shrinking
// truncates the count.
int CHorizLineList::reserve(int n)
{
    if (n < 0)
        return 1;
    if (n == 0) {
        release();
        return 0;
    }
    auto* grown = static_cast<double*>(std::realloc(m_values, size_t(n) * sizeof(double)));
    if (!grown)
        return 1;
    m_values = grown;
    m_capacity = n;
    m_count = std::min(m_count, n);
    return 0;
}

int CHorizLineList::assign(const double* source, int n)
{
    if (!source || n <= 0)
        return 1;
    if (reserve(n) != 0)
        return 1;
    std::memcpy(m_values, source, size_t(n) * sizeof(double));
    // A count that does not fit below the new capacity is reset to zero instead of kept.
    if (m_count >= m_capacity)
        m_count = 0;
    return 0;
}

void CHorizLineList::append(double v)
{
    // Grows by ten slots at a time, and a failed growth drops the value silently. The first append
    // turns a marker of -1 into 1.
    if (m_count == m_capacity && reserve(m_capacity + 10) != 0)
        return;
    m_values[m_count++] = v;
    if (m_marker == -1)
        m_marker = 1;
}

void CHorizLineList::set(int i, double v)
{
    if (i >= 0 && i < m_count)
        m_values[i] = v;
}

// Out-of-range positions read as 0.0 instead of touching the buffer.
double CHorizLineList::at(int i) const { return i >= 0 && i < m_count ? m_values[i] : 0.0; }

bool CHorizLineList::contains(double v) const { return std::find(m_values, m_values + m_count, v) != m_values + m_count; }

bool CHorizLineList::equals(const CHorizLineList& other) const
{
    // Two empty lists are equal whatever their colour and marker. Otherwise order is ignored by
    // sorting copies, so {2,1} equals {1,2}, while duplicates still count.
    if (m_count == 0 && other.m_count == 0)
        return true;
    if (m_color != other.m_color || m_marker != other.m_marker || m_count != other.m_count)
        return false;
    std::vector<double> mine(m_values, m_values + m_count);
    std::vector<double> theirs(other.m_values, other.m_values + other.m_count);
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs;
}

int CHorizLineList::saveXml(CXMLWorkData* node) const
{
    if (!node)
        return 1;
    // The returned child is wrapped in a unique_ptr and deleted when the function returns.
    std::unique_ptr<CXMLWorkData> child(node->GetChild("HorizLine", 0));
    if (!child)
        return 1;
    child->SetIntAttribute("Count", m_count);
    for (int i = 1; i <= m_count; ++i)
        child->SetDoubleAttribute(levelName(i).constData(), m_values[i - 1], 8);
    // The stored value as it is: a colour without alpha stays readable as its number.
    child->SetIntAttribute("Color", int(m_color));
    child->Save();
    return 0;
}

int CHorizLineList::loadXml(CXMLWorkData* node)
{
    if (!node)
        return 1;
    std::unique_ptr<CXMLWorkData> child(node->GetChild("HorizLine", 0));
    if (!child)
        return 1;
    // The count is reset but the buffer is kept. Count is capped at kMaxLoadedLevels, a Count of 0
    // or less loads no values, and each missing value attribute loads as 0.0.
    m_count = 0;
    const int n = std::min(child->GetIntAttribute("Count", 0), kMaxLoadedLevels);
    if (n > 0) {
        reserve(n);
        for (int i = 1; i <= n; ++i)
            append(child->GetDoubleAttribute(levelName(i).constData(), 0.0));
    }
    // The colour is read even when no values were loaded, with a fixed default when the attribute
    // is absent.
    m_color = child->GetColorAttribute("Color", QColor(QRgb(0xFF0000FFu))).rgb();
    return 0;
}

// Tries the user's locale first, then the C locale; text neither can read gives 0.0, and ok is set
// to false.
double readTableNumber(const QString& text, bool* ok)
{
    bool read = false;
    double value = QLocale().toDouble(text, &read);
    if (!read)
        value = QLocale::c().toDouble(text, &read);
    if (ok)
        *ok = read;
    return read ? value : 0.0;
}

// ---- CPropertyTable -------------------------------------------------------------------------

CPropertyTable::CPropertyTable(CControlLineProperty* owner, const CHorizLineList* list, QWidget* parent, const char* name)
    : QTableWidget(parent), m_owner(owner)
{
    // The table edits its own copy, and the caller's list changes only when the owner copies
    // collectList's result into it.
    if (list)
        m_list.copyFrom(*list);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setColumnCount(2);
    const QMargins margins = contentsMargins();
    setContentsMargins(0, 0, margins.right(), margins.bottom());
    setMouseTracking(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    fillRows();
    connect(this, &QTableWidget::itemPressed, this, &CPropertyTable::itemPressedSlot);
    verticalHeader()->hide();
    horizontalHeader()->hide();
}

CPropertyTable::~CPropertyTable()
{
    if (m_owner)
        m_owner->tableDestroyed(this);
}

void CPropertyTable::setList(const CHorizLineList* list)
{
    if (list)
        m_list.copyFrom(*list);
    fillRows();
}

void CPropertyTable::setupRow(int row)
{
    setRowHeight(row, kRowHeight);
    // The value cell is a CDoubleTableItem with an attached editor; the icon cell is not editable,
    // and pressing it deletes the row.
    auto* value = new CDoubleTableItem(this, true);
    setItem(row, 0, value);
    value->attachEditor();
    auto* icon = new QTableWidgetItem(0);
    icon->setFlags(icon->flags() & ~Qt::ItemIsEditable);
    setItem(row, 1, icon);
}

void CPropertyTable::fillRows()
{
    // While this is set, onEditorTextChanged returns early, so setting texts in code adds or
    // removes no rows.
    m_filling = true;
    removeCellWidgets();
    const int count = m_list.count();
    // One extra empty row stays at the end for entering a new value and gets no delete icon; 3
    // values give 4 rows.
    setRowCount(count + 1);
    const int total = columnWidth(0) + columnWidth(1);
    // The combined width of both columns is split in half, with the icon column 20 pixels
    // narrower.
    setColumnWidth(0, total / 2);
    setColumnWidth(1, total / 2 - 20);
    for (int r = 0; r <= count; ++r) {
        setupRow(r);
        if (r < count) {
            auto* value = static_cast<CDoubleTableItem*>(item(r, 0));
            // Values are shown with four decimals, so collectList reads them back rounded to that
            // precision.
            value->editor()->setText(QString::asprintf("%0.4f", m_list.at(r)));
            item(r, 1)->setIcon(deleteIcon());
        }
    }
    m_filling = false;
}

CHorizLineList* CPropertyTable::collectList()
{
    m_list.clear();
    // The trailing empty row is skipped, as is any row without a value editor.
    for (int r = 0; r < rowCount() - 1; ++r) {
        auto* value = dynamic_cast<CDoubleTableItem*>(item(r, 0));
        if (!value || !value->editor())
            continue;
        m_list.append(readTableNumber(value->editor()->text()));
    }
    return &m_list;
}

void CPropertyTable::deleteRow(int row)
{
    for (int c = 0; c < columnCount(); ++c)
        removeCellWidget(row, c);
    removeRow(row);
}

void CPropertyTable::removeCellWidgets()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            removeCellWidget(r, c);
}

void CPropertyTable::onEditorTextChanged(int row, const QString& text)
{
    if (m_filling)
        return;
    const int rows = rowCount();
    // Typing into the empty last row inserts a new empty row after it and gives the typed row a
    // delete icon. Clearing the row just above the last removes that icon and the trailing row, so
    // the cleared row becomes the empty one.
    if (!text.isEmpty() && row == rows - 1) {
        insertRow(rows);
        if (QTableWidgetItem* icon = item(row, 1))
            icon->setIcon(deleteIcon());
        setupRow(rows);
    } else if (text.isEmpty() && row == rows - 2) {
        const int last = rows - 1;
        for (int c = 0; c < columnCount(); ++c)
            removeCellWidget(last, c);
        if (QTableWidgetItem* icon = item(row, 1))
            icon->setIcon(QIcon(QPixmap()));
        removeRow(last);
    }
}

// The row is taken from the table's current cell.
void CPropertyTable::textChanged(const QString& text) { onEditorTextChanged(currentRow(), text); }

void CPropertyTable::itemPressedSlot(QTableWidgetItem* pressed)
{
    // Only a press in the icon column of a row other than the trailing empty one deletes.
    if (pressed && pressed->column() == columnCount() - 1 && pressed->row() != rowCount() - 1)
        deleteRow(pressed->row());
}

// ---- name tables ----------------------------------------------------------------------------

QString movingAverageName(int kind)
{
    switch (kind) {
    case 2: return QStringLiteral("WMA");
    case 3: return QStringLiteral("EMA");
    case 4: return QStringLiteral("VMA");
    // Kinds not listed, including 1, give SMA.
    default: return QStringLiteral("SMA");
    }
}

QString priceTypeName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("High");
    case 2: return QStringLiteral("Low");
    case 3: return QStringLiteral("Close");
    case 7: return QStringLiteral("(H+L)/2");
    case 10: return QStringLiteral("(H+L+C)/3");
    case 11: return QStringLiteral("(O+H+L+C)/4");
    // Codes not listed, including 0, give Open.
    default: return QStringLiteral("Open");
    }
}

bool isPriceFieldName(const char* name)
{
    if (!name)
        return false;
    // The name is copied into a 255-byte buffer and uppercased, so the match ignores case: "close"
    // matches CLOSE.
    char buffer[255] = {};
    copyCString(buffer, sizeof buffer, name);
    toUpperCString(buffer);
    for (const char* field : {"OPEN", "HIGH", "LOW", "CLOSE", "VALUE"})
        if (std::strcmp(buffer, field) == 0)
            return true;
    return false;
}

QString lineStyleName(int style)
{
    switch (style) {
    case 1: return QStringLiteral("Solid");
    case 2: return QStringLiteral("Dash");
    case 3: return QStringLiteral("Dot");
    case 4: return QStringLiteral("DashDot");
    case 5: return QStringLiteral("DashDotDot");
    // Styles not listed, including 0, give the default name.
    default: return QStringLiteral("No solid");
    }
}
