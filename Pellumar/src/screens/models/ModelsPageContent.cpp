/*
 * Works out what the Models page shows from a copied snapshot of the model manager's state, and
 * keeps nothing between calls but one static list of languages. The evaluate function gathers the
 * cards, turns each listed one into a row, takes the active voice model out, and sorts the rest
 * into sections grouped by whether the model is installed, can be fetched or cannot run. Ids go
 * through EngineIdentifiers::canonical before they are looked up in the snapshot, so its sets and
 * maps must be keyed by canonical id. The card list keeps the formatting models in front, and
 * several loops tell the two kinds apart by index alone. The remaining functions convert between
 * the stored language profile and the picker and translation switch.
 */
#include "screens/models/ModelsPageContent.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "pellumar/core/catalog/ModelRecommendationEngine.h"
#include "pellumar/core/catalog/ModelSize.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppConfiguration.h"

namespace pellumar::app::ModelsPageRules {

namespace {

// Looks the string up in the "ModelsPage" translation context on each call, so the result follows
// the translation installed at that moment.
QString text(const char* source) { return QCoreApplication::translate("ModelsPage", source); }

// The least a measured figure fills. An unmeasured one is nullopt instead, so the two stay
// distinguishable.
constexpr double meterFloor = 0.08;

double floored(double fill) {
  // The argument order matters: std::min returns its first argument when the comparison is false,
  // so a NaN passes through to the test below. With the arguments swapped it would become 1.0 and
  // show a full meter.
  fill = std::min(fill, 1.0);
  // Not a number fails the comparison and shows the floor too.
  return fill >= meterFloor ? fill : meterFloor;
}

// The files a formatting card downloads, each listed with its size.
std::optional<PinnedModelSet> formattingCardSet(const QString& id) {
  for (const VornPolishModelChoice choice : VornPolishModelChoices::allCases) {
    // A set without files counts as no match, so sizeText goes on to the other catalogues instead
    // of giving the size of an empty bundle.
    if (auto set = PinnedModelSets::formattingBundle(choice); set && set->id == id && !set->files.empty()) return set;
  }
  return std::nullopt;
}

// The result points into inputs.whisperModels, so it is valid only while the inputs live and that
// vector is unchanged; null means this run has no such Whisper model.
const VerifiedModel* whisperModel(const ModelsPageInputs& inputs, const QString& id) {
  for (const auto& model : inputs.whisperModels) {
    if (model.id == id) return &model;
  }
  return nullptr;
}

// Only the entry's own id is made canonical here, so the caller must pass a canonical id or
// nothing will match.
const VerifiedEngine* engine(const ModelsPageInputs& inputs, const QString& id) {
  for (const auto& entry : inputs.engines) {
    if (EngineIdentifiers::canonical(entry.descriptor.id) == id) return &entry;
  }
  return nullptr;
}

QString languagesOf(ModelLanguageCapability capability) {
  switch (capability) {
    case ModelLanguageCapability::english:
      return text("English only");
    case ModelLanguageCapability::hinglish:
      return text("Hinglish");
    case ModelLanguageCapability::multilingual:
      // Leaves the switch so that the return below also serves a value outside the named
      // enumerators.
      break;
  }
  return text("Multilingual");
}

// A Parakeet preset, or a model of the transcribe.cpp library, runs here once a conversion this
// build's library reads is published and pinned.
bool awaitsAPublishedConversion(const QString& id) {
  // Other kinds of engine never wait for a conversion; they get the general reason in
  // unsupportedReason.
  if (!ParakeetTDTConfiguration::preset(id) && !TranscribeCppConfiguration::preset(id)) return false;
  const auto entry = VerifiedEngineCatalog::engine(id);
  // No catalogue entry, an entry without a hash and one holding the placeholder hash all mean the
  // same: there is no pinned file to fetch yet.
  return !entry || !entry->sha256 || *entry->sha256 == notYetPinned;
}

// Fills the row in dependency order: whether the model runs here, then selection, download and
// failure, and from these the one action. The meters and texts at the end do not affect the
// action.
ModelRowContent row(const EngineCardSpec& card, bool formatting, const ModelsPageInputs& inputs) {
  ModelRowContent content;
  content.card = card;
  content.formatting = formatting;
  const QString id = EngineIdentifiers::canonical(card.id);
  // A formatting model needs a runner of its own, while a voice model may also be one of this
  // run's Whisper models. The call is qualified because the local variable hides the function of
  // the same name, even inside its own initialiser.
  const bool runsHere = formatting ? inputs.localRunners.contains(id) : ModelsPageRules::runsHere(inputs, id);
  if (!runsHere) {
    content.unsupportedReason = formatting ? text("%1 is not supported on this computer.").arg(card.title)
                                           : ModelsPageRules::unsupportedReason(inputs, id, card.title);
  }

  const bool formattingInstalled = formatting && runsHere && inputs.installedFormattingIDs.contains(id);
  // A formatting model is in use when it is the formatting choice and can run: a chosen model
  // whose file is gone is not what formats.
  content.selected = formatting ? formattingInstalled && inputs.selectedFormattingID == id
                                : inputs.activeEngineID && *inputs.activeEngineID == id;
  // Voice downloads are held in a map, so several rows can show progress at once; a formatting
  // download is the single one handled below.
  if (const auto found = inputs.downloads.find(id); !formatting && found != inputs.downloads.end()) {
    content.downloading = true;
    content.verifying = found->second.isVerifying;
    content.progress = std::clamp(found->second.progress, 0.0, 1.0);
    if (found->second.isPreparing) content.preparingNote = text("Preparing for this computer… This takes up to a minute, once.");
  }
  if (formatting && inputs.downloadingFormattingID == id) {
    // The id may be set before any progress has been recorded. The default state then stands in,
    // and the row still counts as downloading and offers to cancel.
    const auto state = inputs.formattingDownload.value_or(ModelManagerViewModel::EngineDownloadState{});
    content.downloading = true;
    content.verifying = state.isVerifying;
    content.progress = std::clamp(state.progress, 0.0, 1.0);
  }
  // A running download hides the failure of the previous attempt, which would otherwise stand
  // beside the new progress bar.
  if (const auto failed = inputs.failures.find(id); !content.downloading && failed != inputs.failures.end())
    content.failure = failed->second;
  const bool installed = formattingInstalled || (runsHere && (inputs.installedEngineIDs.contains(id) ||
                                                              inputs.installedModelIDs.contains(id)));

  // The order decides where states overlap. A selected model that is downloading offers cancel,
  // not active; an active voice engine stays active even if it cannot run here; and an installed
  // formatting model without a published file still offers use, because installed is tested before
  // unpublished.
  if (card.comingSoon) {
    content.action = ModelRowAction::comingSoon;
  } else if (content.downloading) {
    content.action = ModelRowAction::cancel;
  } else if (content.selected) {
    content.action = ModelRowAction::active;
  } else if (!runsHere) {
    content.action = ModelRowAction::unsupported;
  } else if (installed) {
    content.action = ModelRowAction::use;
  } else if (formatting && inputs.unpublishedFormattingIDs.contains(id)) {
    content.action = ModelRowAction::unsupported;
    // This reason does more than explain the action: section reads it and places the row in the
    // unsupported group, although the runner itself is here.
    content.unsupportedReason = text("No version of this model that runs on this computer is published yet.");
  } else {
    content.action = ModelRowAction::download;
  }

  const auto benchmark = EngineBenchmarks::benchmark(id);
  content.accuracyFill = accuracyFill(benchmark, formatting);
  content.speedFill = speedFill(benchmark, formatting);
  content.qualitySource = benchmark ? benchmark->source : text("Not measured yet");
  // With an accuracy fill of 0.65 and no speed figure this reads "Accuracy very good, speed not
  // measured".
  content.qualitySpoken = text("Accuracy %1, speed %2").arg(qualityWord(content.accuracyFill), qualityWord(content.speedFill));
  content.sizeText = sizeText(card, inputs);
  content.facts = card.realtime ? text("Real-time") + QStringLiteral(" \u00b7 ") + card.languages : card.languages;
  // Both figures are required because benchmarkLine prints a missing one as 0.
  if ((id == EngineIdentifiers::tavrinoNimbraCoreML || id == EngineIdentifiers::tavrinoNimbraGGUF) && benchmark &&
      benchmark->wordErrorRate && benchmark->realTimeMultiple) {
    content.benchmarkLine = benchmarkLine(*benchmark);
    content.benchmarkSource = benchmark->source;
  }
  return content;
}

// Whether the card's model is on this computer and can run here.
bool isDownloaded(const ModelRowContent& row, const ModelsPageInputs& inputs) {
  // A built-in model counts as present without any install record, but not when it has an
  // unsupported reason.
  if (!row.unsupportedReason.isEmpty() || row.card.comingSoon) return false;
  const QString id = EngineIdentifiers::canonical(row.card.id);
  return row.card.builtIn || inputs.installedEngineIDs.contains(id) || inputs.installedModelIDs.contains(id) ||
         (row.formatting && inputs.installedFormattingIDs.contains(id));
}

// Takes the rows by value and moves each into exactly one group, keeping the card order within it.
ModelSectionContent section(std::vector<ModelRowContent> rows, const ModelsPageInputs& inputs) {
  ModelGroupContent here{text("On this computer"), {}};
  ModelGroupContent available{text("Available to download"), {}};
  ModelGroupContent unsupported{text("Not supported on this computer"), {}};
  for (auto& entry : rows) {
    if (isDownloaded(entry, inputs)) {
      here.rows.push_back(std::move(entry));
    } else if (entry.unsupportedReason.isEmpty() || entry.card.comingSoon) {
      // A coming-soon card is listed here even when it has an unsupported reason, so an announced
      // model does not appear among those this computer cannot run.
      available.rows.push_back(std::move(entry));
    } else {
      unsupported.rows.push_back(std::move(entry));
    }
  }
  ModelSectionContent content;
  // Must be read before the loop below, which moves the group and its rows away.
  content.installedCount = static_cast<int>(here.rows.size());
  for (auto* group : {&here, &available, &unsupported}) {
    if (!group->rows.empty()) content.groups.push_back(std::move(*group));
  }
  return content;
}

// Whether a row of the section shows this text as its own failure.
bool shownInARow(const ModelSectionContent& section, const QString& message) {
  for (const auto& group : section.groups) {
    for (const auto& row : group.rows) {
      // Matches on the whole text, so the page's error counts as shown only when it equals the
      // failure's detail exactly.
      if (row.failure && row.failure->detail == message) return true;
    }
  }
  return false;
}

}  // namespace

bool runsHere(const ModelsPageInputs& inputs, const QString& cardID) {
  const QString id = EngineIdentifiers::canonical(cardID);
  // A Whisper model needs no entry in localRunners; being in this run's list is enough.
  return whisperModel(inputs, id) != nullptr || inputs.localRunners.contains(id);
}

QString unsupportedReason(const ModelsPageInputs& inputs, const QString& cardID, const QString& title) {
  const QString id = EngineIdentifiers::canonical(cardID);
  // Callers such as row and section take an empty string to mean that the model runs, so every
  // path below this one has to give a text.
  if (runsHere(inputs, id)) return {};
  // The most specific reason wins: a missing runtime recorded for this engine, then a conversion
  // not yet published, then the general line.
  if (const auto reason = inputs.unavailableReasons.constFind(id); reason != inputs.unavailableReasons.constEnd())
    return *reason;
  if (awaitsAPublishedConversion(id)) return text("No version of this model that runs on this computer is published yet.");
  return text("%1 is not supported on this computer.").arg(title);
}

std::optional<double> accuracyFill(const std::optional<EngineBenchmark>& benchmark, bool formatting) {
  if (!benchmark) return std::nullopt;
  const auto accuracy = benchmark->wordAccuracy();
  if (!accuracy) return std::nullopt;
  const double floorRate = EngineBenchmarks::formattingFloorWordErrorRate;
  // Voice accuracy is stretched over 80 to 95 %: 0.875 gives 0.075 / 0.15 = 0.5. For formatting
  // the scale starts at 1 - floorRate, so an error rate of half the floor rate also gives 0.5.
  // Values outside the scale are limited by floored.
  const double fill = formatting ? (*accuracy - (1 - floorRate)) / floorRate : (*accuracy - 0.80) / 0.15;
  return floored(fill);
}

std::optional<double> speedFill(const std::optional<EngineBenchmark>& benchmark, bool formatting) {
  if (!benchmark) return std::nullopt;
  if (formatting) {
    if (!benchmark->secondsPerDictation) return std::nullopt;
    // Falls in a straight line: 0.75 s a dictation gives 1 - 0.5 = 0.5, and 3 s gives -1, which
    // floored raises to 0.08.
    return floored(1 - *benchmark->secondsPerDictation / 1.5);
  }
  if (!benchmark->realTimeMultiple) return std::nullopt;
  // The scale is logarithmic, each tenfold gain adding half a meter: 10 times real time gives 0.5
  // and 100 gives 1. Raising the input to at least 1 keeps the logarithm from going negative or
  // being taken of zero.
  return floored(0.5 * std::log10(std::max(*benchmark->realTimeMultiple, 1.0)));
}

QString qualityWord(const std::optional<double>& fill) {
  if (!fill) return text("not measured");
  // Tested from the top down, each limit belonging to the better word. A voice model at 90 %
  // accuracy fills about 0.67 and reads "very good"; a floored value reads "fair".
  if (*fill >= 0.8) return text("excellent");
  if (*fill >= 0.6) return text("very good");
  if (*fill >= 0.4) return text("good");
  return text("fair");
}

QString sizeText(const EngineCardSpec& card, const ModelsPageInputs& inputs) {
  // Part of the operating system, where it has such a model: nothing to download, no size to give.
  if (card.builtIn) return text("System");
  const QString id = EngineIdentifiers::canonical(card.id);
  std::optional<qint64> bytes;
  // The sources are tried in turn, and an engine entry that has no size does not end the search.
  // This run's own engines and Whisper models come before the built-in catalogue, so their sizes
  // win when both know the id.
  if (const auto set = formattingCardSet(id)) {
    bytes = set->bundleSizeBytes();
  } else if (const auto* entry = engine(inputs, id); entry && entry->fileSizeBytes) {
    bytes = *entry->fileSizeBytes;
  } else if (const auto* model = whisperModel(inputs, id)) {
    bytes = model->fileSizeBytes;
  } else if (const auto known = VerifiedEngineCatalog::engine(id); known && known->fileSizeBytes) {
    bytes = *known->fileSizeBytes;
  }
  return bytes ? ModelSize::gigabytes(*bytes) : QStringLiteral("\u2014");
}

QString benchmarkLine(const EngineBenchmark& benchmark) {
  const QLocale locale;
  // The digits and the percent sign follow the default locale: 0.9214 reads 92.14% in an English
  // locale and 92,14% in a German one.
  const double accuracy = benchmark.wordAccuracy().value_or(0) * 100;
  return text("%1 word accuracy \u00b7 %2\u00d7 real time")
      .arg(locale.toString(accuracy, 'f', 2) + locale.percent(), locale.toString(benchmark.realTimeMultiple.value_or(0), 'f', 1));
}

std::vector<EngineCardSpec> cards(const ModelsPageInputs& inputs) {
  // The picker's cards must stay in front and in order, because recommendation, evaluate and
  // VoiceModelOffers use formattingCardCount as the index of the first voice card. New cards may
  // only be appended.
  std::vector<EngineCardSpec> list = EngineCardSpec::picker();
  for (const auto& model : inputs.whisperModels) {
    const bool carded = std::any_of(list.begin(), list.end(), [&](const EngineCardSpec& card) {
      return EngineIdentifiers::canonical(card.id) == model.id;
    });
    // The built-in catalogue's models are offered only where a card names them.
    if (carded || VerifiedModelCatalog::model(model.id)) continue;
    EngineCardSpec card;
    card.id = model.id;
    card.title = model.displayName;
    card.summary = text("A Whisper model for dictation on this computer.");
    card.glyph = ModelBrand::whisper;
    card.languages = languagesOf(model.languageCapability);
    list.push_back(std::move(card));
  }
  return list;
}

std::optional<ModelRecommendationBanner> recommendation(const ModelsPageInputs& inputs) {
  const LanguageProfile& profile = inputs.languageProfile;
  // A profile this does not cover gets no banner at all, not even one for a fallback model.
  if (!profile.prefersParakeetTDTv3()) return std::nullopt;
  const bool english = profile.inputLanguageCode == QLatin1String("en");
  // The memory is the one fact of the machine the advice keys on here.
  if (english && inputs.hardware.physicalMemoryBytes < HardwareProfile::memoryConstrainedBelowBytes) return std::nullopt;
  const auto language = LanguageCatalog::language(profile.inputLanguageCode);
  // English does not depend on the catalogue lookup, since its name is given below. For any other
  // code this check is what makes it valid to dereference language.
  if (!english && !language) return std::nullopt;
  const QString languageName = english ? text("English") : language->localizedName(std::nullopt);
  const QString preferred = english ? EngineIdentifiers::tavrinoQuenbyCoreML : EngineIdentifiers::parakeetUltra;
  if (runsHere(inputs, preferred)) {
    if (english) {
      return ModelRecommendationBanner{
          ModelBrand::tavrino, preferred, text("For English, Pellumar recommends Tavrino Quenby"),
          text("Tavrino Quenby balances accuracy, speed and download size. For the fastest English decoding on the "
               "benchmark, choose Parakeet Unified.")};
    }
    return ModelRecommendationBanner{
        ModelBrand::nvidia, preferred, text("For %1, Pellumar recommends Parakeet Ultra").arg(languageName),
        text("It hears 25 European languages, with fewer mistakes than Parakeet V3 at the same speed. You only need "
             "one voice model. The rest are there if you want to compare.")};
  }
  // The best of what runs here: the model the hardware advice names when a card offers it, else
  // the first card that can run, in the catalogue's order of preference.
  const std::vector<EngineCardSpec> all = cards(inputs);
  // Points into all, so that vector must stay unchanged until the banner has copied the card's
  // fields.
  const EngineCardSpec* chosen = nullptr;
  const QString advised = ModelRecommendationEngine::recommendedModelID(inputs.hardware, profile);
  // Starts behind the formatting cards, since only voice models are recommended.
  for (size_t index = EngineCardSpec::formattingCardCount; index < all.size(); ++index) {
    const EngineCardSpec& card = all[index];
    const QString id = EngineIdentifiers::canonical(card.id);
    if (card.comingSoon || !runsHere(inputs, id)) continue;
    if (id == advised) {
      chosen = &card;
      break;
    }
    // Keeps the first runnable card as a fallback while the search for the advised one goes on. If
    // A, B and C can run and C is advised, chosen goes from A to C; if the advised model cannot
    // run, it stays A.
    if (!chosen) chosen = &card;
  }
  // No voice card can run here, so there is nothing to recommend.
  if (!chosen) return std::nullopt;
  return ModelRecommendationBanner{
      chosen->glyph, chosen->id, text("For %1, Pellumar recommends %2").arg(languageName, chosen->title),
      text("It runs entirely on this computer. You only need one voice model. The rest are there if you want to "
           "compare.")};
}

const std::vector<SpokenLanguageOption>& spokenLanguageOptions() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; the titles are made once, at that call.
  static const std::vector<SpokenLanguageOption> options = [] {
    std::vector<SpokenLanguageOption> list;
    for (const auto& language : LanguageCatalog::languages()) {
      if (language.code == QLatin1String("hi")) {
        // This value is not a language code. It must match what spokenLanguageSelection returns
        // and profileForSpokenLanguage accepts, or the picker could not show or store the choice.
        list.push_back({QStringLiteral("hinglish"), text("Hinglish")});
      } else {
        list.push_back({language.code, language.localizedName(std::nullopt)});
      }
    }
    return list;
  }();
  return options;
}

