/*
 * Implements the property-sheet rows. CPropertyWork wraps the sheet head and forwards events to an
 * owner's callback. Each COneProperty subclass binds one sheet parameter to program data it does
 * not own, such as a variable, a list or arrays. A row's constructor adds its parameter and keeps
 * the returned index; refresh and apply push the program data into the sheet, and readBack hands
 * each parameter's value to the row's setValue, which writes the data and raises flags in a
 * PropertyChanges. The two widget rows build a Qt editor into the viewer's window in createEditor,
 * and clear their pointer when told that editor was destroyed.
 */
#include "terminal/property/PropertyRows.h"

#include "terminal/language/CoreTexts.h"
#include "terminal/property/PropertyTable.h"
#include "terminal/util/ValueHelpers.h"

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <memory>
#include <new>

namespace {

// Label and description pass through the property string, which holds 999 characters.
QString viaPropertyString(const QString& text)
{
    // The text is round-tripped through a CPropertyString, so the row gets only what SetString
    // keeps; a null buffer yields an empty QString.
    CPropertyString value;
    value.SetString(text);
    const char16_t* data = value.Data();
    return data ? QString::fromUtf16(data) : QString();
}

// Pointers reach the owner's callback as integers, so a null pointer arrives as 0.
intptr_t address(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

} // namespace

// ---- CPropertyWork ----------------------------------------------------------------------------

CPropertyWork::CPropertyWork(intptr_t userData, int param1, int param2, ModuleCallback callback)
    : m_userData(userData), m_param1(param1), m_param2(param2), m_callback(callback)
{
}

// Destroying the sheet tells the owner it closed, with the head record as the first argument and
// null as the second; without a callback nothing is sent.
CPropertyWork::~CPropertyWork() { notifyOwner(MSG_PROPERTY_SHEET_CLOSED, Record(), nullptr); }

int CPropertyWork::notifyOwner(int id, const void* first, const void* second)
{
    if (!m_callback)
        return -1;
    // The owner receives its own userData, the message id and both pointers as integers.
    return m_callback(m_userData, id, address(first), address(second));
}

PropertyParamRecord* CPropertyWork::setValueAndNotify(int group, int index, const QVariant& value)
{
    // The value is stored first, so the record the owner receives already holds it.
    PropertyParamRecord* record = SetParamValue(group, index, value);
    notifyOwner(MSG_PROPERTY_CHANGED, Record(), record);
    return record;
}

int CPropertyWork::addInt(int group, const QString& label, const QString& description, int value, int lower, int upper,
                          int flag)
{
    // Label and description go through viaPropertyString before the sheet stores them.
    return AddIntParam(group, viaPropertyString(label), viaPropertyString(description), value, lower, upper, flag);
}

int CPropertyWork::addDouble(int group, const QString& label, const QString& description, double value, int extra, int flag)
{
    // The fifth argument to AddDoubleParam is always 0 here; extra and flag pass straight through.
    return AddDoubleParam(group, viaPropertyString(label), viaPropertyString(description), value, 0, extra, flag);
}

int CPropertyWork::addColor(int group, const QString& label, const QString& description, const QColor& color)
{
    return AddColorParam(group, viaPropertyString(label), viaPropertyString(description), color);
}

int CPropertyWork::addList(int group, const QString& label, const QString& description, const QStringList& items,
                           int selected)
{
    return AddListParam(group, viaPropertyString(label), viaPropertyString(description), items, selected);
}

int CPropertyWork::addBool(int group, const QString& label, const QString& description, bool value)
{
    return AddBoolParam(group, viaPropertyString(label), viaPropertyString(description), value);
}

int CPropertyWork::addWidget(int group, const QString& label, const QString& description, int width, int height)
{
    return AddWidgetParam(group, viaPropertyString(label), viaPropertyString(description), width, height);
}

// ---- rows ---------------------------------------------------------------------------------------

QWidget* applicationWidget(intptr_t window)
{
    // A window of 0 means the viewer stored none, so the widget list is not searched.
    if (!window)
        return nullptr;
    // Compared as addresses only: a stale or foreign value is never dereferenced.
    for (QWidget* widget : QApplication::allWidgets())
        if (reinterpret_cast<intptr_t>(widget) == window)
            return widget;
    // An address that matches no live widget gives null, and the caller then builds no editor.
    return nullptr;
}

PropertyParamRecord* COneProperty::setSheetValue(const QVariant& value)
{
    // A row without a sheet writes nothing and returns null.
    return m_sheet ? m_sheet->SetParamValue(m_group, m_index, value) : nullptr;
}

void COneProperty::notify(const PropertyHeadRecord* head)
{
    if (!m_sheet)
        return;
    // The colour and default rows pass a head record copied before their change; other rows send
    // the sheet's current record. The second argument is always this row's parameter.
    m_sheet->notifyOwner(MSG_PROPERTY_CHANGED, head ? head : m_sheet->Record(), m_sheet->GetParam(m_group, m_index));
}

CIntProperty::CIntProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int lower, int upper,
                           int* variable, const QString& label, const QString& description)
    : COneProperty(sheet, id, group), m_lower(lower), m_upper(upper), m_variable(variable)
{
    // The base constructor leaves this false; setValue raises valueChanged only when it is true.
    m_reportChanges = reportChanges;
    // Adding the row stores m_index; until then index() is -1 and readBack hands this row an empty
    // QVariant.
    addRow(label, description);
}

