import QtQuick
import QtQuick.Controls.impl

// An application's own icon: its file (source, a URL) or its theme icon (iconName), scaled to
// fit the item and drawn at the screen's pixel density. `ready` tells the caller whether an image
// is drawn, so that it can show its own stand-in otherwise.
Item {
    id: icon
    property string source: ""
    property string iconName: ""
    readonly property bool hasFile: source.length > 0
    readonly property bool ready: hasFile ? file.status === Image.Ready : themed.status === Image.Ready

    Image {
        id: file
        anchors.fill: parent
        visible: icon.hasFile
        source: icon.source
        sourceSize: Qt.size(icon.width * Screen.devicePixelRatio, icon.height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
    IconImage {
        id: themed
        anchors.fill: parent
        visible: !icon.hasFile && icon.ready
        name: icon.hasFile ? "" : icon.iconName
        sourceSize: Qt.size(icon.width * Screen.devicePixelRatio, icon.height * Screen.devicePixelRatio)
    }
}
