/*
 * Checks the layer that turns a model selection into a running speech model and its results into
 * one common form. The first tests need no model: they feed hand-made results to the token
 * conversion, render build failures, and ask for runtimes that must be refused before a folder is
 * read. The later ones build a small model on disk, make a runtime from a selection and a cache
 * folder, and send it silent audio. Making a runtime, transcribing and ranking alternatives return
 * a value or an error, so each test asserts which one it holds before reading it.
 */
#include <gtest/gtest.h>

#include "folder/GeneratedFolders.h"
#include "pellumar/tidewright/runtimes/Parakeet110MRuntime.h"
#include "pellumar/tidewright/runtimes/RuntimeBuildFailure.h"
#include "pellumar/tidewright/runtimes/RuntimeFactory.h"
#include "pellumar/tidewright/runtimes/RuntimeTokens.h"
#include "support/Tiny110M.h"

namespace pellumar::TidewrightAudio {
namespace {

using parakeetruntime::ParakeetResult;
using parakeetruntime::ParakeetTdtV3Result;

// Gives one distinct piece per id, so a token's text shows which id it came from: id 5 is "▁w5"
// and reads " w5" once the word mark has become a space. Valid ids are 0 to 1023.
std::vector<QString> pieces1024() {
  std::vector<QString> pieces;
  for (int i = 0; i < 1024; ++i) pieces.push_back(QStringLiteral("\u2581w%1").arg(i));
  return pieces;
}

TEST(RuntimeTokensTest, TokensPairIdsWithTimesUpToTheShorterList) {
  // One conversion case. The ids and times may differ in length; the result is as long as the
  // shorter list, and an id without a piece still keeps its place and its time with an empty text.
  struct Row {
    const char* name;
    std::vector<int> ids;
    std::vector<double> times;
    std::vector<TimedToken> tokens;
  };
  const Row rows[] = {
      {"an id outside the vocabulary reads empty", {5, 9000}, {0.32, 0.64},
       {{QStringLiteral(" w5"), 0.32}, {QString(), 0.64}}},
      {"a negative id reads empty", {-1}, {0.5}, {{QString(), 0.5}}},
      {"three ids and two times give two tokens", {1, 2, 3}, {0.08, 0.16}, {{QStringLiteral(" w1"), 0.08}, {QStringLiteral(" w2"), 0.16}}},
      {"two ids and three times give two tokens", {1, 2}, {0.08, 0.16, 0.24}, {{QStringLiteral(" w1"), 0.08}, {QStringLiteral(" w2"), 0.16}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ParakeetResult result;
    result.tokens = row.ids;
    result.tokenTimes = row.times;
    EXPECT_EQ(RuntimeTokens::from110M(result, pieces1024()), row.tokens);
  }
}

// A V3 result carries frame numbers instead of seconds, and a frame lasts 0.08 s here. Frame 25
// therefore reads as 25 * 0.08 = 2.0 s and frame 26 as 2.08 s.
TEST(RuntimeTokensTest, V3TokensAreTimedByTheirEmissionFrame) {
  const ParakeetTdtV3Result result(QStringLiteral("a b"), {12, 40, 7}, {0, 25, 26});
  // The lookup is a function from id to piece, so no vocabulary is needed. Id 12 has a word mark
  // on both sides, which shows that every mark becomes a space and that the outer ones are not
  // trimmed.
  const auto piece = [](int id) { return id == 12 ? QStringLiteral("\u2581a\u2581") : QStringLiteral("b"); };
  const auto tokens = RuntimeTokens::fromV3(result, piece);
  // The size is asserted, not just expected, because the lines below index the list and would read
  // past its end if it were shorter.
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], (TimedToken{QStringLiteral(" a "), 0.0}));
  EXPECT_DOUBLE_EQ(tokens[1].time, 2.0);
  EXPECT_DOUBLE_EQ(tokens[2].time, 26 * 0.08);
}

TEST(RuntimeBuildFailureTest, AFailureRendersAsItsCaseWithItsPayload) {
  using parakeetruntime::ParakeetError;
  // A failure is one of several kinds of error. Those with named cases render as the case name
  // with its payload, text in quotes and numbers bare, as in downloadFailed(file: "vocab.json",
  // status: 404).
  struct Row {
    RuntimeBuildFailure failure;
    const char* rendering;
  };
  const Row rows[] = {
      {TidewrightAudioError::invalidModelConfiguration(QStringLiteral("The model folder's decoder does not match the selected model")),
       "invalidModelConfiguration(\"The model folder's decoder does not match the selected model\")"},
      {TidewrightAudioError::downloadFailed(QStringLiteral("vocab.json"), 404), "downloadFailed(file: \"vocab.json\", status: 404)"},
      {parakeetruntime::ParakeetFailure(ParakeetError::missingModel(QStringLiteral("vocab.json"))), "missingModel(\"vocab.json\")"},
      {parakeetruntime::ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Bad windows"))), "badConfig(\"Bad windows\")"},
      // A failure of the layer below keeps its own description.
      {parakeetruntime::ParakeetFailure(parakeetruntime::JsonDecodingError{QStringLiteral("config.json: unexpected end")}),
       "config.json: unexpected end"},
  };
  for (const Row& row : rows) EXPECT_EQ(rendering(row.failure), QString::fromUtf8(row.rendering));
}

TEST(RuntimeFactoryTest, AnArchitectureWithoutARuntimeIsRefused) {
  // The selection is filled in by hand, since resolving a model of this architecture would already
  // refuse it. This reaches the factory's own refusal.
  RuntimeSelection selection{AsrArchitecture{QStringLiteral("x-net")}, DecodingMode::tdt, AsrCapabilities(77), std::nullopt};
  auto runtime = RuntimeFactory::make(selection, QStringLiteral("/nowhere"), ComputeUnits::cpu, QStringLiteral("/nowhere"), {});
  ASSERT_FALSE(runtime.hasValue());
  EXPECT_EQ(std::get<TidewrightAudioError>(runtime.error()).errorDescription(),
            QStringLiteral("No runtime is available for architecture x-net"));
}

// Builds a 110M selection directly, without the checks of RuntimeSelection::resolve, so a test can
// choose mode and capabilities freely and then spoil one field.
RuntimeSelection selection110M(DecodingMode mode, std::uint16_t capabilities) {
  return RuntimeSelection{AsrArchitecture::parakeet110M(), mode, AsrCapabilities(capabilities), CtcConfiguration::parakeet110M()};
}

TEST(Parakeet110MRuntimeTest, WithoutACtcLayoutNothingLoads) {
  RuntimeSelection selection = selection110M(DecodingMode::tdt, 39);
  // Everything but the layout stays valid, so the refusal can only come from its absence.
  selection.ctcConfiguration.reset();
  // The folder does not exist: the refusal comes before anything is read.
  auto runtime = Parakeet110MRuntime::make(QStringLiteral("/nowhere"), selection, ComputeUnits::cpu, QStringLiteral("/nowhere"));
  ASSERT_FALSE(runtime.hasValue());
  EXPECT_EQ(std::get<TidewrightAudioError>(runtime.error()).errorDescription(),
            QStringLiteral("Invalid model configuration: The 110M adapter requires a CTC layout"));
}

// One runtime serves the whole test: a cancelled request and a refused one come first, and the
// plain request at the end must still succeed, so neither may leave the runtime unusable.
TEST(Parakeet110MRuntimeTest, TheAdapterTakesItsFormFromTheSelectionAndHonoursACancelledRequest) {
  const QString& folder = parakeetruntime::testsupport::tiny110MFolder();
  ASSERT_FALSE(folder.isEmpty());
  // Declared before the runtime, so it is destroyed after it: the cache folder outlives everything
  // that may use it.
  QTemporaryDir cache;
  auto runtime = Parakeet110MRuntime::make(folder, selection110M(DecodingMode::ctc, 34), ComputeUnits::cpu, cache.path());
  ASSERT_TRUE(runtime.hasValue()) << rendering(runtime.error()).toStdString();
  EXPECT_EQ((*runtime)->mode(), DecodingMode::ctc);
  EXPECT_EQ((*runtime)->capabilities().rawValue(), 34);
  EXPECT_EQ((*runtime)->pieces().size(), 1024u);
  // The spotter is optional and is read on the next line, so its presence must be asserted first.
  // It is there because this selection has a CTC layout.
  ASSERT_TRUE((*runtime)->keywordSpotter().has_value());
  EXPECT_EQ((*runtime)->keywordSpotter()->configuration(), CtcConfiguration::parakeet110M());

  std::stop_source cancelled;
  // The stop is requested before the call, so the outcome does not depend on timing: the request
  // must end as cancelled however fast the model is.
  cancelled.request_stop();
  auto result = (*runtime)->transcribe(std::vector<float>(16'000, 0.0f), RuntimeRequest{true, cancelled.get_token()});
  ASSERT_FALSE(result.hasValue());
  EXPECT_EQ(result.error(), AsrFailure(CancellationError{}));

  // The audio is the same as in the other calls, and the request is not cancelled. The refusal
  // comes from what this CTC runtime supports.
  auto alternatives = (*runtime)->alternatives(std::vector<float>(16'000, 0.0f), 4, 4, RuntimeRequest{});
  ASSERT_FALSE(alternatives.hasValue());
  EXPECT_EQ(std::get<TidewrightAudioError>(alternatives.error()).errorDescription(),
            QStringLiteral("This model does not support ranked alternatives"));

  // Silence is a success with no words, not an error. The CTC text is present even so, while the
  // log probabilities are left out because this request did not ask for them.
  auto silence = (*runtime)->transcribe(std::vector<float>(16'000, 0.0f), RuntimeRequest{});
  ASSERT_TRUE(silence.hasValue());
  EXPECT_TRUE(silence->ctcText.has_value());
  EXPECT_FALSE(silence->ctcLogProbabilities.has_value());
  EXPECT_TRUE(silence->words.empty());
}

// Asking for CTC frames is a wish, not a condition: a model without CTC output still transcribes
// and leaves both CTC fields unset, so callers must look at the fields and not wait for an error.
TEST(ParakeetV3RuntimeTest, ARequestForCtcFramesGetsNoneAndNoError) {
  parakeetruntime::testsupport::V3Folder folder(parakeetruntime::testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  // There is no CTC layout here, and the runtime made from this selection accordingly has no
  // keyword spotter.
  RuntimeSelection selection{AsrArchitecture::parakeetV3(), DecodingMode::tdt, AsrCapabilities(77), std::nullopt};
  auto runtime = RuntimeFactory::make(selection, folder.directory(), ComputeUnits::cpu, folder.cache(), {});
  ASSERT_TRUE(runtime.hasValue()) << rendering(runtime.error()).toStdString();
  EXPECT_EQ((*runtime)->capabilities().rawValue(), 77);
  EXPECT_FALSE((*runtime)->keywordSpotter().has_value());
  auto result = (*runtime)->transcribe(std::vector<float>(32'000, 0.0f), RuntimeRequest{true, {}});
  ASSERT_TRUE(result.hasValue());
  EXPECT_FALSE(result->ctcText.has_value());
  EXPECT_FALSE(result->ctcLogProbabilities.has_value());
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
