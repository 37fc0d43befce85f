/*
 * Holds the fixed table of speech models and looks entries up by id. Each entry is a
 * function-local static, built on its first call and handed out by reference, and all() and
 * local() keep vectors of copies. Of the six entries in all(), one carries a pinned file; the
 * other five go through unpublishedEntry and carry a refusal text instead. The two entries in
 * local() have an empty repository, which is how SpeechRecognizer::load tells that there is
 * nothing to download.
 */
#include "pellumar/tidewright/catalog/AsrModel.h"

#include "pellumar/core/catalog/VerifiedEngineFiles.h"

namespace pellumar::TidewrightAudio {

namespace catalogue {


// These lists are filled during static initialisation and read when an entry is first built. An
// entry must therefore not be requested from another file's static initialiser, because the order
// between files is undefined.
const QStringList v3Languages{
    QStringLiteral("bg"), QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("el"),
    QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("et"), QStringLiteral("fi"), QStringLiteral("fr"),
    QStringLiteral("hr"), QStringLiteral("hu"), QStringLiteral("it"), QStringLiteral("lt"), QStringLiteral("lv"),
    QStringLiteral("mt"), QStringLiteral("nl"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ro"),
    QStringLiteral("ru"), QStringLiteral("sk"), QStringLiteral("sl"), QStringLiteral("sv"), QStringLiteral("uk")};
const QStringList english{QStringLiteral("en")};

// Without ctc or keywordSpotting, a recogniser whose runtime reports this set refuses both CTC
// probabilities and spot().
constexpr AsrCapabilities v3Capabilities{AsrCapabilities::tdt, AsrCapabilities::tokenTimestamps,
                                         AsrCapabilities::wordTimestamps, AsrCapabilities::rankedAlternatives};
// Has rnnt in place of tdt and no rankedAlternatives, the flag SpeechRecognizer::alternatives asks
// for.
constexpr AsrCapabilities unifiedCapabilities{AsrCapabilities::tokenTimestamps, AsrCapabilities::wordTimestamps,
                                              AsrCapabilities::rnnt};
// keywordSpotting needs ctc beside it: SpeechRecognizer::spot transcribes with CTC probabilities
// switched on, and transcribe refuses that without ctc.
constexpr AsrCapabilities tdtCtcCapabilities{AsrCapabilities::tdt, AsrCapabilities::ctc,
                                             AsrCapabilities::tokenTimestamps, AsrCapabilities::keywordSpotting};
constexpr AsrCapabilities ctcCapabilities{AsrCapabilities::ctc, AsrCapabilities::keywordSpotting};

// The Core ML bundles these entries name have no counterpart the Parakeet library here reads, and
// no conversion of them is published: they are listed so that callers know them, and refused.
const QString unpublished = QStringLiteral(
    "No published file of this model can be read on this computer; convert it yourself and provide a model directory.");

// An entry the package names but can't download: its repository stays for identification, with no
// revision (none is pinned) and no files.
AsrModel unpublishedEntry(const QString& id, const QString& repository, const QString& version,
                          std::optional<QString> variant, AsrArchitecture architecture, QStringList languages,
                          AsrCapabilities capabilities, std::optional<CtcConfiguration> ctc) {
  // The initialiser is positional, so its order must follow the members of AsrModel. The QString()
  // after version is the empty revision, and the {} before the refusal text is the empty file
  // list.
  return AsrModel{id,           repository, version, QString(), std::move(variant), std::move(architecture),
                  std::move(languages), capabilities, ctc, {}, unpublished};
}

}  // namespace catalogue

// Gives 0 for entries without files, which includes the unpublished and the local ones.
qint64 AsrModel::totalBytes() const {
  qint64 total = 0;
  for (const File& file : files) total += file.size;
  return total;
}

// Falls back to the id where no repository is set: experimentalParakeetV3 reads
// "parakeet-tdt-0.6b-v3-local experimental". The description is not unique, since both unified
// entries share repository and version and give the same text.
QString AsrModel::description() const { return (repository.isEmpty() ? id : repository) + u' ' + version; }

// Shares its architecture and CTC layout with parakeetCtc110M; the two differ in id, repository
// and capabilities.
const AsrModel& AsrModel::parakeetTdtCtc110M() {
  static const AsrModel entry = catalogue::unpublishedEntry(
      QStringLiteral("parakeet-tdt-ctc-110m"), QStringLiteral("Tidewright/Parakeet-TDT-CTC-110M-CoreML"),
      QStringLiteral("1.1.0"), std::nullopt, AsrArchitecture::parakeet110M(), catalogue::english,
      catalogue::tdtCtcCapabilities, CtcConfiguration::parakeet110M());
  return entry;
}

const AsrModel& AsrModel::parakeetCtc110M() {
  static const AsrModel entry = catalogue::unpublishedEntry(
      QStringLiteral("parakeet-ctc-110m"), QStringLiteral("Tidewright/Parakeet-CTC-110M-CoreML"), QStringLiteral("1.1.0"),
      std::nullopt, AsrArchitecture::parakeet110M(), catalogue::english, catalogue::ctcCapabilities,
      CtcConfiguration::parakeet110M());
  return entry;
}

// The only entry with a file. SpeechRecognizer::open passes that file's path and SHA-256 on to the
// runtime factory as the pinned content.
const AsrModel& AsrModel::parakeetTdtV3() {
  // The whisper.cpp conversion of the v3 model: the very file the Parakeet TDT engine downloads,
  // pinned by the same values, so that the two keep one copy between them.
  static const AsrModel entry{
      QStringLiteral("parakeet-tdt-0.6b-v3"),
      VerifiedEngineCatalog::parakeetWhisperCppRepository,
      QStringLiteral("1.0.1"),
      VerifiedEngineCatalog::parakeetWhisperCppRevision,
      std::nullopt,
      AsrArchitecture::parakeetV3(),
      catalogue::v3Languages,
      catalogue::v3Capabilities,
      std::nullopt,
      {File{VerifiedEngineCatalog::parakeetTDTv3WhisperCppFilename, VerifiedEngineCatalog::parakeetTDTv3WhisperCppFilename,
            VerifiedEngineCatalog::parakeetTDTv3WhisperCppSizeBytes, VerifiedEngineCatalog::parakeetTDTv3WhisperCppSHA256}},
      std::nullopt};
  return entry;
}

// Uses the v3 architecture and capabilities but lists English alone, so languages can't be derived
// from the architecture.
const AsrModel& AsrModel::tavrinoQuenbyEn() {
  static const AsrModel entry = catalogue::unpublishedEntry(
      QStringLiteral("tavrino-quenby-en"), QStringLiteral("Tidewright/Tavrino-Quenby-EN"), QStringLiteral("1.0.0"),
      QStringLiteral("6bit"), AsrArchitecture::parakeetV3(), catalogue::english, catalogue::v3Capabilities,
      std::nullopt);
  return entry;
}

const AsrModel& AsrModel::parakeetUnifiedEn() {
  static const AsrModel entry = catalogue::unpublishedEntry(
      QStringLiteral("parakeet-unified-en-0.6b"), QStringLiteral("Tidewright/Parakeet-Unified-EN-0.6B-CoreML"),
      QStringLiteral("1.0.0"), std::nullopt, AsrArchitecture::parakeetUnifiedEn(), catalogue::english,
      catalogue::unifiedCapabilities, std::nullopt);
  return entry;
}

// Differs from parakeetUnifiedEn in id and variant only, so those two fields must be used to tell
// them apart.
const AsrModel& AsrModel::parakeetUnifiedEnInt8() {
  static const AsrModel entry = catalogue::unpublishedEntry(
      QStringLiteral("parakeet-unified-en-0.6b-int8"), QStringLiteral("Tidewright/Parakeet-Unified-EN-0.6B-CoreML"),
      QStringLiteral("1.0.0"), QStringLiteral("int8"), AsrArchitecture::parakeetUnifiedEn(), catalogue::english,
      catalogue::unifiedCapabilities, std::nullopt);
  return entry;
}

// The empty repository makes SpeechRecognizer::load refuse this entry; it is opened from a
// directory with SpeechRecognizer::open. It has no refusal text, unlike the unpublished entries,
// and no file hashes.
const AsrModel& AsrModel::experimentalParakeetV3() {
  static const AsrModel entry{QStringLiteral("parakeet-tdt-0.6b-v3-local"), QString(), QStringLiteral("experimental"),
                              QString(), std::nullopt, AsrArchitecture::parakeetV3(), catalogue::v3Languages,
                              catalogue::v3Capabilities, std::nullopt, {}, std::nullopt};
  return entry;
}

const AsrModel& AsrModel::experimentalParakeetUnifiedEn() {
  static const AsrModel entry{QStringLiteral("parakeet-unified-en-0.6b-local"), QString(),
                              QStringLiteral("experimental"), QString(), std::nullopt,
                              AsrArchitecture::parakeetUnifiedEn(), catalogue::english, catalogue::unifiedCapabilities,
                              std::nullopt, {}, std::nullopt};
  return entry;
}

// The first call builds the six entries and copies them, so an element here is a different object
// from the one its own function returns. Compare by id, not by address.
const std::vector<AsrModel>& AsrModel::all() {
  static const std::vector<AsrModel> entries{parakeetTdtCtc110M(), parakeetCtc110M(),   parakeetTdtV3(),
                                             tavrinoQuenbyEn(),    parakeetUnifiedEn(), parakeetUnifiedEnInt8()};
  return entries;
}

const std::vector<AsrModel>& AsrModel::local() {
  static const std::vector<AsrModel> entries{experimentalParakeetV3(), experimentalParakeetUnifiedEn()};
  return entries;
}

// The match is exact and case-sensitive, and the caller gets a copy. Ids of the local entries give
// nullopt, because only all() is searched.
std::optional<AsrModel> AsrModel::named(const QString& id) {
  for (const AsrModel& entry : all()) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

}  // namespace pellumar::TidewrightAudio
