// Lists of horizontal line levels, the two-column table that edits them, and the small name
// tables of indicator-style properties.
#pragma once

#include <QString>
#include <QTableWidget>

#include <cstdint>

class CControlLineProperty;
class CXMLWorkData;

class CHorizLineList {
public:
    CHorizLineList() = default;
    CHorizLineList(const CHorizLineList& other) { copyFrom(other); }
    CHorizLineList& operator=(const CHorizLineList& other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    ~CHorizLineList();

    void copyFrom(const CHorizLineList& other);
    void release();
    int reserve(int n);
    int assign(const double* source, int n);
    void append(double v);
    void set(int i, double v);
    double at(int i) const;
    void clear() { m_count = 0; }
    bool contains(double v) const;
    // Same colour, marker and count, and the same values counted with their repeats; two empty
    // lists are always equal.
    bool equals(const CHorizLineList& other) const;

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    int marker() const { return m_marker; }
    uint32_t color() const { return m_color; }
    void setColor(uint32_t color) { m_color = color; }

    // The element "HorizLine" below node: 0, or 1 without a node or a child.
    int saveXml(CXMLWorkData* node) const;
    int loadXml(CXMLWorkData* node);

private:
    double* m_values = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_marker = -1;
    uint32_t m_color = 255;
};

// Reads a value text in the default locale, then in the C format; 0.0 when neither reads.
double readTableNumber(const QString& text, bool* ok = nullptr);

class CPropertyTable : public QTableWidget {
    Q_OBJECT
public:
    CPropertyTable(CControlLineProperty* owner, const CHorizLineList* list, QWidget* parent, const char* name);
    ~CPropertyTable() override;

    void setList(const CHorizLineList* list);
    void fillRows();
    CHorizLineList* collectList();
    void deleteRow(int row);
    void removeCellWidgets();
    void onEditorTextChanged(int row, const QString& text);

    CHorizLineList& list() { return m_list; }
    CControlLineProperty* owner() const { return m_owner; }
    void clearOwner() { m_owner = nullptr; }
    bool isFilling() const { return m_filling; }

public slots:
    void textChanged(const QString& text);
    void itemPressedSlot(QTableWidgetItem* item);

private:
    void setupRow(int row);

    CHorizLineList m_list;
    bool m_filling = false;
    CControlLineProperty* m_owner = nullptr;
};

QString movingAverageName(int kind);
QString priceTypeName(int code);
bool isPriceFieldName(const char* name);
QString lineStyleName(int style);
