/*
 * Converts engine families to and from fixed raw strings, and to translated names for display. The
 * two sets of text are independent: the raw strings come from one table used in both directions,
 * while display names are looked up on each call.
 */
#include "pellumar/core/engine/EngineFamily.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>

namespace pellumar::EngineFamilies {

namespace {

// A raw string need not match its enumerator: systemSpeech is written as "appleSpeech". Changing
// an entry changes both directions at once, so text written with the old spelling would no longer
// match.
constexpr auto rawValues = makeEnumTable<EngineFamily>({
    {EngineFamily::whisper, "whisper"},
    {EngineFamily::parakeetTDT, "parakeetTDT"},
    {EngineFamily::systemSpeech, "appleSpeech"},
    {EngineFamily::nemotronSpeech, "nemotronSpeech"},
    {EngineFamily::cohereTranscribe, "cohereTranscribe"},
    {EngineFamily::qwen3ASR, "qwen3ASR"},
    {EngineFamily::parakeetUnified, "parakeetUnified"},
    {EngineFamily::voxtralRealtime, "voxtralRealtime"},
    {EngineFamily::omnilingualASR, "omnilingualASR"},
});

}  // namespace

QString toString(EngineFamily family) { return rawValues.toString(family); }

std::optional<EngineFamily> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

// There is no default branch, so a compiler that checks enum switches can point out a family
// without a name. A value outside the enumerators gives an empty string.
QString displayName(EngineFamily family) {
  switch (family) {
    case EngineFamily::whisper:
      return QCoreApplication::translate("EngineFamily", "Whisper");
    case EngineFamily::parakeetTDT:
      return QCoreApplication::translate("EngineFamily", "Parakeet TDT");
    case EngineFamily::systemSpeech:
      return QCoreApplication::translate("EngineFamily", "System speech");
    case EngineFamily::nemotronSpeech:
      return QCoreApplication::translate("EngineFamily", "Nemotron Speech");
    case EngineFamily::cohereTranscribe:
      return QCoreApplication::translate("EngineFamily", "Cohere Transcribe");
    case EngineFamily::qwen3ASR:
      return QCoreApplication::translate("EngineFamily", "Qwen3-ASR");
    case EngineFamily::parakeetUnified:
      return QCoreApplication::translate("EngineFamily", "Parakeet Unified");
    case EngineFamily::voxtralRealtime:
      return QCoreApplication::translate("EngineFamily", "Voxtral Realtime");
    case EngineFamily::omnilingualASR:
      return QCoreApplication::translate("EngineFamily", "Omnilingual ASR");
  }
  return {};
}

bool writesPlainWords(EngineFamily family) { return family == EngineFamily::omnilingualASR; }

}  // namespace pellumar::EngineFamilies
