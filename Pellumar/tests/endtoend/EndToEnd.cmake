# One whole dictation in the running application binary, inside a private desktop session
# (testing/data/with-desktop-session.sh): the target window, the session's model writer, the
# helpers the test and the end-to-end benchmark share, and one CTest entry per case, each in a
# session of its own.
set(PELLUMAR_ENDTOEND_DIR ${CMAKE_CURRENT_LIST_DIR})

add_executable(PellumarTargetWindow ${PELLUMAR_ENDTOEND_DIR}/tools/TargetWindow.cpp)
target_link_libraries(PellumarTargetWindow PRIVATE Qt6::Widgets)
pellumar_warnings(PellumarTargetWindow)

add_executable(PellumarSessionModelWriter ${PELLUMAR_ENDTOEND_DIR}/tools/WriteSessionModel.cpp)
target_include_directories(PellumarSessionModelWriter PRIVATE ${PELLUMAR_ENDTOEND_DIR})
target_link_libraries(PellumarSessionModelWriter PRIVATE PellumarTesting)
pellumar_warnings(PellumarSessionModelWriter)

file(GLOB PELLUMAR_ENDTOEND_SUPPORT CONFIGURE_DEPENDS ${PELLUMAR_ENDTOEND_DIR}/support/*.cpp ${PELLUMAR_ENDTOEND_DIR}/support/*.h)
add_library(PellumarEndToEndSupport STATIC ${PELLUMAR_ENDTOEND_SUPPORT})
target_include_directories(PellumarEndToEndSupport PUBLIC ${PELLUMAR_ENDTOEND_DIR})
find_package(X11 REQUIRED)
target_link_libraries(PellumarEndToEndSupport PUBLIC PellumarApp PRIVATE PellumarTesting X11::X11)
target_compile_definitions(PellumarEndToEndSupport PRIVATE
  PELLUMAR_APP_BINARY="$<TARGET_FILE:PellumarTestHost>"
  PELLUMAR_TARGET_WINDOW_BINARY="$<TARGET_FILE:PellumarTargetWindow>")
add_dependencies(PellumarEndToEndSupport PellumarTestHost PellumarTargetWindow PellumarSessionModelWriter)
pellumar_warnings(PellumarEndToEndSupport)

pellumar_test_executable(PellumarEndToEndTests
  SOURCES ${PELLUMAR_ENDTOEND_DIR}/EndToEndDictationTest.cpp ${PELLUMAR_ENDTOEND_DIR}/EndToEndSettingsWindowTest.cpp
          ${PELLUMAR_ENDTOEND_DIR}/EndToEndFirstRunTest.cpp ${PELLUMAR_ENDTOEND_DIR}/EndToEndFileTranscriptionTest.cpp
          ${PELLUMAR_ENDTOEND_DIR}/EndToEndSwayTest.cpp ${PELLUMAR_ENDTOEND_DIR}/EndToEndTextModelTest.cpp
  LIBS PellumarEndToEndSupport PellumarTinyQwen3Model PellumarVirtualPointer
  ROOT ${PELLUMAR_ENDTOEND_DIR})
# The command-line program a desktop shortcut runs (`pellumar toggle`), as the tests' build has it.
target_compile_definitions(PellumarEndToEndTests PRIVATE PELLUMAR_CLI_BINARY="$<TARGET_FILE:pellumarTestHost>")
add_dependencies(PellumarEndToEndTests pellumarTestHost)

set(PELLUMAR_WITH_DESKTOP_SESSION ${PROJECT_SOURCE_DIR}/testing/data/with-desktop-session.sh)
# The end-to-end walks run one at a time (their decodes are heavy, and each waits on real
# desktops), so together they are the suite's longest chain: a high cost starts them first, beside
# everything else, where a fresh build without timings of an earlier run would start them late.
set(PELLUMAR_ENDTOEND_SCHEDULING RESOURCE_LOCK pellumar-endtoend COST 1000)
set(PELLUMAR_ENDTOEND_CASES
  LaunchesWithItsTrayIconAndQuitsCleanly
  TheGeneratedModelIsPinnedOnlyByTheTestCatalogue
  TheShortcutDictatesIntoTheFocusedField
  ASpokenSnippetTriggerIsTypedAsItsText
  TheHoldKeyDictatesWhileItIsHeld
  TheMouseTriggerDictates
  TheToggleLinkDictatesWhenLinksAreOn
  AnXdgOpenedStartLinkIsRefusedWhileLinksAreOffAndDictatesOnceOn
  ALayoutSwitchedToMeanwhileIsUsed
  EscapeCancelsADictation
  CommitOnPauseTypesEachPhraseBeforeTheStop
  CommitOnPauseTypesEachPhraseWhileTheHoldKeyIsHeld
  QuittingWhileRecordingClosesTheRecordWithinTheBound
  ADictationWhoseMicrophoneGoesAwayEndsWithItsErrorAndKeepsTheRecording
  ADictationAfterTheSoundServerRestartedTypesItsText)
foreach(case IN LISTS PELLUMAR_ENDTOEND_CASES)
  add_test(NAME EndToEndDictation.${case}
    COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests> --gtest_filter=EndToEndDictation.${case})
  set_tests_properties(EndToEndDictation.${case} PROPERTIES
    # The generated model writes a known sentence and ends, so that a decode stays short on a
    # busy machine and what arrives can be compared with what the model wrote. Two decode
    # threads, as the engine tests use: the suite's other tests share the processors, and a decoder
    # with a thread a processor slows down most when they are busy.
    ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_DECODE_THREADS=2;PELLUMAR_BUILD_DIR=${CMAKE_BINARY_DIR}"
    # A dictation presses keys on its own display, but plays into and takes the focus of a
    # session it shares with nothing; the lock keeps heavy decodes from overlapping.
    ${PELLUMAR_ENDTOEND_SCHEDULING}
    TIMEOUT 300)
endforeach()

# The edit-selection shortcut over a selected text, in a session of its own: the session's model
# writes the spoken instruction, and the target is a text edit with the text to edit selected.
add_test(NAME EndToEndDictation.TheEditSelectionShortcutTurnsTheSelectionIntoBullets
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndDictation.TheEditSelectionShortcutTurnsTheSelectionIntoBullets)
set_tests_properties(EndToEndDictation.TheEditSelectionShortcutTurnsTheSelectionIntoBullets PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_SESSION_MODEL_SENTENCE=turn this into bullets;PELLUMAR_TARGET_SELECTED_TEXT=milk, eggs and bread;PELLUMAR_DECODE_THREADS=2;PELLUMAR_BUILD_DIR=${CMAKE_BINARY_DIR}"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 300)

# The Parakeet recogniser engine over a generated v3 model its test catalogue pins, in a session
# of its own: the generated model writes meaningless words, so only their arrival is compared.
add_test(NAME EndToEndDictation.TheChosenParakeetRecognizerDictates
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndDictation.TheChosenParakeetRecognizerDictatesIntoTheFocusedField)
set_tests_properties(EndToEndDictation.TheChosenParakeetRecognizerDictates PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=parakeet-v3;PELLUMAR_DECODE_THREADS=2;PELLUMAR_BUILD_DIR=${CMAKE_BINARY_DIR}"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 300)

# The settings window reached from the tray menu, in a session of its own.
add_test(NAME EndToEndSettingsWindow.OpenPellumarInTheTrayMenu
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndSettingsWindow.OpenPellumarInTheTrayMenu*)
set_tests_properties(EndToEndSettingsWindow.OpenPellumarInTheTrayMenu PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 120)
# A shortcut captured on the Keyboard page, used at once and after a restart.
add_test(NAME EndToEndSettingsWindow.ACapturedShortcutDictates
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndSettingsWindow.ACapturedShortcutDictatesAtOnceAndAfterARestart)
set_tests_properties(EndToEndSettingsWindow.ACapturedShortcutDictates PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_DECODE_THREADS=2"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 180)

# The panel a left click on the tray icon opens, in a session of its own.
add_test(NAME EndToEndTrayPanel.ALeftClickOpensThePanel
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndTrayPanelTest.ALeftClickOnTheTrayIconOpensThePanelAndEscapeClosesIt)
set_tests_properties(EndToEndTrayPanel.ALeftClickOpensThePanel PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 120)

# The first run of a fresh home, from the launch to a second start, in a session of its own: the
# session's sentence model is downloaded from a loopback model server during the flow.
add_test(NAME EndToEndFirstRun.ANewUserDownloadsAModelAndDictatesIntoTheTestBox
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndFirstRun.ANewUserDownloadsAModelAndDictatesIntoTheTestBoxBeforeStartingToUsePellumar)
set_tests_properties(EndToEndFirstRun.ANewUserDownloadsAModelAndDictatesIntoTheTestBox PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_DECODE_THREADS=2"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 300)
# The same first run with the model server unreachable, in a session of its own: the model file is
# put by hand into the folder the failed download names, and Retry finds it.
add_test(NAME EndToEndFirstRun.OfflineAFilePutInTheShownFolderAndRetryLeadToATestDictation
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndFirstRun.WithTheModelServerUnreachableAFilePutInTheShownFolderAndRetryLeadToATestDictation)
set_tests_properties(EndToEndFirstRun.OfflineAFilePutInTheShownFolderAndRetryLeadToATestDictation PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_DECODE_THREADS=2"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 300)
# The first run of a fresh home that downloads the generated text model in its formatting step,
# then a Polished dictation and a spoken edit of a selection that ask it, in a session of its own:
# the session's sentence model writes one text for both, a list said without commas (which
# Polished asks the model to structure) that is an instruction over a selection.
add_test(NAME EndToEndTextModel.TheFirstRunDownloadsTheTextModelAndPolishedAndAVoiceEditAskIt
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests> --gtest_filter=EndToEndTextModel.*)
set_tests_properties(EndToEndTextModel.TheFirstRunDownloadsTheTextModelAndPolishedAndAVoiceEditAskIt PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_SESSION_MODEL_SENTENCE=add milk eggs bread butter to my shopping list;PELLUMAR_DECODE_THREADS=2;PELLUMAR_BUILD_DIR=${CMAKE_BINARY_DIR}"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 300)
# The same first run on a headless sway (no X display), every step by keys through wtype, and the
# dictations started, stopped and cancelled by the command-line program; then the hold key bound
# in sway as the Shortcuts page says, and the overlay's place in sway's tree: each in a session of
# its own.
set(PELLUMAR_ENDTOEND_SWAY_CASES
  "EndToEndFirstRun.OnSwayANewUserFinishesByKeysAndDictatesWithTheCommands=ANewUserFinishesTheFirstRunByKeysAndDictatesIntoATerminalWithTheCommands"
  "EndToEndSway.TheHoldKeyPairDictates=TheHoldKeyPairTheShortcutsPageGivesDictatesIntoATerminal"
  "EndToEndSway.TheOverlaySitsAtTheTopCentre=TheOverlaySitsAtTheTopCentreOfTheFocusedOutputAtEachScale"
  "EndToEndSway.TheOverlayFollowsTheOutputsScale=OnAnOutputOfScaleTwoTheOverlayIsOfItsSizeInTheOutputsUnits"
  "EndToEndSway.AClickOnTheOverlaysButton=AClickOnTheOverlaysButtonReachesTheApplication"
  "EndToEndSway.AReviewIsTypedIntoAndInserted=AReviewIsTypedIntoAndReturnInsertsTheEditedTextIntoTheTerminal")
foreach(entry IN LISTS PELLUMAR_ENDTOEND_SWAY_CASES)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 case)
  add_test(NAME ${name}
    COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} ${PROJECT_SOURCE_DIR}/testing/data/with-sway.sh
      $<TARGET_FILE:PellumarEndToEndTests> --gtest_filter=EndToEndSway.${case})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_DECODE_THREADS=2;PELLUMAR_SHOTS_OUT=${CMAKE_BINARY_DIR}/screenshots/sway"
    ${PELLUMAR_ENDTOEND_SCHEDULING}
    TIMEOUT 300)
endforeach()
# A click on a window that takes no focus, under a window manager that hands out the focus as a
# user's desktop does.
add_test(NAME EndToEndTrayPanel.AClickOnAWindowThatTakesNoFocusClosesThePanel
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndTrayPanelTest.AClickOnAWindowThatTakesNoFocusClosesThePanelAndTheTrayIconStillToggles)
set_tests_properties(EndToEndTrayPanel.AClickOnAWindowThatTakesNoFocusClosesThePanel PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_WINDOW_MANAGER=openbox"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 120)

# A recording opened through the installed desktop entry with `gio open`, in a session of its own.
add_test(NAME EndToEndFileTranscription.GioOpen
  COMMAND ${PELLUMAR_WITH_DESKTOP_SESSION} $<TARGET_FILE:PellumarEndToEndTests>
    --gtest_filter=EndToEndFileTranscription.*)
set_tests_properties(EndToEndFileTranscription.GioOpen PROPERTIES
  ENVIRONMENT "PELLUMAR_MODEL_WRITER=$<TARGET_FILE:PellumarSessionModelWriter>;PELLUMAR_SESSION_MODEL_SHAPE=sentence;PELLUMAR_DECODE_THREADS=2;PELLUMAR_BUILD_DIR=${CMAKE_BINARY_DIR}"
  ${PELLUMAR_ENDTOEND_SCHEDULING}
  TIMEOUT 240)
