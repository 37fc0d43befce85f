#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/longdictation/LongDictationSession.h"
#include "flow/longdictation/LongDictationSpec.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

class SpeechEngineHost;

// Decides whether a dictation is decoded as a long dictation, runs its session, and feeds the
// session the recorder's pause boundaries every half second while the user speaks. Main thread.
class LongDictationHost : public QObject {
 public:
  // What the decision reads of the dictation's frozen behaviour.
  struct Dictation {
    LanguageProfile profile;
    QString selectedText;  // an edit of selected text is never long
    bool forcesVoiceEdit = false;
    QString context;  // the initial prompt, for the first window only
  };

  // The recorder as the session sees it; each call takes the recorder's sample lock on its own.
  struct PauseFeed {
    RequiredHook<std::vector<long long>()> newPauseBoundaries{"LongDictationHost::PauseFeed.newPauseBoundaries"};
    RequiredHook<std::vector<float>(SampleRange)> samples{"LongDictationHost::PauseFeed.samples"};
  };

  static constexpr int tickMilliseconds = 500;
  static constexpr double whisperWindowSeconds = 20;
  static constexpr double parakeetWindowSeconds = 60;
  static constexpr double parakeetDraftSeconds = 15;

  LongDictationHost(std::shared_ptr<SettingsStore> defaults, SpeechEngineHost& engines, QObject* parent = nullptr);
  ~LongDictationHost() override;

  // How to decode a dictation while it is recorded, or nothing when it is decoded whole at the end.
  std::optional<LongDictationSpec> longDictationEngine(const Dictation& dictation) const;
  // Starts the session and its half-second feed, replacing any session before it. `polishAhead`
  // polishes the text decoded so far into the dictation's polish cache.
  void beginLongDictation(LongDictationSpec spec, PauseFeed feed, LongDictationSession::PolishAhead polishAhead);
  // The queue the polish ahead runs on, off the main thread, one request at a time.
  SerialDispatchQueue& polishAheadQueue() { return polishAheadQueue_; }
  // Stops the feed and cancels the session (a cancelled dictation, a lost microphone, a failed
  // start, termination).
  void endLongDictation();
  // The finishing dictation takes the session: the feed stops, the pauses found since the last
  // tick are handed over, and the caller keeps the session until its finish() has answered.
  std::shared_ptr<LongDictationSession> takeForFinish();

  const std::shared_ptr<LongDictationSession>& session() const { return session_; }
  bool isFeeding() const { return timer_.isActive(); }
  // One feed step: every new pause boundary goes to the session, in order.
  void tick();

 private:
  std::shared_ptr<SettingsStore> defaults_;
  SpeechEngineHost& engines_;
  std::shared_ptr<LongDictationSession> session_;
  // The running session's feed; none between sessions.
  std::optional<PauseFeed> feed_;
  QTimer timer_;
  SerialDispatchQueue polishAheadQueue_{QStringLiteral("com.pellumar.app.polishAhead")};
};

}  // namespace pellumar::app
