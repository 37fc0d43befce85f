// When the engine the user chose cannot be used for a dictation (a refused model file, a damaged
// folder) the overlay says so: a notice beside the text another engine wrote, or, when none could,
// an error that names the chosen engine and its reason instead of the last one tried.
#include <gtest/gtest.h>

#include "dictation/support/DictationFinishingRig.h"
#include "flow/dictation/transcript/ChosenEngineFailure.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"

namespace pellumar::app::testing {
namespace {

using platform::FakeSpeechEngine;

const QString chosenID = QStringLiteral("parakeet-tdt-v3-coreml");
const QString fallbackID = QStringLiteral("whisper-base");
const QString refusal = QStringLiteral("The model folder's config.json names a file that is not in the pinned set.");

std::shared_ptr<FakeSpeechEngine> engine(const QString& id, const QString& name) {
  auto descriptor = FakeSpeechEngine::descriptorFor(id);
  descriptor.displayName = name;
  return std::make_shared<FakeSpeechEngine>(descriptor);
}

TEST(ChosenEngineFailureTest, TheOverlayNamesTheChosenEngineThatFailedAndTheRemedy) {
  struct Case {
    const char* name;
    bool chosenFails;
    bool fallbackFails;
    bool chosenSelected;
    // What the completion receives, and what the overlay shows.
    const char* decodedBy;      // empty: the decode failed
    const char* failureText;    // the error shown when it failed
    bool noticeShown;
  };
  const QString allFail = QStringLiteral("Parakeet TDT v3 could not be used: ") + refusal +
                          QStringLiteral(" Open Models to replace it or choose another engine.");
  const std::vector<Case> cases = {
      {"chosen engine fails, the fallback decodes", true, false, true, "whisper-base", "", true},
      {"every engine fails", true, true, true, "", "all", false},
      {"the chosen engine decodes", false, false, true, "parakeet-tdt-v3-coreml", "", false},
      // Nothing chosen: the first engine of the fallback order is no choice of the user's.
      {"no choice, the first engine fails", true, false, false, "whisper-base", "", false},
      {"no choice, every engine fails", true, true, false, "", "last", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictationFinishingRig rig;
    auto chosen = engine(chosenID, QStringLiteral("Parakeet TDT v3"));
    auto fallback = engine(fallbackID, QStringLiteral("Whisper Base"));
    rig.engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{chosen, fallback},
                                                            QStringList{chosenID, fallbackID});
    if (c.chosenSelected) {
      SelectedEnginePreferences::save(chosenID, LanguagePreferences::load(rig.defaults), rig.defaults);
    }
    if (c.chosenFails) {
      chosen->scriptTranscriptionFailure(refusal);
    } else {
      chosen->scriptTranscription(FakeSpeechEngine::resultFor(chosenID, QStringLiteral("hello")));
    }
    if (c.fallbackFails) {
      fallback->scriptTranscriptionFailure(QStringLiteral("No Whisper model is installed."));
    } else {
      fallback->scriptTranscription(FakeSpeechEngine::resultFor(fallbackID, QStringLiteral("hello")));
    }
    rig.rebuildFinishing();
    rig.startAndReadField();
    rig.stop();
    ASSERT_TRUE(rig.waitForCompletion());

    if (QString::fromLatin1(c.decodedBy).isEmpty()) {
      ASSERT_EQ(rig.sink.failures.size(), 1u);
      const QString expected = QString::fromLatin1(c.failureText) == "all"
                                   ? allFail
                                   : EngineError::transcriptionFailed(
                                         fallbackID, EngineFailure::engineSpecific(QStringLiteral("No Whisper model is installed.")))
                                         .localizedDescription();
      EXPECT_EQ(rig.sink.failures.front().message, expected);
    } else {
      ASSERT_EQ(rig.sink.completions.size(), 1u);
      EXPECT_EQ(rig.sink.completions.front().processed.result.modelID, QString::fromLatin1(c.decodedBy));
    }
    if (!c.noticeShown) {
      EXPECT_TRUE(rig.notices.empty());
      continue;
    }
    ASSERT_EQ(rig.notices.size(), 1u);
    const auto& [notice, seconds] = rig.notices.front();
    EXPECT_EQ(notice.title, QStringLiteral("Parakeet TDT v3 could not be used \u2014 open Models"));
    EXPECT_EQ(notice.detail, refusal);
    EXPECT_FALSE(notice.badge);
    EXPECT_EQ(seconds, ChosenEngineFailure::noticeSeconds);
  }
}

// An answer about the audio says nothing about the chosen engine's model: another engine reading
// the recording differently is no fault to report.
TEST(ChosenEngineFailureTest, AnAnswerAboutTheAudioIsNoEngineFault) {
  const std::optional<QString> selected = chosenID;
  const auto failed = [](EngineFailure failure) { return std::vector<FailedEngine>{{chosenID, std::move(failure)}}; };
  EXPECT_TRUE(ChosenEngineFailure::of(failed(EngineFailure::engineSpecific(refusal)), selected));
  EXPECT_FALSE(ChosenEngineFailure::of(failed(EngineFailure(WhisperTranscriptionError::noSpeech)), selected));
  EXPECT_FALSE(ChosenEngineFailure::of(failed(EngineError::transcriptionLanguageMismatch(QStringLiteral("LATIN"))), selected));
  EXPECT_FALSE(ChosenEngineFailure::of(failed(EngineFailure::cancelled()), selected));
  EXPECT_FALSE(ChosenEngineFailure::of(failed(EngineFailure::engineSpecific(refusal)), std::nullopt));
  // The legacy "whisper" choice is the same engine as its canonical identifier.
  EXPECT_TRUE(ChosenEngineFailure::of({{QStringLiteral("whisper-large-v3-turbo"), EngineFailure::engineSpecific(refusal)}},
                                      QStringLiteral("whisper")));
}

}  // namespace
}  // namespace pellumar::app::testing
