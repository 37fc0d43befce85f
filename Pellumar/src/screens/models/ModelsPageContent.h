#pragma once

#include <QSet>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "screens/models/EngineCardSpec.h"
#include "screens/models/ModelBrand.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/engine/EngineBenchmarks.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::app {

// What the Models page reads of the model manager at one moment; copied, so that the page can be
// worked out without the manager (and from fixed states for its pictures).
struct ModelsPageInputs {
  std::optional<QString> activeEngineID;
  QString activeEngineDisplayName;
  QSet<QString> installedEngineIDs;
  QSet<QString> installedModelIDs;
  std::map<QString, ModelManagerViewModel::EngineDownloadState> downloads;  // by canonical id
  // The last download of a model that ended without it, by canonical id.
  std::map<QString, EngineDownloadFailure> failures;
  std::optional<QString> errorMessage;
  VornPolishModelChoice selectedEnhancement = VornPolishModelChoice::rules;
  // The formatting models (by card id) installed with a runner here, the one chosen for
  // formatting, and the one downloading with its progress.
  QSet<QString> installedFormattingIDs;
  std::optional<QString> selectedFormattingID;
  std::optional<QString> downloadingFormattingID;
  std::optional<ModelManagerViewModel::EngineDownloadState> formattingDownload;
  // The formatting models (by card id) whose files no pin of this run names: a runner here uses
  // them once installed, and nothing offers to fetch them.
  QSet<QString> unpublishedFormattingIDs;
  // The models this run can load (the Whisper models) and the engines it knows, with their sizes.
  std::vector<VerifiedModel> whisperModels;
  std::vector<VerifiedEngine> engines;
  // The engines and formatting models (by card id) whose runner this build has, besides whisper.cpp
  // for the Whisper models.
  QSet<QString> localRunners;
  // Why an engine whose runtime this desktop lacks cannot run, by canonical id.
  QHash<QString, QString> unavailableReasons;
  // The dictation language, and the machine as measured when the model manager was built.
  LanguageProfile languageProfile = LanguageProfile::english();
  HardwareProfile hardware{0, 1, QString(), 0};
};

// The one action a row offers, by its state; the first that applies wins.
enum class ModelRowAction { comingSoon, cancel, active, use, download, unsupported };

// One model as its row shows it.
struct ModelRowContent {
  EngineCardSpec card;
  bool formatting = false;
  bool selected = false;
  bool downloading = false;
  bool verifying = false;
  double progress = 0;  // 0...1, while downloading
  // Under the full progress bar while the engine just downloaded is made ready for this computer
  // (a first load that takes a while); empty otherwise.
  QString preparingNote;
  // How its last download failed, shown in the row until it is tried again.
  std::optional<EngineDownloadFailure> failure;
  ModelRowAction action = ModelRowAction::download;
  // Why this computer cannot run it; empty when it can.
  QString unsupportedReason;
  QString sizeText;
  // 0.08...1, or none when not measured.
  std::optional<double> accuracyFill;
  std::optional<double> speedFill;
  // The meters' tooltip: the benchmark's source, or "Not measured yet".
  QString qualitySource;
  QString qualitySpoken;
  // "Real-time · <languages>", or the languages alone.
  QString facts;
  // The measured accuracy and speed line of the multilingual engines; empty otherwise.
  QString benchmarkLine;
  QString benchmarkSource;
};

// A titled group of rows within a section.
struct ModelGroupContent {
  QString title;
  std::vector<ModelRowContent> rows;
};

struct ModelSectionContent {
  // Installed models that this computer runs; the header's count.
  int installedCount = 0;
  // "On this computer", "Available to download", "Not supported on this computer", the empty ones left out.
  std::vector<ModelGroupContent> groups;
};

// The voice model the page recommends for the dictation language on this computer.
struct ModelRecommendationBanner {
  ModelBrand glyph = ModelBrand::whisper;
  // The recommended card, so that the banner can show its brand icon.
  QString cardID;
  QString title;
  QString message;
  friend bool operator==(const ModelRecommendationBanner&, const ModelRecommendationBanner&) = default;
};