int CIntProperty::addRow(const QString& label, const QString& description)
{
    // A null variable shows 0; the bounds go to the sheet, and the flag is always 0.
    m_index = m_sheet->addInt(m_group, label, description, m_variable ? *m_variable : 0, m_lower, m_upper, 0);
    return 0;
}

void CIntProperty::setValue(const QVariant& value, PropertyChanges* changes)
{
    // The variable is overwritten even when the value is unchanged. E.g. variable 5 and sheet
    // value 7 with reportChanges false writes 7 but leaves valueChanged at 0.
    const int v = value.toInt();
    // Without a variable the change flag is cleared and nothing is written.
    if (!m_variable) {
        changes->valueChanged = 0;
        return;
    }
    if (v != *m_variable)
        changes->valueChanged = m_reportChanges;
    *m_variable = v;
}

int CIntProperty::refresh()
{
    // Writes the variable into the sheet without telling the owner; apply adds the message.
    setSheetValue(QVariant(m_variable ? *m_variable : 0));
    return 0;
}

int CIntProperty::apply()
{
    refresh();
    notify();
    return 0;
}

CDoubleProperty::CDoubleProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, double* variable,
                                 const QString& label, const QString& description)
    : COneProperty(sheet, id, group), m_variable(variable)
{
    m_reportChanges = reportChanges;
    addRow(label, description);
}

int CDoubleProperty::addRow(const QString& label, const QString& description)
{
    m_index = m_sheet->addDouble(m_group, label, description, m_variable ? *m_variable : 0.0, -1, 0);
    return 0;
}

void CDoubleProperty::setValue(const QVariant& value, PropertyChanges* changes)
{
    const double v = value.toDouble();
    if (!m_variable) {
        changes->valueChanged = 0;
        return;
    }
    // Doubles are compared exactly, so any difference in the stored bits counts as a change.
    if (v != *m_variable)
        changes->valueChanged = m_reportChanges;
    *m_variable = v;
}

int CDoubleProperty::refresh()
{
    setSheetValue(QVariant(m_variable ? *m_variable : 0.0));
    return 0;
}

int CDoubleProperty::apply()
{
    refresh();
    notify();
    return 0;
}

CColorProperty::CColorProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int* color,
                               const QString& label, const QString& description)
    : COneProperty(sheet, id, group), m_color(color)
{
    m_reportChanges = reportChanges;
    addRow(label, description);
}

