import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The About page: the identity block, the update check and switch, what's new, the diagnostic report
// and feedback, and the links to the product site. It draws its own scrolling column rather than
// the page frame.
Rectangle {
    id: aboutPage

    required property var section
    // The page's model; without one the page shows only its identity.
    property QtObject page: null
    readonly property QtObject updates: page ? page.updates : null

    objectName: "sectionPage-About"
    color: VornTokens.insights.canvas
    Component.onCompleted: if (page) page.appeared()

    component LinkText: Text {
        id: link
        property string name: ""
        font.pixelSize: 14
        font.weight: Font.Medium
        // The accent as text (the fill is for what carries white text): it reads on the page in
        // both appearances.
        color: VornTokens.semantic.accent
        Accessible.role: Accessible.Link
        Accessible.name: text
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: aboutPage.page.openLink(link.name)
        }
    }

    // Sized by bindings, not anchors, as every page's frame: anchors, and the scroll area's sizing
    // of its column, take effect only once the page is complete, and the page is built a little
    // each frame.
    ScrollView {
        width: parent.width
        height: parent.height
        clip: true
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        contentWidth: availableWidth

        ColumnLayout {
            id: aboutColumn
            objectName: "screenBody"
            width: aboutPage.width - 48
            x: 24
            spacing: 16

            Item { Layout.preferredHeight: 20 - 16 }

            ColumnLayout {
                objectName: "identityBlock"
                // The name and version stand centred over the whole page, not over their own width.
                Layout.fillWidth: true
                Layout.preferredWidth: aboutColumn.width
                Layout.topMargin: 16
                spacing: 6
                VornBrandMark {
                    Layout.alignment: Qt.AlignHCenter
                    size: 76
                    Accessible.ignored: true
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    text: "Pellumar"
                    font.pixelSize: 26
                    font.weight: Font.Bold
                    color: VornTokens.semantic.textPrimary
                }
                TextEdit {
                    objectName: "versionLine"
                    Layout.alignment: Qt.AlignHCenter
                    text: aboutPage.page ? aboutPage.page.versionLine : ""
                    readOnly: true
                    selectByMouse: true
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: VornTokens.semantic.textSecondary
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    text: qsTr("Dictation that runs on this computer.")
                    font: VornTokens.typography.body
                    color: VornTokens.semantic.textSecondary
                }
            }

            FlatSection {
                objectName: "updatesSection"
                visible: aboutPage.page !== null
                title: qsTr("Updates")
                FlatRow {
                    title: aboutPage.page ? aboutPage.page.productVersion : ""
                    FlatButton {
                        objectName: "checkForUpdates"
                        visible: aboutPage.updates !== null
                        enabled: aboutPage.updates !== null && !aboutPage.updates.updateInProgress
                        text: qsTr("Check for Updates…")
                        onClicked: aboutPage.updates.updater.checkForUpdates()
                    }
                }
                // An updater that never looks by itself (the package manager brings new versions
                // here) has no automatic checks to switch on.
                FlatDivider { visible: aboutPage.updates !== null && aboutPage.updates.automaticAvailable }
                FlatRow {
                    visible: aboutPage.updates !== null && aboutPage.updates.automaticAvailable
                    title: qsTr("Check for updates automatically")
                    detail: qsTr("Pellumar looks for a new version in the background and asks before installing it. Every update is checked against Pellumar's signature before anything on this computer changes, and a check sends nothing about you.")
                    VornSwitch {
                        objectName: "automaticUpdates"
                        label: qsTr("Check for updates automatically")
                        checked: aboutPage.updates !== null && aboutPage.updates.automaticEnabled
                        onToggled: aboutPage.updates.setAutomaticEnabled(checked)
                    }
                }
                FlatDivider {}
                FlatRow {
                    title: aboutPage.page ? aboutPage.page.whatsNewTitle : ""
                    FlatButton {
                        objectName: "showWhatsNew"
                        text: qsTr("Show…")
                        onClicked: aboutPage.page.showWhatsNew()
                    }
                }
            }

            FlatSection {
                objectName: "helpSection"
                visible: aboutPage.page !== null
                title: qsTr("Help")
                FlatRow {
                    title: qsTr("Diagnostic report")
                    detail: qsTr("Copies this computer's model and system version, Pellumar's version and settings, and whether its permissions are allowed, to paste into a message to us.") +
                            " " + qsTr("It never includes what you dictated, your dictionary or any audio.")
                    FlatButton {
                        objectName: "copyReport"
                        text: aboutPage.page ? aboutPage.page.copyReportLabel : ""
                        onClicked: aboutPage.page.copyReport()
                    }
                }
                FlatDivider {}
                FlatRow {
                    title: qsTr("Send feedback")
                    detail: aboutPage.page ? aboutPage.page.feedbackDetail : ""
                    FlatButton {
                        objectName: "writeFeedback"
                        text: qsTr("Write…")
                        onClicked: aboutPage.page.openLink("feedback")
                    }
                }
            }

            // One line on the card surface, neither clipped nor grouped.
            Item {
                objectName: "linksStrip"
                visible: aboutPage.page !== null
                Layout.fillWidth: true
                Layout.bottomMargin: 40
                implicitWidth: links.implicitWidth + 32
                implicitHeight: links.implicitHeight + 32
                FlatCardBackground {}
                RowLayout {
                    id: links
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 20
                    LinkText { name: "website"; text: qsTr("Website") }
                    LinkText { name: "help"; text: qsTr("Help") }
                    LinkText { name: "changelog"; text: qsTr("Changelog") }
                    LinkText { name: "privacy"; text: qsTr("Privacy") }
                    // At least 16 between the links and the maker's line (less the row's spacing).
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 0 }
                    Text {
                        text: aboutPage.page ? aboutPage.page.madeBy : ""
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: VornTokens.semantic.textTertiary
                    }
                }
            }
        }
    }

    Loader {
        active: aboutPage.page !== null
        sourceComponent: WhatsNewSheet { page: aboutPage.page }
    }

    Loader {
        active: aboutPage.updates !== null
        sourceComponent: UpdateAlert { updater: aboutPage.updates.updater }
    }
}