QString spokenLanguageSelection(const LanguageProfile& profile) {
  if (profile.isHinglish()) return QStringLiteral("hinglish");
  // Only the displayed choice becomes "en"; the profile itself stays automatic.
  if (profile.inputLanguageCode == LanguageProfile::automaticCode) return QStringLiteral("en");
  return profile.inputLanguageCode;
}

LanguageProfile profileForSpokenLanguage(const QString& option) {
  // Accepts the plain code for Hindi as well as the picker's value. Any other option is taken as
  // an input code without checking it against the catalogue.
  if (option == QLatin1String("hinglish") || option == QLatin1String("hi")) return LanguageProfile::hinglish();
  return {option, TranscriptionOutputMode::spokenLanguage};
}

LanguageProfile profileForTranslation(const LanguageProfile& profile, bool translates) {
  // The input code is kept, Hindi included, so switching translation off later still knows the
  // language and reaches the Hindi case below.
  if (translates) return {profile.inputLanguageCode, TranscriptionOutputMode::englishTranslation};
  // Hindi in its own script is never kept and would read back as English after a restart.
  if (profile.inputLanguageCode == QLatin1String("hi")) return LanguageProfile::hinglish();
  return {profile.inputLanguageCode, TranscriptionOutputMode::spokenLanguage};
}