CColorProperty::CColorProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int* pair,
                               const QString& label, const QString& description, Pair)
    : COneProperty(sheet, id, group), m_pair(pair)
{
    m_reportChanges = reportChanges;
    addRow(label, description);
}

QColor CColorProperty::current() const
{
    // A single colour wins over a pair. Each is an int whose bits are read as a QRgb, and with
    // neither pointer an invalid QColor results.
    if (m_color)
        return QColor(QRgb(uint32_t(*m_color)));
    if (m_pair)
        return QColor(QRgb(uint32_t(m_pair[0])));
    return QColor();
}

int CColorProperty::addRow(const QString& label, const QString& description)
{
    m_index = m_sheet->addColor(m_group, label, description, current());
    return 0;
}

void CColorProperty::setValue(const QVariant& value, PropertyChanges* changes)
{
    // The colour is stored as its QRgb bits, alpha included.
    const int rgb = int(value.value<QColor>().rgb());
    if (m_color) {
        if (rgb != *m_color)
            changes->valueChanged = m_reportChanges;
        *m_color = rgb;
    } else if (m_pair) {
        // Only the first int is compared; both ints then receive the same value.
        if (rgb != m_pair[0])
            changes->valueChanged = m_reportChanges;
        m_pair[0] = rgb;
        m_pair[1] = rgb;
    }
}

int CColorProperty::refresh()
{
    // With neither pointer, the sheet keeps the value it already had.
    if (m_color || m_pair)
        setSheetValue(QVariant(current()));
    return 0;
}

int CColorProperty::apply()
{
    // The head record is copied before refresh changes the sheet, and that copy is what the owner
    // receives.
    const PropertyHeadRecord before = *m_sheet->Record();
    refresh();
    notify(&before);
    return 0;
}

CCheckIntProperty::CCheckIntProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int* variable, int on,
                                     int off, const QString& label, const QString& description)
    : COneProperty(sheet, id, group), m_on(on), m_off(off), m_variable(variable)
{
    m_reportChanges = reportChanges;
    addRow(label, description);
}

int CCheckIntProperty::addRow(const QString& label, const QString& description)
{
    // The box is checked only when the variable equals the on value; any other value shows
    // unchecked, not just off. E.g. on 1, off 0, variable 2 shows unchecked.
    m_index = m_sheet->addBool(m_group, label, description, m_variable && *m_variable == m_on);
    return 0;
}

void CCheckIntProperty::setValue(const QVariant& value, PropertyChanges*)
{
    // Checked writes on and unchecked writes off; changes is never touched, so this row never
    // raises valueChanged.
    if (m_variable)
        *m_variable = value.toBool() ? m_on : m_off;
}

// refreshAll leaves this row's sheet value alone; only apply writes it.
int CCheckIntProperty::refresh() { return 0; }

int CCheckIntProperty::apply()
{
    setSheetValue(QVariant(m_variable ? *m_variable : 0));
    notify();
    return 0;
}

CDefaultProperty::CDefaultProperty(CPropertyWork* sheet, int id, int group, int enabled)
    : COneProperty(sheet, id, group), m_enabled(enabled)
{
    // The label and the description are the same translated core text.
    const QString text = Core::translateCoreText("C0035SetAsDef");
    addRow(text, text);
}

int CDefaultProperty::addRow(const QString& label, const QString& description)
{
    // Always added unchecked; setValue clears it again after the user checks it.
    m_index = m_sheet->addBool(m_group, label, description, false);
    return 0;
}

void CDefaultProperty::setValue(const QVariant& value, PropertyChanges*)
{
    // Acts only when enabled and checked: the box is cleared and the owner notified. Since changes
    // is never set, readBack reports nothing for this row.
    if (m_enabled && value.toBool())
        refresh();
}

