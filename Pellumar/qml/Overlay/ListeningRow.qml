import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// While listening: the hint before the first words, or the live words, and the language badge.
RowLayout {
    id: row

    property QtObject view

    spacing: 6

    SmallVoiceMatrix {
        view: row.view
        visible: row.view.listeningLead !== "nothing"
        Layout.alignment: Qt.AlignVCenter
    }
    Text {
        visible: row.view.listeningLead === "hint"
        text: row.view.listeningHint
        font.pixelSize: 12
        font.weight: Font.Medium
        color: VornTokens.semantic.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
        Layout.fillWidth: true
        Accessible.name: text
    }
    LiveWordsView {
        objectName: "liveWords"
        visible: row.view.listeningLead === "liveWords"
        transcript: row.view.liveTranscript
        reduceMotion: row.view.reducedMotion
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
    Item {
        visible: row.view.listeningLead === "nothing"
        Layout.fillWidth: true
    }
    LanguageBadge {
        visible: row.view.showsLanguageBadge
        text: row.view.badgeText
        accessibleName: row.view.badgeAccessibleName
        Layout.alignment: Qt.AlignVCenter
    }
}
