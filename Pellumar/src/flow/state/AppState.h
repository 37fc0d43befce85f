#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

#include "flow/state/AudioLevelModel.h"
#include "flow/state/ErrorRemedy.h"
#include "flow/state/HUDNotice.h"
#include "flow/state/InsertionSummary.h"
#include "flow/state/LastDictation.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/dictation/DictationActivity.h"
#include "pellumar/core/dictation/DictationPhase.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

class DictationSoundPlayer;

// What the user interface shows about dictation: the phase, the overlay flags, the last
// dictation and its summary, the notice, the review draft, the live preview, the language and
// the microphone level. One instance lives on the main thread for the life of the process; the
// dictation code writes it and the screens observe it through `changed` (and `phaseChanged`).
class AppState final : public QObject {
  Q_OBJECT

 public:
  using Phase = DictationPhase;

  static inline const QString showsStatusMessageKey = QStringLiteral("Pellumar.showsStatusMessage");
  // At this many runaway words cut from a transcript the decoder is said to have looped.
  static constexpr int loopedDecoderWordCount = 12;
  static inline const QString loopedDecoderWarning = QStringLiteral("the decoder looped \u2014 check the inserted text");

  // `identityDefaults` is the running identity's store: it holds the language, the status-message
  // flag and the show-the-bar-at-all-times flag, which has been migrated (VornBarPreferences).
  // `standardDefaults` holds none of the state's settings. Without `activity` (no marker folder) nothing is published; without `sounds` no cue plays.
  AppState(SettingsStore& standardDefaults, const SettingsStore& identityDefaults,
           std::unique_ptr<DictationActivity> activity, DictationSoundPlayer* sounds, QObject* parent = nullptr);

  // The phase's fixed label, or the error's message itself.
  static QString label(const Phase& phase);

  const Phase& phase() const { return phase_; }
  // Every assignment, also of the phase already held, publishes the marker, hands both phases to
  // the sound cues and logs the change.
  void setPhase(Phase phase);
  bool isStartingRecording() const { return isStartingRecording_; }
  void setStartingRecording(bool value);
  bool isStoppingRecording() const { return isStoppingRecording_; }
  void setStoppingRecording(bool value);
  // Starting or stopping, or transcribing, reviewing or inserting. Listening is not busy.
  bool isBusy() const;

  DictationActivity* activity() const { return activity_.get(); }
  AudioLevelModel& audioLevel() { return audioLevel_; }
  const AudioLevelModel& audioLevel() const { return audioLevel_; }