int CDefaultProperty::refresh()
{
    // Unlike most rows, refresh here also notifies the owner, so refreshAll sends a message for
    // this row.
    m_sheet->setValueAndNotify(m_group, m_index, QVariant(false));
    return 0;
}

int CDefaultProperty::apply()
{
    // As with the colour row, the owner gets the head record from before the reset.
    const PropertyHeadRecord before = *m_sheet->Record();
    setSheetValue(QVariant(false));
    notify(&before);
    return 0;
}

CIntListProperty::CIntListProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, const QStringList& names,
                                   int* variable, const QString& label, const QString& description, const QString& extra)
    : COneProperty(sheet, id, group), m_names(names), m_extra(extra), m_variable(variable)
{
    m_reportChanges = reportChanges;
    addRow(label, description);
}

// The variable is 1-based and the list is 0-based: variable 3 selects item 2, and 0, a negative
// value or a null variable selects the first item.
int CIntListProperty::selection() const { return m_variable && *m_variable > 0 ? *m_variable - 1 : 0; }

int CIntListProperty::addRow(const QString& label, const QString& description)
{
    m_index = m_sheet->addList(m_group, label, description, m_names, selection());
    return 0;
}

void CIntListProperty::setValue(const QVariant& value, PropertyChanges* changes)
{
    const int i = value.toInt();
    // Out-of-range indices are ignored. A real change sets valueChanged to 1 whatever
    // reportChanges says, and index 1 is written as 2.
    if (m_variable && i >= 0 && i < m_names.size() && *m_variable != i + 1) {
        *m_variable = i + 1;
        changes->valueChanged = 1;
    }
}

int CIntListProperty::refresh()
{
    setSheetValue(QVariant(selection()));
    return 0;
}

int CIntListProperty::apply()
{
    refresh();
    notify();
    return 0;
}

CIntListToListProperty::CIntListToListProperty(CPropertyWork* sheet, int id, int group, bool reportChanges,
                                               const QStringList& names, const int* values, int valueCount,
                                               int* variable, const QString& label, const QString& description)
    : COneProperty(sheet, id, group), m_names(names), m_variable(variable)
{
    m_reportChanges = reportChanges;
    // The value table is copied, so the caller's array need not outlive the row. A null table or a
    // count of 0 or less leaves it empty; then the selection is always 0 and setValue never
    // writes.
    if (values && valueCount > 0)
        m_values.assign(values, values + valueCount);
    addRow(label, description);
}

int CIntListToListProperty::selection() const
{
    // Linear search in which the first match wins, and a value missing from the table selects
    // position 0. E.g. values {5,10,20} with variable 10 gives 1.
    for (size_t p = 0; m_variable && p < m_values.size(); ++p)
        if (m_values[p] == *m_variable)
            return int(p);
    return 0;
}

int CIntListToListProperty::addRow(const QString& label, const QString& description)
{
    m_index = m_sheet->addList(m_group, label, description, m_names, selection());
    return 0;
}

void CIntListToListProperty::setValue(const QVariant& value, PropertyChanges* changes)
{
    const int i = value.toInt();
    // The index must fit both the names and the values; the variable receives the mapped value,
    // not the index.
    if (m_variable && i >= 0 && i < m_names.size() && i < int(m_values.size()) && *m_variable != m_values[size_t(i)]) {
        *m_variable = m_values[size_t(i)];
        changes->valueChanged = 1;
    }
}

int CIntListToListProperty::refresh()
{
    setSheetValue(QVariant(selection()));
    return 0;
}

int CIntListToListProperty::apply()
{
    refresh();
    notify();
    return 0;
}

CTypeLineListProperty::CTypeLineListProperty(CPropertyWork* sheet, int id, int group, bool reportChanges,
                                             const QStringList& names, int* variable, const QString& label,
                                             const QString& description)
    : COneProperty(sheet, id, group), m_names(names), m_variable(variable)
{
    m_reportChanges = reportChanges;
    addRow(label, description);
}

