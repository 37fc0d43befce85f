#include "flow/longdictation/LongDictationHost.h"

#include "flow/engine/SpeechEngineHost.h"
#include "flow/longdictation/FirstUsePrompt.h"
#include "pellumar/core/dictation/LongDictationPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

namespace pellumar::app {

namespace {

// The Whisper engine decodes a window's samples; a window in which nothing was said is an empty
// piece, not a failure. The lease keeps the engine's model from being released until the text is in.
LongDictationSpec::Decode whisperDecode(std::shared_ptr<WhisperSpeechEngine> whisper, LanguageProfile profile,
                                        std::shared_ptr<FirstUsePrompt> prompt, SpeechEngineHost& engines) {
  return [whisper = std::move(whisper), profile = std::move(profile), prompt = std::move(prompt),
          &engines](std::vector<float> samples) {
    auto lease = engines.beginDecode();
    return whisper->enqueuePreview(std::move(samples), profile, prompt->take(), {})
        .then([lease](const Expected<TranscriptionResult, EngineFailure>& decoded) -> Expected<QString, EngineFailure> {
          if (decoded.hasValue()) return decoded.value().finalTranscript;
          const auto* whisperError = decoded.error().whisperError();
          if (whisperError && *whisperError == WhisperTranscriptionError::noSpeech) return QString();
          return unexpected(decoded.error());
        });
  };
}

// The Parakeet TDT engine decodes a window's samples as a preview of the recording so far.
LongDictationSpec::Decode parakeetDecode(std::shared_ptr<ParakeetTDTEngine> parakeet, LanguageProfile profile,
                                         SpeechEngineHost& engines) {
  return [parakeet = std::move(parakeet), profile = std::move(profile), &engines](std::vector<float> samples) {
    auto lease = engines.beginDecode();
    return parakeet->enqueuePreview(std::move(samples), profile, {})
        .then([lease](const Expected<TranscriptionResult, EngineFailure>& decoded) -> Expected<QString, EngineFailure> {
          if (decoded.hasValue()) return decoded.value().finalTranscript;
          return unexpected(decoded.error());
        });
  };
}

}  // namespace

LongDictationHost::LongDictationHost(std::shared_ptr<SettingsStore> defaults, SpeechEngineHost& engines, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)), engines_(engines) {
  timer_.setInterval(tickMilliseconds);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

LongDictationHost::~LongDictationHost() { endLongDictation(); }

std::optional<LongDictationSpec> LongDictationHost::longDictationEngine(const Dictation& dictation) const {
  if (!LongDictationPreferences::isEnabled(*defaults_)) return std::nullopt;
  if (dictation.profile.outputMode == TranscriptionOutputMode::englishTranslation) return std::nullopt;
  if (!dictation.selectedText.isEmpty() || dictation.forcesVoiceEdit) return std::nullopt;
  const auto& registry = engines_.registry();
  if (!registry) return std::nullopt;
  const auto engine = registry->resolve(dictation.profile, SelectedEnginePreferences::load(dictation.profile, *defaults_));
  // Parakeet TDT decodes a minute at a time, with a draft every 15 s to polish ahead.
  if (auto parakeet = std::dynamic_pointer_cast<ParakeetTDTEngine>(engine)) {
    return LongDictationSpec{parakeet->descriptor().id, parakeetWindowSeconds, parakeetDraftSeconds,
                             parakeetDecode(parakeet, dictation.profile, engines_)};
  }
  // Of the Whisper models only the Hinglish one is run in windows: its windows stay short enough
  // for one decoder pass and need no drafts.
  auto whisper = std::dynamic_pointer_cast<WhisperSpeechEngine>(engine);
  if (!whisper || whisper->descriptor().id != EngineIdentifiers::hinglishPrime) return std::nullopt;
  return LongDictationSpec{whisper->descriptor().id, whisperWindowSeconds, 0,
                           whisperDecode(whisper, dictation.profile,
                                         std::make_shared<FirstUsePrompt>(dictation.context), engines_)};
}

void LongDictationHost::beginLongDictation(LongDictationSpec spec, PauseFeed feed,
                                           LongDictationSession::PolishAhead polishAhead) {
  // A request to polish ahead reaches the background queue; the session's token stops it between
  // pieces.
  if (session_) session_->cancel();
  session_ = std::make_shared<LongDictationSession>(std::move(spec), std::move(polishAhead));
  feed_.emplace(std::move(feed));
  timer_.start();
}

void LongDictationHost::endLongDictation() {
  timer_.stop();
  if (session_) session_->cancel();
  session_.reset();
  feed_.reset();
}

std::shared_ptr<LongDictationSession> LongDictationHost::takeForFinish() {
  timer_.stop();
  tick();
  feed_.reset();
  return std::exchange(session_, nullptr);
}

void LongDictationHost::tick() {
  if (!session_ || !feed_) return;
  const PauseFeed& feed = *feed_;
  for (long long boundary : feed.newPauseBoundaries()) {
    session_->pause(boundary, [&feed](SampleRange range) { return feed.samples(range); });
  }
}

}  // namespace pellumar::app
