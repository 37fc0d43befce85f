/*
 * Checks the rules that turn one set of inputs into the content of the models page, and the list
 * of voice models offered from the same inputs. The page tests take their inputs from
 * nothingInstalled(), change the fields they are about, pass them to evaluate() and look up a row
 * or a group in the page that comes back. The lookups return pointers into that page, so it has to
 * stay alive and unchanged while they are read. Smaller rules, such as the meter fills, the size
 * text and the wording of a download failure, are called directly.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

#include "screens/models/ModelsPageContent.h"
#include "screens/models/VoiceModelOffers.h"
#include "pellumar/core/catalog/ModelSize.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using namespace ModelsPageRules;

const QString large = EngineIdentifiers::whisperLargeV3Turbo;
const QString small = EngineIdentifiers::whisperSmall;

// The run as the application sees it: the built-in Whisper models and engines.
ModelsPageInputs nothingInstalled() {
  ModelsPageInputs inputs;
  inputs.whisperModels = VerifiedModelCatalog::allModels();
  inputs.engines = VerifiedEngineCatalog::engines();
  for (const auto& model : VerifiedModelCatalog::models()) inputs.engines.push_back(VerifiedEngineCatalog::whisperEngine(model));
  return inputs;
}

// Keeps the order of the rows, so comparing the result with a list of ids checks the order on the
// page as well as which models are there.
std::vector<QString> idsOf(const ModelGroupContent& group) {
  std::vector<QString> ids;
  for (const auto& row : group.rows) ids.push_back(row.card.id);
  return ids;
}

// Returns a pointer into the section, valid as long as its page. nullptr means that no group has
// this title, which is also how the tests see that a group without rows is left out.
const ModelGroupContent* group(const ModelSectionContent& section, const QString& title) {
  for (const auto& entry : section.groups) {
    if (entry.title == title) return &entry;
  }
  return nullptr;
}

// Finds a model wherever the page shows it: first as the active one, which the groups do not
// repeat, then among the voice and formatting groups. nullptr means the page does not list the id,
// which some tests expect. The page must outlive the pointer, so it needs a name of its own and
// cannot be made inside the call.
const ModelRowContent* row(const ModelsPageContent& page, const QString& id) {
  if (page.active && page.active->card.id == id) return &*page.active;
  for (const auto* section : {&page.voice, &page.formatting}) {
    for (const auto& entry : section->groups) {
      for (const auto& candidate : entry.rows) {
        if (candidate.card.id == id) return &candidate;
      }
    }
  }
  return nullptr;
}

// Takes the word error rate as a fraction, the speed as a multiple of real time and the seconds of
// a formatting run; nullopt stands for a figure that was not measured. For example, bench(0.05,
// 100) is 95 % accuracy at 100 times real time, with no seconds.
EngineBenchmark bench(std::optional<double> wer, std::optional<double> rtf, std::optional<double> seconds = std::nullopt) {
  return EngineBenchmark{wer, rtf, seconds, QStringLiteral("test set")};
}

// For voice, the expected accuracy lies on a line from 0.20 errors, empty, to 0.05, full: (0.20 -
// 0.125) / 0.15 = 0.5. Speed is logarithmic: 10x is halfway from 1x to 100x. Formatting has its
// own floor rate and a limit of 1.5 seconds, so 0.75 s gives 1 - 0.75 / 1.5 = 0.5. Results stop at
// 1.0 above and at 0.08 below, which keeps a poor result apart from nullopt, no measurement.
TEST(ModelsPageRules, QualityFills) {
  struct Case {
    const char* name;
    std::optional<EngineBenchmark> benchmark;
    bool formatting;
    std::optional<double> accuracy;
    std::optional<double> speed;
  } cases[] = {
      {"no benchmark", std::nullopt, false, std::nullopt, std::nullopt},
      {"w = 0.125 and r = 10 fill half", bench(0.125, 10), false, 0.5, 0.5},
      {"95 % and 100x fill the meter", bench(0.05, 100), false, 1.0, 1.0},
      {"faster than 100x still fills it", bench(0.01, 1000), false, 1.0, 1.0},
      {"80 % and real time show the floor", bench(0.20, 1), false, 0.08, 0.08},
      {"a rate above 1 shows the floor", bench(1.4, 0.5), false, 0.08, 0.08},
      {"speed without accuracy", bench(std::nullopt, 10), false, std::nullopt, 0.5},
      {"formatting: no difference, no time", bench(0, std::nullopt, 0), true, 1.0, 1.0},
      {"formatting: 0.75 s is half", bench(EngineBenchmarks::formattingFloorWordErrorRate / 2, std::nullopt, 0.75), true,
       0.5, 0.5},
      {"formatting: at the floor rate and 1.5 s", bench(0.3793, std::nullopt, 1.5), true, 0.08, 0.08},
      {"formatting reads seconds, not real time", bench(0, 10), true, 1.0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto accuracy = accuracyFill(c.benchmark, c.formatting);
    const auto speed = speedFill(c.benchmark, c.formatting);
    // Stops the test when one side has a value and the other has none. The checks below look only
    // at the computed value before they dereference both, so the expected one must be known to
    // exist.
    ASSERT_EQ(accuracy.has_value(), c.accuracy.has_value());
    ASSERT_EQ(speed.has_value(), c.speed.has_value());
    if (accuracy) {
      EXPECT_NEAR(*accuracy, *c.accuracy, 1e-9);
    }
    if (speed) {
      EXPECT_NEAR(*speed, *c.speed, 1e-9);
    }
  }
}

// The lower bound of a word belongs to it: 0.8 is already excellent, 0.6 very good and 0.4 good,
// while 0.79 and 0.39 fall to the word below. The floor fill 0.08 reads as fair, not as
// unmeasured.
TEST(ModelsPageRules, QualityWords) {
  struct Case {
    std::optional<double> fill;
    const char* word;
  } cases[] = {{std::nullopt, "not measured"}, {1.0, "excellent"}, {0.8, "excellent"}, {0.6, "very good"},
               {0.79, "very good"},            {0.4, "good"},      {0.5, "good"},       {0.39, "fair"},
               {0.08, "fair"}};
  for (const Case& c : cases) EXPECT_EQ(qualityWord(c.fill), QString::fromLatin1(c.word));
}

TEST(ModelsPageRules, TheMultilingualEnginesLineInTheCurrentLocale) {
  // The expected texts have a decimal point, so the locale is fixed here and not taken from the
  // computer that runs the test. The default belongs to the whole process and stays in force for
  // tests that run later in it.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // The accuracy is one minus the error rate: 1 - 0.0786 = 0.9214, shown as 92.14%. The speed
  // 141.414 keeps one decimal. The row checked below must reach the same text from the engine's
  // stored benchmark.
  EXPECT_EQ(benchmarkLine(bench(0.078607743449, 141.414)), QStringLiteral("92.14% word accuracy \u00b7 141.4\u00d7 real time"));
  const auto inputs = nothingInstalled();
  const auto page = evaluate(inputs);
  const auto* nimbra = row(page, EngineIdentifiers::tavrinoNimbraCoreML);
  ASSERT_NE(nimbra, nullptr);
  EXPECT_EQ(nimbra->benchmarkLine, QStringLiteral("92.14% word accuracy \u00b7 141.4\u00d7 real time"));
  EXPECT_FALSE(nimbra->benchmarkSource.isEmpty());
  // Other engines have no such line.
  EXPECT_TRUE(row(page, large)->benchmarkLine.isEmpty());
}

TEST(ModelsPageRules, SizeTexts) {
  const auto inputs = nothingInstalled();
  // Copies a card out of the picker's list. It may be asked only for ids in that list, because the
  // search result is dereferenced as it is.
  const auto cardOf = [](const QString& id) {
    const auto& all = EngineCardSpec::picker();
    return *std::find_if(all.begin(), all.end(), [&](const EngineCardSpec& card) { return card.id == id; });
  };
  EXPECT_EQ(sizeText(cardOf(large), inputs), ModelSize::gigabytes(VerifiedModelCatalog::model(large)->fileSizeBytes));
  EXPECT_EQ(sizeText(cardOf(EngineIdentifiers::systemSpeech), inputs), QStringLiteral("System"));
  // A formatting model's size is its files' together, pinned or not yet.
  EXPECT_EQ(sizeText(cardOf(QStringLiteral("qwen3-1.7b-4bit")), inputs), ModelSize::gigabytes(1'282'439'264));
  EXPECT_EQ(sizeText(cardOf(QStringLiteral("velloc-ondrel-1.0")), inputs),
            ModelSize::gigabytes(PinnedModelSets::formattingBundle(VornPolishModelChoice::vellocOndrel)->bundleSizeBytes()));
  // An engine's own pinned size wins over the Whisper file's.
  auto sized = inputs;
  // The size is set in a copy, so inputs stays as the checks above used it. The text must follow
  // the 2.5 billion bytes of the engine entry, though whisperModels still holds the model with its
  // own file size.
  for (auto& engine : sized.engines) {
    if (engine.descriptor.id == small) engine.fileSizeBytes = 2'500'000'000;
  }
  EXPECT_EQ(sizeText(cardOf(small), sized), ModelSize::gigabytes(2'500'000'000));
}

// The cases fix which state wins when several hold at once. A download outranks being active, and
// an engine that cannot run here stays unsupported even with its files installed. The formatting
// model is unsupported because these inputs list no runner for it in localRunners.
TEST(ModelsPageRules, TheRowActionFollowsTheState) {
  struct Case {
    const char* name;
    QString id;
    bool installed;
    bool downloading;
    bool active;
    ModelRowAction action;
  } cases[] = {
      {"not installed", small, false, false, false, ModelRowAction::download},
      {"downloading", small, false, true, false, ModelRowAction::cancel},
      {"installed", small, true, false, false, ModelRowAction::use},
      {"in use", small, true, false, true, ModelRowAction::active},
      {"a download of the active model still cancels", small, true, true, true, ModelRowAction::cancel},
      {"an engine without its runtime here", EngineIdentifiers::parakeetTDTv3, false, false, false,
       ModelRowAction::unsupported},
      {"installed files of an engine that cannot run here", EngineIdentifiers::parakeetTDTv3, true, false, false,
       ModelRowAction::unsupported},
      {"a runtime this system does not have", EngineIdentifiers::qwen3ASR, false, false, false, ModelRowAction::unsupported},
      {"a formatting model", QStringLiteral("velloc-ondrel-1.0"), false, false, false, ModelRowAction::unsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto inputs = nothingInstalled();
    if (c.installed) inputs.installedEngineIDs.insert(c.id);
    // The three values are the progress, whether the file is being checked and whether the engine
    // is being prepared, so this is a download at a quarter that is still fetching.
    if (c.downloading) inputs.downloads[c.id] = {0.25, false, false};
    if (c.active) inputs.activeEngineID = c.id;
    const auto page = evaluate(inputs);
    const auto* found = row(page, c.id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->action, c.action);
    // Holds in both directions: an unsupported row must give a reason, and a row with another
    // action must give none.
    EXPECT_EQ(found->unsupportedReason.isEmpty(), c.action != ModelRowAction::unsupported);
  }
}

// An engine made ready for this computer after its download stands full and busy, and says what
// it is doing; a download under way, or one whose file is being checked, has no such line.
TEST(ModelsPageRules, AnEngineBeingPreparedSaysSoUnderItsFullBar) {
  const struct {
    const char* name;
    ModelManagerViewModel::EngineDownloadState state;
    const char* note;
  } cases[] = {
      {"downloading", {0.4, false, false}, ""},
      {"verifying", {1.0, true, false}, ""},
      {"preparing", {1.0, false, true}, "Preparing for this computer\u2026 This takes up to a minute, once."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto inputs = nothingInstalled();
    inputs.downloads[small] = c.state;
    const auto page = evaluate(inputs);
    const auto* found = row(page, small);
    ASSERT_NE(found, nullptr);
    // In all three phases the row counts as downloading and offers cancel. Only the note tells
    // preparing from verifying, since both stand at a progress of 1.0.
    EXPECT_TRUE(found->downloading);
    EXPECT_EQ(found->action, ModelRowAction::cancel);
    EXPECT_DOUBLE_EQ(found->progress, c.state.progress);
    // The note holds an ellipsis outside ASCII, so the bytes are read as UTF-8. Read as Latin-1,
    // each byte would become a character of its own and the comparison would fail.
    EXPECT_EQ(found->preparingNote, QString::fromUtf8(c.note));
  }
}

// Apple's speech recogniser is part of macOS: the page lists no row of it, however the inputs
// speak of it, and the engine in use is still shown by its row.
TEST(ModelsPageRules, TheSpeechRecogniserOfAnotherSystemIsNeverListed) {
  auto inputs = nothingInstalled();
  // The recogniser is both installed and unavailable in these inputs. Either entry could bring up
  // a row, one ready to use or one with a reason, and neither may.
  inputs.installedEngineIDs.insert(EngineIdentifiers::systemSpeech);
  inputs.unavailableReasons.insert(EngineIdentifiers::systemSpeech, QStringLiteral("This desktop has no runtime for it."));
  inputs.installedModelIDs.insert(small);
  inputs.activeEngineID = small;
  const auto page = evaluate(inputs);
  EXPECT_EQ(row(page, EngineIdentifiers::systemSpeech), nullptr);
  ASSERT_TRUE(page.active);
  EXPECT_EQ(page.active->card.id, small);
}

// A formatting model whose runner is here but whose files no pin names is listed with why it is
// not fetched, and used once its files are there.
TEST(ModelsPageRules, AnUnpublishedFormattingModelIsListedNotDownloaded) {
  const QString ondrel = QStringLiteral("velloc-ondrel-1.0");
  struct Case {
    const char* name;
    bool published;
    bool installed;
    ModelRowAction action;
    const char* reason;
  } cases[] = {
      {"published, not installed", true, false, ModelRowAction::download, ""},
      {"unpublished, not installed", false, false, ModelRowAction::unsupported,
       "No version of this model that runs on this computer is published yet."},
      {"unpublished, installed", false, true, ModelRowAction::use, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto inputs = nothingInstalled();
    // Without this entry even the published model would be unsupported, as in the last case of
    // TheRowActionFollowsTheState, and the pin would make no difference.
    inputs.localRunners = {ondrel};
    if (!c.published) inputs.unpublishedFormattingIDs = {ondrel};
    if (c.installed) inputs.installedFormattingIDs = {ondrel};
    const auto page = evaluate(inputs);
    const auto* found = row(page, ondrel);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->action, c.action);
    EXPECT_EQ(found->unsupportedReason, QString::fromUtf8(c.reason));
  }
}

TEST(ModelsPageRules, TheListSplitsByWhatIsHereAndWhatCanRunHere) {
  auto inputs = nothingInstalled();
  inputs.installedModelIDs.insert(small);
  // A download under way does not move a model to another group: large stays under "Available to
  // download" and its row carries the progress.
  inputs.downloads[large] = {0.4, false, false};
  const auto page = evaluate(inputs);

  // Being installed does not make small the active model. That takes activeEngineID, which is
  // unset here, so both ways of showing an active engine stay empty.
  EXPECT_FALSE(page.active);
  EXPECT_FALSE(page.activeWithoutCard);
  ASSERT_NE(group(page.voice, "On this computer"), nullptr);
  EXPECT_EQ(idsOf(*group(page.voice, "On this computer")), std::vector<QString>{small});
  EXPECT_EQ(page.voice.installedCount, 1);
  ASSERT_NE(group(page.voice, "Available to download"), nullptr);
  EXPECT_EQ(idsOf(*group(page.voice, "Available to download")), std::vector<QString>{large});
  const auto& downloading = group(page.voice, "Available to download")->rows.front();
  EXPECT_TRUE(downloading.downloading);
  EXPECT_DOUBLE_EQ(downloading.progress, 0.4);
  // Everything else, in catalogue order, with its reason; Apple's speech recogniser, part of
  // macOS, is not among them.
  const auto* unsupported = group(page.voice, "Not supported on this computer");
  ASSERT_NE(unsupported, nullptr);
  for (const auto& shown : unsupported->rows) EXPECT_NE(shown.card.id, EngineIdentifiers::systemSpeech);
  EXPECT_EQ(unsupported->rows.front().card.id, EngineIdentifiers::parakeetUltra);
  EXPECT_EQ(unsupported->rows.front().unsupportedReason,
            QStringLiteral("No version of this model that runs on this computer is published yet."));
  // The 3 are the voice cards that stand elsewhere: small under "On this computer", large under
  // "Available to download", and the system recogniser, which has no row. A new voice card that
  // can run here changes this number; one that cannot run here does not.
  EXPECT_EQ(unsupported->rows.size() + 3, EngineCardSpec::picker().size() - EngineCardSpec::formattingCardCount);

  // Formatting: Apple Intelligence is never listed, nor a retired model that is not installed.
  EXPECT_EQ(page.formatting.installedCount, 0);
  ASSERT_EQ(page.formatting.groups.size(), 1u);
  EXPECT_EQ(idsOf(page.formatting.groups.front()),
            (std::vector<QString>{"velloc-ondrel-1.0", "velloc-cavrel-1.0", "qwen3-1.7b-4bit"}));
}

// An active engine is shown in one of two ways: by its card, or by its name alone in
// activeWithoutCard when it has no card. With no active engine both stay empty.
TEST(ModelsPageRules, TheActiveEngine) {
  struct Case {
    const char* name;
    std::optional<QString> active;
    std::optional<QString> card;
    std::optional<QString> withoutCard;
  } cases[] = {
      {"nothing resolves", std::nullopt, std::nullopt, std::nullopt},
      {"a carded model", small, small, std::nullopt},
      {"an engine without a card", QStringLiteral("fixture-engine"), std::nullopt, QStringLiteral("Fixture Engine")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto inputs = nothingInstalled();
    inputs.installedModelIDs.insert(small);
    inputs.activeEngineID = c.active;
    // The name is set in each case, also where it must not appear. It reaches activeWithoutCard
    // only when there is an active id and that id has no card.
    inputs.activeEngineDisplayName = QStringLiteral("Fixture Engine");
    const auto page = evaluate(inputs);
    EXPECT_EQ(page.active ? std::optional<QString>(page.active->card.id) : std::nullopt, c.card);
    EXPECT_EQ(page.activeWithoutCard, c.withoutCard);
    if (c.card) {
      EXPECT_EQ(page.active->action, ModelRowAction::active);
      // The active model is not listed again.
      EXPECT_EQ(group(page.voice, "On this computer"), nullptr);
      EXPECT_EQ(page.voice.installedCount, 0);
      EXPECT_EQ(page.activeAccuracyFill, accuracyFill(EngineBenchmarks::benchmark(small), false));
    }
  }
}

TEST(ModelsPageRules, ARunsOwnWhisperModelsGetCardsAfterTheCatalogues) {
  auto inputs = nothingInstalled();
  VerifiedModel fixture;
  fixture.id = QStringLiteral("fixture-tiny");
  fixture.displayName = QStringLiteral("Fixture Tiny");
  fixture.filename = QStringLiteral("ggml-fixture-tiny.bin");
  fixture.languageCapability = ModelLanguageCapability::english;
  fixture.fileSizeBytes = 1'000'000;
  // A model in whisperModels that is not in the built-in catalogue gets a card made from its own
  // fields: the display name becomes the title, and the English capability becomes the text
  // "English only".
  inputs.whisperModels.push_back(fixture);
  const auto page = evaluate(inputs);
  const auto* available = group(page.voice, "Available to download");
  ASSERT_NE(available, nullptr);
  // The parentheses around the vector are needed: without them the preprocessor would take the
  // commas inside the braces as separators between macro arguments.
  EXPECT_EQ(idsOf(*available), (std::vector<QString>{large, small, fixture.id}));
  EXPECT_EQ(available->rows.back().card.title, "Fixture Tiny");
  EXPECT_EQ(available->rows.back().card.languages, "English only");
  EXPECT_EQ(available->rows.back().action, ModelRowAction::download);
  // No model of the built-in catalogue gets a card that the catalogue of cards does not give it.
  EXPECT_EQ(cards(nothingInstalled()).size(), EngineCardSpec::picker().size());
}

// A download that failed tells it in the row that was pressed, in the user's words, and the same
// text is not said again at the foot of the page; a failure of another kind stays there.
TEST(ModelsPageRules, AFailedDownloadIsToldInItsRowNotAtTheFootOfThePage) {
  auto inputs = nothingInstalled();
  const auto failure = EngineDownloadFailure::of(DownloadNetworkFailure{QStringLiteral("Host huggingface.co not found")});
  inputs.failures[small] = failure;
  // The page-wide error has the same text as the detail of the failure, and that is how the page
  // can tell that the row already says it. With another text it stays at the foot, as the end of
  // the test checks, although the failure of small is still recorded then.
  inputs.errorMessage = failure.detail;
  auto page = evaluate(inputs);
  const auto* failed = row(page, small);
  ASSERT_NE(failed, nullptr);
  ASSERT_TRUE(failed->failure.has_value());
  EXPECT_EQ(failed->failure->kind, EngineDownloadFailure::Kind::noConnection);
  EXPECT_EQ(failed->action, ModelRowAction::download) << "the same button tries again";
  EXPECT_FALSE(row(page, large)->failure.has_value()) << "only the row that failed";
  EXPECT_EQ(page.errorMessage, std::nullopt);

  inputs.downloads[small] = {0.1, false, false};
  // The assignment replaces the rows that failed points into, so the row is looked up again
  // instead of using that pointer.
  page = evaluate(inputs);
  EXPECT_FALSE(row(page, small)->failure.has_value()) << "a new download of it shows its progress instead";

  inputs.downloads.clear();
  inputs.errorMessage = QStringLiteral("The selected model could not be verified and was disabled.");
  EXPECT_EQ(evaluate(inputs).errorMessage, inputs.errorMessage) << "an error no row shows stays at the foot";
}

// Each way a download ends without its model reads as a user can tell it apart.
TEST(ModelsPageRules, DownloadFailuresInAUsersWords) {
  using Kind = EngineDownloadFailure::Kind;
  // Several causes share one kind and one text: an invalid response and missing range support both
  // read as a refusal, a wrong digest and a wrong size both as a file that did not verify. A
  // failed write adds the text of the file system error at the end of its message.
  struct Case {
    const char* name;
    DownloadFailure failure;
    Kind kind;
    const char* message;
  } cases[] = {
      {"host not found", DownloadNetworkFailure{QStringLiteral("Host huggingface.co not found")}, Kind::noConnection,
       "No connection to the model server. Check that this computer is online, then try again."},
      {"an answer that is not the file", VerifiedModelDownloadError::invalidResponse, Kind::serverRefused,
       "The model server refused the download. Try again later."},
      {"no ranges", VerifiedModelDownloadError::rangeUnsupported, Kind::serverRefused,
       "The model server refused the download. Try again later."},
      {"a wrong digest", VerifiedModelDownloadError::checksumMismatch, Kind::notVerified,
       "The downloaded file did not verify, so it was deleted. Try again."},
      {"a wrong size", VerifiedModelDownloadError::unexpectedSize, Kind::notVerified,
       "The downloaded file did not verify, so it was deleted. Try again."},
      {"a full disk", FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("No space left on device")},
       Kind::notSaved, "The model could not be saved in the models folder: No space left on device"},
      {"an address not approved", VerifiedModelDownloadError::invalidSource, Kind::notStarted,
       "Pellumar blocked an unapproved model source."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto failure = EngineDownloadFailure::of(c.failure);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.message, QString::fromUtf8(c.message));
    // The description is kept in detail, beside the message for the user. The page needs it to
    // recognise its own error text as one a row already tells, so the two must stay equal.
    EXPECT_EQ(failure.detail, description(c.failure)) << "the model manager's error is the description";
  }
}

// The one list the first run offers from: the page's voice models that run here and write the
// language; never one the page does not list (the catalogue's other Whisper files) or calls not
// supported, with a run's own models at the end, installed or not.
TEST(VoiceModelOffers, TheModelsPagesUsableVoiceModelsForTheLanguage) {
  using Candidate = VoiceModelOffers::Candidate;
  auto inputs = nothingInstalled();
  VerifiedModel english;
  english.id = QStringLiteral("fixture-english");
  // The fixture sets just its id and its languages, without a size or a file name, and that is
  // enough for it to be offered.
  english.languageCapability = ModelLanguageCapability::english;
  inputs.whisperModels.push_back(english);
  inputs.installedModelIDs.insert(small);
  struct Case {
    const char* name;
    LanguageProfile profile;
    std::vector<Candidate> usable;
  } cases[] = {
      {"English", LanguageProfile::english(), {{large, false}, {small, true}, {english.id, false}}},
      {"French: not the English-only model", {QStringLiteral("fr")}, {{large, false}, {small, true}}},
      {"automatic detection", {QString(LanguageProfile::automaticCode)}, {{large, false}, {small, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VoiceModelOffers::usable(inputs, c.profile), c.usable);
  }
  const QString omnilingualOnly = *LanguageCatalog::omnilingualOnlyCodes().begin();
  EXPECT_TRUE(VoiceModelOffers::usable(inputs, {omnilingualOnly}).empty()) << "no Whisper model hears it";
  // The Whisper engines are still in inputs.engines here. The empty result shows that an engine
  // entry alone is no offer: the model has to be in whisperModels too.
  inputs.whisperModels = {};
  EXPECT_TRUE(VoiceModelOffers::usable(inputs, LanguageProfile::english()).empty()) << "nothing runs here";
}

// With its runner in this build, the Parakeet model is offered for the languages on its card, as
// the registry would use it: never for a translation or automatic detection, which it cannot do.
TEST(VoiceModelOffers, AnEngineWithARunnerHereIsOfferedForTheLanguagesOnItsCard) {
  using Candidate = VoiceModelOffers::Candidate;
  const QString parakeet = EngineIdentifiers::parakeetTDTv3;
  auto inputs = nothingInstalled();
  inputs.localRunners = {parakeet};
  // Captures inputs by reference, so clearing localRunners at the end of the test changes what the
  // same lambda answers. The match is on the id and the installed state together: a Parakeet model
  // marked as installed would not be found.
  const auto offers = [&](const LanguageProfile& profile) {
    const auto list = VoiceModelOffers::usable(inputs, profile);
    return std::find(list.begin(), list.end(), Candidate{parakeet, false}) != list.end();
  };
  struct Case {
    const char* name;
    LanguageProfile profile;
    bool offered;
  } cases[] = {
      {"English", LanguageProfile::english(), true},
      {"German, on its card", {QStringLiteral("de")}, true},
      {"Japanese, not on its card", {QStringLiteral("ja")}, false},
      {"automatic detection", {QString(LanguageProfile::automaticCode)}, false},
      {"French into English", {QStringLiteral("fr"), TranscriptionOutputMode::englishTranslation}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(offers(c.profile), c.offered);
  }
  inputs.localRunners = {};
  EXPECT_FALSE(offers(LanguageProfile::english())) << "no runner, no offer";
}

}  // namespace
}  // namespace pellumar::app

namespace pellumar::app {
namespace ParakeetRowsTests {

// A voice model that cannot run here says why in one line, the same line the model manager gives
// the other screens: its engine's own reason first, then a conversion still to come, then the
// general line; a model that runs has none.
TEST(ModelsPageRules, EachUnsupportedVoiceModelSaysWhyInTheEnginesOwnWords) {
  struct Case {
    const char* name;
    QString id;
    bool reasonGiven;
    QString expected;
  };
  const QString own = QStringLiteral("This desktop has no runtime for it.");
  const std::vector<Case> cases{
      {"an engine without its runtime, in its own words", EngineIdentifiers::qwen3ASR, true, own},
      {"without its own words", EngineIdentifiers::qwen3ASR, false,
       QStringLiteral("Qwen3-ASR 0.6B is not supported on this computer.")},
      {"a conversion still to come", EngineIdentifiers::parakeetUltra, false,
       QStringLiteral("No version of this model that runs on this computer is published yet.")},
      {"the engine's words outrank the conversion", EngineIdentifiers::parakeetUltra, true, own},
      {"a model that runs has none, whatever it is given", EngineIdentifiers::whisperLargeV3Turbo, true, QString()},
  };
  for (const auto& c : cases) {
    auto inputs = nothingInstalled();
    if (c.reasonGiven) inputs.unavailableReasons.insert(c.id, own);
    const auto page = ModelsPageRules::evaluate(inputs);
    const auto* found = row(page, c.id);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->unsupportedReason, c.expected) << c.name;
    EXPECT_EQ(found->action == ModelRowAction::unsupported, !c.expected.isEmpty()) << c.name;
    const QString title = found->card.title;
    // Asks the rule directly, with the title of the card, and expects the text of the row. The
    // title matters for the general line, which starts with it: "Qwen3-ASR 0.6B is not supported
    // on this computer."
    EXPECT_EQ(ModelsPageRules::unsupportedReason(inputs, c.id, title), c.expected) << c.name;
  }
}

TEST(ModelsPageRules, TheV3PresetDownloadsAndTheOtherPresetsSayWhyTheyCannot) {
  auto inputs = nothingInstalled();
  // Only v3 gets a runner, so the loop below also checks that one runner does not open the rows of
  // the other presets.
  inputs.localRunners = {EngineIdentifiers::parakeetTDTv3};
  const auto page = ModelsPageRules::evaluate(inputs);
  const auto* v3 = row(page, EngineIdentifiers::parakeetTDTv3);
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(v3->action, ModelRowAction::download);
  EXPECT_TRUE(v3->unsupportedReason.isEmpty());
  for (const QString& id : {EngineIdentifiers::parakeetUltra, EngineIdentifiers::parakeetTDTv2,
                            EngineIdentifiers::nemotronSpeech, EngineIdentifiers::tavrinoNimbraGGUF}) {
    const auto* preset = row(page, id);
    if (!preset) continue;  // a preset without a card is not listed at all
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(preset->action, ModelRowAction::unsupported);
    EXPECT_EQ(preset->unsupportedReason, "No version of this model that runs on this computer is published yet.");
  }
}

// The streaming models' rows say no file of them that runs here is published yet: the library runs
// them, but no verified conversion of theirs is pinned.
TEST(ModelsPageRules, TheStreamingModelsSayWhyTheyCannotDownload) {
  // The inputs are a temporary and are gone after this statement, while the rows are read below.
  // The page that evaluate() returns must therefore hold its own values and not refer into its
  // inputs.
  const auto page = ModelsPageRules::evaluate(nothingInstalled());
  const auto* unified = row(page, EngineIdentifiers::parakeetUnified);
  ASSERT_NE(unified, nullptr);
  EXPECT_EQ(unified->action, ModelRowAction::unsupported);
  EXPECT_EQ(unified->unsupportedReason, "No version of this model that runs on this computer is published yet.");
  const auto* realtime = row(page, EngineIdentifiers::voxtralRealtime);
  ASSERT_NE(realtime, nullptr);
  EXPECT_EQ(realtime->action, ModelRowAction::unsupported);
  EXPECT_EQ(realtime->unsupportedReason, "No version of this model that runs on this computer is published yet.");
}

}  // namespace ParakeetRowsTests
}  // namespace pellumar::app