int CTypeLineListProperty::addRow(const QString& label, const QString& description)
{
    // The list opens on the current style: its code is the position of its name.
    const int code = m_variable ? *m_variable : 0;
    // A code outside the list of names selects the first entry.
    const int selected = code >= 0 && code < m_names.size() ? code : 0;
    m_index = m_sheet->addList(m_group, label, description, m_names, selected);
    return 0;
}

void CTypeLineListProperty::setValue(const QVariant& value, PropertyChanges* changes)
{
    const QString text = value.toString();
    // Matches the sheet value as item text, not as an index. Only the first six names are tried,
    // and a later duplicate within that range overwrites an earlier match.
    for (int p = 0; p < m_names.size() && p < 6; ++p) {
        if (m_names[p] != text || !m_variable)
            continue;
        if (*m_variable != p)
            changes->valueChanged = 1;
        *m_variable = p;
    }
}

// Neither refresh nor apply touches the sheet, so it keeps the selection made when the row was
// added.
int CTypeLineListProperty::refresh() { return 0; }
int CTypeLineListProperty::apply() { return 0; }

CEditTypeShow::CEditTypeShow(CPropertyWork* sheet, int id, int group, fxDataPointArray** arrays, int count,
                             const QString& label, const QString& description)
    : COneProperty(sheet, id, group)
{
    m_reportChanges = true;
    if (arrays && count > 0) {
        try {
            // Only the array pointers are copied, and the row never deletes the arrays; an
            // allocation failure is rethrown as PropertyException.
            m_arrays.assign(arrays, arrays + count);
        } catch (const std::bad_alloc&) {
            throw PropertyException("Error memo in CEditTypeShow");
        }
    }
    addRow(label, description);
}

CEditTypeShow::~CEditTypeShow()
{
    // Detaches the editor from this row before the row goes away; the editor itself is not deleted
    // here.
    if (m_editor)
        m_editor->clearOwner();
}

int CEditTypeShow::addRow(const QString& label, const QString& description)
{
    // Requests a widget parameter with width 205 and height 142; the viewer stores those values
    // back with its window.
    m_index = m_sheet->addWidget(m_group, label, description, 205, 142);
    return 0;
}

void CEditTypeShow::setValue(const QVariant&, PropertyChanges* changes)
{
    // The sheet value is ignored; the result of writeBack becomes valueChanged, and without an
    // editor nothing is reported.
    if (m_editor)
        changes->valueChanged = m_editor->writeBack();
}

int CEditTypeShow::refresh() { return 0; }

int CEditTypeShow::apply()
{
    // apply reloads the editor from the arrays and sends no owner message.
    if (m_editor)
        m_editor->refreshFromArrays();
    return 0;
}

namespace {

// The viewer's window and size of a widget parameter; null when there is none to build into.
QWidget* widgetParent(CPropertyWork* sheet, int group, int index, int& width, int& height)
{
    // Returns null unless the parameter exists, is a widget parameter with a value, and its stored
    // window is a live widget. Width and height are set even when the window lookup fails.
    const PropertyParamRecord* record = sheet ? sheet->GetParam(group, index) : nullptr;
    if (!record || record->type != PROPERTY_WIDGET || !record->value)
        return nullptr;
    const auto* value = reinterpret_cast<const PropertyWidgetValue*>(record->value);
    width = value->width;
    height = value->height;
    return applicationWidget(value->window);
}

} // namespace

void CEditTypeShow::createEditor()
{
    // Reset first, so a failed build leaves the row without an editor.
    m_editor = nullptr;
    int width = 0;
    int height = 0;
    QWidget* parent = widgetParent(m_sheet, m_group, m_index, width, height);
    if (!parent)
        return;
    CFxLineProp* editor = nullptr;
    try {
        // An empty vector passes null rather than its data. Because the editor is parented to the
        // viewer's window, Qt deletes it together with that window.
        editor = new CFxLineProp(this, m_arrays.empty() ? nullptr : m_arrays.data(), int(m_arrays.size()), parent,
                                 nullptr, Qt::WindowFlags());
        editor->resize(width, height);
        editor->show();
        m_editor = editor;
    } catch (...) {
        m_editor = nullptr;
    }
}

