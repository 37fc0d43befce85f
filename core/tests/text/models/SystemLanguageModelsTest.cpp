/*
 * Checks the language model roles against a scripted runner that records the requests it gets and
 * plays back prepared answers. The first tests fix how error values compare and describe
 * themselves, and what the interface does when prewarm is not overridden. The later ones run
 * tables of roles, building a new runner and a new model for each round so that counts and
 * scripted answers never carry over. A request is followed from the role to the runner, and the
 * answer back through the role to the caller. The last test holds the fixed instruction texts to
 * their size and layout.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/engine/LocalIntelligenceError.h"
#include "pellumar/core/text/models/GuidedTextRecord.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"
#include "pellumar/testing/fakes/ScriptedTextModelRunner.h"

namespace pellumar {
namespace {

using Availability = LocalIntelligenceAvailability;
using Runner = testing::ScriptedTextModelRunner;

// ---- The interface ----------------------------------------------------------------------------

TEST(LocalIntelligenceError, UnavailableValuesDifferByAvailabilityYetReadAlike) {
  // Each reason is paired with each reason, itself included: of the sixteen ordered pairs, the
  // four with the same reason must compare equal and the other twelve must not.
  const std::vector<Availability> reasons{Availability::unsupportedOS, Availability::deviceNotEligible,
                                          Availability::systemModelNotEnabled, Availability::modelNotReady};
  for (const Availability a : reasons) {
    for (const Availability b : reasons) {
      EXPECT_EQ(LocalIntelligenceError::unavailable(a) == LocalIntelligenceError::unavailable(b), a == b);
    }
    // The text leaves the reason out, so code that needs to know why the model is unavailable must
    // compare the error values and not their descriptions.
    EXPECT_EQ(LocalIntelligenceError::unavailable(a).description(), "The on-device language model is unavailable.");
  }
  EXPECT_EQ(LocalIntelligenceError::timedOut(), LocalIntelligenceError::timedOut());
  EXPECT_FALSE(LocalIntelligenceError::timedOut() == LocalIntelligenceError::emptyResponse());
  EXPECT_FALSE(LocalIntelligenceError::emptyResponse() == LocalIntelligenceError::unreadableResponse());
}

TEST(LocalIntelligenceError, EachCaseDescribesItself) {
  // One reason is enough for the unavailable row, since the test above holds the description to
  // the same text for all four.
  const std::vector<std::pair<LocalIntelligenceError, const char*>> rows{
      {LocalIntelligenceError::unavailable(Availability::modelNotReady), "The on-device language model is unavailable."},
      {LocalIntelligenceError::timedOut(), "The on-device language model timed out."},
      {LocalIntelligenceError::emptyResponse(), "The on-device language model returned no text."},
      {LocalIntelligenceError::unreadableResponse(),
       "The on-device language model returned an answer that could not be read."},
  };
  for (const auto& [error, text] : rows) EXPECT_EQ(error.description(), text);
}

// A conformer that keeps the interface's own prewarm.
class PlainConformer final : public LocalLanguageModel {
 public:
  LocalIntelligenceAvailability availability() const override {
    ++reads;
    return Availability::available;
  }
  // Succeeds with an empty string, so a stray call would not show up as an error; only the counter
  // gives it away.
  Expected<QString, LocalIntelligenceError> generate(const QString&, int, std::stop_token) const override {
    ++calls;
    return QString();
  }
  // The counters are mutable because the overrides that raise them are const, and the test holds
  // its model as a const object.
  mutable int reads = 0;
  mutable int calls = 0;
};

// The call reaches the base class, as PlainConformer has no prewarm of its own. Zero in both
// counters means that the default neither asks for availability nor starts a generation.
TEST(LocalLanguageModel, TheDefaultPrewarmDoesNothing) {
  const PlainConformer model;
  model.prewarm();
  EXPECT_EQ(model.reads, 0);
  EXPECT_EQ(model.calls, 0);
}

// ---- The three roles over the installed text model ----------------------------------------------

struct Role {
  const char* name;
  // Takes the runner as an argument so that a test can keep its own handle on it, and returns the
  // interface so that three different classes fit in one table.
  std::function<std::shared_ptr<const LocalLanguageModel>(std::shared_ptr<const LocalTextModelRunner>)> make;
};

// Built on the first call and then shared by reference. The order matters: the warming test
// matches its expected counts to these rows by index.
const std::vector<Role>& roles() {
  static const std::vector<Role> all{
      {"plain", [](auto runner) { return std::make_shared<LocalTextModel>(runner); }},
      {"formatter", [](auto runner) { return std::make_shared<LocalTextModelFormatter>(runner); }},
      {"rewriter", [](auto runner) { return std::make_shared<LocalToneRewriter>(runner); }},
  };
  return all;
}

TEST(SystemLanguageModels, EveryRoleIsAsAvailableAsTheTextModelAndAsksNothingOfAMissingOne) {
  for (const Role& role : roles()) {
    // With two different reasons, a role that reported one fixed reason would fail in one of the
    // rounds.
    for (const Availability availability : {Availability::modelNotReady, Availability::deviceNotEligible}) {
      auto runner = std::make_shared<Runner>();
      runner->setAvailability(availability);
      const auto model = role.make(runner);
      EXPECT_EQ(model->availability(), availability) << role.name;
      // The empty braces make a stop token without a stop source, so no stop can be requested
      // during the call.
      const auto answer = model->generate("hello", 100, {});
      ASSERT_FALSE(answer) << role.name;
      EXPECT_EQ(answer.error(), LocalIntelligenceError::unavailable(availability)) << role.name;
      // The formatter and the rewriter do warm an available runner, as the next test shows, so the
      // zero below comes from the missing model and not from an idle prewarm.
      model->prewarm();
      EXPECT_EQ(runner->generateCount(), 0) << role.name;
      EXPECT_EQ(runner->prewarmCount(), 0) << role.name;
    }
  }
}

TEST(SystemLanguageModels, OnlyTheFormatterAndTheRewriterWarmTheTextModel) {
  // Rows stand in the order of roles(). The loop runs over roles() and indexes this vector, so a
  // role added there needs a row here too.
  const std::vector<std::pair<const char*, int>> expected{{"plain", 0}, {"formatter", 1}, {"rewriter", 1}};
  for (std::size_t i = 0; i < roles().size(); ++i) {
    auto runner = std::make_shared<Runner>();
    // The model is a temporary that is gone after this statement; the count can still be read
    // because the test holds the runner as well.
    roles()[i].make(runner)->prewarm();
    EXPECT_EQ(runner->prewarmCount(), expected[i].second) << expected[i].first;
  }
}

TEST(SystemLanguageModels, ThePlainModelSendsThePromptAloneAndReturnsTheAnswerAsGiven) {
  auto runner = std::make_shared<Runner>();
  // The blanks in front and the line break at the end are there to show that the plain role does
  // not trim.
  runner->script({QStringLiteral("  Bonjour.\n")});
  const LocalTextModel model(runner);
  const auto answer = model.generate("Translate: hello", 77, {});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer.value(), "  Bonjour.\n");
  ASSERT_EQ(runner->requests().size(), 1u);
  const TextGenerationRequest request = runner->requests().front();
  EXPECT_EQ(request.instructions, QString());
  EXPECT_EQ(request.prompt, "Translate: hello");
  EXPECT_EQ(request.maximumResponseTokens, 77);
  // Without a grammar the answer is free text, unlike in the record roles below.
  EXPECT_FALSE(request.grammar);
}

// A role whose answer is a JSON record, with the two texts its request has to carry: the
// instructions, and the guide expected as the description in the schema.
struct RecordRole {
  const char* name;
  std::function<std::shared_ptr<const LocalLanguageModel>(std::shared_ptr<const LocalTextModelRunner>)> make;
  QString instructions;
  QString guide;
};

std::vector<RecordRole> recordRoles() {
  return {
      {"formatter", [](auto runner) { return std::make_shared<LocalTextModelFormatter>(runner); },
       LocalTextModelFormatter::instructions, FormattedDictation::textGuide},
      {"rewriter", [](auto runner) { return std::make_shared<LocalToneRewriter>(runner); }, LocalToneRewriter::instructions,
       RewrittenMessage::textGuide},
  };
}

// The model is held to the record by the grammar and told its schema, guide and all, after the
// prompt; the role's instructions go as they are.
TEST(SystemLanguageModels, TheRecordRolesSendTheirInstructionsTheSchemaAndTheGrammar) {
  for (const RecordRole& role : recordRoles()) {
    auto runner = std::make_shared<Runner>();
    // The test is about the request, but the answer must still be a readable record, or generate
    // would fail and the assertion below would end the test.
    runner->script({QStringLiteral(R"({"text": "Fine."})")});
    ASSERT_TRUE(role.make(runner)->generate("um so hello", 128, {})) << role.name;
    ASSERT_EQ(runner->requests().size(), 1u);
    const TextGenerationRequest request = runner->requests().front();
    EXPECT_EQ(request.instructions, role.instructions) << role.name;
    EXPECT_EQ(request.maximumResponseTokens, 128) << role.name;
    EXPECT_EQ(request.grammar, GuidedTextRecord::grammar()) << role.name;
    const QString lead = QStringLiteral("um so hello\n\nRespond with a JSON object that matches this schema: ");
    ASSERT_TRUE(request.prompt.startsWith(lead)) << request.prompt.toStdString();
    // Whatever follows the lead is parsed, not compared as text, so key order and spacing are
    // free. If it were not a JSON object, object() would give an empty one and the checks below
    // would fail.
    const QJsonObject schema = QJsonDocument::fromJson(request.prompt.mid(lead.size()).toUtf8()).object();
    EXPECT_EQ(schema.value("type").toString(), "object");
    // Comparing the whole key list also rules out a second property beside text.
    EXPECT_EQ(schema.value("properties").toObject().keys(), QStringList{"text"});
    const QJsonObject text = schema.value("properties").toObject().value("text").toObject();
    EXPECT_EQ(text.value("type").toString(), "string");
    EXPECT_EQ(text.value("description").toString(), role.guide) << role.name;
  }
}

TEST(SystemLanguageModels, TheRecordRolesReturnTheRecordsTextUnchanged) {
  // The second row has its JSON escapes decoded, to a line break, quotes, é and one backslash,
  // while the blanks at both ends stay. The third shows that a record with an empty text is a
  // success and not an emptyResponse error.
  const std::vector<std::pair<const char*, const char*>> rows{
      {R"({"text": "Can you send me the report by Friday?"})", "Can you send me the report by Friday?"},
      {R"({"text":"  Line one\nLine \"two\" \u00e9 \\ "})", "  Line one\nLine \"two\" \u00e9 \\ "},
      {R"({"text": ""})", ""},
  };
  for (const RecordRole& role : recordRoles()) {
    for (const auto& [answer, text] : rows) {
      auto runner = std::make_shared<Runner>();
      runner->script({QString::fromUtf8(answer)});
      const auto result = role.make(runner)->generate("x", 128, {});
      ASSERT_TRUE(result) << role.name << " " << answer;
      EXPECT_EQ(result.value(), QString::fromUtf8(text)) << role.name << " " << answer;
    }
  }
}

// The grammar admits only the record, so an answer that is not one was cut short or came from
// elsewhere: it cannot be read, which is neither no text nor a time-out.
TEST(SystemLanguageModels, AnAnswerThatIsNotTheRecordCannotBeRead) {
  // In turn: plain prose, a record cut off inside its string, a number for the text, a wrong key,
  // an array, and nothing at all. Even the last is unreadable and not emptyResponse, because the
  // runner did deliver an answer.
  const std::vector<const char*> answers{
      "Can you send me the report?", R"({"text": "Can you send me)", R"({"text": 5})", R"({"words": "hi"})", R"(["hi"])", "",
  };
  for (const RecordRole& role : recordRoles()) {
    for (const char* answer : answers) {
      auto runner = std::make_shared<Runner>();
      runner->script({QString::fromUtf8(answer)});
      const auto result = role.make(runner)->generate("x", 128, {});
      ASSERT_FALSE(result) << role.name << " " << answer;
      EXPECT_EQ(result.error(), LocalIntelligenceError::unreadableResponse()) << role.name << " " << answer;
    }
  }
}

TEST(SystemLanguageModels, TheTextModelsOwnErrorsPassThrough) {
  for (const Role& role : roles()) {
    for (const auto& error : {LocalIntelligenceError::timedOut(), LocalIntelligenceError::emptyResponse()}) {
      auto runner = std::make_shared<Runner>();
      // The runner fails here instead of answering, so the record roles have nothing to parse and
      // must not turn the error into unreadableResponse.
      runner->script({unexpected(error)});
      const auto result = role.make(runner)->generate("x", 128, {});
      ASSERT_FALSE(result) << role.name;
      EXPECT_EQ(result.error(), error) << role.name;
    }
  }
}

// The fixed texts: their sizes in bytes and lines, and where the empty lines fall.
TEST(SystemLanguageModels, TheFixedInstructionsKeepTheirShape) {
  struct Shape {
    const QString& text;
    // Counted in UTF-8, where a character beyond ASCII takes more than one byte, so this can
    // differ from QString::size().
    qsizetype bytes;
    qsizetype lines;
    std::vector<qsizetype> emptyLines;  // counted from 1
  };
  // An edit to either text has to be matched here. Seventeen lines, for example, mean sixteen line
  // breaks.
  const std::vector<Shape> shapes{{LocalTextModelFormatter::instructions, 1086, 17, {2, 12}},
                                  {LocalToneRewriter::instructions, 956, 13, {2}}};
  for (const Shape& shape : shapes) {
    EXPECT_EQ(shape.text.toUtf8().size(), shape.bytes);
    // split keeps empty parts, which the search for empty lines depends on.
    const QStringList lines = shape.text.split('\n');
    EXPECT_EQ(lines.size(), shape.lines);
    std::vector<qsizetype> empty;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) empty.push_back(i + 1);
    }
    EXPECT_EQ(empty, shape.emptyLines);
    EXPECT_FALSE(shape.text.endsWith('\n'));
  }
  // Sizes alone would miss a change of equal length, so one example sentence of each text is
  // checked word for word.
  EXPECT_TRUE(LocalTextModelFormatter::instructions.contains("Output: The invoice is $2,500 and it's due March 5th.\n"));
  EXPECT_TRUE(LocalToneRewriter::instructions.endsWith("Output: Please do not merge it yet, as the tests are failing."));
}

}  // namespace
}  // namespace pellumar
