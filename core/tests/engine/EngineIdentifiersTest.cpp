/*
 * Pins the string functions that classify engine identifiers, feeding them literal names and
 * comparing the answers. Matching is exact, so a change of case makes a different identifier. The
 * list functions are checked for order as well as content, and those same lists drive loops that
 * put one question to many identifiers at once.
 */
#include <gtest/gtest.h>

#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {
namespace {

using namespace EngineIdentifiers;

TEST(EngineIdentifiersTest, CanonicalRewritesOnlyTheLegacyWhisper) {
  // The bare legacy name is the one input here that changes. A capital W is enough to leave it
  // alone, and an identifier that is already canonical comes back as it was.
  EXPECT_EQ(canonical(QStringLiteral("whisper")), QStringLiteral("whisper-large-v3-turbo"));
  EXPECT_EQ(canonical(QStringLiteral("Whisper")), QStringLiteral("Whisper"));
  EXPECT_EQ(canonical(QStringLiteral("whisper-large-v3-turbo")), QStringLiteral("whisper-large-v3-turbo"));
  EXPECT_EQ(canonical(QStringLiteral("hindi2hinglish-apex")), QStringLiteral("hindi2hinglish-apex"));
}

TEST(EngineIdentifiersTest, FamilyQuestions) {
  EXPECT_TRUE(isParakeet(QStringLiteral("parakeet-tdt-v3")));
  EXPECT_TRUE(isParakeet(QStringLiteral("tavrino-nimbra-multilingual-gguf")));
  EXPECT_FALSE(isParakeet(QStringLiteral("whisper")));
  EXPECT_FALSE(isParakeet(QStringLiteral("Parakeet-tdt-v3")));

  // Belonging to the Whisper family is not enough: the turbo and distilled models, and the legacy
  // name that stands for turbo, answer false.
  EXPECT_FALSE(translatesWhileDecoding(QStringLiteral("whisper")));
  EXPECT_FALSE(translatesWhileDecoding(QStringLiteral("whisper-large-v3-turbo")));
  EXPECT_FALSE(translatesWhileDecoding(QStringLiteral("whisper-distil-large-v3")));
  EXPECT_TRUE(translatesWhileDecoding(QStringLiteral("whisper-small-q8")));
  EXPECT_TRUE(translatesWhileDecoding(QStringLiteral("whisper-tiny-multilingual")));

  // The two constants are added by hand because translatingWhisper() holds neither of them. The
  // right-hand side is true for a single identifier, so each other one in the joined list must
  // answer false.
  for (const auto& id : fixedEngineIdentifiers() + translatingWhisper() + QStringList{whisper, whisperLargeV3Turbo}) {
    EXPECT_EQ(writesPlainWords(id), id == QStringLiteral("omnilingual-asr-1b")) << id.toStdString();
  }
}

TEST(EngineIdentifiersTest, ListsHoldTheirIdentifiersInOrder) {
  EXPECT_EQ(translatingWhisper(),
            (QStringList{"whisper-large-v3", "whisper-medium-multilingual", "whisper-small-multilingual",
                         "whisper-small-q8", "whisper-base-multilingual", "whisper-tiny-multilingual"}));
  EXPECT_EQ(parakeetIdentifiers(),
            (QStringList{"parakeet-tdt-v2", "parakeet-tdt-v3", "parakeet-tdt-v3-coreml", "parakeet-ultra",
                         "parakeet-unified-en", "parakeet-unified-en-coreml", "tavrino-quenby-en-coreml",
                         "tavrino-nimbra-multilingual-coreml", "tavrino-nimbra-multilingual-gguf"}));
  // parakeet-tdt-v3 leads here while parakeet-tdt-v2 leads parakeetIdentifiers(), so neither list
  // can be had by filtering the other.
  EXPECT_EQ(fixedEngineIdentifiers(),
            (QStringList{"parakeet-tdt-v3", "parakeet-tdt-v3-coreml", "parakeet-tdt-v2", "apple-speech",
                         "nemotron-speech-multilingual", "cohere-transcribe", "qwen3-asr-0.6b", "parakeet-ultra",
                         "parakeet-unified-en", "parakeet-unified-en-coreml", "tavrino-quenby-en-coreml",
                         "tavrino-nimbra-multilingual-coreml", "tavrino-nimbra-multilingual-gguf",
                         "voxtral-mini-4b-realtime", "omnilingual-asr-1b"}));
}

TEST(EngineIdentifiersTest, CatalogueQuestions) {
  EXPECT_TRUE(isKnown(QStringLiteral("whisper")));
  EXPECT_TRUE(isKnown(QStringLiteral("apple-speech")));
  EXPECT_TRUE(isKnown(QStringLiteral("whisper-small-q8")));
  EXPECT_TRUE(isKnown(QStringLiteral("hindi2hinglish-apex")));  // listed among the retired models
  EXPECT_FALSE(isKnown(QStringLiteral("Apple-speech")));
  EXPECT_FALSE(isKnown(QStringLiteral("remote-transcribe")));

  EXPECT_TRUE(isWhisperFamily(QStringLiteral("whisper")));
  EXPECT_TRUE(isWhisperFamily(QStringLiteral("whisper-distil-large-v3")));
  for (const auto& id : fixedEngineIdentifiers()) EXPECT_FALSE(isWhisperFamily(id)) << id.toStdString();
}

}  // namespace
}  // namespace pellumar
