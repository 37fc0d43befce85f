/*
 * Checks how a model record and a requested decoding mode are resolved into the selection a
 * runtime is built from. One table holds the records that pass, with the architecture, mode,
 * capabilities and CTC layout expected of each; a second holds records that break a rule, with the
 * exact error. The helpers change one field of a catalogue model, so each of those refusals has a
 * single cause. The returned mode can differ from the requested one, so callers must go by the
 * selection.
 */
#include <gtest/gtest.h>

#include "pellumar/tidewright/runtimes/RuntimeSelection.h"

namespace pellumar::TidewrightAudio {
namespace {

using Case = TidewrightAudioError::Case;

// These sentences are compared whole with the error, so they must match the resolver's wording to
// the letter. Each architecture has a single sentence for all of its refusals: it states the rule
// and not which field broke it.
const char* const v3Message = "V3 supports TDT text with token and word timestamps; CTC is unavailable";
const char* const unifiedMessage =
    "Parakeet Unified supports English RNN-T text with token and word timestamps; CTC is unavailable";
const char* const message110M =
    "The 110M runtime requires its English TDT/CTC or CTC-only capabilities and CTC layout";

// The model is taken by value and the changed copy returned, so the catalogue entry passed in
// stays as it was for the other rows and tests. The two helpers below work the same way.
AsrModel with(AsrModel model, std::uint16_t capabilities) {
  model.capabilities = AsrCapabilities(capabilities);
  return model;
}
AsrModel withLanguages(AsrModel model, QStringList languages) {
  model.supportedLanguages = std::move(languages);
  return model;
}
AsrModel withLayout(AsrModel model, std::optional<CtcConfiguration> layout) {
  model.ctcConfiguration = layout;
  return model;
}

// A record and request that must resolve, followed by the expected selection. The requested mode
// and the resulting mode are separate fields because a CTC-only model asked for TDT is served as
// CTC and not refused.
struct Accepted {
  const char* name;
  AsrModel model;
  DecodingMode requested;
  AsrArchitecture architecture;
  DecodingMode mode;
  std::uint16_t capabilities;
  std::optional<CtcConfiguration> layout;
};

// The capabilities belong to the resolved form and not to the model alone: the same 110M record
// gives 39 when asked for TDT and 34 when asked for CTC. The 110M rows also carry their CTC layout
// into the selection, while the V3 and unified rows must end without one.
TEST(RuntimeSelectionTest, EachArchitectureYieldsTheFormItsRuntimeServes) {
  const Accepted rows[] = {
      {"v3 tdt", AsrModel::parakeetTdtV3(), DecodingMode::tdt, AsrArchitecture::parakeetV3(), DecodingMode::tdt, 77,
       std::nullopt},
      {"local v3 tdt", AsrModel::experimentalParakeetV3(), DecodingMode::tdt, AsrArchitecture::parakeetV3(),
       DecodingMode::tdt, 77, std::nullopt},
      {"v3 duplicates collapse",
       withLanguages(AsrModel::parakeetTdtV3(), {QStringLiteral("en"), QStringLiteral("en")}), DecodingMode::tdt,
       AsrArchitecture::parakeetV3(), DecodingMode::tdt, 77, std::nullopt},
      {"unified tdt", AsrModel::parakeetUnifiedEn(), DecodingMode::tdt, AsrArchitecture::parakeetUnifiedEn(),
       DecodingMode::tdt, 140, std::nullopt},
      {"110M tdt", AsrModel::parakeetTdtCtc110M(), DecodingMode::tdt, AsrArchitecture::parakeet110M(),
       DecodingMode::tdt, 39, CtcConfiguration::parakeet110M()},
      {"110M ctc", AsrModel::parakeetTdtCtc110M(), DecodingMode::ctc, AsrArchitecture::parakeet110M(),
       DecodingMode::ctc, 34, CtcConfiguration::parakeet110M()},
      {"CTC-only 110M asked for tdt", AsrModel::parakeetCtc110M(), DecodingMode::tdt, AsrArchitecture::parakeet110M(),
       DecodingMode::ctc, 34, CtcConfiguration::parakeet110M()},
      {"CTC-only 110M ctc", AsrModel::parakeetCtc110M(), DecodingMode::ctc, AsrArchitecture::parakeet110M(),
       DecodingMode::ctc, 34, CtcConfiguration::parakeet110M()},
  };
  for (const Accepted& row : rows) {
    SCOPED_TRACE(row.name);
    auto selection = RuntimeSelection::resolve(row.model, row.requested);
    // The selection is read through on the lines below, so a refusal has to end the test here; its
    // description is printed to tell which rule was hit.
    ASSERT_TRUE(selection.hasValue()) << selection.error().errorDescription().toStdString();
    EXPECT_EQ(selection->architecture, row.architecture);
    EXPECT_EQ(selection->mode, row.mode);
    EXPECT_EQ(selection->capabilities.rawValue(), row.capabilities);
    EXPECT_EQ(selection->ctcConfiguration, row.layout);
  }
}

// A record and request that must be refused, with the whole error expected. The model is optional
// so that a row can stand for no model being given.
struct Refused {
  const char* name;
  std::optional<AsrModel> model;
  DecodingMode requested;
  TidewrightAudioError error;
};

// The rules are stricter than the table of accepted rows shows. "en" given twice passes for V3 but
// is refused for the unified model, and a frame duration of 0.080001 s instead of 0.08 s is
// already another layout. An empty language list is refused too; it does not mean any language.
TEST(RuntimeSelectionTest, ARecordOutsideItsArchitecturesRuleIsRefusedWithTheRulesSentence) {
  // Wraps a sentence in the one error case that all broken rules share. The last two rows build
  // their error directly, because an architecture without a runtime is a different case.
  const auto refused = [](const char* message) { return TidewrightAudioError::invalidModelConfiguration(QString::fromUtf8(message)); };
  const Refused rows[] = {
      {"v3 ctc", AsrModel::parakeetTdtV3(), DecodingMode::ctc, refused(v3Message)},
      {"v3 with the 110M capabilities", with(AsrModel::parakeetTdtV3(), 39), DecodingMode::tdt, refused(v3Message)},
      {"v3 with a CTC layout", withLayout(AsrModel::parakeetTdtV3(), CtcConfiguration::parakeet110M()),
       DecodingMode::tdt, refused(v3Message)},
      {"v3 with an unknown language",
       withLanguages(AsrModel::parakeetTdtV3(), {QStringLiteral("en"), QStringLiteral("ja")}), DecodingMode::tdt,
       refused(v3Message)},
      {"v3 without languages", withLanguages(AsrModel::parakeetTdtV3(), {}), DecodingMode::tdt, refused(v3Message)},
      {"unified ctc", AsrModel::parakeetUnifiedEn(), DecodingMode::ctc, refused(unifiedMessage)},
      {"unified with two en",
       withLanguages(AsrModel::parakeetUnifiedEn(), {QStringLiteral("en"), QStringLiteral("en")}), DecodingMode::tdt,
       refused(unifiedMessage)},
      {"unified with the v3 capabilities", with(AsrModel::parakeetUnifiedEn(), 77), DecodingMode::tdt,
       refused(unifiedMessage)},
      {"110M with the v3 capabilities", with(AsrModel::parakeetTdtCtc110M(), 77), DecodingMode::tdt,
       refused(message110M)},
      {"110M without a layout", withLayout(AsrModel::parakeetTdtCtc110M(), std::nullopt), DecodingMode::ctc,
       refused(message110M)},
      {"110M at 0.080001 s a frame", withLayout(AsrModel::parakeetTdtCtc110M(), CtcConfiguration{1025, 1024, 0.080001}),
       DecodingMode::ctc, refused(message110M)},
      {"110M with another blank", withLayout(AsrModel::parakeetTdtCtc110M(), CtcConfiguration{1025, 0, 0.08}),
       DecodingMode::tdt, refused(message110M)},
      {"110M in German", withLanguages(AsrModel::parakeetTdtCtc110M(), {QStringLiteral("de")}), DecodingMode::tdt,
       refused(message110M)},
      {"an architecture no runtime knows",
       [] {
         // Only the architecture changes; the rest is a valid V3 record. The row thus shows that
         // the architecture is judged by itself and that the V3 sentence is not used for it.
         AsrModel model = AsrModel::parakeetTdtV3();
         model.architecture = AsrArchitecture{QStringLiteral("x-net")};
         return model;
       }(),
       DecodingMode::tdt, TidewrightAudioError::withMessage(Case::unsupportedArchitecture, QStringLiteral("x-net"))},
      // Nothing says which model a folder without a record holds: no model is guessed for it.
      {"no model at all", std::nullopt, DecodingMode::tdt,
       TidewrightAudioError::withMessage(Case::unsupportedArchitecture, QStringLiteral("unknown (no model was given)"))},
  };
  for (const Refused& row : rows) {
    SCOPED_TRACE(row.name);
    auto selection = RuntimeSelection::resolve(row.model, row.requested);
    ASSERT_FALSE(selection.hasValue());
    // Compares the whole error, so the right case with another text would fail as well.
    EXPECT_EQ(selection.error(), row.error);
  }
}

// The table above compares error values; this checks the sentence a user would read. The
// architecture's name is the error's payload and is put at the end of a fixed text.
TEST(RuntimeSelectionTest, AnUnknownArchitectureReadsAsNoRuntime) {
  AsrModel model = AsrModel::parakeetTdtV3();
  model.architecture = AsrArchitecture{QStringLiteral("whisper-large")};
  auto selection = RuntimeSelection::resolve(model, DecodingMode::tdt);
  ASSERT_FALSE(selection.hasValue());
  EXPECT_EQ(selection.error().errorDescription(), QStringLiteral("No runtime is available for architecture whisper-large"));
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
