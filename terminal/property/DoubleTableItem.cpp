/*
 * Puts a line edit over a property-table cell once attachEditor runs. A validator limits it to
 * -99999 to 99999 with up to 4 decimals. Typing in either of the table's last two rows is passed
 * to the table. When the field loses focus, its text is rewritten as a locale number with 4
 * decimals, and an emptied cell deletes its row unless that row is the last one.
 */
#include "terminal/property/DoubleTableItem.h"

#include "terminal/property/PropertyTable.h"
#include "terminal/util/CoreUtils.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QLineEdit>

CDoubleTableItem::CDoubleTableItem(CPropertyTable*, bool editable) : QObject(nullptr), QTableWidgetItem(0)
{
    setFlags(editable ? (flags() | Qt::ItemIsEditable) : (flags() & ~Qt::ItemIsEditable));
}

CPropertyTable* CDoubleTableItem::table() const { return qobject_cast<CPropertyTable*>(tableWidget()); }

void CDoubleTableItem::attachEditor()
{
    CPropertyTable* owner = table();
    // The item must already be in a table; a second call keeps the first editor.
    if (!owner || m_editor)
        return;
    m_editor = new QLineEdit(owner->viewport());
    auto* validator = new QDoubleValidator(-99999, 99999, 4, m_editor);
    m_editor->setValidator(validator);
    m_editor->setFrame(false);
    owner->setCellWidget(row(), column(), m_editor);
    connect(m_editor, &QLineEdit::textChanged, this, &CDoubleTableItem::textChanged);
    m_editor->installEventFilter(this); // leaving the field runs lostFocus
}

bool CDoubleTableItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut)
        lostFocus(); // may delete this item: nothing of it is touched afterwards
    return false;
}

void CDoubleTableItem::textChanged(const QString& text)
{
    CPropertyTable* owner = table();
    if (!owner)
        return;
    const int r = row();
    const int rows = owner->rowCount();
    // Only the last two rows report typing: with 5 rows, rows 3 and 4.
    if (r == rows - 1 || r == rows - 2)
        owner->onEditorTextChanged(r, text);
}

void CDoubleTableItem::lostFocus()
{
    if (!m_editor)
        return;
    QString text = m_editor->text();
    // A lone sign, exponent mark or point holds no number, so it counts as empty.
    if (text == QLatin1String("-") || text == QLatin1String("e") || text == QLatin1String("."))
        text.clear();
    if (!text.isEmpty())
        text = formatLocaleNumber(readTableNumber(text), 4);
    if (text != m_editor->text())
        m_editor->setText(text);
    CPropertyTable* owner = table();
    if (text.isEmpty() && owner && row() != owner->rowCount() - 1)
        owner->deleteRow(row());
}
