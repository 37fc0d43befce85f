/*
 * Pins down the messages, equality and nesting of engine errors, along with the names of the
 * engine families and the reasons an engine is unavailable. A failure can hold an engine error, a
 * Whisper decode error, plain text or a cancellation, and an engine error can in turn wrap a
 * failure as its cause. Callers can therefore follow underlying() down to the original case
 * instead of comparing messages.
 */
#include <gtest/gtest.h>

#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/engine/EngineFamily.h"
#include "pellumar/core/engine/EngineUnavailabilityReason.h"

namespace pellumar {
namespace {

TEST(EngineErrorTest, TextsReadExactly) {
  // Shared by the two wrapping cases below, whose messages end with this text unchanged.
  const auto underlying = EngineFailure::engineSpecific(QStringLiteral("The model file is missing."));
  struct Case {
    EngineError error;
    const char* text;
  };
  // One row for each way to build an error. Where there is a cause, the message is the engine's
  // name, what went wrong, then the cause's own text after a colon.
  const Case cases[] = {
      {EngineError::engineUnavailable(QStringLiteral("Parakeet")), "Parakeet is not available for this language."},
      {EngineError::preparationFailed(QStringLiteral("parakeet-tdt-v3"), underlying),
       "parakeet-tdt-v3 could not start: The model file is missing."},
      {EngineError::transcriptionFailed(QStringLiteral("parakeet-tdt-v3"), underlying),
       "parakeet-tdt-v3 failed: The model file is missing."},
      {EngineError::transcriptionLanguageMismatch(QStringLiteral("DEVANAGARI")),
       "The transcription came out in the wrong language (expected DEVANAGARI). Try again, or check the input "
       "language in Settings."},
      {EngineError::noEngineAvailable(), "No speech engine is available for this language."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.localizedDescription(), QString::fromUtf8(c.text));
}

TEST(EngineErrorTest, PlaceholdersInsideNamesAreNotSubstituted) {
  // The name holds "%2" and the cause "%1" to catch chained QString::arg calls. Filling in the
  // name first would bring in a second "%2", and the next call would replace that too, giving
  // "engine-bad %1 input failed: bad %1 input". All values have to be filled in at once.
  const auto error = EngineError::transcriptionFailed(
      QStringLiteral("engine-%2"), EngineFailure::engineSpecific(QStringLiteral("bad %1 input")));
  EXPECT_EQ(error.localizedDescription(), QStringLiteral("engine-%2 failed: bad %1 input"));
}

TEST(EngineErrorTest, WrappedErrorKeepsItsCauseAndEquality) {
  const auto mismatch = EngineError::transcriptionLanguageMismatch(QStringLiteral("DEVANAGARI"));
  const auto wrapped = EngineError::transcriptionFailed(QStringLiteral("whisper-large-v3-turbo"), mismatch);
  // Stops the test on null, since the lines below follow these pointers.
  ASSERT_NE(wrapped.underlying(), nullptr);
  ASSERT_NE(wrapped.underlying()->engineError(), nullptr);
  EXPECT_EQ(*wrapped.underlying()->engineError(), mismatch);
  EXPECT_EQ(wrapped.engineName(), QStringLiteral("whisper-large-v3-turbo"));
  // Built separately from equal parts, so equality has to compare the wrapped cause by value and
  // not by address.
  EXPECT_EQ(wrapped, EngineError::transcriptionFailed(QStringLiteral("whisper-large-v3-turbo"), mismatch));
  // Same kind and name with another cause: not equal.
  EXPECT_NE(wrapped, EngineError::transcriptionFailed(QStringLiteral("whisper-large-v3-turbo"),
                                                      EngineFailure::cancelled()));
  // Same name and cause, but a failure while preparing is not a failure while transcribing.
  EXPECT_NE(wrapped, EngineError::preparationFailed(QStringLiteral("whisper-large-v3-turbo"), mismatch));
}

TEST(EngineErrorTest, CancellationIsItsOwnFailure) {
  EXPECT_TRUE(EngineFailure::cancelled().isCancellation());
  // Only the cancelled failure counts as a cancellation, so a caller can tell a user's stop from
  // an error that needs a message.
  EXPECT_FALSE(EngineFailure(EngineError::noEngineAvailable()).isCancellation());
  EXPECT_FALSE(EngineFailure::engineSpecific(QStringLiteral("x")).isCancellation());
  // A failure made from plain text has no engine error inside, and the accessor returns null, so
  // callers must check before dereferencing.
  EXPECT_EQ(EngineFailure::engineSpecific(QStringLiteral("x")).engineError(), nullptr);
}

TEST(EngineErrorTest, AWhisperDecodeErrorKeepsItsCaseAndItsText) {
  const EngineFailure noSpeech(WhisperTranscriptionError::noSpeech);
  ASSERT_NE(noSpeech.whisperError(), nullptr);
  EXPECT_EQ(*noSpeech.whisperError(), WhisperTranscriptionError::noSpeech);
  EXPECT_EQ(noSpeech.localizedDescription(), "No speech detected.");
  EXPECT_FALSE(noSpeech.isCancellation());
  // Each accessor answers only for its own kind: a decode error is reachable through
  // whisperError() and not through engineError().
  EXPECT_EQ(noSpeech.engineError(), nullptr);
  // The same words from elsewhere are not the case itself.
  EXPECT_NE(noSpeech, EngineFailure::engineSpecific(QStringLiteral("No speech detected.")));
  EXPECT_EQ(EngineFailure::engineSpecific(QStringLiteral("No speech detected.")).whisperError(), nullptr);
  // Two decode errors differ when their cases differ.
  EXPECT_NE(noSpeech, EngineFailure(WhisperTranscriptionError::timedOut));
  // Wrapped by the registry, the case is still there below the engine's name.
  const auto wrapped = EngineError::transcriptionFailed(QStringLiteral("whisper-small-q8"), noSpeech);
  ASSERT_NE(wrapped.underlying(), nullptr);
  EXPECT_EQ(*wrapped.underlying(), noSpeech);
  EXPECT_EQ(wrapped.localizedDescription(), "whisper-small-q8 failed: No speech detected.");
}

TEST(EngineFamilyTest, RawValuesNamesAndPlainWords) {
  // Enumerator, raw value, display name, in the order of allCases. For systemSpeech the raw value
  // is not the enumerator's name, so it cannot be derived from the code and must be kept as it is.
  const std::tuple<EngineFamily, const char*, const char*> cases[] = {
      {EngineFamily::whisper, "whisper", "Whisper"},
      {EngineFamily::parakeetTDT, "parakeetTDT", "Parakeet TDT"},
      {EngineFamily::systemSpeech, "appleSpeech", "System speech"},
      {EngineFamily::nemotronSpeech, "nemotronSpeech", "Nemotron Speech"},
      {EngineFamily::cohereTranscribe, "cohereTranscribe", "Cohere Transcribe"},
      {EngineFamily::qwen3ASR, "qwen3ASR", "Qwen3-ASR"},
      {EngineFamily::parakeetUnified, "parakeetUnified", "Parakeet Unified"},
      {EngineFamily::voxtralRealtime, "voxtralRealtime", "Voxtral Realtime"},
      {EngineFamily::omnilingualASR, "omnilingualASR", "Omnilingual ASR"},
  };
  // Has to come before the loop, which indexes allCases by the rows here. A newly added family
  // fails at this line until it gets a row.
  ASSERT_EQ(std::size(cases), EngineFamilies::allCases.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& [family, raw, name] = cases[i];
    EXPECT_EQ(EngineFamilies::allCases[i], family);
    EXPECT_EQ(EngineFamilies::toString(family), QString::fromLatin1(raw));
    EXPECT_EQ(EngineFamilies::fromString(QString::fromLatin1(raw)), family);
    EXPECT_EQ(EngineFamilies::displayName(family), QString::fromLatin1(name));
    // True for one family only; a new family that writes plain words needs this comparison
    // widened.
    EXPECT_EQ(EngineFamilies::writesPlainWords(family), family == EngineFamily::omnilingualASR);
  }
  // Parsing takes the exact raw value: the display name "Whisper" and a trailing space are both
  // refused, without trimming or ignoring case.
  EXPECT_FALSE(EngineFamilies::fromString(QStringLiteral("Whisper")).has_value());
  EXPECT_FALSE(EngineFamilies::fromString(QStringLiteral("whisper ")).has_value());
}

TEST(EngineUnavailabilityReasonTest, PayloadTakesPartInEquality) {
  // Two reasons of the same kind are equal only if their text is too, so a changed detail counts
  // as a change of reason.
  EXPECT_NE(EngineUnavailabilityReason::runtimeNotReady(QStringLiteral("a")),
            EngineUnavailabilityReason::runtimeNotReady(QStringLiteral("b")));
  EXPECT_EQ(EngineUnavailabilityReason::runtimeNotReady(QStringLiteral("a")),
            EngineUnavailabilityReason::runtimeNotReady(QStringLiteral("a")));
  EXPECT_EQ(EngineUnavailabilityReason::requiresDownload(), EngineUnavailabilityReason::requiresDownload());
  // Reasons without a payload are told apart by their kind alone.
  EXPECT_NE(EngineUnavailabilityReason::requiresInternet(), EngineUnavailabilityReason::requiresAPIKey());
  EXPECT_NE(EngineUnavailabilityReason::unsupportedLanguage(QStringLiteral("German")),
            EngineUnavailabilityReason::unsupportedLanguage(QStringLiteral("French")));
}

}  // namespace
}  // namespace pellumar
