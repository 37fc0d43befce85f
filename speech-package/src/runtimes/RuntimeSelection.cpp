/*
 * Decides which runtime may serve a model, and in which mode, from the model's record alone.
 * resolve picks a checker by the architecture's raw string. Each checker compares the
 * capabilities, languages and CTC configuration with the exact combinations its runtime takes,
 * then returns a refusal or the selection that RuntimeFactory builds from.
 */
#include "pellumar/tidewright/runtimes/RuntimeSelection.h"

#include <QSet>

namespace pellumar::TidewrightAudio {

namespace runtimeselection {

// These raw bit sets are compared for equality, so a record with one capability more or fewer is
// refused. 34 is 32 + 2, and both bits are also in 39, which lets model110M narrow a 39 record to
// 34.
constexpr std::uint16_t v3Capabilities = 77;
constexpr std::uint16_t unifiedCapabilities = 140;
constexpr std::uint16_t tdtCtcCapabilities = 39;
constexpr std::uint16_t ctcOnlyCapabilities = 34;

const QStringList& englishOnly() {
  static const QStringList languages{QStringLiteral("en")};
  return languages;
}

Unexpected<TidewrightAudioError> refused(const char* message) {
  return unexpected(TidewrightAudioError::invalidModelConfiguration(QString::fromUtf8(message)));
}

Expected<RuntimeSelection, TidewrightAudioError> v3(const AsrModel& model, DecodingMode mode) {
  const QStringList& known = AsrModel::experimentalParakeetV3().supportedLanguages;
  // Duplicates collapse: only which languages are named counts.
  const QSet<QString> languages(model.supportedLanguages.begin(), model.supportedLanguages.end());
  const QSet<QString> knownSet(known.begin(), known.end());
  // Any non-empty subset of the known languages passes, and one unknown language refuses the
  // model. The empty list needs its own test because an empty set is contained in every set.
  const bool accepted = mode == DecodingMode::tdt && model.capabilities.rawValue() == v3Capabilities &&
                        !model.ctcConfiguration && !model.supportedLanguages.isEmpty() && knownSet.contains(languages);
  if (!accepted) return refused("V3 supports TDT text with token and word timestamps; CTC is unavailable");
  return RuntimeSelection{AsrArchitecture::parakeetV3(), DecodingMode::tdt, AsrCapabilities(v3Capabilities),
                          std::nullopt};
}

Expected<RuntimeSelection, TidewrightAudioError> unified(const AsrModel& model, DecodingMode mode) {
  // The languages are compared as a list here, so "en" named twice is refused, unlike in v3.
  const bool accepted = mode == DecodingMode::tdt && model.capabilities.rawValue() == unifiedCapabilities &&
                        !model.ctcConfiguration && model.supportedLanguages == englishOnly();
  if (!accepted) {
    return refused(
        "Parakeet Unified supports English RNN-T text with token and word timestamps; CTC is unavailable");
  }
  // The RNN-T model is requested and selected under DecodingMode::tdt; the architecture is what
  // tells RuntimeFactory to expect an RNN-T decoder.
  return RuntimeSelection{AsrArchitecture::parakeetUnifiedEn(), DecodingMode::tdt,
                          AsrCapabilities(unifiedCapabilities), std::nullopt};
}

Expected<RuntimeSelection, TidewrightAudioError> model110M(const AsrModel& model, DecodingMode mode) {
  const std::uint16_t raw = model.capabilities.rawValue();
  // The frame duration is compared exactly: the windows and the spotter count in 80 ms frames.
  const bool layout = model.ctcConfiguration && model.ctcConfiguration->classCount == 1025 &&
                      model.ctcConfiguration->blank == 1024 && model.ctcConfiguration->frameDuration == 0.08;
  const bool accepted =
      (raw == tdtCtcCapabilities || raw == ctcOnlyCapabilities) && layout && model.supportedLanguages == englishOnly();
  if (!accepted) {
    return refused("The 110M runtime requires its English TDT/CTC or CTC-only capabilities and CTC layout");
  }
  const bool hasTdt = model.capabilities.contains(AsrCapabilities(AsrCapabilities::tdt));
  // A model without the TDT capability gets ctc whatever mode was asked for, and no error tells
  // the caller; the returned selection shows the mode that applies.
  const DecodingMode selectedMode = hasTdt ? mode : DecodingMode::ctc;
  // The capabilities follow the chosen mode: a 39 record asked for tdt keeps 39, while the same
  // record asked for ctc reports 34.
  const AsrCapabilities capabilities =
      hasTdt && mode == DecodingMode::tdt ? model.capabilities : AsrCapabilities(ctcOnlyCapabilities);
  return RuntimeSelection{AsrArchitecture::parakeet110M(), selectedMode, capabilities,
                          CtcConfiguration::parakeet110M()};
}

}  // namespace runtimeselection

Expected<RuntimeSelection, TidewrightAudioError> RuntimeSelection::resolve(const std::optional<AsrModel>& model,
                                                                           DecodingMode mode) {
  // Without a record nothing says which model the folder holds; assuming one would open a v3
  // folder as the 110M model. It is refused like any model no runtime knows.
  if (!model) {
    return unexpected(TidewrightAudioError::withMessage(TidewrightAudioError::Case::unsupportedArchitecture,
                                                        QStringLiteral("unknown (no model was given)")));
  }
  const QString& architecture = model->architecture.rawValue;
  if (architecture == AsrArchitecture::parakeetV3().rawValue) return runtimeselection::v3(*model, mode);
  if (architecture == AsrArchitecture::parakeetUnifiedEn().rawValue) return runtimeselection::unified(*model, mode);
  if (architecture == AsrArchitecture::parakeet110M().rawValue) return runtimeselection::model110M(*model, mode);
  // The unmatched name travels as the error's message, so the rendered failure shows which
  // architecture was asked for.
  return unexpected(TidewrightAudioError::withMessage(TidewrightAudioError::Case::unsupportedArchitecture, architecture));
}

}  // namespace pellumar::TidewrightAudio