// One choice of the spoken-language picker: a catalogue code, or "hinglish" for Hindi.
struct SpokenLanguageOption {
  QString value;
  QString title;
};

struct LanguageSectionContent {
  // The picker's choice: "hinglish" for Hinglish, "en" for automatic detection (which has no
  // choice of its own), else the input code.
  QString spokenLanguage;
  bool translatesToEnglish = false;
  // Which model would translate, whatever the switch shows.
  QString translationNote;
};

struct ModelsPageContent {
  std::optional<ModelRecommendationBanner> recommendation;
  LanguageSectionContent language;
  // The active voice model's row, when it has a card.
  std::optional<ModelRowContent> active;
  // The engine in use without a card: its name as the registry gives it.
  std::optional<QString> activeWithoutCard;
  // Figures of the active engine for the two meter rows (voice rules).
  std::optional<double> activeAccuracyFill;
  std::optional<double> activeSpeedFill;
  ModelSectionContent voice;
  ModelSectionContent formatting;
  // The model manager's last error, unless a row already shows it as its own failure.
  std::optional<QString> errorMessage;
};

namespace ModelsPageRules {

// Accuracy of a benchmark on the meter: voice models fill it at 95 % and show the floor at 80 %
// or less; formatting models fill it at no difference and show the floor at the formatting floor.
std::optional<double> accuracyFill(const std::optional<EngineBenchmark>& benchmark, bool formatting);
// Voice models: half the meter at 10 times real time, full at 100; formatting models: full at
// 0 s a dictation, the floor at 1.5 s or more.
std::optional<double> speedFill(const std::optional<EngineBenchmark>& benchmark, bool formatting);
// "excellent", "very good", "good", "fair", or "not measured".
QString qualityWord(const std::optional<double>& fill);
// The download size shown in the row: the engine's pinned size, else the Whisper file's; "System"
// for what comes with the operating system; "—" when no catalogue gives one.
QString sizeText(const EngineCardSpec& card, const ModelsPageInputs& inputs);
// "92.14% word accuracy · 141.4× real time" in the current locale.
QString benchmarkLine(const EngineBenchmark& benchmark);

// Whether this computer runs the card's model: a Whisper model of this run, or one whose runner the
// build has. Nothing else has its runtime here.
bool runsHere(const ModelsPageInputs& inputs, const QString& cardID);
// Why a voice model cannot run here, in one line, the same on every screen that lists it; empty
// when it runs. `title` names it in the general line.
QString unsupportedReason(const ModelsPageInputs& inputs, const QString& cardID, const QString& title);

// The cards the page offers: the catalogue's, followed by a card for every Whisper model this run
// adds to the built-in ones (a test build's own models).
std::vector<EngineCardSpec> cards(const ModelsPageInputs& inputs);

// English on a machine of 12 GiB or more, or another language the Parakeet languages cover: the
// model that suits it best. Where that model cannot run on this computer, the best one that can:
// the Whisper model the hardware advice names, else the first runnable voice card.
std::optional<ModelRecommendationBanner> recommendation(const ModelsPageInputs& inputs);
// The catalogue's languages in order, Hindi offered as Hinglish.
const std::vector<SpokenLanguageOption>& spokenLanguageOptions();
QString spokenLanguageSelection(const LanguageProfile& profile);
// The profile a picker choice stores: always in the spoken language, so choosing turns
// translation off.
LanguageProfile profileForSpokenLanguage(const QString& option);
// The same language translated into English or not. Hindi without translation is Hinglish, the
// only spoken form of Hindi that is kept.
LanguageProfile profileForTranslation(const LanguageProfile& profile, bool translates);
// The first installed Whisper model that translates, or what is needed to translate.
QString translationNote(const ModelsPageInputs& inputs);

// The whole page, derived afresh from the inputs.
ModelsPageContent evaluate(const ModelsPageInputs& inputs);

}  // namespace ModelsPageRules

}  // namespace pellumar::app
