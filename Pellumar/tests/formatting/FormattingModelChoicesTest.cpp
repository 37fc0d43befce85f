/*
 * Table tests of the functions that turn a saved choice and the set of models able to run here
 * into the choice in effect, the menu's entries and the explanation under them. Both inputs are
 * passed in directly, so no settings store, disk or page takes part. A saved model outside the
 * installed set gives way to the rules, and the three results have to agree on that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screens/formatting/FormattingModelChoices.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using C = VornPolishModelChoice;
namespace Choices = FormattingModelChoices;

// Expected both when the rules were picked and when they stand in for a missing model: without a
// reason to add, the two read the same.
const QString rulesExplanation =
    QStringLiteral("Polished uses Pellumar Rules: fillers out, numbers fixed, no model in memory. Fastest.");

// The options are a vector, so their order is compared too.
struct Case {
  const char* name;
  C saved;
  Choices::Installed installed;
  C effective;
  std::vector<C> options;
  QString explanation;
};

// What the model row shows for each saved choice and set of models that can run here.
TEST(FormattingModelChoicesTest, TheEffectiveChoiceOptionsAndExplanationFollowWhatIsInstalled) {
  // Which legacy models are listed depends on the saved choice. With qwen35_2b and qwen3_1_7b
  // installed, saving qwen35_2b lists the rules and both models; saving qwen3_1_7b drops
  // qwen35_2b. The list's order is fixed: qwen3_1_7b comes before qwen35_2b even where the
  // installed set names them the other way round.
  const std::vector<Case> cases{
      {"no model files, nothing saved", C::rules, {}, C::rules, {C::rules}, rulesExplanation},
      {"a saved tagger whose bundle is missing", C::vellocCavrel, {}, C::rules, {C::rules}, rulesExplanation},
      {"a saved legacy model whose files are missing", C::vornPolishV32, {C::qwen3_1_7b}, C::rules,
       {C::rules, C::qwen3_1_7b}, rulesExplanation},
      {"a saved legacy model, installed", C::qwen35_2b, {C::qwen35_2b, C::qwen3_1_7b}, C::qwen35_2b,
       {C::rules, C::qwen3_1_7b, C::qwen35_2b},
       QStringLiteral("Polished uses Qwen 3.5 2B, a legacy model available from the command line.")},
      {"an installed legacy model that is not the saved one is not offered", C::qwen3_1_7b,
       {C::qwen35_2b, C::vornPolishV22, C::qwen3_1_7b}, C::qwen3_1_7b, {C::rules, C::qwen3_1_7b},
       QStringLiteral("Polished uses fresh Qwen3 1.7B to identify list structure. Email addresses and clear lists use "
                      "fast rules. Runs offline.")},
      {"every model installed, in declaration order", C::vellocOndrel,
       {C::vornPolishV22, C::vornPolishV22Lite, C::vornPolishV32, C::qwen3_1_7b, C::qwen35_2b, C::vellocOndrel,
        C::vellocCavrel},
       C::vellocOndrel, {C::rules, C::qwen3_1_7b, C::vellocOndrel, C::vellocCavrel},
       QStringLiteral("Polished uses the Velloc Ondrel tagger: it marks each word and never rewrites one. English.")},
      // The older on/off key read as "off" is the system model, which does not exist here.
      {"the system model saved", C::systemModel, {C::vellocCavrel}, C::rules, {C::rules, C::vellocCavrel},
       rulesExplanation},
      // Here the system model is the installed text model's formatter.
      {"the system model saved, the text model installed", C::systemModel,
       {C::qwen3_1_7b, C::systemModel}, C::systemModel, {C::rules, C::qwen3_1_7b, C::systemModel},
       QStringLiteral("Polished lets the text model on this computer, Qwen3 1.7B, rewrite the whole dictation as "
                     "clean written text. Slower than its list finding; runs offline.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Choices::effectiveChoice(c.saved, c.installed), c.effective);
    EXPECT_EQ(Choices::options(c.saved, c.installed), c.options);
    EXPECT_EQ(Choices::explanation(c.saved, c.installed), c.explanation);
    const auto options = Choices::options(c.saved, c.installed);
    // Checked apart from the expected lists, so a new row whose own options leave out the
    // effective choice fails here even when the function agrees with it.
    EXPECT_NE(std::find(options.begin(), options.end(), Choices::effectiveChoice(c.saved, c.installed)), options.end())
        << "the effective choice is always offered";
    // The system model is offered only while it can run, as the installed text model's formatter.
    EXPECT_EQ(std::find(options.begin(), options.end(), C::systemModel) != options.end(),
              c.installed.contains(C::systemModel));
  }
}

// Why the saved choice cannot run here leads the explanation only while the rules stand in for it.
TEST(FormattingModelChoicesTest, TheReasonASavedModelCannotRunLeadsOnlyAFallbacksExplanation) {
  const QString reason = QStringLiteral("Velloc Ondrel is not supported on this computer.");
  struct ReasonCase {
    const char* name;
    C saved;
    Choices::Installed installed;
    QString reason;
    QString explanation;
  };
  // The third case passes a reason although its model is installed, to show that the reason is
  // then ignored. In the first, the reason, one space and the rules' text are joined in that
  // order.
  const std::vector<ReasonCase> cases{
      {"a saved model that cannot run here", C::vellocOndrel, {}, reason, reason + u' ' + rulesExplanation},
      {"a saved model that runs here but is missing", C::qwen3_1_7b, {}, QString(), rulesExplanation},
      {"a saved model in effect", C::vellocOndrel, {C::vellocOndrel}, reason,
       QStringLiteral("Polished uses the Velloc Ondrel tagger: it marks each word and never rewrites one. English.")},
      {"the rules saved", C::rules, {}, QString(), rulesExplanation},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reason is an optional third argument; the table above calls the same function without
    // it.
    EXPECT_EQ(Choices::explanation(c.saved, c.installed, c.reason), c.explanation);
  }
}

// A shown name need not resemble its enumerator: vornPolishV32 appears as Velloc Morrin with a
// Legacy mark, while qwen35_2b, called legacy in its explanation, carries no mark in its name.
TEST(FormattingModelChoicesTest, TheMenuNamesEveryChoice) {
  EXPECT_EQ(Choices::formattingDisplayName(C::rules), "Pellumar Rules");
  EXPECT_EQ(Choices::formattingDisplayName(C::vornPolishV32), QStringLiteral("Velloc Morrin 1.0 \u00B7 Legacy"));
  EXPECT_EQ(Choices::formattingDisplayName(C::qwen35_2b), "Qwen 3.5 2B");
  EXPECT_EQ(Choices::formattingDisplayName(C::vellocCavrel), "Velloc Cavrel");
}

}  // namespace
}  // namespace pellumar::app
