/*
 * Checks the texts and choices behind the onboarding cards and the test step by calling static
 * functions with plain inputs and comparing what they return. Where there are many cases they
 * stand in a table, and one loop runs the rows and streams the row's name or inputs into the
 * failure message, since a table gives no other hint of which row failed. Rows that set several
 * flags at once matter most: they fix which state wins when more than one holds. The card list
 * tests compare by index, so the order of the cards is part of what they hold fixed.
 */
#include <gtest/gtest.h>

#include "screens/onboarding/OnboardingEngineCards.h"
#include "screens/onboarding/OnboardingFormattingCards.h"
#include "screens/onboarding/OnboardingTestStep.h"
#include "pellumar/core/catalog/ModelSize.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using Kind = OnboardingCardFooter::Kind;
using Choice = VornPolishModelChoice;

// One row of the footer table. The name is read only when an expectation fails. An empty progress
// means the footer has no progress to show, which is a different expectation from 0.0, a download
// that has just begun.
struct EngineFooterCase {
  const char* name;
  OnboardingEngineCards::FooterInputs inputs;
  Kind kind;
  QString label;
  std::optional<double> progress;
};

// Starts from default inputs and lets the row change them, so a row spells out just the fields
// that matter to it, and a field added to FooterInputs later keeps its default in every row.
OnboardingEngineCards::FooterInputs engine(std::function<void(OnboardingEngineCards::FooterInputs&)> change) {
  OnboardingEngineCards::FooterInputs inputs;
  change(inputs);
  return inputs;
}

