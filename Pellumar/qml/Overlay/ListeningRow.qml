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
    // The capsule is made wide enough for the hint; one longer than the widest capsule wraps by
    // words onto a second line rather than losing its end.
    Text {
        objectName: "listeningHint"
        visible: row.view.listeningLead === "hint"
        text: row.view.listeningHint
        font.pixelSize: 12
        font.weight: Font.Medium
        color: VornTokens.semantic.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        lineHeight: 0.9
        verticalAlignment: Text.AlignVCenter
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
