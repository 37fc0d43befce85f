/*
 * Maps engine identifiers and a snapshot of download and preparation state to what a card of the
 * speech-engine step shows. The functions keep no state, so the same inputs give the same card in
 * one interface language.
 */
#include "screens/onboarding/OnboardingEngineCards.h"

#include <QCoreApplication>

#include "pellumar/core/catalog/ModelSize.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar::app::OnboardingEngineCards {

namespace {
// Looks strings up in the "OnboardingScreen" translation context; under another context the
// existing translations would not be found.
QString text(const char* source) { return QCoreApplication::translate("OnboardingScreen", source); }
namespace Ids = EngineIdentifiers;
}  // namespace

std::optional<ModelBrand> brand(const QString& id) {
  if (id == Ids::tavrinoQuenbyCoreML) return ModelBrand::tavrino;
  if (id == Ids::parakeetUltra || id == Ids::parakeetUnified || id == Ids::nemotronSpeech) return ModelBrand::nvidia;
  if (id == Ids::systemSpeech) return ModelBrand::system;
  if (id == Ids::voxtralRealtime) return ModelBrand::mistral;
  if (id == Ids::whisperLargeV3Turbo) return ModelBrand::whisper;
  if (id == Ids::omnilingualASR) return ModelBrand::meta;
  return std::nullopt;
}

// Fixed titles win over the catalogue's name, and the bare identifier is the last resort, so a
// card has a title even without a catalogue entry.
QString name(const QString& id, const std::optional<VerifiedEngine>& entry) {
  if (id == Ids::systemSpeech) return text("System speech");
  if (id == Ids::nemotronSpeech) return text("Nemotron 3.5");
  if (id == Ids::parakeetTDTv3) return text("Parakeet V3");
  if (entry && !entry->descriptor.displayName.isEmpty()) return entry->descriptor.displayName;
  return id;
}

QString detail(const QString& id) {
  if (id == Ids::tavrinoQuenbyCoreML)
    return text("Fast English dictation, trained further on accented English and meetings.");
  if (id == Ids::parakeetUltra)
    return text("Fewest mistakes in English and 24 other European languages, as fast as Parakeet V3.");
  if (id == Ids::systemSpeech)
    return text("Uses this computer's speech assets. Selecting this may download assets for your language.");
  if (id == Ids::parakeetUnified) return text("NVIDIA's newest English model, for live words and whole recordings.");
  if (id == Ids::voxtralRealtime) return text("Writes while you speak, punctuation included, in 13 languages.");
  if (id == Ids::nemotronSpeech) return text("Live streaming with support for 8 languages.");
  if (id == Ids::whisperLargeV3Turbo) return text("Accurate in 99 languages, with punctuation.");
  if (id == Ids::omnilingualASR)
    return text("More than 1,600 languages. It writes plain words; Pellumar adds the punctuation.");
  if (id == Ids::parakeetTDTv3) return text("Fast local transcription across 25 languages.");
  // An identifier without its own line above gets this general description.
  return text("Multilingual transcription with automatic language detection.");
}

QString downloadLabel(std::optional<qint64> bytes) {
  if (!bytes) return text("Download");
  return text("Download · %1").arg(ModelSize::gigabytes(*bytes));
}

// The order of the tests is the rule. For example, a chosen engine that is ready but downloading
// again shows its download, not "Ready".
OnboardingCardFooter footer(const FooterInputs& in) {
  using Kind = OnboardingCardFooter::Kind;
  // Nothing to download, prepare or use: the card says why instead.
  if (in.unsupportedReason) return {Kind::unsupported, *in.unsupportedReason, std::nullopt};
  // Unknown progress becomes 0.0 here, so this footer carries a progress value even before the
  // first report.
  if (in.isDownloading)
    return {Kind::downloadStatus, in.isVerifying ? text("Verifying…") : text("Downloading…"),
            in.downloadProgress.value_or(0.0)};
  // Preparing and ready count for the chosen engine alone; on another card these flags fall
  // through to the install checks below.
  if (in.isChosen && in.isPreparing) return {Kind::preparing, text("Preparing…"), std::nullopt};
  if (in.isChosen && in.isReady) return {Kind::ready, text("Ready"), std::nullopt};
  // A failure matters only while the engine is absent: an installed engine with an earlier failure
  // still gets "Use this engine".
  if (!in.isInstalled && in.failure) return {Kind::failed, *in.failure, std::nullopt, in.byHand};
  if (!in.isInstalled) return {Kind::download, downloadLabel(in.sizeBytes), std::nullopt};
  return {Kind::use, text("Use this engine"), std::nullopt};
}

}  // namespace pellumar::app::OnboardingEngineCards