TEST(OnboardingEngineCards, TheFirstMatchingRowDecidesTheFooter) {
  // The expected label is built with the same ModelSize::gigabytes call, so the rows check the
  // prefix and that the size is shown, while the rounding and format of the number are left open.
  const qint64 size = 1'620'000'000;
  const QString sized = QStringLiteral("Download · ") + ModelSize::gigabytes(size);
  // Read together the rows give the precedence: being unsupported beats chosen, installed and
  // ready; a download beats preparation and an old failure; preparation beats ready but counts
  // only on the chosen card; installed beats an old failure. For instance, chosen, preparing,
  // ready and installed all set give "Preparing…", not "Ready".
  const EngineFooterCase cases[] = {
      {"downloading", engine([](auto& i) { i.isDownloading = true; i.downloadProgress = 0.4; }), Kind::downloadStatus,
       QStringLiteral("Downloading…"), 0.4},
      {"verifying", engine([](auto& i) { i.isDownloading = true; i.isVerifying = true; i.downloadProgress = 1; }),
       Kind::downloadStatus, QStringLiteral("Verifying…"), 1.0},
      {"a download outranks the chosen engine's preparation",
       engine([](auto& i) { i.isDownloading = true; i.isChosen = true; i.isPreparing = true; }), Kind::downloadStatus,
       QStringLiteral("Downloading…"), 0.0},
      {"chosen and preparing", engine([](auto& i) { i.isChosen = true; i.isPreparing = true; i.isReady = true; i.isInstalled = true; }),
       Kind::preparing, QStringLiteral("Preparing…"), std::nullopt},
      {"chosen and ready", engine([](auto& i) { i.isChosen = true; i.isReady = true; i.isInstalled = true; }), Kind::ready,
       QStringLiteral("Ready"), std::nullopt},
      {"another engine's preparation shows nothing here",
       engine([](auto& i) { i.isPreparing = true; i.isInstalled = true; }), Kind::use, QStringLiteral("Use this engine"),
       std::nullopt},
      {"not here, size known", engine([size](auto& i) { i.sizeBytes = size; }), Kind::download, sized, std::nullopt},
      {"not here, size unknown", engine([](auto&) {}), Kind::download, QStringLiteral("Download"), std::nullopt},
      {"chosen but not here", engine([](auto& i) { i.isChosen = true; }), Kind::download, QStringLiteral("Download"),
       std::nullopt},
      {"here, not chosen", engine([](auto& i) { i.isInstalled = true; i.isReady = true; }), Kind::use,
       QStringLiteral("Use this engine"), std::nullopt},
      {"its download failed: the failure, with Retry", engine([size](auto& i) { i.sizeBytes = size; i.failure = QStringLiteral("No connection."); }),
       Kind::failed, QStringLiteral("No connection."), std::nullopt},
      {"a new download of it outranks the failure",
       engine([](auto& i) { i.isDownloading = true; i.failure = QStringLiteral("No connection."); }), Kind::downloadStatus,
       QStringLiteral("Downloading…"), 0.0},
      {"here after all: the failure is over", engine([](auto& i) { i.isInstalled = true; i.failure = QStringLiteral("No connection."); }),
       Kind::use, QStringLiteral("Use this engine"), std::nullopt},
      {"cannot run here: why, not a download", engine([size](auto& i) { i.sizeBytes = size; i.unsupportedReason = QStringLiteral("No runtime."); }),
       Kind::unsupported, QStringLiteral("No runtime."), std::nullopt},
      {"cannot run here even when chosen and installed",
       engine([](auto& i) { i.isChosen = true; i.isInstalled = true; i.isReady = true; i.unsupportedReason = QStringLiteral("No runtime."); }),
       Kind::unsupported, QStringLiteral("No runtime."), std::nullopt},
  };
  for (const auto& c : cases) {
    // The footer is computed once per row, and kind, label and progress are compared separately,
    // so one wrong row reports each part that differs.
    const auto footer = OnboardingEngineCards::footer(c.inputs);
    EXPECT_EQ(footer.kind, c.kind) << c.name;
    EXPECT_EQ(footer.label, c.label) << c.name;
    EXPECT_EQ(footer.progress, c.progress) << c.name;
  }
  // A failed download's card carries the way to place the file by hand; no other footer does.
  OnboardingEngineCards::FooterInputs failed;
  // With all else at its default, the failure text alone is enough to select the failed footer,
  // the one that passes byHand on as its hint.
  failed.failure = QStringLiteral("No connection.");
  failed.byHand = QStringLiteral("Put it there.");
  EXPECT_EQ(OnboardingEngineCards::footer(failed).hint, QStringLiteral("Put it there."));
  // The hint must also survive the conversion to a variant map under the key "hint"; a reader of
  // the map would otherwise lose it although the struct holds it.
  EXPECT_EQ(OnboardingEngineCards::footer(failed).toVariant().value(QStringLiteral("hint")).toString(),
            QStringLiteral("Put it there."));
  // The failure and the byHand text both stay set. Installing alone ends the failed state, so the
  // hint has to disappear without anyone clearing the inputs.
  failed.isInstalled = true;
  EXPECT_EQ(OnboardingEngineCards::footer(failed).hint, QString());
}

