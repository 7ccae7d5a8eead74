import QtQuick

// The base of the main window's message forms: the shared form frame with its accept and reject
// signals (Enter and Return accept, Escape and Cancel reject).
StandartBaseForm {
    id: baseDialogForm
}