QString translationNote(const ModelsPageInputs& inputs) {
  // The order of this list decides which model is named when several are installed. Either
  // installed set counts, since a Whisper model may be recorded as an engine or as a model.
  for (const QString& id : EngineIdentifiers::translatingWhisper()) {
    if (!inputs.installedEngineIDs.contains(id) && !inputs.installedModelIDs.contains(id)) continue;
    const auto model = VerifiedModelCatalog::model(id);
    return text("Translates on this computer with %1, fully offline.").arg(model ? model->displayName : text("Whisper"));
  }
  return text("Needs Whisper Small or larger. Until one is available, dictations stay in the spoken language.");
}

ModelsPageContent evaluate(const ModelsPageInputs& inputs) {
  const std::vector<EngineCardSpec> all = cards(inputs);
  ModelsPageContent page;
  page.errorMessage = inputs.errorMessage;
  // Worked out from the inputs alone, so it does not depend on the rows built below, and the
  // recommended card may also be the active one.
  page.recommendation = recommendation(inputs);
  page.language = {spokenLanguageSelection(inputs.languageProfile),
                   inputs.languageProfile.outputMode == TranscriptionOutputMode::englishTranslation,
                   translationNote(inputs)};

  std::vector<ModelRowContent> voice;
  std::vector<ModelRowContent> formatting;
  for (size_t index = 0; index < all.size(); ++index) {
    const EngineCardSpec& card = all[index];
    // The catalogue lists the formatting models first; the cards added after it are Whisper models.
    const bool isFormatting = index < EngineCardSpec::formattingCardCount;
    // Apple Intelligence and Apple's speech recogniser are parts of macOS: there is nothing of
    // either to list here, and no reason a user here could act on.
    if (card.id == QLatin1String("apple-intelligence") || card.id == EngineIdentifiers::systemSpeech) continue;
    // Built before the row's destination is known; each path below then moves it to one place or
    // drops it.
    ModelRowContent content = row(card, isFormatting, inputs);
    if (isFormatting) {
      // A retired formatting model is listed only while it is the chosen one and installed; none
      // is installed here.
      if (card.legacy) continue;
      formatting.push_back(std::move(content));
      continue;
    }
    const QString id = EngineIdentifiers::canonical(card.id);
    // Compared as it stands, so activeEngineID must already be canonical. Only the first matching
    // card becomes the active row; it leaves the voice list and so is neither listed nor counted
    // there a second time.
    if (!page.active && inputs.activeEngineID && *inputs.activeEngineID == id) {
      page.active = std::move(content);
      continue;
    }
    voice.push_back(std::move(content));
  }
  if (inputs.activeEngineID) {
    // Looked up by engine id rather than taken from the row, so the meters have figures for an
    // active engine without a card too.
    const auto benchmark = EngineBenchmarks::benchmark(*inputs.activeEngineID);
    page.activeAccuracyFill = accuracyFill(benchmark, false);
    page.activeSpeedFill = speedFill(benchmark, false);
    if (!page.active) page.activeWithoutCard = inputs.activeEngineDisplayName;
  }
  // The sections must be complete before the check below, which looks through the finished voice
  // rows for the error text.
  page.voice = section(std::move(voice), inputs);
  page.formatting = section(std::move(formatting), inputs);
  // A failure belongs to the row that was pressed; the foot of the page keeps only the others.
  if (page.errorMessage && (shownInARow(page.voice, *page.errorMessage) ||
                            (page.active && page.active->failure && page.active->failure->detail == *page.errorMessage)))
    page.errorMessage.reset();
  return page;
}

}  // namespace pellumar::app::ModelsPageRules