TEST(OnboardingEngineCards, NamesMarksAndDetailsFollowTheTableInItsOrder) {
  VerifiedEngine entry;
  // A recognisable name that no real engine has: where a row expects it, the name came from the
  // entry; where a row expects another text, such as "Parakeet V3", the function put its own name
  // before the entry's.
  entry.descriptor.displayName = QStringLiteral("Catalogue name");
  const struct {
    QString id;
    // Empty for an engine that has no brand mark, which the last two rows expect.
    std::optional<ModelBrand> brand;
    QString name;
    QString detailStart;
  } cases[] = {
      {QStringLiteral("tavrino-quenby-en-coreml"), ModelBrand::tavrino, QStringLiteral("Catalogue name"),
       QStringLiteral("Fast English dictation")},
      {QStringLiteral("parakeet-ultra"), ModelBrand::nvidia, QStringLiteral("Catalogue name"), QStringLiteral("Fewest mistakes")},
      {QStringLiteral("apple-speech"), ModelBrand::system, QStringLiteral("System speech"), QStringLiteral("Uses this computer")},
      {QStringLiteral("parakeet-unified-en"), ModelBrand::nvidia, QStringLiteral("Catalogue name"), QStringLiteral("NVIDIA's newest")},
      {QStringLiteral("voxtral-mini-4b-realtime"), ModelBrand::mistral, QStringLiteral("Catalogue name"),
       QStringLiteral("Writes while you speak")},
      {QStringLiteral("nemotron-speech-multilingual"), ModelBrand::nvidia, QStringLiteral("Nemotron 3.5"),
       QStringLiteral("Live streaming")},
      {QStringLiteral("whisper-large-v3-turbo"), ModelBrand::whisper, QStringLiteral("Catalogue name"),
       QStringLiteral("Accurate in 99 languages")},
      {QStringLiteral("omnilingual-asr-1b"), ModelBrand::meta, QStringLiteral("Catalogue name"), QStringLiteral("More than 1,600")},
      {QStringLiteral("parakeet-tdt-v3"), std::nullopt, QStringLiteral("Parakeet V3"), QStringLiteral("Fast local transcription")},
      {QStringLiteral("ggml-generated-session"), std::nullopt, QStringLiteral("Catalogue name"),
       QStringLiteral("Multilingual transcription with automatic language detection.")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnboardingEngineCards::brand(c.id), c.brand) << qPrintable(c.id);
    EXPECT_EQ(OnboardingEngineCards::name(c.id, entry), c.name) << qPrintable(c.id);
    // Compares just the opening words, so the rest of a detail text can be reworded without
    // touching the table. The last row covers an identifier that gets the general multilingual
    // sentence.
    EXPECT_TRUE(OnboardingEngineCards::detail(c.id).startsWith(c.detailStart)) << qPrintable(c.id);
  }
  EXPECT_EQ(OnboardingEngineCards::name(QStringLiteral("unknown-engine"), std::nullopt), QStringLiteral("unknown-engine"))
      << "an engine the catalogue does not know is named by its identifier";
}