  bool overlayVisible() const { return overlayVisible_; }
  void setOverlayVisible(bool value) { assign(overlayVisible_, value); }
  bool showsPellumarAtAllTimes() const { return showsPellumarAtAllTimes_; }
  void setShowsPellumarAtAllTimes(bool value) { assign(showsPellumarAtAllTimes_, value); }
  bool showsStatusMessage() const { return showsStatusMessage_; }
  // Inverts the flag and stores it.
  // `defaults` is the identity store, which keeps the flag.
  void toggleStatusMessage(SettingsStore& defaults);
  const QString& lastTranscript() const { return lastTranscript_; }
  void setLastTranscript(QString value) { assign(lastTranscript_, std::move(value)); }
  const std::optional<LastDictation>& lastDictation() const { return lastDictation_; }
  void setLastDictation(std::optional<LastDictation> value) { assign(lastDictation_, std::move(value)); }
  bool notchPeekVisible() const { return notchPeekVisible_; }
  void setNotchPeekVisible(bool value) { assign(notchPeekVisible_, value); }
  const std::optional<HUDNotice>& hudNotice() const { return hudNotice_; }
  void setHUDNotice(std::optional<HUDNotice> value) { assign(hudNotice_, std::move(value)); }
  bool errorIsNoSpeech() const { return errorIsNoSpeech_; }
  void setErrorIsNoSpeech(bool value) { assign(errorIsNoSpeech_, value); }
  // What helps with the error phase's message; set with every error.
  ErrorRemedy errorRemedy() const { return errorRemedy_; }
  void setErrorRemedy(ErrorRemedy value) { assign(errorRemedy_, value); }
  bool isPreparingSpeechEngine() const { return isPreparingSpeechEngine_; }
  void setPreparingSpeechEngine(bool value) { assign(isPreparingSpeechEngine_, value); }
  bool showsLanguageBadge() const { return showsLanguageBadge_; }
  void setShowsLanguageBadge(bool value) { assign(showsLanguageBadge_, value); }
  const std::optional<LanguageProfile>& pendingLanguageProfile() const { return pendingLanguageProfile_; }
  void setPendingLanguageProfile(std::optional<LanguageProfile> value) { assign(pendingLanguageProfile_, std::move(value)); }
  // The camera housing of the screen the overlay was last placed on; none for a flat screen.
  const std::optional<QSizeF>& overlayCameraHousing() const { return overlayCameraHousing_; }
  void setOverlayCameraHousing(std::optional<QSizeF> value) { assign(overlayCameraHousing_, std::move(value)); }
  double hudCapsuleWidth() const { return hudCapsuleWidth_; }
  void setHUDCapsuleWidth(double value) { assign(hudCapsuleWidth_, value); }
  // The raw value of the floating panel's screen position.
  const QString& floatingHUDPosition() const { return floatingHUDPosition_; }
  void setFloatingHUDPosition(QString value) { assign(floatingHUDPosition_, std::move(value)); }
  const std::optional<QString>& listeningHint() const { return listeningHint_; }
  void setListeningHint(std::optional<QString> value) { assign(listeningHint_, std::move(value)); }
  const QString& reviewDraft() const { return reviewDraft_; }
  void setReviewDraft(QString value) { assign(reviewDraft_, std::move(value)); }
  const std::optional<InsertionSummary>& lastInsertionSummary() const { return lastInsertionSummary_; }
  const std::optional<QString>& lastDecodeWarning() const { return lastDecodeWarning_; }
  const LanguageProfile& languageProfile() const { return languageProfile_; }
  void setLanguageProfile(LanguageProfile value) { assign(languageProfile_, std::move(value)); }
  const QString& liveTranscriptPreview() const { return liveTranscriptPreview_; }
  // The words heard so far while recording; announced by liveTranscriptPreviewChanged only when it
  // really changes.
  void setLiveTranscriptPreview(QString value);
  bool livePreviewEnabled() const { return livePreviewEnabled_; }
  void setLivePreviewEnabled(bool value) { assign(livePreviewEnabled_, value); }

  // A successful dictation: its text becomes the last transcript, the warning is kept (or the
  // looped-decoder warning replaces it) and the word count and speed are summed up.
  void recordSuccessfulDictation(const QString& transcript, double durationSeconds, int runawayWordsCut,
                                 const std::optional<QString>& decodeWarning);

 signals:
  // Any field changed.
  void changed();
  // After every assignment of the phase, with the phase before and after.
  void phaseChanged(const pellumar::DictationPhase& from, const pellumar::DictationPhase& to);
  void liveTranscriptPreviewChanged(const QString& text);

 private:
  template <typename T>
  void assign(T& field, T value) {
    // The screens read this state on the main thread, between its events: a write from any other
    // thread races their reads and emits `changed` to them from the wrong thread.
    PELLUMAR_ASSERT_ON_MAIN_THREAD();
    field = std::move(value);
    emit changed();
  }
  void publishDictationActivity();

  Phase phase_ = Phase::idle();
  bool overlayVisible_ = false;
  bool isStartingRecording_ = false;
  bool isStoppingRecording_ = false;
  std::unique_ptr<DictationActivity> activity_;
  AudioLevelModel audioLevel_;
  DictationSoundPlayer* sounds_ = nullptr;
  bool showsPellumarAtAllTimes_ = false;
  bool showsStatusMessage_ = true;
  QString lastTranscript_;
  std::optional<LastDictation> lastDictation_;
  bool notchPeekVisible_ = false;
  std::optional<HUDNotice> hudNotice_;
  bool errorIsNoSpeech_ = false;
  ErrorRemedy errorRemedy_ = ErrorRemedy::none;
  bool isPreparingSpeechEngine_ = false;
  bool showsLanguageBadge_ = false;
  std::optional<LanguageProfile> pendingLanguageProfile_;
  std::optional<QSizeF> overlayCameraHousing_;
  double hudCapsuleWidth_ = 0;
  QString floatingHUDPosition_ = QStringLiteral("topRight");
  std::optional<QString> listeningHint_;
  QString reviewDraft_;
  std::optional<InsertionSummary> lastInsertionSummary_;
  std::optional<QString> lastDecodeWarning_;
  LanguageProfile languageProfile_;
  QString liveTranscriptPreview_;
  bool livePreviewEnabled_ = false;
};

}  // namespace pellumar::app
