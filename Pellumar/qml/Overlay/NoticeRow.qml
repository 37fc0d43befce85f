import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// A notice: its badge, title and detail on one line, centred, read as one element.
Item {
    id: notice

    property QtObject view

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: [view.noticeBadge, view.noticeTitle, view.noticeDetail].filter(function (part) { return part !== "" }).join(", ")

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notice.width)
        spacing: 8

        LanguageBadge {
            visible: notice.view.noticeBadge !== ""
            text: notice.view.noticeBadge
            Accessible.ignored: true
        }
        Text {
            text: notice.view.noticeTitle
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: 0
            Accessible.ignored: true
        }
        Text {
            visible: notice.view.noticeDetail !== ""
            text: notice.view.noticeDetail
            font.pixelSize: 11
            font.weight: Font.Medium
            color: VornTokens.semantic.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: 0
            Accessible.ignored: true
        }
    }
}