TEST(OnboardingFormattingCards, TaggerFootersFollowTheDownloadQueueAndTheOthersAreAlwaysReady) {
  using Inputs = OnboardingFormattingCards::FooterInputs;
  // Builds the inputs of the Ondrel card with a known bundle size. A row therefore names Ondrel in
  // downloading or queued to mean this card, and Cavrel to mean the other one.
  const auto tagger = [](std::function<void(Inputs&)> change) {
    Inputs inputs;
    inputs.choice = Choice::vellocOndrel;
    inputs.bundleBytes = 300'000'000;
    change(inputs);
    return inputs;
  };
  const QString sized = QStringLiteral("Download · ") + ModelSize::gigabytes(300'000'000);
  // The same active download reads differently by card: with Cavrel downloading, the Ondrel card
  // says it is waiting if Ondrel is queued, and still offers its own download if it is not. A
  // download without progress yet counts as 0.0, while waiting has no progress at all. The rows
  // for the rules and the system model fill Inputs by position, so adding or reordering fields in
  // FooterInputs can change what they set.
  const struct {
    const char* name;
    Inputs inputs;
    Kind kind;
    QString label;
    std::optional<double> progress;
  } cases[] = {
      {"downloading", tagger([](Inputs& i) { i.downloading = Choice::vellocOndrel; i.progress = 0.25; }),
       Kind::downloadStatus, QStringLiteral("Downloading…"), 0.25},
      {"downloading without progress yet", tagger([](Inputs& i) { i.downloading = Choice::vellocOndrel; }),
       Kind::downloadStatus, QStringLiteral("Downloading…"), 0.0},
      {"verifying", tagger([](Inputs& i) { i.downloading = Choice::vellocOndrel; i.isVerifying = true; i.progress = 1; }),
       Kind::downloadStatus, QStringLiteral("Verifying…"), 1.0},
      {"waiting behind another download", tagger([](Inputs& i) { i.queued = Choice::vellocOndrel; i.downloading = Choice::vellocCavrel; }),
       Kind::downloadStatus, QStringLiteral("Waiting for another download…"), std::nullopt},
      {"the other tagger's download", tagger([](Inputs& i) { i.downloading = Choice::vellocCavrel; }), Kind::download, sized,
       std::nullopt},
      {"installed", tagger([](Inputs& i) { i.isReady = true; }), Kind::ready, QStringLiteral("Ready"), std::nullopt},
      {"installed, but formatting does not use it",
       tagger([](Inputs& i) {
         // Ready alone gives "Ready" in the row before. With formattingUsesChoice off the card
         // must not claim that, even though the model is installed.
         i.isReady = true;
         i.formattingUsesChoice = false;
       }),
       Kind::unsupported, QStringLiteral("Formatting doesn't use this model on this computer yet."), std::nullopt},
      {"downloading, but formatting does not use it",
       tagger([](Inputs& i) {
         // The same flag also outranks a running download, so no progress is shown for a model
         // that formatting would not use.
         i.downloading = Choice::vellocOndrel;
         i.formattingUsesChoice = false;
       }),
       Kind::unsupported, QStringLiteral("Formatting doesn't use this model on this computer yet."), std::nullopt},
      {"not supported on this computer: no download offered",
       tagger([](Inputs& i) { i.unsupportedReason = QStringLiteral("Velloc Ondrel is not supported on this computer."); }),
       Kind::unsupported, QStringLiteral("Velloc Ondrel is not supported on this computer."), std::nullopt},
      {"no bundle", tagger([](Inputs& i) { i.bundleBytes.reset(); }), Kind::download, QStringLiteral("Download"), std::nullopt},
      {"a failed download: the sentence, and Retry", tagger([](Inputs& i) { i.failure = QStringLiteral("No connection."); }),
       Kind::failed, QStringLiteral("No connection."), std::nullopt},
      {"rules", Inputs{Choice::rules, {}, {}, false, {}, false, {}, {}, {}, true}, Kind::ready, QStringLiteral("Ready"), std::nullopt},
      {"system model", Inputs{Choice::systemModel, {}, {}, false, {}, false, {}, {}, {}, true}, Kind::ready, QStringLiteral("Ready"),
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto footer = OnboardingFormattingCards::footer(c.inputs);
    EXPECT_EQ(footer.kind, c.kind) << c.name;
    EXPECT_EQ(footer.label, c.label) << c.name;
    EXPECT_EQ(footer.progress, c.progress) << c.name;
  }
}

TEST(OnboardingFormattingCards, TheSystemModelIsOfferedOnlyWhileAvailableAndOnlyTheRulesAreRecommended) {
  using A = LocalIntelligenceAvailability;
  // Each state other than available must give the same three cards, so the reason why the system
  // model is missing has no effect on the list.
  for (const auto availability : {A::unsupportedOS, A::deviceNotEligible, A::systemModelNotEnabled, A::modelNotReady}) {
    const auto cards = OnboardingFormattingCards::cards(availability, false);
    // An assertion rather than an expectation: the lines below index the vector, and a shorter
    // list would be read out of bounds.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].choice, Choice::rules);
    EXPECT_EQ(cards[1].choice, Choice::vellocOndrel);
    EXPECT_EQ(cards[2].choice, Choice::vellocCavrel);
  }
  const auto cards = OnboardingFormattingCards::cards(A::available, false);
  ASSERT_EQ(cards.size(), 4u);
  // The system model is appended last, so its arrival leaves the positions of the other cards
  // unchanged.
  EXPECT_EQ(cards[3].choice, Choice::systemModel);
  EXPECT_EQ(cards[3].badge, QStringLiteral("Installed"));
  EXPECT_EQ(cards[3].title, QStringLiteral("System model"));
  EXPECT_EQ(cards[0].badge, QStringLiteral("Recommended"));
  // An empty optional means no badge at all; an empty string would fail here.
  EXPECT_EQ(cards[1].badge, std::nullopt);
  EXPECT_EQ(cards[2].badge, std::nullopt);
  EXPECT_EQ(cards[0].title, QStringLiteral("Pellumar Rules"));
  EXPECT_EQ(cards[1].title, QStringLiteral("Velloc Ondrel"));
  // A choice can have an onboarding name without having a card: qwen35_2b is in none of the lists
  // checked in these tests.
  EXPECT_EQ(OnboardingFormattingCards::onboardingName(Choice::qwen35_2b), QStringLiteral("Qwen 3.5"));
}

TEST(OnboardingFormattingCards, TheLocalTextModelIsOfferedWhereThisComputerCanRunIt) {
  using A = LocalIntelligenceAvailability;
  // The second argument adds the local text model independently of the first: it is offered here
  // although the system model's state is unsupportedOS.
  const auto offered = OnboardingFormattingCards::cards(A::unsupportedOS, true);
  ASSERT_EQ(offered.size(), 4u);
  EXPECT_EQ(offered[3].choice, Choice::qwen3_1_7b);
  EXPECT_EQ(offered[3].title, QStringLiteral("Qwen3 1.7B"));
  EXPECT_EQ(offered[3].badge, std::nullopt) << "the rules stay the one recommendation";
  // With both extras the local text model keeps index 3 and the system model moves from 3 to 4, so
  // code that looks for the system model must not rely on a fixed index.
  const auto withSystemModel = OnboardingFormattingCards::cards(A::available, true);
  ASSERT_EQ(withSystemModel.size(), 5u);
  EXPECT_EQ(withSystemModel[4].choice, Choice::systemModel);
}

TEST(OnboardingTestStep, TheDetailNamesTheShortcutAndTheExampleWhenThereIsOne) {
  // The example arrives with its quotation marks already on, and the sentence adds just "Try" and
  // the full stop.
  EXPECT_EQ(OnboardingTestStep::detail(QStringLiteral("Ctrl+Alt+Space"), QStringLiteral("“Hello there”")),
            QStringLiteral("Press Ctrl+Alt+Space to start, speak, then press it again to insert. Try “Hello there”."));
  // Without an example the whole last sentence goes, along with the space before it.
  EXPECT_EQ(OnboardingTestStep::detail(QStringLiteral("Ctrl+Alt+Space"), std::nullopt),
            QStringLiteral("Press Ctrl+Alt+Space to start, speak, then press it again to insert."));
}

TEST(OnboardingTestStep, TheStatusRowShowsTheFirstCaseThatHolds) {
  using S = OnboardingTestStep::Status;
  // The rows switch the flags off from the left: all four set gives preparing, dropping preparing
  // gives listening, dropping listening gives processing, and succeeded alone gives complete. A
  // success from an earlier try thus cannot hide a new recording.
  const struct {
    bool preparing, listening, busy, succeeded;
    S status;
  } cases[] = {
      {false, false, false, false, S::hidden},     {true, true, true, true, S::preparing},
      {false, true, true, true, S::listening},     {false, false, true, true, S::processing},
      {false, false, false, true, S::complete},    {true, false, false, false, S::preparing},
  };
  for (const auto& c : cases) {
    // The four flags are streamed as digits, so a failure in the listening row prints 0111.
    EXPECT_EQ(OnboardingTestStep::status(c.preparing, c.listening, c.busy, c.succeeded), c.status)
        << c.preparing << c.listening << c.busy << c.succeeded;
  }
}

TEST(OnboardingTestStep, TheLevelIsReadAsWholePercentsWithTheFractionDropped) {
  // 0.379 must give 37 and 0.999 must give 99, which rounding would turn into 38 and 100. Values
  // outside 0 to 1 are held to the ends, so 1.7 reads 100 and -0.2 reads 0. NaN needs its own row
  // because comparisons with it are false, so a plain range check can let it through, and
  // converting it to an integer is undefined.
  const struct {
    double level;
    QString label;
  } cases[] = {{0.0, QStringLiteral("0")}, {0.379, QStringLiteral("37")}, {0.999, QStringLiteral("99")},
               {1.0, QStringLiteral("100")}, {1.7, QStringLiteral("100")}, {-0.2, QStringLiteral("0")},
               {std::nan(""), QStringLiteral("0")}};
  for (const auto& c : cases) {
    EXPECT_EQ(OnboardingTestStep::levelLabel(c.level),
              QStringLiteral("Listening, microphone level %1 percent").arg(c.label))
        << c.level;
  }
}

}  // namespace
}  // namespace pellumar::app
