// How a stand-in shows its message boxes, so that the keys a user presses for a box reach it: the
// box, when it shows and whenever a new text fills it, is raised and made the active window with
// the keyboard on its OK, which Return and Escape press. A box that is up but not active leaves the
// keys to the window under it, where the quote table, the trade table, the quote grid and the chart
// trade on Return.
#pragma once

#include <QAbstractButton>
#include <QMessageBox>

namespace standin {

inline void presentBox(QMessageBox* box)
{
    if (!box)
        return;
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->show();
    box->raise();
    box->activateWindow();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace standin
