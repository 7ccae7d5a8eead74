// The line properties editor of data point arrays: a list of arrays, and below it the colour
// swatch, the line-type combo and the width spin box that show and change the selected arrays.
// Edits stay in the list items until writeBack copies them into the records.
#pragma once

#include "common_data/DataStoreMessages.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTreeWidget>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>

class CEditTypeShow;
class QBoxLayout;
class QLabel;

// A data point array as its owner keeps it: the data store's owner input entry record.
using fxDataPointArray = OwnerInputEntry;

// The 40-byte line block right after the record's item handle, and its three edited fields.
namespace line_block {
constexpr size_t kOffset = offsetof(OwnerInputEntry, ownerData);
constexpr size_t kSize = 40;
constexpr size_t kColor = 4;  // int32, ARGB
constexpr size_t kType = 12;  // int32, code 1-5
constexpr size_t kWidth = 20; // int32
static_assert(kOffset == 1292);
static_assert(kOffset + kSize <= offsetof(OwnerInputEntry, baseDerived));
} // namespace line_block

struct LineBlock {
    unsigned char bytes[line_block::kSize];
    int32_t field(size_t offset) const;
    void setField(size_t offset, int32_t value);
    int32_t color() const { return field(line_block::kColor); }
    int32_t type() const { return field(line_block::kType); }
    int32_t width() const { return field(line_block::kWidth); }
};

void setWidgetBackgroundColor(QWidget* widget, const QColor& color, int group, bool children);
void applyBackgroundColor(QWidget* widget, QPalette::ColorRole role, const QColor& color, int group, bool children);

class CFxLineProp;

class CLineListView : public QTreeWidget {
public:
    CLineListView(QWidget* parent, const char* name, Qt::WindowFlags flags);
};

class CNameViewItem : public QTreeWidgetItem {
public:
    CNameViewItem(QTreeWidget* view, const fxDataPointArray* record);
    void load(const fxDataPointArray* record);

    const DataDescriptor& descriptor() const { return m_descriptor; }
    LineBlock& block() { return m_block; }
    const LineBlock& block() const { return m_block; }

private:
    DataDescriptor m_descriptor;
    LineBlock m_block;
};

class CListTypeLine : public QComboBox {
    Q_OBJECT
public:
    CListTypeLine(QWidget* parent, const char* name);
    CListTypeLine(int code, QWidget* parent, const char* name);

    void fillTypes();
    void setCurrentCode(int code);
    int currentCode() const;

public slots:
    void changeActivate(int index);

private:
    void init(int code, const char* name);

    CFxLineProp* m_owner = nullptr;
    int m_codes[5] = {};
};

class CSpinBox : public QSpinBox {
    Q_OBJECT
public:
    CSpinBox(int minimum, int maximum, int step, QWidget* parent, const char* name);

signals:
    void changeSpinText(int value);

public slots:
    void textIsChanged(const QString& text);
};

class CColorPreviewFrame : public QWidget {
public:
    explicit CColorPreviewFrame(QWidget* parent);

    uint32_t color() const { return m_color; }
    void showColor(const LineBlock& block);

    // Asks the user for a colour; an invalid colour means cancelled. Tests replace it.
    using ColorPicker = std::function<QColor(const QColor& initial)>;
    static void setColorPicker(ColorPicker picker);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CFxLineProp* m_owner = nullptr;
    uint32_t m_color = 0xFFFFFFFFu;
};

class CFxLineProp : public QWidget {
    Q_OBJECT
public:
    CFxLineProp(CEditTypeShow* owner, fxDataPointArray** arrays, int count, QWidget* parent, const char* name,
                Qt::WindowFlags flags);
    ~CFxLineProp() override;

    void copyMemo(fxDataPointArray** arrays, int count);
    void freeMemo();
    void fillLineList();
    void reloadLineItems();
    bool writeBack();
    void storeControls(int mode);
    bool compareSelection() const;
    void showSelection(bool includeFirst);
    void refreshFromArrays();

    void clearOwner() { m_owner = nullptr; }
    CEditTypeShow* owner() const { return m_owner; }
    CColorPreviewFrame* swatch() const { return m_swatch; }
    CListTypeLine* typeCombo() const { return m_type; }
    CSpinBox* widthSpin() const { return m_width; }
    CLineListView* listView() const { return m_list; }
    QLabel* colorLabel() const { return m_labelColor; }

public slots:
    virtual void languageChange();
    void changeSelection();
    void valueChangedSpin(int value);
    void valueChangeText(int value);
    void borderChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    CNameViewItem* lineItem(int i) const;

    CEditTypeShow* m_owner = nullptr;
    CColorPreviewFrame* m_swatch = nullptr;
    QLabel* m_labelColor = nullptr;
    CListTypeLine* m_type = nullptr;
    QLabel* m_labelType = nullptr;
    QLabel* m_labelWidth = nullptr;
    CSpinBox* m_width = nullptr;
    CLineListView* m_list = nullptr;
    QBoxLayout* m_mainLayout = nullptr;
    QBoxLayout* m_row1 = nullptr;
    QBoxLayout* m_row2 = nullptr;
    QBoxLayout* m_row3 = nullptr;
    fxDataPointArray** m_arrays = nullptr;
    int m_count = 0;
};
