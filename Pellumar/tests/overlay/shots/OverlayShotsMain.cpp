// The overlay in each state it shows, hosted the way the overlay's window hosts it: a
// QQuickWindow with OverlayRoot over a view state this program drives, drawn dark whatever the
// desktop prefers (--light: a desktop that prefers light, behind a light desktop's colour). With --screenshot it
// renders the state once the motion has settled (its animations on a clock the program steps, so
// the moment drawn is the same on a loaded machine), writes the picture and fails when QML
// reported any warning or error; without, it shows the window.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "flow/state/AppState.h"
#include "shell/triggers/ReviewAndCancelKeys.h"
#include "flow/dictation/recording/QtDictationClock.h"
#include "screens/overlay/ErrorCapsule.h"
#include "screens/overlay/OverlayPlacement.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "screens/overlay/view/OverlayContent.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeDesktopAppearance.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "support/PictureContrast.h"
#include "support/ShotFolder.h"
#include "support/SteppedAnimationClock.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace {

using pellumar::DictationPhase;
using pellumar::app::AppState;

int qmlProblems = 0;

// A run with the X server's GL turned off (the sanitized run draws in software) is told so when the
// shadow effect asks for GL's capabilities, and the effect then draws as it does without them.
bool saysThisRunHasNoGl(const QString& message) {
  static const bool glOff = qEnvironmentVariable("QT_XCB_GL_INTEGRATION") == QLatin1String("none");
  return glOff && (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
                   message.startsWith(QLatin1String("failed to acquire GL context to resolve capabilities")));
}

// On a Wayland desktop the pictures' windows map side by side on one compositor, which moves the
// keyboard between them; Qt's Wayland platform remarks on a focus change it did not expect. That
// is about the compositor's focus, not about the picture.
bool isAKeyboardFocusRemark(const QMessageLogContext& context, const QString& message) {
  return context.category && std::strcmp(context.category, "qt.qpa.wayland") == 0 &&
         message.startsWith(QLatin1String("Ignoring unexpected wl_keyboard.leave event"));
}

void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && !saysThisRunHasNoGl(message) && !isAKeyboardFocusRemark(context, message))
    ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg || type == QtInfoMsg ? "" : "problem: ",
               qUtf8Printable(qFormatLogMessage(type, context, message)));
}

// A state: the panel's size as the placement makes it, the style, and what the application
// state says.
struct Shot {
  QSize panel;
  bool floating = false;
  bool housing = false;
  std::function<void(AppState&)> apply;
  // A change made once the first picture has settled, and how long after it the picture is
  // taken (mid-motion when short).
  std::function<void(AppState&)> then = {};
  int grabAfterThenMs = 0;
  // The panel's size and the capsule's width come from the placement, as for an error or a notice,
  // whose words decide them.
  bool placed = false;
};

const QSizeF fakeHousing(185, 32);

