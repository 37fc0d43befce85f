import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// A notice: its badge, title and detail on one line, centred, read as one element. Too wide for
// one line, the title stands above the detail, which wraps over as many lines as the capsule grew
// for (its placement measures the same words), so that no word of it is cut.
Item {
    id: notice

    property QtObject view

    readonly property bool stacked: notice.view.noticeDetail !== "" && oneLine.implicitWidth > notice.width

    implicitWidth: oneLine.implicitWidth
    implicitHeight: stacked ? stack.implicitHeight : oneLine.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: [view.noticeBadge, view.noticeTitle, view.noticeDetail].filter(function (part) { return part !== "" }).join(", ")

    RowLayout {
        id: oneLine
        visible: !notice.stacked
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

    ColumnLayout {
        id: stack
        visible: notice.stacked
        anchors.centerIn: parent
        // The room the placement gives the detail's lines: the capsule less 32 points.
        width: Math.max(notice.width - 16, 0)
        spacing: 0

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            LanguageBadge {
                visible: notice.view.noticeBadge !== ""
                text: notice.view.noticeBadge
                Accessible.ignored: true
            }
            Text {
                objectName: "stackedNoticeTitle"
                text: notice.view.noticeTitle
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
                lineHeightMode: Text.FixedHeight
                lineHeight: 14
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.ignored: true
            }
        }
        Text {
            objectName: "stackedNoticeDetail"
            text: notice.view.noticeDetail
            font.pixelSize: 11
            font.weight: Font.Medium
            color: VornTokens.semantic.textSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: notice.view.errorLineCount
            lineHeightMode: Text.FixedHeight
            lineHeight: 14
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.ignored: true
        }
    }
}
