import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The Models page: the engine that transcribes now, the model recommended for the language, the
// spoken language and translation, the voice and formatting models split into those on this
// computer and the rest, how long models stay loaded, and the model manager's last error; the toast of a model that does not fit the dictation language lies over the page.
Item {
    id: modelsPage

    required property var section
    required property QtObject toast
    // The page model (ModelsPageModel); none shows the frame alone.
    property QtObject model: null

    objectName: "sectionPage-Models"
    // True once the voice and formatting lists are built; until then the page shows without them.
    readonly property bool listsShown: lists.status === Loader.Ready
    // Once the page is in view. A page built in the background, out of view, would otherwise wait
    // for its lists, which are built after it on purpose.
    property bool seen: false
    onVisibleChanged: if (visible) seen = true
    // Once the page is on its way out: its lists go first, a pass of the loop before the rest.
    property bool released: false
    // Whether there were lists to let go of.
    function releaseLargestPart() {
        const built = lists.status !== Loader.Null;
        released = true;
        return built;
    }
    Component.onCompleted: {
        seen = visible;
        if (model) model.pageShown();
    }

    VornScreen {
        icon: "cpu"
        title: "Models"
        subtitle: "Choose the on-device engine used for transcription."
        hue: VornTokens.insights.violet
        pageIcon: modelsPage.section.pageIcon

        ColumnLayout {
            id: body
            visible: modelsPage.model !== null
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            spacing: 26

            FlatSection {
                objectName: "activeEngineSection"
                title: "Active engine"
                info: "Transcribes every dictation, on this computer."

                ModelRow {
                    visible: modelsPage.model !== null && modelsPage.model.activeRow !== undefined
                    row: modelsPage.model ? modelsPage.model.activeRow : undefined
                    page: modelsPage.model
                    showsMeters: false
                }
                FlatRow {
                    visible: modelsPage.model !== null && modelsPage.model.activeRow === undefined
                             && modelsPage.model.activeWithoutCard.length > 0
                    title: modelsPage.model ? modelsPage.model.activeWithoutCard : ""
                    leading: VornSymbol {
                        symbol: "waveform"
                        size: 20
                        color: VornTokens.insights.violet
                    }
                    Row {
                        spacing: 4
                        VornSymbol { anchors.verticalCenter: parent.verticalCenter; symbol: "checkmark"; size: 11; color: VornTokens.semantic.accent }
                        Text { text: "Active"; font: VornTokens.typography.captionStrong; color: VornTokens.semantic.accent }
                    }
                }
                FlatDivider {
                    visible: modelsPage.model !== null && (modelsPage.model.activeRow !== undefined || modelsPage.model.activeWithoutCard.length > 0)
                }
                ModelMeterRows {
                    visible: modelsPage.model !== null && (modelsPage.model.activeRow !== undefined || modelsPage.model.activeWithoutCard.length > 0)
                    accuracyFill: modelsPage.model ? modelsPage.model.activeAccuracyFill : -1
                    speedFill: modelsPage.model ? modelsPage.model.activeSpeedFill : -1
                }
                Text {
                    objectName: "noActiveEngine"
                    visible: modelsPage.model !== null && modelsPage.model.activeRow === undefined
                             && modelsPage.model.activeWithoutCard.length === 0
                    Layout.fillWidth: true
                    Layout.margins: 16
                    text: "No voice model is ready for this language yet. Download one below."
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.body
                    color: VornTokens.semantic.textSecondary
                }
            }

            ModelRecommendationBanner {
                visible: modelsPage.model !== null && modelsPage.model.recommendation !== undefined
                recommendation: modelsPage.model ? modelsPage.model.recommendation : undefined
            }

            FlatSection {
                objectName: "languageSection"
                title: "Language"
                info: "What you speak, and what Pellumar types."
                FlatRow {
                    title: "Spoken language"
                    detail: "Pellumar uses this language for dictation. Engines that cannot handle it stay unavailable."
                    VornMenuPicker {
                        id: spokenLanguagePicker
                        objectName: "spokenLanguagePicker"
                        label: "Spoken language"
                        options: {
                            const options = modelsPage.model ? modelsPage.model.spokenLanguageOptions : [];
                            return options.map(function(option) { return option.value; });
                        }
                        selection: modelsPage.model ? modelsPage.model.spokenLanguage : "en"
                        minWidth: 160
                        flat: true
                        // Over a hundred languages: the list scrolls within the window.
                        maxVisibleOptions: 12
                        // The titles by value, read from the model once rather than once a row.
                        readonly property var titles: {
                            const byValue = {};
                            const options = modelsPage.model ? modelsPage.model.spokenLanguageOptions : [];
                            for (let i = 0; i < options.length; ++i) byValue[options[i].value] = options[i].title;
                            return byValue;
                        }
                        title: function(option) {
                            const found = spokenLanguagePicker.titles[option];
                            return found !== undefined ? found : String(option);
                        }
                        // The settings decide what is kept: once they have answered, the picker shows
                        // their answer again (also after a refusal, or a change made elsewhere).
                        onSelectionChanged: {
                            if (!modelsPage.model || selection === modelsPage.model.spokenLanguage) return;
                            modelsPage.model.setSpokenLanguage(selection);
                            Qt.callLater(function() {
                                spokenLanguagePicker.selection = Qt.binding(function() {
                                    return modelsPage.model ? modelsPage.model.spokenLanguage : "en";
                                });
                            });
                        }
                    }
                }
                FlatDivider {}
                FlatRow {
                    title: "Translate to English"
                    detail: modelsPage.model ? modelsPage.model.translationNote : ""
                    VornSwitch {
                        objectName: "translateSwitch"
                        label: "Translate to English"
                        checked: modelsPage.model ? modelsPage.model.translatesToEnglish : false
                        onToggled: {
                            if (!modelsPage.model) return;
                            modelsPage.model.setTranslatesToEnglish(checked);
                            checked = Qt.binding(function() { return modelsPage.model ? modelsPage.model.translatesToEnglish : false; });
                        }
                    }
                }
            }

            // The two lists, a row for every model of the catalogue, are built after the page has
            // shown, a few rows a frame, so that the click on the section draws the page at once.
            Loader {
                id: lists
                objectName: "modelLists"
                Layout.fillWidth: true
                asynchronous: true
                active: modelsPage.seen && !modelsPage.released
                // The two sections stand in a column, each a layout of its own, not layouts within
                // a layout: built a little each frame, a section could be left marked as waiting
                // for the lists' layout to lay it out again, and that layout, already done, never
                // came back to it. The section then kept for good the groups it had measured
                // before their rows came (one of them not laid out at all, at its own width).
                sourceComponent: Column {
                    spacing: 26
                    ModelSection {
                        width: parent.width
                        objectName: "voiceModels"
                        title: "Voice models"
                        info: "All models run entirely on this computer. With Parakeet and Voxtral, your words appear while you speak."
                        installedCount: modelsPage.model ? modelsPage.model.voiceInstalledCount : 0
                        groups: modelsPage.model ? modelsPage.model.voiceGroups : []
                        page: modelsPage.model
                    }
                    ModelSection {
                        width: parent.width
                        objectName: "formattingModels"
                        title: "Formatting models"
                        info: "Cleans up punctuation, capitalization, and fillers after transcription. Runs on this computer."
                        installedCount: modelsPage.model ? modelsPage.model.formattingInstalledCount : 0
                        groups: modelsPage.model ? modelsPage.model.formattingGroups : []
                        page: modelsPage.model
                    }
                }
            }

            FlatSection {
                title: "Memory"
                info: "Models load while you start speaking, so letting them go soon costs little."
                FlatRow {
                    title: "Keep models loaded"
                    detail: modelsPage.model ? modelsPage.model.memoryDetail : ""
                    VornMenuPicker {
                        id: memoryPicker
                        objectName: "memoryPicker"
                        label: "Keep models loaded"
                        options: ["lowest", "balanced", "fastest"]
                        selection: modelsPage.model ? modelsPage.model.memoryMode : "balanced"
                        minWidth: 160
                        flat: true
                        title: function(option) {
                            const options = modelsPage.model ? modelsPage.model.memoryOptions : [];
                            for (let i = 0; i < options.length; ++i)
                                if (options[i].value === option) return options[i].title;
                            return String(option);
                        }
                        // As the language picker: a pick writes the setting, then the picker follows
                        // the settings again, so a change made elsewhere shows here too.
                        onSelectionChanged: {
                            if (!modelsPage.model || selection === modelsPage.model.memoryMode) return;
                            modelsPage.model.setMemoryMode(selection);
                            Qt.callLater(function() {
                                memoryPicker.selection = Qt.binding(function() {
                                    return modelsPage.model ? modelsPage.model.memoryMode : "balanced";
                                });
                            });
                        }
                    }
                }
            }

            VornBanner {
                objectName: "modelsErrorBanner"
                Layout.fillWidth: true
                visible: modelsPage.model !== null && modelsPage.model.errorMessage.length > 0
                kind: "danger"
                icon: "exclamationmark.triangle.fill"
                text: modelsPage.model ? modelsPage.model.errorMessage : ""
            }
        }
    }
    ModelMismatchToast {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        toast: modelsPage.toast
    }
}
