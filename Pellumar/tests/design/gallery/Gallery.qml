import QtQuick
import Pellumar.Design

// One gallery page on the window background the application's windows have.
Item {
    id: gallery

    required property string page

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    VornWindowGlass {}

    Loader {
        id: loader
        source: "Gallery" + gallery.page + ".qml"
    }
}
