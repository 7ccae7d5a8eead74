// The property editor: a sheet bound to an owner's callback, one row per program variable that
// moves the value between the variable and the sheet, and the list that drives the rows.
//
// Calling order: the owner makes the CPropertyWork and its groups, then the rows (each adds its
// parameter), adding every row to a CPropertyRowList. The viewer shows the sheet and, for each
// widget parameter, stores its window (a QWidget*), height and width in the value; then the owner
// calls createEditors. refreshAll/applyAll push the variables into the sheet; readBack takes the
// user's edits back into the variables.
#pragma once

#include "common_data/ModuleInterface.h"
#include "terminal/property/PropertyMessages.h"
#include "terminal/property/PropertyRecords.h"
#include "terminal/property/propFxLine.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

class CFxLineProp;
class CHorizLineList;
class CPropertyTable;
class QWidget;

// Sheet head that also holds the owner's userData, two integer parameters and the callback used by
// notifyOwner. Rows reach the sheet through this object but never own it.
class CPropertyWork : public CPropertyHead {
public:
    CPropertyWork(intptr_t userData, int param1, int param2, ModuleCallback callback);
    ~CPropertyWork() override;

    // The callback's result, -1 without a callback.
    int notifyOwner(int id, const void* first, const void* second);
    // Sets the parameter, then sends MSG_PROPERTY_CHANGED with the head record and the changed
    // parameter record.
    PropertyParamRecord* setValueAndNotify(int group, int index, const QVariant& value);
    // Only param2 can change after construction.
    void setParam2(int value) { m_param2 = value; }
    int param1() const { return m_param1; }
    int param2() const { return m_param2; }
    intptr_t userData() const { return m_userData; }

    // The parameter's position in its group, or -1. Label and description keep 254 characters.
    int addInt(int group, const QString& label, const QString& description, int value, int lower, int upper, int flag);
    int addDouble(int group, const QString& label, const QString& description, double value, int extra, int flag);
    int addColor(int group, const QString& label, const QString& description, const QColor& color);
    int addList(int group, const QString& label, const QString& description, const QStringList& items, int selected);
    int addBool(int group, const QString& label, const QString& description, bool value);
    int addWidget(int group, const QString& label, const QString& description, int width, int height);

private:
    intptr_t m_userData = 0;
    int m_param1 = 0;
    int m_param2 = 0;
    ModuleCallback m_callback = nullptr;
};

// Flags gathered by readBack: valueChanged for ordinary rows, linesChanged for the line table.
// merge carries only a value of exactly 1, so a row that stores any other nonzero value is not
// counted.
struct PropertyChanges {
    uint8_t valueChanged = 0;
    uint8_t linesChanged = 0;
    void reset()
    {
        valueChanged = 0;
        linesChanged = 0;
    }
    void merge(const PropertyChanges& other)
    {
        if (other.valueChanged == 1)
            valueChanged = 1;
        if (other.linesChanged == 1)
            linesChanged = 1;
    }
};

// The window a viewer stored in a widget value, when it is one of the application's widgets.
QWidget* applicationWidget(intptr_t window);

// Base of every row. Each subclass constructor calls its own addRow, which stores the sheet index.
// setValue takes a sheet value into the program and raises flags; refresh and apply push program
// data into the sheet, and apply usually notifies the owner too.
class COneProperty {
public:
    COneProperty(CPropertyWork* sheet, int id, int group) : m_sheet(sheet), m_group(group), m_id(id) {}
    virtual ~COneProperty() = default;
    virtual void setValue(const QVariant& value, PropertyChanges* changes) = 0;
    virtual int addRow(const QString& label, const QString& description) = 0;
    virtual int refresh() = 0;
    // The default builds nothing; only the widget rows override it.
    virtual void createEditor() {}
    virtual int apply() = 0;

    CPropertyWork* sheet() const { return m_sheet; }
    int group() const { return m_group; }
    int id() const { return m_id; }
    int index() const { return m_index; }
    bool reportChanges() const { return m_reportChanges; }

protected:
    PropertyParamRecord* setSheetValue(const QVariant& value);
    // With a null head the sheet's current record is sent.
    void notify(const PropertyHeadRecord* head = nullptr);

    CPropertyWork* m_sheet = nullptr;
    int m_group = 0;
    int m_id = 0;
    // Stays -1 until addRow stores the sheet's index.
    int m_index = -1;
    // Left false by the base constructor; most subclass constructors copy their reportChanges
    // argument here.
    bool m_reportChanges = false;
};

