import QtQuick
import FxComponent 1.0

// The login form: the login page or the level-choice page, centred on a light gradient, and the
// MT4 banner where it is offered.
Rectangle {
    id: root
    objectName: "formAuthorizationRoot"
    width: 800
    height: 600
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#F8F8F8" }
        GradientStop { position: 1.0; color: "#D4DBE2" }
    }

    WaitAuthorization {
        id: waitAuthorization
        objectName: "waitAuthorization"
        anchors.centerIn: parent
        version: programmVersion
        onLoginWithoutRegistering: {
            waitAuthorization.visible = false
            chooseTraderLevel.active = true
            chooseTraderLevel.visible = true
        }
    }
    // The level-choice page is made the first time it is asked for, not with the form: most starts
    // never show it. Once made it stays.
    Loader {
        id: chooseTraderLevel
        objectName: "chooseTraderLevel"
        anchors.centerIn: parent
        visible: false
        active: false
        sourceComponent: Component {
            ChooseTraderLevel {
                version: programmVersion
                onBack: {
                    chooseTraderLevel.visible = false
                    waitAuthorization.visible = true
                }
            }
        }
    }
    // Made only where it is offered (Russian, and the login model asks for it).
    Loader {
        objectName: "mt4Banner"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 17
        x: waitAuthorization.x
        active: needShowMt4Banner
        visible: needShowMt4Banner
        sourceComponent: Component {
            BannerMT { }
        }
    }
}