void CEditTypeShow::editorDestroyed(CFxLineProp* editor)
{
    if (m_editor == editor)
        m_editor = nullptr;
}

CControlLineProperty::CControlLineProperty(CPropertyWork* sheet, int id, int group, CHorizLineList* list,
                                           const QString& label, const QString& description)
    : COneProperty(sheet, id, group), m_list(list)
{
    addRow(label, description);
}

CControlLineProperty::~CControlLineProperty()
{
    if (m_table)
        m_table->clearOwner();
}

int CControlLineProperty::addRow(const QString& label, const QString& description)
{
    m_index = m_sheet->addWidget(m_group, label, description, 205, 70);
    return 0;
}

void CControlLineProperty::setValue(const QVariant&, PropertyChanges* changes)
{
    // Without a table or a list there is nothing to compare or write.
    if (!m_table || !m_list)
        return;
    // Table rows are compared with the list ignoring order. On a difference the list takes the
    // table's values but keeps its own colour, and linesChanged is set rather than valueChanged.
    const CHorizLineList* edited = m_table->collectList();
    if (!edited->equals(*m_list)) {
        const uint32_t color = m_list->color();
        m_list->copyFrom(*edited);
        m_list->setColor(color);
        changes->linesChanged = 1;
    }
}

int CControlLineProperty::refresh()
{
    // The table copies the list and rebuilds all its rows.
    if (m_table)
        m_table->setList(m_list);
    return 0;
}

int CControlLineProperty::apply() { return refresh(); }

void CControlLineProperty::createEditor()
{
    m_table = nullptr;
    int width = 0;
    int height = 0;
    QWidget* parent = widgetParent(m_sheet, m_group, m_index, width, height);
    if (!parent)
        return;
    try {
        auto* table = new CPropertyTable(this, m_list, parent, nullptr);
        table->setFixedSize(width - 5, height);
        table->show();
        m_table = table;
    } catch (...) {
        m_table = nullptr;
    }
}

void CControlLineProperty::tableDestroyed(CPropertyTable* table)
{
    if (m_table == table)
        m_table = nullptr;
}

// ---- CPropertyRowList ---------------------------------------------------------------------------

CPropertyRowList::~CPropertyRowList()
{
    // The row list owns its rows and deletes them; the sheet is not owned.
    for (COneProperty* row : m_rows)
        delete row;
}

void CPropertyRowList::add(COneProperty* row)
{
    if (!row)
        return;
    // If the vector cannot grow, the row is not stored and the list will not delete it.
    try {
        m_rows.push_back(row);
    } catch (const std::bad_alloc&) {
    }
}

void CPropertyRowList::readBack(PropertyChanges& out)
{
    for (COneProperty* row : m_rows) {
        QVariant value;
        // Rows without an index, or a list without a sheet, get an empty QVariant; setValue is
        // still called for them.
        if (row->index() != -1 && m_sheet)
            value = m_sheet->GetParamValue(row->group(), row->index());
        // Each row writes into a cleared local record, so merging can only turn flags on; once any
        // row sets a flag to 1 it stays 1.
        PropertyChanges local;
        local.reset();
        row->setValue(value, &local);
        out.merge(local);
    }
}

void CPropertyRowList::refreshAll()
{
    for (COneProperty* row : m_rows)
        row->refresh();
}

void CPropertyRowList::createEditors()
{
    for (COneProperty* row : m_rows)
        row->createEditor();
}

void CPropertyRowList::applyAll()
{
    for (COneProperty* row : m_rows)
        row->apply();
}
