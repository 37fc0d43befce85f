/*
 * Checks what the overlay shows for a given set of inputs. at() turns a phase into
 * OverlayContentInputs and lets a test adjust single fields, and tables of such inputs are then
 * run through the static functions of OverlayContent. The first table holds content, plate,
 * message and identity against each other for the same inputs, because they have to agree: where
 * the plate tells the story the content is a spacer, and where words are shown there is no plate.
 * The later tests cover the wording of the status row, the listening row, the language badge and
 * the caption of the last dictation.
 */
#include <gtest/gtest.h>

#include "screens/overlay/view/OverlayContent.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::app {
namespace {

using Phase = DictationPhase;
using M = VornDotMatrixMode;
using C = OverlayContentKind;

// One set of inputs with the four answers that belong together for it; name appears in the failure
// output.
struct Row {
  const char* name;
  OverlayContentInputs inputs;
  C content;
  // Empty when no plate is drawn for these inputs.
  std::optional<M> plate;
  // Empty means no message at all, which is not the same as an empty string.
  std::optional<QString> message;
  // Follows the phase, not the settings: listening keeps "Listening" with live preview or a hint,
  // while in idle a notice or the peek replaces "Ready".
  QString identity;
};

// Sets the full phase and its kind from the same value so that the two cannot disagree. The
// adjustment runs last and may therefore override either of them; an empty std::function tests as
// false and is skipped.
OverlayContentInputs at(Phase phase, std::function<void(OverlayContentInputs&)> adjust = {}) {
  OverlayContentInputs in;
  in.displayedPhase = phase;
  in.phase = phase.kind;
  if (adjust) adjust(in);
  return in;
}

// The id is fixed so that the expected identity can be written out. It comes back in upper case
// and without braces, as "notice-6F1C3A52-…".
const HUDNotice notice{QUuid("{6f1c3a52-0d8e-4b7a-9c11-2e5f7a8b9c0d}"), QStringLiteral("DE"), QStringLiteral("German"),
                       std::nullopt};

// The rows also pin which input wins. In idle, a notice beats the peek when both are set. While
// listening, a hint removes the voice plate only until words arrive: "Mic is quiet" alone gives no
// plate, and with "hello" in the preview the plate is back. An error flagged errorIsNoSpeech keeps
// its phase but gets the failed plate and repeats its text as the plate's message.
TEST(OverlayContent, EachPhaseChoosesItsContentPlateMessageAndIdentity) {
  const Row rows[] = {
      {"idle", at(Phase::idle()), C::ready, M::voice, "PELLUMAR", "Ready"},
      {"idle, notice over the peek", at(Phase::idle(), [](auto& in) { in.hudNotice = notice; in.notchPeekVisible = true; }),
       C::notice, std::nullopt, "PELLUMAR", "notice-6F1C3A52-0D8E-4B7A-9C11-2E5F7A8B9C0D"},
      {"idle, peek", at(Phase::idle(), [](auto& in) { in.notchPeekVisible = true; }), C::lastDictation, std::nullopt,
       "PELLUMAR", "last-dictation"},
      {"listening", at(Phase::listening()), C::listening, M::voice, std::nullopt, "Listening"},
      {"listening, live preview", at(Phase::listening(), [](auto& in) { in.livePreviewEnabled = true; }), C::listening,
       std::nullopt, std::nullopt, "Listening"},
      {"listening, hint before words", at(Phase::listening(), [](auto& in) { in.listeningHint = "Mic is quiet"; }),
       C::listening, std::nullopt, std::nullopt, "Listening"},
      {"listening, hint after words",
       at(Phase::listening(), [](auto& in) { in.listeningHint = "Mic is quiet"; in.liveTranscriptPreview = "hello"; }),
       C::listening, M::voice, std::nullopt, "Listening"},
      {"transcribing with the plate", at(Phase::transcribing()), C::spacer, M::working, std::nullopt, "Transcribing locally"},
      // The words are never drawn over the moving dots.
      {"transcribing, getting ready", at(Phase::transcribing(), [](auto& in) { in.isPreparingSpeechEngine = true; }),
       C::status, std::nullopt, std::nullopt, "Transcribing locally"},
      {"transcribing, live preview", at(Phase::transcribing(), [](auto& in) { in.livePreviewEnabled = true; }), C::status,
       std::nullopt, std::nullopt, "Transcribing locally"},
      {"reviewing", at(Phase::reviewing()), C::review, std::nullopt, std::nullopt, "Review"},
      {"inserting with the plate", at(Phase::inserting()), C::spacer, M::working, std::nullopt, "Inserting text"},
      {"inserting, live preview", at(Phase::inserting(), [](auto& in) { in.livePreviewEnabled = true; }), C::status,
       std::nullopt, std::nullopt, "Inserting text"},
      // Success is said in words under every setting, never left to a plate that empties out.
      {"success without live preview", at(Phase::success()), C::status, std::nullopt, std::nullopt, "Inserted"},
      {"success, live preview", at(Phase::success(), [](auto& in) { in.livePreviewEnabled = true; }), C::status,
       std::nullopt, std::nullopt, "Inserted"},
      {"error", at(Phase::error("Microphone unavailable")), C::error, std::nullopt, std::nullopt, "Microphone unavailable"},
      {"no speech", at(Phase::error("No speech detected"), [](auto& in) { in.errorIsNoSpeech = true; }), C::noSpeech,
       M::failed, "No speech detected", "No speech detected"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // EXPECT instead of ASSERT lets one run report each of the four answers that is off, and go on
    // to the next row.
    EXPECT_EQ(OverlayContent::content(row.inputs), row.content);
    EXPECT_EQ(OverlayContent::plateMode(row.inputs), row.plate);
    EXPECT_EQ(OverlayContent::plateMessage(row.inputs), row.message);
    EXPECT_EQ(OverlayContent::contentIdentity(row.inputs), row.identity);
  }
}

// Covers the phases told in words. Phases still under way pulse and carry no symbol; success
// stands still and has a checkmark. With a summary of 12 words at 140 wpm the text grows to
// "Inserted · 12 words · 140 wpm".
TEST(OverlayContent, StatusRowsSayWhatIsHappening) {
  struct Case {
    const char* name;
    OverlayContentInputs inputs;
    QString text;
    QString tint;
    bool pulses;
    // Defaults to empty so that the rows without a symbol can leave it out.
    QString symbol = {};
  };
  // Without live preview, transcribing and inserting are left to the plate and their status is
  // empty, as the last row shows. Getting ready and success need no such switch to be put in
  // words.
  const auto live = [](auto& in) { in.livePreviewEnabled = true; };
  const Case cases[] = {
      {"transcribing", at(Phase::transcribing(), live), "Transcribing…", "accent", true},
      {"getting ready", at(Phase::transcribing(), [](auto& in) { in.isPreparingSpeechEngine = true; }), "Getting ready…",
       "accent", true},
      {"inserting", at(Phase::inserting(), live), "Inserting…", "success", true},
      {"success without a summary", at(Phase::success(), live), "Inserted", "success", false, "checkmark.circle.fill"},
      {"success with a summary",
       at(Phase::success(), [](auto& in) { in.livePreviewEnabled = true; in.lastInsertionSummary = InsertionSummary{12, 140}; }),
       "Inserted · 12 words · 140 wpm", "success", false, "checkmark.circle.fill"},
      {"success without live preview", at(Phase::success()), "Inserted", "success", false, "checkmark.circle.fill"},
      {"plate shows it", at(Phase::inserting()), "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto status = OverlayContent::status(c.inputs);
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.tint, c.tint);
    EXPECT_EQ(status.pulses, c.pulses);
    EXPECT_EQ(status.symbol, c.symbol);
  }
}

// A hint outranks live words, and live words lead as soon as the preview is enabled, even before a
// word has been heard. liveTranscriptPreview is left untouched in all three checks.
TEST(OverlayContent, TheListeningRowLeadsWithTheHintThenTheLiveWords) {
  EXPECT_EQ(OverlayContent::listeningLead(at(Phase::listening())), ListeningLead::nothing);
  EXPECT_EQ(OverlayContent::listeningLead(at(Phase::listening(), [](auto& in) { in.livePreviewEnabled = true; })),
            ListeningLead::liveWords);
  EXPECT_EQ(OverlayContent::listeningLead(at(Phase::listening(), [](auto& in) {
              in.livePreviewEnabled = true;
              in.listeningHint = "Mic is quiet";
            })),
            ListeningLead::hint);
}

// The expected accessible names are built with displayName() itself, so the test fixes the wording
// around the names and not the names.
TEST(OverlayContent, TheBadgeShowsThePendingLanguageAfterAnArrow) {
  const LanguageProfile english = LanguageProfile::english();
  const LanguageProfile german{QStringLiteral("de")};
  EXPECT_EQ(OverlayContent::badgeText(english, std::nullopt), "EN");
  EXPECT_EQ(OverlayContent::badgeText(english, german), "EN → DE");
  EXPECT_EQ(OverlayContent::badgeAccessibleName(english, std::nullopt),
            "Language: " + english.displayName(std::nullopt));
  EXPECT_EQ(OverlayContent::badgeAccessibleName(english, german),
            "Language: " + english.displayName(std::nullopt) + ". Next dictation: " + german.displayName(std::nullopt));
}

// The limits lie at 59 and 60 seconds. Larger ages are cut to whole units, so 3 * 3600 + 10
// seconds reads "3 hours ago". An empty application name counts as none and leaves no stray
// separator before "just now".
TEST(OverlayContent, TheCaptionSaysJustNowForTheFirstMinute) {
  // A fixed UTC time keeps the ages free of the wall clock and of daylight saving.
  const QDateTime then(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);
  struct Case {
    std::optional<QString> app;
    // In seconds; the negative age stands for a clock that is behind the dictation's time, and it
    // reads "just now" too.
    qint64 age;
    QString caption;
  };
  const Case cases[] = {
      {QStringLiteral("Editor"), 59, "Editor · just now"},
      {std::nullopt, 59, "just now"},
      {QString(), -30, "just now"},
      {QStringLiteral("Editor"), 60, "Editor · 1 minute ago"},
      {std::nullopt, 5 * 60, "5 minutes ago"},
      {std::nullopt, 3 * 3600 + 10, "3 hours ago"},
      {std::nullopt, 2 * 86400, "2 days ago"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    EXPECT_EQ(OverlayContent::lastDictationCaption({"text", c.app, std::nullopt, then}, then.addSecs(c.age)), c.caption);
  }
}

}  // namespace
}  // namespace pellumar::app
