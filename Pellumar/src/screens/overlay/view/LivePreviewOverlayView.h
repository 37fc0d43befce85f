#pragma once

#include <QDateTime>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "flow/state/AppState.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/state/OverlayKind.h"
#include "screens/overlay/view/OverlayContent.h"
#include "screens/overlay/view/OverlaySurface.h"
#include "pellumar/core/base/RequiredHook.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

// The recording overlay's view state: which surface it draws, the phase it shows (which follows
// the application's but keeps the last picture while the overlay hides), what stands inside the
// surface and on the dot plate, and the steps of its animations. Main thread only; the overlay's
// QML reads it through its properties and reports what it laid out and showed.
class LivePreviewOverlayView final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString surface READ surface NOTIFY surfaceChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(bool reducedMotion READ reducedMotion CONSTANT)
  Q_PROPERTY(bool isNotchHUD READ isNotchHUD NOTIFY surfaceChanged)
  Q_PROPERTY(QString kind READ kindName CONSTANT)
  Q_PROPERTY(QString displayedPhase READ displayedPhaseName NOTIFY displayedPhaseChanged)
  Q_PROPERTY(bool phaseAnimated READ phaseAnimated NOTIFY displayedPhaseChanged)
  Q_PROPERTY(QString contentKind READ contentKind NOTIFY contentChanged)
  Q_PROPERTY(QString contentIdentity READ contentIdentity NOTIFY contentChanged)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY contentChanged)
  Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY contentChanged)
  Q_PROPERTY(bool plateShown READ plateShown NOTIFY plateChanged)
  Q_PROPERTY(QString plateMode READ plateModeName NOTIFY plateChanged)
  Q_PROPERTY(QString plateMessage READ plateMessage NOTIFY plateChanged)
  Q_PROPERTY(bool plateActive READ plateActive NOTIFY displayedPhaseChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
  Q_PROPERTY(QString statusTint READ statusTint NOTIFY statusChanged)
  Q_PROPERTY(bool statusPulses READ statusPulses NOTIFY statusChanged)
  Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY statusChanged)
  Q_PROPERTY(bool showsWorkingStrip READ showsWorkingStrip NOTIFY statusChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
  Q_PROPERTY(int errorLineCount READ errorLineCount CONSTANT)
  Q_PROPERTY(QString errorActionTitle READ errorActionTitle NOTIFY errorChanged)
  Q_PROPERTY(double errorActionWidth READ errorActionWidth CONSTANT)
  Q_PROPERTY(double errorLineHeight READ errorLineHeight CONSTANT)
  Q_PROPERTY(QString noticeBadge READ noticeBadge NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeDetail READ noticeDetail NOTIFY noticeChanged)
  Q_PROPERTY(QString listeningLead READ listeningLead NOTIFY listeningChanged)
  Q_PROPERTY(QString listeningHint READ listeningHint NOTIFY listeningChanged)
  Q_PROPERTY(QString liveTranscript READ liveTranscript NOTIFY liveTranscriptChanged)
  Q_PROPERTY(bool showsLanguageBadge READ showsLanguageBadge NOTIFY badgeChanged)
  Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeChanged)
  Q_PROPERTY(QString badgeAccessibleName READ badgeAccessibleName NOTIFY badgeChanged)
  Q_PROPERTY(QString reviewDraft READ reviewDraft WRITE setReviewDraft NOTIFY reviewChanged)
  Q_PROPERTY(bool reviewAppeared READ reviewAppeared NOTIFY reviewChanged)
  Q_PROPERTY(bool reviewActionsAppeared READ reviewActionsAppeared NOTIFY reviewChanged)
  Q_PROPERTY(bool reviewFieldFocused READ reviewFieldFocused NOTIFY reviewFieldFocusedChanged)
  Q_PROPERTY(bool hasLastDictation READ hasLastDictation NOTIFY lastDictationChanged)
  Q_PROPERTY(QString lastDictationText READ lastDictationText NOTIFY lastDictationChanged)
  Q_PROPERTY(QString lastDictationCaption READ lastDictationCaption NOTIFY lastDictationChanged)
  Q_PROPERTY(bool copiedLastDictation READ copiedLastDictation NOTIFY lastDictationChanged)
  Q_PROPERTY(double housingWidth READ housingWidth NOTIFY islandChanged)
  Q_PROPERTY(double housingHeight READ housingHeight NOTIFY islandChanged)
  Q_PROPERTY(double islandGrow READ islandGrow NOTIFY islandChanged)
  Q_PROPERTY(double islandField READ islandField NOTIFY islandChanged)
  Q_PROPERTY(QString islandAnimation READ islandAnimation NOTIFY islandChanged)
  Q_PROPERTY(double capsuleWidth READ capsuleWidth NOTIFY capsuleWidthChanged)
  Q_PROPERTY(double floatingWidth READ floatingWidth NOTIFY floatingChanged)
  Q_PROPERTY(double floatingFullWidth READ floatingFullWidth NOTIFY floatingChanged)
  Q_PROPERTY(double floatingHeight READ floatingHeight NOTIFY floatingChanged)
  Q_PROPERTY(double floatingRadius READ floatingRadius NOTIFY floatingChanged)
  Q_PROPERTY(bool floatingCardOpen READ floatingCardOpen NOTIFY floatingChanged)
  Q_PROPERTY(bool floatingCardAnimated READ floatingCardAnimated NOTIFY floatingChanged)
  Q_PROPERTY(bool floatingGrownAnimated READ floatingGrownAnimated NOTIFY floatingChanged)
  Q_PROPERTY(QString floatingPosition READ floatingPosition NOTIFY floatingChanged)
  Q_PROPERTY(QObject* audioLevel READ audioLevel CONSTANT)

 public:
  // What the overlay's buttons do. `copyLastDictation` answers whether the clipboard now holds
  // the last dictation's text.
  struct Actions {
    RequiredHook<void()> confirmReview{"LivePreviewOverlayView.Actions.confirmReview"};
    RequiredHook<void()> discardReview{"LivePreviewOverlayView.Actions.discardReview"};
    // Whether the desktop's keyboard is watched for the review's Return and Escape: they act there
    // then, whichever window has the keyboard, and not again in the review's editor.
    RequiredHook<bool()> reviewKeysWatched{"LivePreviewOverlayView.Actions.reviewKeysWatched"};
    RequiredHook<bool()> copyLastDictation{"LivePreviewOverlayView.Actions.copyLastDictation"};
    RequiredHook<void()> pasteLastDictation{"LivePreviewOverlayView.Actions.pasteLastDictation"};
    // The remedy of an error that no usable speech model is on this computer.
    RequiredHook<void()> openModels{"LivePreviewOverlayView.Actions.openModels"};
  };
  struct Inputs {
    OverlayKind kind = OverlayKind::livePreviewPill;
    // The overlay's own setting as loaded when the overlay was built, and the desktop's.
    bool reduceMotion = false;
    bool systemReduceMotion = false;
  };

  // `identityDefaults` holds the overlay's style and the bar size, read at every evaluation.
  LivePreviewOverlayView(AppState& state, const SettingsStore& identityDefaults, DictationClock& clock,
                         Inputs inputs, Actions actions, QObject* parent = nullptr);
  ~LivePreviewOverlayView() override;

  OverlaySurface surfaceKind() const { return surface_; }
  const DictationPhase& displayed() const { return displayedPhase_; }
  OverlayContentInputs contentInputs() const;

  QString surface() const;
  bool shown() const { return state_.overlayVisible(); }
  bool reducedMotion() const { return inputs_.reduceMotion || inputs_.systemReduceMotion; }
  bool isNotchHUD() const;
  QString kindName() const;
  QString displayedPhaseName() const;
  bool phaseAnimated() const { return phaseAnimated_; }
  QString contentKind() const;
  QString contentIdentity() const { return OverlayContent::contentIdentity(contentInputs()); }
  QString accessibleName() const;
  QString accessibleValue() const;
  bool plateShown() const { return plateMode().has_value(); }
  std::optional<VornDotMatrixMode> plateMode() const { return OverlayContent::plateMode(contentInputs()); }
  QString plateModeName() const;
  QString plateMessage() const { return OverlayContent::plateMessage(contentInputs()).value_or(QString()); }
  bool plateActive() const { return displayedPhase_.kind != DictationPhase::Kind::idle; }
  QString statusText() const { return OverlayContent::status(contentInputs()).text; }
  QString statusTint() const { return OverlayContent::status(contentInputs()).tint; }
  bool statusPulses() const { return OverlayContent::status(contentInputs()).pulses && !reducedMotion(); }
  QString statusSymbol() const { return OverlayContent::status(contentInputs()).symbol; }
  bool showsWorkingStrip() const { return state_.phase().kind == DictationPhase::Kind::transcribing; }
  QString errorMessage() const { return displayedPhase_.message; }
  // The whole message shows: the capsule grows for up to this many lines.
  int errorLineCount() const;
  // The button beside the error that helps with it; empty when nothing does.
  QString errorActionTitle() const;
  // The measures the placement sized the capsule by.
  double errorActionWidth() const;
  double errorLineHeight() const;
  QString noticeBadge() const;
  QString noticeTitle() const;
  QString noticeDetail() const;
  QString listeningLead() const;
  QString listeningHint() const { return state_.listeningHint().value_or(QString()); }
  QString liveTranscript() const { return state_.liveTranscriptPreview(); }
  bool showsLanguageBadge() const;
  QString badgeText() const;
  QString badgeAccessibleName() const;
  QString reviewDraft() const { return state_.reviewDraft(); }
  void setReviewDraft(const QString& text);
  bool reviewAppeared() const { return reviewAppeared_; }
  bool reviewActionsAppeared() const { return reviewActionsAppeared_; }
  bool reviewFieldFocused() const { return reviewFieldFocused_; }
  bool hasLastDictation() const { return state_.lastDictation().has_value(); }
  QString lastDictationText() const;
  QString lastDictationCaption() const { return caption_; }
  bool copiedLastDictation() const { return copiedLastDictation_; }
  std::optional<QSizeF> cameraHousing() const { return state_.overlayCameraHousing(); }
  double housingWidth() const { return cameraHousing().value_or(QSizeF()).width(); }
  double housingHeight() const { return cameraHousing().value_or(QSizeF()).height(); }
  double islandGrow() const { return islandGrow_; }
  double islandField() const { return islandField_; }
  // "none" (jump), "spring" (opening) or "exit" (closing): how the last island change moves.
  QString islandAnimation() const { return islandAnimation_; }
  double capsuleWidth() const { return state_.hudCapsuleWidth(); }
  FloatingCapsuleSize floatingSize() const;
  // -1 stands for no fixed width.
  double floatingWidth() const { return floatingSize().width.value_or(-1); }
  double floatingFullWidth() const { return floatingSize().fullWidth.value_or(-1); }
  double floatingHeight() const { return floatingSize().height; }
  double floatingRadius() const { return floatingSize().cornerRadius; }
  bool floatingCardOpen() const { return floatingCardOpen_; }
  bool floatingCardAnimated() const { return floatingCardAnimated_; }
  bool floatingGrown() const { return floatingGrown_; }
  bool floatingGrownAnimated() const { return floatingGrownAnimated_; }
  QString floatingPosition() const { return state_.floatingHUDPosition(); }
  QObject* audioLevel() const { return &state_.audioLevel(); }

  // The height the floating capsule has inside the panel, measured by the layout.
  Q_INVOKABLE void setFloatingRoom(double height);
  // The review column came on screen, or left it.
  Q_INVOKABLE void reviewShown();
  Q_INVOKABLE void reviewHidden();
  Q_INVOKABLE void confirmReview() { actions_.confirmReview(); }
  Q_INVOKABLE void discardReview() { actions_.discardReview(); }
  // Return (`confirms`) or Escape typed into the review's editor: confirms or discards the review
  // where nothing watches the desktop's keyboard (Wayland), where otherwise they would do nothing.
  Q_INVOKABLE void reviewKeyTyped(bool confirms);
  // "Copied" shows only once the clipboard holds the text.
  Q_INVOKABLE void copyLastDictation();
  Q_INVOKABLE void pasteLastDictation() { actions_.pasteLastDictation(); }
  Q_INVOKABLE void performErrorAction();
  // Re-reads the settings (style and bar size) after they changed.
  Q_INVOKABLE void settingsChanged() { evaluate(); }

 signals:
  // One signal for each group of properties that change together, told only when a value of its
  // group changed: a binding in the overlay's QML is then evaluated again only when what it reads
  // did change, and a new live word (twice a second) reaches the strip and the capsule's width
  // alone rather than every binding of the surface.
  void surfaceChanged();
  void shownChanged();
  void displayedPhaseChanged();
  void contentChanged();
  void plateChanged();
  void statusChanged();
  void errorChanged();
  void noticeChanged();
  void listeningChanged();
  void liveTranscriptChanged();
  void badgeChanged();
  void reviewChanged();
  void lastDictationChanged();
  void islandChanged();
  void capsuleWidthChanged();
  void floatingChanged();
  // The review's editor is to have the keyboard, or no longer. Told on its own: the review's
  // column says it left while the surface is choosing what to show instead, and a change of
  // everything then would send that choice round again.
  void reviewFieldFocusedChanged();

 private:
  struct Seen {
    bool overlayVisible = false;
    std::optional<HUDNotice> hudNotice;
    bool notchPeekVisible = false;
    DictationPhase phase;
    std::optional<LastDictation> lastDictation;
  };

  // The values of each signal's group as last told.
  struct Told {
    std::tuple<QString, bool> surface;
    bool shown = false;
    std::tuple<QString, bool, bool> displayedPhase;
    std::tuple<QString, QString, QString, QString> content;
    std::tuple<std::optional<VornDotMatrixMode>, QString> plate;
    std::tuple<OverlayContent::Status, bool> status;
    std::tuple<QString, QString> error;
    std::tuple<QString, QString, QString> notice;
    std::tuple<QString, QString> listening;
    QString liveTranscript;
    std::tuple<bool, QString, QString> badge;
    std::tuple<QString, bool, bool> review;
    std::tuple<bool, QString, QString, bool> lastDictation;
    std::tuple<std::optional<QSizeF>, double, double, QString> island;
    double capsuleWidth = 0;
    std::tuple<FloatingCapsuleSize, bool, bool, bool, QString> floating;
  };

  Told current() const;
  // Tells the QML of every group whose values changed since it was last told.
  void publish();
  void stateChanged();
  void phaseChanged(const DictationPhase& from, const DictationPhase& to);
  void showIdleWithoutAnimation();
  void evaluate();
  void surfaceAppeared();
  void moveIsland(bool open);
  void springFloatingOut();
  void updateFloatingCard(bool animated);
  void refreshCaption();
  VornBarSize barSize() const;

  AppState& state_;
  const SettingsStore& defaults_;
  DictationClock& clock_;
  Inputs inputs_;
  Actions actions_;
  Seen seen_;
  Told told_;
  OverlaySurface surface_ = OverlaySurface::flatTab;
  DictationPhase displayedPhase_;
  bool phaseAnimated_ = false;
  double islandGrow_ = 0;
  double islandField_ = 1;
  QString islandAnimation_ = QStringLiteral("none");
  bool floatingCardOpen_ = false;
  bool floatingCardAnimated_ = false;
  double floatingRoom_ = 0;
  bool floatingGrown_ = true;
  bool floatingGrownAnimated_ = false;
  bool reviewAppeared_ = false;
  bool reviewActionsAppeared_ = false;
  bool reviewFieldFocused_ = false;
  bool copiedLastDictation_ = false;
  QString caption_;
  std::unique_ptr<DictationClock::Scheduled> islandOpening_;
  std::unique_ptr<DictationClock::Scheduled> floatingGrowth_;
  std::unique_ptr<DictationClock::Scheduled> reviewHeader_;
  std::unique_ptr<DictationClock::Scheduled> reviewActions_;
  std::unique_ptr<DictationClock::Scheduled> reviewFocus_;
};

}  // namespace pellumar::app
