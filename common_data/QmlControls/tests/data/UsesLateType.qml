import QtQuick
import PreloadFixture 1.0

// Uses a type that the test registers only after preloading this file.
LateItem {
    width: 40
    height: 20
}
