import QtQuick

// Calls back into the form published as "form".
Item {
    width: 200
    height: 100
    objectName: "root"
    function accept() { form.Accept() }
    function reject() { form.Reject() }
    function grow() { width = 260; form.FormWidthChanged() }
}
