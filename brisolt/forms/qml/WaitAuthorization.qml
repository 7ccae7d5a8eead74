import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The login page: login (editable, with the saved logins), "Remember login", password, the
// restore link and the Enter button, which cancels while a login runs. The entries below offer
// opening a practice account and entering without registration. Tab walks the login box, the
// password (as on every login form, the one after the other), "Remember login" (Space turns it,
// Return logs in as from the password), the Enter button and then the links, back to the login
// box.
BaseAuthorization {
    id: page

    signal loginWithoutRegistering()

    property int widthElement: 155
    property bool processing: AuthorizationModel.status === FormAuthorization.Processed
    property bool busy: processing || AuthorizationModel.status === FormAuthorization.Logined
                        || AuthorizationModel.status === FormAuthorization.GeneratingAccount
    property alias loginText: loginBox.text
    property alias passwordText: passwordField.text
    // The user typed a password: a keyring read that ends later leaves it alone.
    property bool passwordTyped: false

    function readTexts() {
        title.text = translate.tr("ma1053")
        loginLabel.text = translate.tr("ma1063") + ":"
        rememberBox.text = translate.tr("ma1058")
        passwordLabel.text = translate.tr("ma1064") + ":"
        restoreLink.text = translate.tr("ma1067")
        demoLink.text = translate.tr("ma1054")
        withoutLink.text = translate.tr("ma1066")
    }
    function enterClicked() {
        AuthorizationModel.LoginClicked(loginBox.text, passwordField.text)
    }

    function focusFirstField() {
        if (loginInputModel.GetLastLogin() !== "")
            passwordField.inputItem.forceActiveFocus()
        else
            loginBox.input.forceActiveFocus()
    }
    Component.onCompleted: {
        readTexts()
        focusFirstField()
    }
    // Back from the level choice: the keys go to the fields again.
    onVisibleChanged: if (visible) focusFirstField()
    Connections {
        target: AuthorizationModel
        function onUpdatLocalizationLanguage() { page.readTexts() }
        function onUserRegistrationCompleted() {
            loginBox.text = AuthorizationModel.userLogin
            passwordField.text = AuthorizationModel.userPassword
        }
    }
    Connections {
        target: loginInputModel
        function onPasswordLoaded(login) {
            if (!page.passwordTyped && login === loginBox.text)
                passwordField.text = loginInputModel.GetCurrentPassword()
        }
    }

    Text {
        id: title
        objectName: "title"
        parent: page.content
        x: 30
        y: 70
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font.family: fontModel.GetFamily(FontModel.FontIdsTitleLable)
        font.pixelSize: fontModel.GetSize(FontModel.FontIdsTitleLable)
        color: "#444444"
    }

    Column {
        id: rows
        parent: page.content
        x: 30
        y: 92
        enabled: !page.busy
        opacity: enabled ? 1.0 : 0.6
        spacing: 0

        Item {
            width: 112 + page.widthElement
            height: 25
            Text {
                id: loginLabel
                anchors.verticalCenter: parent.verticalCenter
                font.family: fontModel.GetFamily(FontModel.FontIdsMiddleStandartLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontIdsMiddleStandartLabel)
            }
            StandartBaseEditableComboBox {
                id: loginBox
                objectName: "loginBox"
                x: 112
                width: page.widthElement
                height: 24
                model: loginComboBoxMenuModel
                accessibleName: loginLabel.text.replace(/:$/, "")
                text: loginInputModel.currentLogin
                maximumLength: 30
                onTextChanged: {
                    loginInputModel.currentLogin = text
                    passwordField.text = loginInputModel.GetCurrentPassword()
                    page.passwordTyped = false
                }
                KeyNavigation.tab: passwordField.inputItem
                KeyNavigation.backtab: withoutLink
            }
        }
        Item {
            width: 112 + page.widthElement
            height: 21
            // On a strip of the panel's colour, as the links: the words lie over the picture's
            // wave. The box's own text, so that its focus frame takes in box and words.
            Rectangle {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: rememberBox.width + 12
                height: parent.height
                radius: 3
                color: "#eff8fa"
                CheckBox {
                    id: rememberBox
                    objectName: "rememberBox"
                    anchors.centerIn: parent
                    width: contentWidth
                    font.family: fontModel.GetFamily(FontModel.FontIdsMiddleStandartLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontIdsMiddleStandartLabel)
                    checked: loginInputModel.rememberLogin
                    onClicked: loginInputModel.rememberLogin = checked
                    activeFocusOnTab: true
                    // A greyed Enter button passes Tab on to the link after it.
                    KeyNavigation.tab: enterButton
                    KeyNavigation.backtab: passwordField.inputItem
                    // Return logs in from here as from the password field.
                    Keys.onReturnPressed: if (enterButton.enabled && !page.processing) page.enterClicked()
                    Keys.onEnterPressed: if (enterButton.enabled && !page.processing) page.enterClicked()
                }
            }
        }
        Item {
            width: 112 + page.widthElement
            height: 23
            Text {
                id: passwordLabel
                anchors.verticalCenter: parent.verticalCenter
                font.family: fontModel.GetFamily(FontModel.FontIdsMiddleStandartLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontIdsMiddleStandartLabel)
            }
            TerminalTextInput {
                id: passwordField
                objectName: "passwordField"
                x: 112
                width: page.widthElement
                passwordMode: true
                accessibleName: passwordLabel.text.replace(/:$/, "")
                maximumLength: 30
                textToolTip: translate.tr("ma1069")
                text: loginInputModel.GetCurrentPassword()
                onAccepted: page.enterClicked()
                KeyNavigation.tab: rememberBox
                KeyNavigation.backtab: loginBox.input
                Connections {
                    target: passwordField.inputItem
                    function onTextEdited() { page.passwordTyped = true }
                }
            }
        }
        Item {
            width: 112 + page.widthElement
            height: 28
            // On a strip of the panel's colour: the link lies over the dark part of the picture.
            Rectangle {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: restoreLink.width + 12
                height: restoreLink.height + 4
                radius: 3
                color: "#eff8fa"
                TextLink {
                    id: restoreLink
                    objectName: "restoreLink"
                    anchors.centerIn: parent
                    onClicked: AuthorizationModel.ForgotPasswordClicked()
                    KeyNavigation.tab: demoLink
                    KeyNavigation.backtab: enterButton
                }
            }
        }
    }
    IconTextButton {
        id: enterButton
        objectName: "enterButton"
        parent: page.content
        x: rows.x + 112 + page.widthElement - width
        y: rows.y + rows.height
        width: 153
        height: 32
        text: page.processing ? translate.tr("ma1072") : translate.tr("ma1057")
        enabled: page.processing || (loginBox.text !== "" && passwordField.text !== ""
                                      && AuthorizationModel.status !== FormAuthorization.Logined
                                      && AuthorizationModel.status !== FormAuthorization.GeneratingAccount)
        onClicked: page.enterClicked()
        KeyNavigation.tab: restoreLink
        KeyNavigation.backtab: rememberBox
    }
    // The other ways in, on a strip of the panel's colour so that they read over the picture.
    Rectangle {
        parent: page.content
        x: 24
        y: enterButton.y + enterButton.height + 2
        width: links.width + 12
        height: links.height + 4
        radius: 3
        color: "#eff8fa"
        Row {
            id: links
            x: 6
            y: 2
            spacing: 14
            enabled: !page.busy
            TextLink {
                id: demoLink
                objectName: "demoLink"
                onClicked: AuthorizationModel.NewDemoAccountClicked()
                KeyNavigation.tab: withoutLink
                KeyNavigation.backtab: restoreLink
            }
            TextLink {
                id: withoutLink
                objectName: "withoutRegistrationLink"
                onClicked: page.loginWithoutRegistering()
                KeyNavigation.tab: loginBox.input
                KeyNavigation.backtab: demoLink
            }
        }
    }
}
