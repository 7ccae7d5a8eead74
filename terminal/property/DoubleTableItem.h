// The value cell of the horizontal-line table: a table item with a line edit for a number.
#pragma once

#include <QObject>
#include <QTableWidgetItem>

class QLineEdit;
class CPropertyTable;

class CDoubleTableItem : public QObject, public QTableWidgetItem {
    Q_OBJECT
public:
    CDoubleTableItem(CPropertyTable* table, bool editable);

    void attachEditor();
    QLineEdit* editor() const { return m_editor; }

public slots:
    void textChanged(const QString& text);
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CPropertyTable* table() const;

    QLineEdit* m_editor = nullptr;
};
