/*
 * Holds the lists of engine identifiers and answers questions about a single identifier. Most of
 * the checks first pass it through canonical, which replaces one alias and leaves other
 * identifiers as they are.
 */
#include "pellumar/core/engine/EngineIdentifiers.h"

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::EngineIdentifiers {

// The order matters: EngineRegistry tries these from first to last when it needs a Whisper model
// that translates. The list is built on first use, which C++ makes thread-safe.
const QStringList& translatingWhisper() {
  static const QStringList list{
      QStringLiteral("whisper-large-v3"),          QStringLiteral("whisper-medium-multilingual"),
      QStringLiteral("whisper-small-multilingual"), QStringLiteral("whisper-small-q8"),
      QStringLiteral("whisper-base-multilingual"), QStringLiteral("whisper-tiny-multilingual"),
  };
  return list;
}

const QStringList& parakeetIdentifiers() {
  static const QStringList list{
      parakeetTDTv2,         parakeetTDTv3,       parakeetTDTv3CoreML, parakeetUltra,     parakeetUnified,
      parakeetUnifiedCoreML, tavrinoQuenbyCoreML, tavrinoNimbraCoreML, tavrinoNimbraGGUF,
  };
  return list;
}

const QStringList& fixedEngineIdentifiers() {
  static const QStringList list{
      parakeetTDTv3,       parakeetTDTv3CoreML, parakeetTDTv2,       systemSpeech,      nemotronSpeech,
      cohereTranscribe,    qwen3ASR,            parakeetUltra,       parakeetUnified,   parakeetUnifiedCoreML,
      tavrinoQuenbyCoreML, tavrinoNimbraCoreML, tavrinoNimbraGGUF,   voxtralRealtime,   omnilingualASR,
  };
  return list;
}

// Applying this twice gives the same result as once, so callers may pass an identifier that is
// already canonical.
QString canonical(const QString& identifier) { return identifier == whisper ? whisperLargeV3Turbo : identifier; }

bool writesPlainWords(const QString& identifier) { return canonical(identifier) == omnilingualASR; }

bool isParakeet(const QString& identifier) { return parakeetIdentifiers().contains(identifier); }

bool translatesWhileDecoding(const QString& identifier) { return translatingWhisper().contains(canonical(identifier)); }

// An identifier is known if it is in the fixed list or has an entry in the verified catalogue.
bool isKnown(const QString& identifier) {
  const QString id = canonical(identifier);
  return fixedEngineIdentifiers().contains(id) || VerifiedModelCatalog::model(id).has_value();
}

// Decided by the catalogue's format, not by the identifier's spelling; without a catalogue entry
// the answer is false.
bool isWhisperFamily(const QString& identifier) {
  const auto model = VerifiedModelCatalog::model(canonical(identifier));
  return model && model->format.contains(QStringLiteral("whisper.cpp"));
}

}  // namespace pellumar::EngineIdentifiers