std::map<QString, Shot> shots() {
  const auto phase = [](DictationPhase p) { return [p](AppState& s) { s.setPhase(p); }; };
  const auto lastDictation = [](AppState& s) {
    s.setLastDictation(pellumar::app::LastDictation{
        QStringLiteral("Let's move the design review to Thursday afternoon and send the notes to the whole team "
                       "before then, so everyone has time to read them."),
        QStringLiteral("Text Editor"), std::nullopt, QDateTime::currentDateTimeUtc().addSecs(-20)});
  };
  std::map<QString, Shot> all;
  all["ready"] = {{420, 44}, false, false, [](AppState& s) { s.setHUDCapsuleWidth(268); }};
  all["listening"] = {{420, 44}, false, false, phase(DictationPhase::listening())};
  all["listening-badge"] = {{420, 44}, false, false, [](AppState& s) {
                              s.setShowsLanguageBadge(true);
                              s.setPendingLanguageProfile(pellumar::LanguageProfile{QStringLiteral("de")});
                              s.setPhase(DictationPhase::listening());
                            }};
  // Where Escape can't be watched (Wayland): how else to cancel, by the command or the desktop's shortcut.
  const auto cancelHint = [](const QString& hint) {
    return [hint](AppState& s) {
      s.setListeningHint(hint);
      s.setPhase(DictationPhase::listening());
    };
  };
  // The capsule as the placement sizes it for the hint, measured as the overlay does.
  all["listening-cancel-command"] = {{420, 44}, false, false,
                                     cancelHint(pellumar::app::ReviewAndCancelKeys::commandCancelHint), {}, 0, true};
  all["listening-cancel-shortcut"] = {{420, 44}, false, false,
                                      cancelHint(pellumar::app::ReviewAndCancelKeys::desktopShortcutCancelHint), {}, 0,
                                      true};
  all["listening-cancel-badge"] = {{420, 44}, false, false, [](AppState& s) {
                                     s.setShowsLanguageBadge(true);
                                     s.setPendingLanguageProfile(pellumar::LanguageProfile{QStringLiteral("de")});
                                     s.setListeningHint(pellumar::app::ReviewAndCancelKeys::commandCancelHint);
                                     s.setPhase(DictationPhase::listening());
                                   }, {}, 0, true};
  all["floating-listening-cancel"] = {{312, 88}, true, false,
                                      cancelHint(pellumar::app::ReviewAndCancelKeys::commandCancelHint), {}, 0, true};
  all["listening-live"] = {{420, 44}, false, false, [](AppState& s) {
                             s.setLivePreviewEnabled(true);
                             s.setLiveTranscriptPreview(QStringLiteral("move the design review to Thursday"));
                             s.setPhase(DictationPhase::listening());
                           }};
  const auto liveWords = [](const char* words) {
    return [words](AppState& s) {
      s.setLivePreviewEnabled(true);
      s.setLiveTranscriptPreview(QString::fromUtf8(words));
      s.setPhase(DictationPhase::listening());
    };
  };
  const auto appendWords = [](AppState& s) {
    s.setLiveTranscriptPreview(s.liveTranscriptPreview() + QStringLiteral(" review to Thursday afternoon"));
  };
  all["live-words-empty"] = {{420, 44}, false, false, liveWords("")};
  all["live-words-three"] = {{420, 44}, false, false, liveWords("move the design")};
  all["live-words-arriving"] = {{420, 44}, false, false, liveWords("move the design"), appendWords, 90};
  all["live-words-settled"] = {{420, 44}, false, false, liveWords("move the design"), appendWords, 900};
  // One word appended, early and late in its arrival; a corrected last word leaving as its
  // replacement arrives; and more words than the strip holds.
  const auto appendOne = [](AppState& s) { s.setLiveTranscriptPreview(s.liveTranscriptPreview() + QStringLiteral(" on")); };
  all["live-words-one-early"] = {{420, 44}, false, false, liveWords("move the design review"), appendOne, 40};
  all["live-words-one-late"] = {{420, 44}, false, false, liveWords("move the design review"), appendOne, 160};
  all["live-words-corrected"] = {{420, 44}, false, false, liveWords("meet me over there"),
                                 [](AppState& s) { s.setLiveTranscriptPreview(QStringLiteral("meet me over their")); },
                                 90};
  all["live-words-overflow"] = {{420, 44}, false, false,
                                liveWords("the internationalization requirements notwithstanding extraordinarily "
                                          "comprehensive documentation")};
  all["transcribing"] = {{420, 44}, false, false, phase(DictationPhase::transcribing())};
  all["transcribing-live"] = {{420, 44}, false, false, [](AppState& s) {
                                s.setLivePreviewEnabled(true);
                                s.setPhase(DictationPhase::transcribing());
                              }};
  all["getting-ready"] = {{420, 44}, false, false, [](AppState& s) {
                            s.setPreparingSpeechEngine(true);
                            s.setPhase(DictationPhase::transcribing());
                          }};
  all["inserting"] = {{420, 44}, false, false, [](AppState& s) {
                        s.setLivePreviewEnabled(true);
                        s.setPhase(DictationPhase::inserting());
                      }};
  all["success"] = {{420, 44}, false, false, [](AppState& s) {
                      s.setLivePreviewEnabled(true);
                      s.recordSuccessfulDictation(QStringLiteral("one two three four five six seven eight nine ten "
                                                                 "eleven twelve"),
                                                  5.15, 0, std::nullopt);
                      s.setPhase(DictationPhase::success());
                    }};
  all["success-plate"] = {{420, 44}, false, false, phase(DictationPhase::success())};
  all["error"] = {{420, 44}, false, false, phase(DictationPhase::error(QStringLiteral("Microphone access is off"))),
                  {}, 0, true};
  const auto modelError = [](const char* message) {
    return [message](AppState& s) {
      s.setErrorRemedy(pellumar::app::ErrorRemedy::openModels);
      s.setPhase(DictationPhase::error(QString::fromUtf8(message)));
    };
  };
  const char* noEngine = "No speech engine is available for this language.";
  const char* damagedModel = "ggml-base.en.bin failed local size or SHA-256 verification and was not selected.";
  all["error-no-model"] = {{420, 44}, false, false, modelError(noEngine), {}, 0, true};
  all["error-damaged-model"] = {{420, 44}, false, false, modelError(damagedModel), {}, 0, true};
  // The history told at launch on a desktop whose keyring stays locked: the longest error told.
  all["error-keyring-locked"] = {{420, 44}, false, false,
                                 phase(DictationPhase::error(QStringLiteral(
                                     "Pellumar could not access its history encryption key (-25293). Unlock this "
                                     "desktop's keyring, or set one up; Pellumar tries again when it next saves your "
                                     "history."))),
                                 {}, 0, true};
  all["floating-error-no-model"] = {{464, 88}, true, false, modelError(noEngine), {}, 0, true};
  all["island-error-damaged-model"] = {{477, 80}, false, true, modelError(damagedModel), {}, 0, true};
  all["no-speech"] = {{420, 44}, false, false, [](AppState& s) {
                        s.setErrorIsNoSpeech(true);
                        s.setPhase(DictationPhase::error(QStringLiteral("No speech detected")));
                      }};
  all["notice"] = {{420, 44}, false, false, [](AppState& s) {
                     s.setHUDNotice(pellumar::app::HUDNotice{QUuid::createUuid(), QStringLiteral("DE"),
                                                             QStringLiteral("German"),
                                                             QStringLiteral("Next dictation")});
                   }};
  // A finished file transcript on a desktop without a notification server.
  all["notice-transcript"] = {{420, 44}, false, false, [](AppState& s) {
                                s.setHUDNotice(pellumar::app::HUDNotice{QUuid::createUuid(), std::nullopt,
                                                                        QStringLiteral("Transcript ready"),
                                                                        QStringLiteral("Interview.m4a \u2014 01:15")});
                              }, {}, 0, true};
  const auto review = [](AppState& s) {
    // The review's placement publishes no width.
    s.setHUDCapsuleWidth(0);
    s.setReviewDraft(QStringLiteral("Let's move the design review to Thursday afternoon."));
    s.setPhase(DictationPhase::reviewing());
  };
  // A recording that could not be transcribed, told while the Transcribe page is not in front.
  all["notice-file-error"] = {{420, 44}, false, false, [](AppState& s) {
                                s.setHUDNotice(pellumar::app::HUDNotice{
                                    QUuid::createUuid(), std::nullopt, QStringLiteral("Recording not transcribed"),
                                    QStringLiteral("No on-device model is ready for English. Download one in Models.")});
                              }, {}, 0, true};
  all["notice-file-error-long"] = {{420, 44}, false, false, [](AppState& s) {
                                     s.setHUDNotice(pellumar::app::HUDNotice{
                                         QUuid::createUuid(), std::nullopt, QStringLiteral("Recording not transcribed"),
                                         QStringLiteral("Quarterly planning interview with the design team.m4a could "
                                                        "not be read: the file ends before its audio does.")});
                                   }, {}, 0, true};
  all["floating-notice-file-error"] = {{464, 88}, true, false, [](AppState& s) {
                                         s.setHUDNotice(pellumar::app::HUDNotice{
                                             QUuid::createUuid(), std::nullopt, QStringLiteral("Recording not transcribed"),
                                             QStringLiteral("No on-device model is ready for English. Download one in Models.")});
                                       }, {}, 0, true};
  all["review-tab"] = {{480, 220}, false, false, review};
  all["review-card"] = {{524, 264}, true, false, review};
  all["floating-listening"] = {{312, 88}, true, false, phase(DictationPhase::listening())};
  all["floating-transcribing"] = {{312, 88}, true, false, phase(DictationPhase::transcribing())};
  all["floating-error"] = {{464, 88}, true, false, [](AppState& s) {
                             s.setPhase(DictationPhase::error(QStringLiteral("Microphone access is off")));
                           }, {}, 0, true};
  all["last-empty"] = {{412, 164}, false, true, [](AppState& s) {
                         s.setHUDCapsuleWidth(380);
                         s.setNotchPeekVisible(true);
                       }};
  all["last-filled"] = {{412, 164}, false, true, [lastDictation](AppState& s) {
                          lastDictation(s);
                          s.setHUDCapsuleWidth(380);
                          s.setNotchPeekVisible(true);
                        }};
  all["copied"] = all["last-filled"];
  all["island"] = {{477, 80}, false, true, [](AppState& s) {
                     s.setHUDCapsuleWidth(300);
                     s.setPhase(DictationPhase::listening());
                   }};
  all["island-transcribing"] = {{477, 80}, false, true, [](AppState& s) {
                                  s.setHUDCapsuleWidth(300);
                                  s.setPhase(DictationPhase::transcribing());
                                }};
  return all;
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // A real window on the run's desktop: the X server the test asks for, or on a Wayland desktop
  // with no X display the compositor, where the overlay is a Wayland window.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "wayland");
  }
  // Qt Quick renders on this thread, so that every animation, the animators too, runs on the
  // clock the pictures step (a threaded render loop keeps a clock of its own).
  if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption stateOption({QStringLiteral("state")}, QStringLiteral("The state to show."),
                                       QStringLiteral("name"), QStringLiteral("listening"));
  const QCommandLineOption motion({QStringLiteral("reduce-motion")}, QStringLiteral("Reduce motion on."));
  const QCommandLineOption light({QStringLiteral("light")}, QStringLiteral("The desktop prefers the light appearance."));
  const QCommandLineOption screenshot({QStringLiteral("screenshot")},
                                      QStringLiteral("Write the state to a PNG and quit."), QStringLiteral("file"));
  parser.addOptions({stateOption, motion, light, screenshot});
  parser.process(app);
  if (parser.isSet(screenshot)) qInstallMessageHandler(countProblems);
  std::optional<pellumar::app::testing::SteppedAnimationClock> animations;
  if (parser.isSet(screenshot)) animations.emplace();

  const auto all = shots();
  const auto found = all.find(parser.value(stateOption));
  if (found == all.end()) {
    std::fprintf(stderr, "problem: no state %s\n", qUtf8Printable(parser.value(stateOption)));
    return 2;
  }
  const Shot& shot = found->second;

  pellumar::platform::FakeDisplayAccessibility accessibility(false, parser.isSet(motion));
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::platform::FakeDesktopAppearance appearance(parser.isSet(light) ? pellumar::platform::DesktopColorScheme::light
                                                                           : pellumar::platform::DesktopColorScheme::dark);
  pellumar::design::VornTokens::useDesktopAppearance(&appearance);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  pellumar::InMemorySettingsStore defaults;
  if (shot.floating)
    defaults.setObject(pellumar::app::OverlayPreferences::hudStyleKey, QStringLiteral("floatingPanel"));
  AppState state(defaults, defaults, nullptr, nullptr);
  if (shot.housing) state.setOverlayCameraHousing(fakeHousing);
  pellumar::app::QtDictationClock clock;
  pellumar::app::LivePreviewOverlayView::Actions actions;
  // The pictures press no button but show the copied state of the peek.
  pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.pasteLastDictation, actions.openModels);
  actions.copyLastDictation = [] { return true; };
  pellumar::app::LivePreviewOverlayView view(state, defaults, clock,
                                             {pellumar::app::OverlayKind::livePreviewPill, parser.isSet(motion), false},
                                             std::move(actions));

  QQuickWindow window;
  // The desktop behind the overlay: a light one when it prefers light.
  window.setColor(parser.isSet(light) ? QColor(0xE4, 0xE8, 0xEE) : QColor(0x3A, 0x4A, 0x5E));
  window.resize(shot.panel);
  QQmlEngine engine;
  pellumar::design::DesignSystem::addImportPath(engine);
  // As the overlay's window draws it.
  pellumar::design::DesignSystem::drawInDarkAppearance(engine);
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pellumar/Overlay/OverlayRoot.qml")));
  if (!component.isReady()) {
    std::fprintf(stderr, "problem: %s\n", qUtf8Printable(component.errorString()));
    return 2;
  }
  // Owned here: a visual parent does not delete its items, and an item left alive at exit keeps
  // its whole tree (bindings, the painted dot matrix and its buffers) allocated. Declared after
  // the engine and the window, it goes before them.
  std::unique_ptr<QQuickItem> rootItem(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
      {{QStringLiteral("view"), QVariant::fromValue(static_cast<QObject*>(&view))}})));
  QQuickItem* root = rootItem.get();
  if (!root) {
    std::fprintf(stderr, "problem: %s\n", qUtf8Printable(component.errorString()));
    return 2;
  }
  root->setParentItem(window.contentItem());
  window.show();

  // The width the placement publishes for the flat tab.
  if (!shot.floating && !shot.housing) state.setHUDCapsuleWidth(300);
  state.setOverlayVisible(true);
  shot.apply(state);
  if (shot.placed) {
    // The placement on a screen of this desktop, with the message measured as the overlay does.
    using pellumar::app::OverlayPlacement::Request;
    const pellumar::app::OverlayRect frame{0, 0, 1440, 900};
    const pellumar::app::OverlayRect housing{(1440 - fakeHousing.width()) / 2, 900 - fakeHousing.height(),
                                             fakeHousing.width(), fakeHousing.height()};
    Request request;
    request.phase = state.phase().kind;
    request.style = shot.floating ? pellumar::app::RecordingHUDStyle::floatingPanel : pellumar::app::RecordingHUDStyle::notch;
    request.position = pellumar::app::RecordingHUDPosition::topRight;
    request.screen = {frame, {0, 0, 1440, 875}, shot.housing ? std::optional(housing) : std::nullopt};
    request.panelFrame = {0, 0, double(shot.panel.width()), double(shot.panel.height())};
    pellumar::app::ErrorMeasure error;
    using Style = pellumar::app::OverlayPanelController::TextStyle;
    for (const QString& word : pellumar::app::ErrorCapsule::words(state.phase().message))
      error.wordWidths.push_back(pellumar::app::RecordingOverlay::measure(word, Style::error));
    error.spaceWidth = pellumar::app::RecordingOverlay::measure(QStringLiteral(" "), Style::error);
    error.hasAction = state.errorRemedy() != pellumar::app::ErrorRemedy::none;
    error.lineLimit = pellumar::app::ErrorCapsule::lineLimit(pellumar::app::OverlayKind::livePreviewPill);
    request.widths.phase = request.phase;
    if (request.phase == DictationPhase::Kind::error) request.widths.error = error;
    if (const auto& hint = state.listeningHint(); hint && request.phase == DictationPhase::Kind::listening) {
      request.widths.hintTextWidth = pellumar::app::RecordingOverlay::measure(*hint, Style::liveWords);
    }
    if (state.showsLanguageBadge() && request.phase == DictationPhase::Kind::listening) {
      request.widths.badgeTextWidth = pellumar::app::RecordingOverlay::measure(
          pellumar::app::OverlayContent::badgeText(state.languageProfile(), state.pendingLanguageProfile()), Style::badge);
    }
    if (const auto& notice = state.hudNotice()) {
      request.widths.noticeTextWidth = pellumar::app::RecordingOverlay::measure(
          pellumar::app::CapsuleWidths::noticeText(*notice), Style::notice);
      if (notice->detail) {
        pellumar::app::ErrorMeasure detail;
        for (const QString& word : pellumar::app::ErrorCapsule::words(*notice->detail))
          detail.wordWidths.push_back(pellumar::app::RecordingOverlay::measure(word, Style::error));
        detail.spaceWidth = pellumar::app::RecordingOverlay::measure(QStringLiteral(" "), Style::error);
        detail.lineLimit = pellumar::app::ErrorCapsule::lineLimit(pellumar::app::OverlayKind::livePreviewPill);
        request.widths.noticeDetail = detail;
      }
    }
    const auto placement = pellumar::app::OverlayPlacement::place(request);
    if (placement.capsuleWidth) state.setHUDCapsuleWidth(*placement.capsuleWidth);
    window.resize(QSize(int(placement.frame.width), int(placement.frame.height)));
  }
  const auto pressCopy = [&] {
    if (QQuickItem* button = findItem(root, QStringLiteral("copyButton"))) QMetaObject::invokeMethod(button, "clicked");
  };
  // The copy button is pressed a moment after the peek shows.
  const bool copied = parser.value(stateOption) == QLatin1String("copied");
  const int pressCopyAfterMs = 300;
  if (!parser.isSet(screenshot)) {
    if (copied) QTimer::singleShot(pressCopyAfterMs, &view, pressCopy);
    return app.exec();
  }

  // Every frame is drawn, from the first one a user would see, with all the window loads in it.
  if (!QTest::qWaitForWindowExposed(&window) ||
      !QTest::qWaitFor([&] { return pellumar::app::testing::ShotFolder::finishedLoading(&window); }, 20'000)) {
    std::fprintf(stderr, "problem: the window was never shown whole\n");
    return 2;
  }
  // The review's header and actions come in on the dictation clock, which keeps the wall clock:
  // they are waited for by their condition, and their fades then run on the stepped one.
  if (state.phase().kind == DictationPhase::Kind::reviewing &&
      !QTest::qWaitFor([&] { return view.reviewAppeared() && view.reviewActionsAppeared(); }, 20'000)) {
    std::fprintf(stderr, "problem: the review's actions never came in\n");
    return 2;
  }
  // Long enough for every spring and staged entrance to settle.
  const int settled = 1500;
  if (copied) {
    animations->letPass(pressCopyAfterMs);
    pressCopy();
    animations->letPass(settled - pressCopyAfterMs);
  } else {
    animations->letPass(settled);
  }
  if (shot.then) {
    shot.then(state);
    animations->letPass(shot.grabAfterThenMs);
  }
  const QImage image = window.grabWindow();
  // The texts that do not read on their ground, beside the other programs' lists (contrast/ in
  // the pictures' folder, one file a picture, none when every text reads).
  // A moment of motion (a word still fading in or out, for at most 300 ms) is no text at rest on
  // its ground: such a picture's texts are not listed.
  const int wordMotionMs = 300;
  const bool inMotion = shot.then && shot.grabAfterThenMs < wordMotionMs;
  const QStringList lowContrast = inMotion ? QStringList() : pellumar::app::testing::lowContrastTexts(&window, image);
  const QFileInfo picture(parser.value(screenshot));
  const QString contrastList = picture.dir().filePath(QStringLiteral("contrast/") + picture.completeBaseName() + QStringLiteral(".txt"));
  if (lowContrast.isEmpty()) {
    QFile::remove(contrastList);
  } else {
    QDir().mkpath(QFileInfo(contrastList).path());
    QFile list(contrastList);
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate)) list.write(lowContrast.join(QLatin1Char('\n')).toUtf8() + '\n');
  }
  for (const QString& line : lowContrast) std::printf("low contrast: %s\n", qUtf8Printable(line));
  if (!image.save(parser.value(screenshot))) {
    std::fprintf(stderr, "problem: cannot write %s\n", qUtf8Printable(parser.value(screenshot)));
    return 2;
  }
  return qmlProblems == 0 ? 0 : 1;
}