class CIntProperty : public COneProperty {
public:
    CIntProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int lower, int upper, int* variable,
                 const QString& label, const QString& description);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    int m_lower;
    int m_upper;
    // Not owned and must outlive the row; when null, the row shows 0 and ignores edits.
    int* m_variable;
};

class CDoubleProperty : public COneProperty {
public:
    CDoubleProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, double* variable, const QString& label,
                    const QString& description);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    double* m_variable;
};

class CColorProperty : public COneProperty {
public:
    // Empty tag type that selects the pair constructor.
    struct Pair {};
    CColorProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int* color, const QString& label,
                   const QString& description);
    // Both ints of the pair take the colour; the first is shown.
    CColorProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int* pair, const QString& label,
                   const QString& description, Pair);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    QColor current() const;

    // Each constructor sets only one of these two pointers; current() checks m_color first.
    int* m_color = nullptr;
    int* m_pair = nullptr;
};

class CCheckIntProperty : public COneProperty {
public:
    CCheckIntProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, int* variable, int on, int off,
                      const QString& label, const QString& description);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    // setValue writes m_on for checked and m_off for unchecked; the box shows checked only for
    // m_on.
    int m_on;
    int m_off;
    int* m_variable;
};

class CDefaultProperty : public COneProperty {
public:
    CDefaultProperty(CPropertyWork* sheet, int id, int group, int enabled);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    // Nonzero lets a check in the sheet trigger the reset and its message.
    int m_enabled;
};

class CIntListProperty : public COneProperty {
public:
    CIntListProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, const QStringList& names, int* variable,
                     const QString& label, const QString& description, const QString& extra);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    int selection() const;

    QStringList m_names;
    QString m_extra;
    // A 1-based position in m_names; 0 or less shows the first item.
    int* m_variable;
};

class CIntListToListProperty : public COneProperty {
public:
    CIntListToListProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, const QStringList& names,
                           const int* values, int valueCount, int* variable, const QString& label,
                           const QString& description);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    int selection() const;

    QStringList m_names;
    int* m_variable;
    // The value written to the variable for each list position, in the order of m_names.
    std::vector<int> m_values;
};

class CTypeLineListProperty : public COneProperty {
public:
    CTypeLineListProperty(CPropertyWork* sheet, int id, int group, bool reportChanges, const QStringList& names,
                          int* variable, const QString& label, const QString& description);
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    int apply() override;

private:
    QStringList m_names;
    // Holds the position of the chosen name in m_names.
    int* m_variable;
};

class CEditTypeShow : public COneProperty {
public:
    CEditTypeShow(CPropertyWork* sheet, int id, int group, fxDataPointArray** arrays, int count, const QString& label,
                  const QString& description);
    ~CEditTypeShow() override;
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    void createEditor() override;
    int apply() override;

    CFxLineProp* editor() const { return m_editor; }
    void editorDestroyed(CFxLineProp* editor);

private:
    // Borrowed pointers to the data shown in the editor; the row never deletes them.
    std::vector<fxDataPointArray*> m_arrays;
    // Set by createEditor and owned by its Qt parent; editorDestroyed clears it.
    CFxLineProp* m_editor = nullptr;
};

class CControlLineProperty : public COneProperty {
public:
    CControlLineProperty(CPropertyWork* sheet, int id, int group, CHorizLineList* list, const QString& label,
                         const QString& description);
    ~CControlLineProperty() override;
    void setValue(const QVariant& value, PropertyChanges* changes) override;
    int addRow(const QString& label, const QString& description) override;
    int refresh() override;
    void createEditor() override;
    int apply() override;

    CPropertyTable* table() const { return m_table; }
    void tableDestroyed(CPropertyTable* table);

private:
    // The program's list, not owned; setValue copies the edited values into it.
    CHorizLineList* m_list;
    // Owned by its Qt parent; cleared through tableDestroyed, which the table's destructor calls.
    CPropertyTable* m_table = nullptr;
};

class CPropertyRowList {
public:
    explicit CPropertyRowList(CPropertyWork* sheet) : m_sheet(sheet) {}
    // Copying is disabled because the destructor deletes the rows.
    CPropertyRowList(const CPropertyRowList&) = delete;
    CPropertyRowList& operator=(const CPropertyRowList&) = delete;
    ~CPropertyRowList();

    void add(COneProperty* row);
    void readBack(PropertyChanges& out);
    void refreshAll();
    void createEditors();
    void applyAll();
    int count() const { return int(m_rows.size()); }

private:
    // Not owned; readBack reads parameter values from it.
    CPropertyWork* m_sheet;
    std::vector<COneProperty*> m_rows;
};
