import QtQuick

// The one-line text input of the terminal's forms: text, password mode, maximum length and a
// tool tip. Keys the input does not use (Return, Tab, Escape) reach the component's Keys
// handlers; accepted() tells of Return and Enter.
MainTextInput {
    id: terminalTextInput
    width: 155
    height: 23

    signal accepted()

    Connections {
        target: terminalTextInput.inputItem
        function onAccepted() { terminalTextInput.accepted() }
    }
}
