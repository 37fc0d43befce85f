/*
 * Carries out a spoken edit on selected text, by fixed rules where they are enough and otherwise
 * through a local language model whose answer is checked first. applyDetailed drives the work:
 * case changes, and lists that ListRules can already read, return at once, while the rest runs
 * through prompt, answer and cleaned before accepts compares the candidate with the selection. A
 * candidate that loses facts, shifts a negation or has an unlikely length ends as rejected, and
 * notice turns the outcome into a message. The new text is only returned, so putting it in place
 * is up to the caller. asksModel has to agree with the early returns of applyDetailed.
 */
#include "pellumar/core/text/edit/VoiceEditor.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>
#include <cassert>
#include <cmath>

#include "pellumar/core/concurrency/GuiThreadCheck.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/edit/EditFacts.h"
#include "pellumar/core/text/edit/ListRules.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "text/edit/EditText.h"
#include "text/edit/VoiceEditFacts.h"

namespace pellumar {

namespace voiceeditor {

using Kind = VoiceEditInstruction::Kind;

// A selection this short that the model barely shortened is short already.
constexpr qsizetype shortSelectionWords = 15;
// A share of characters, used in two places: keepsLength turns down a longer answer to a "shorter"
// request, and applyDetailed reports a short selection as unchanged above it. With two different
// values, some short selections would be reported as rejected instead of already short.
constexpr double shorterShare = 0.85;
// A share of words that goes into the prompt as a target. The answer is not held to it, since
// keepsLength measures characters against shorterShare.
constexpr double shorterWordShare = 0.6;
constexpr qsizetype fewestShorterWords = 4;
constexpr double fewestGrammarWordShare = 0.7;
constexpr double mostGrammarWordShare = 1.3;
constexpr qsizetype longerFactor = 3;
constexpr qsizetype longerAllowance = 400;
constexpr double fewestTranslationShare = 0.3;
constexpr qsizetype translationAllowance = 120;
constexpr int fewHinglishWords = 3;

const std::array<QLatin1String, 5> answerPrefixes{QLatin1String("Edited text:"), QLatin1String("Here is the edited text:"),
                                                  QLatin1String("Here's the edited text:"), QLatin1String("Edited:"),
                                                  QLatin1String("Text:")};

// Entries must be in lower case, because startsWithRefusal lowers the answer before comparing. The
// last two catch a lead-in, so an answer that still opens with "Here is" after cleaned has removed
// the known prefixes is turned down too.
const std::array<QLatin1String, 7> refusalOpenings{QLatin1String("i can't"),  QLatin1String("i cannot"),
                                                   QLatin1String("i'm sorry"), QLatin1String("as an ai"),
                                                   QLatin1String("i am unable"), QLatin1String("here is"),
                                                   QLatin1String("here's")};

// Looked for anywhere in the lowered instruction, so these must be in lower case as well. One hit
// lifts the upper length limit in keepsLength.
const std::array<QLatin1String, 4> lengtheningWords{QLatin1String("longer"), QLatin1String("lengthen"),
                                                    QLatin1String("expand"), QLatin1String("more detail")};

bool startsWithRefusal(const QString& answer) {
  const QString lowered = answer.toLower();
  for (const QLatin1String& opening : refusalOpenings) {
    if (lowered.startsWith(opening)) return true;
  }
  return false;
}

int matchCount(const QString& pattern, const QString& text) {
  return static_cast<int>(Regex::allMatches(RegexCache::expression(pattern), text).size());
}

// Contractions spelled out, and the idioms of not forgetting and not hesitating read as
// "remember", so that neither counts as a negation.
QString normalForm(const QString& text) {
  // Contractions are expanded first because the pattern knows only "do not": "Don't forget to
  // call" becomes "Do not forget to call" and then "remember to call", which has no negation left
  // to count.
  return Regex::replacingMatches(
      RegexCache::expression(QStringLiteral("(?i)\\bdo\\s+not\\s+(?:hesitate|forget)\\b")),
      TranscriptSemanticGuard::expandingContractions(text), QStringLiteral("remember"));
}

// The same negative quantities, and the same protected counts under one of the four readings of
// years and times, so that a value written in digits in one text matches it spelled out in the
// other.
bool keepsProtectedFacts(const QString& original, const QString& answer) {
  const QString negative = QStringLiteral("(?i)\\b(?:minus|negative)\\b|(?<![\\w])-(?=[$€£₹]?\\d)");
  // "minus 5", "-5" and "-$5" each count once, while the hyphen in "3-5" does not, as a word
  // character stands before it. Only the number of matches is compared here; the values are left
  // to the protected counts below.
  if (matchCount(negative, original) != matchCount(negative, answer)) return false;
  for (const bool groupedYears : {false, true}) {
    for (const bool zeroMinutes : {false, true}) {
      // Both texts are read under the same pair of flags, and one pair that makes them agree is
      // enough.
      const auto counts = [&](const QString& text) {
        return TranscriptSemanticGuard::protectedCounts(TranscriptSemanticGuard::expandingContractions(
            TranscriptSemanticGuard::spokenForms(text, groupedYears, zeroMinutes)));
      };
      if (counts(original) == counts(answer)) return true;
    }
  }
  return false;
}

bool containsAll(const QSet<QString>& outer, const QSet<QString>& inner) {
  for (const QString& element : inner) {
    if (!outer.contains(element)) return false;
  }
  return true;
}

// The last test in accepts, with a measure that depends on the kind: words for grammar, characters
// for the others. Translations do not get here, because accepts hands them to acceptsTranslation
// with its own limits.
bool keepsLength(const QString& answer, const VoiceEditInstruction& instruction, const QString& original) {
  const auto answerLength = static_cast<double>(edittext::characterCount(answer));
  const auto originalLength = static_cast<double>(edittext::characterCount(original));
  switch (instruction.kind()) {
    case Kind::grammar: {
      const auto originalWords = static_cast<double>(edittext::blankWords(original.toLower()).size());
      const auto answerWords = static_cast<double>(edittext::blankWords(answer.toLower()).size());
      // A grammar fix should barely change the word count: a selection of 10 words allows an
      // answer of 7 to 13.
      return fewestGrammarWordShare * originalWords <= answerWords && answerWords <= mostGrammarWordShare * originalWords;
    }
    case Kind::shorter:
      return answerLength <= shorterShare * originalLength;
    default: {
      const QString loweredInstruction = instruction.text().toLower();
      for (const QLatin1String& word : lengtheningWords) {
        if (loweredInstruction.contains(word)) return true;
      }
      // The allowance gives short texts room and the factor takes over from 200 characters: 50
      // characters allow up to 450, and 300 allow up to 900.
      return answerLength <= std::max(longerFactor * originalLength, originalLength + longerAllowance);
    }
  }
}

// Twelve words give 7.2, rounded to 7. Five words give 3, which is raised to the minimum of 4, so
// for a very short selection the limit can exceed its own length.
qsizetype shorterWordLimit(const QString& selection) {
  const auto words = static_cast<double>(edittext::whitespaceWords(selection).size());
  return std::max<qsizetype>(fewestShorterWords, std::lround(shorterWordShare * words));
}

QString translated(const char* text) { return QCoreApplication::translate("VoiceEditor", text); }

}  // namespace voiceeditor

VoiceEditor::VoiceEditor(std::shared_ptr<const LocalLanguageModel> model, double timeoutSeconds,
                         std::shared_ptr<AsyncDeadline> deadline)
    : model_(std::move(model)), timeoutSeconds_(timeoutSeconds), deadline_(std::move(deadline)) {
  // answer uses deadline_ without testing it, so a model must come with one. Without a model the
  // deadline may be null, as applyDetailed returns before it reaches answer.
  assert((!model_ || deadline_) && "a voice editor with a model needs a racer for its time limit");
}

// Adds a concrete rule in brackets to the user's own words, which stay in front unchanged. Kinds
// without a rule here pass the instruction on as it is.
QString VoiceEditor::detailed(const VoiceEditInstruction& instruction, const QString& selection) {
  using voiceeditor::Kind;
  const QString& t = instruction.text();
  // The sentence about negatives is added only when the selection has one. Grammar and translate
  // do not use this text: the first forbids rewording altogether and the second has its own
  // wording.
  const QString keep = EditFacts::hasNegation(selection, false)
                           ? QStringLiteral("Keep every name, number, date and price. Keep each negative (\"not\", "
                                            "\"don't\") where it is, and add none.")
                           : QStringLiteral("Keep every name, number, date and price.");
  switch (instruction.kind()) {
    case Kind::shorter:
      return t + QStringLiteral(" (rewrite it in at most ") + QString::number(voiceeditor::shorterWordLimit(selection)) +
             QStringLiteral(" words; drop filler, repetition and anything said twice. ") + keep + QLatin1Char(')');
    case Kind::bullets:
      return t + QStringLiteral(" (one short point per line, each starting with \"- \"; keep every point. ") + keep +
             QLatin1Char(')');
    case Kind::numbered:
      return t + QStringLiteral(" (one short point per line, numbered \"1. \", \"2. \" and so on; keep every point. ") +
             keep + QLatin1Char(')');
    case Kind::grammar:
      return t + QStringLiteral(" (fix spelling, grammar, capitals and punctuation only; do not reword)");
    case Kind::professional:
      return t + QStringLiteral(" (make it polite, clear and professional, in complete sentences, with no slang. ") + keep +
             QLatin1Char(')');
    case Kind::casual:
      return t + QStringLiteral(" (make it relaxed and friendly, like a message to a teammate. ") + keep + QLatin1Char(')');
    case Kind::translate:
      return t + QStringLiteral(" (translate all of it; keep every name, number, date and price, and keep a negative "
                                "negative)");
    default:
      return t;
  }
}

QString VoiceEditor::prompt(const VoiceEditInstruction& instruction, const QString& selection) {
  // A translation must not be told to keep the language, as that would contradict the instruction
  // that follows.
  return QStringLiteral("Edit the text below as instructed. ") +
         (instruction.kind() == VoiceEditInstruction::Kind::translate ? QStringLiteral("Keep its meaning.")
                                                                      : QStringLiteral("Keep its meaning and language.")) +
         QStringLiteral(" Return only the edited text, with no quotes, notes or explanation.\n\nInstruction: ") +
         detailed(instruction, selection) + QStringLiteral("\n\nText:\n") + selection;
}

QString VoiceEditor::cleaned(const QString& answer) {
  QString text = answer.trimmed();
  // Each prefix is tried once, in array order and with its exact case. "Edited text: Text: Hi"
  // loses both and leaves "Hi", because "Text:" comes later in the array.
  for (const QLatin1String& prefix : voiceeditor::answerPrefixes) {
    if (text.startsWith(prefix)) text = text.mid(prefix.size()).trimmed();
  }
  const bool straight = text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
  const bool curly = text.startsWith(QChar(0x201C)) && text.endsWith(QChar(0x201D));
  // One pair of matching quotes is removed; a straight quote at one end and a curly one at the
  // other stay. The count keeps a lone quote mark, which both starts and ends the text, from being
  // cut down to nothing.
  if (edittext::characterCount(text) > 1 && (straight || curly)) text = text.mid(1, text.size() - 2);
  return text;
}

// Replaces the checks on names, word counts and wording that accepts makes for other kinds, since
// those compare two texts in one language. It expects a non-empty answer, which accepts has made
// sure of.
bool VoiceEditor::acceptsTranslation(const QString& answer, const QString& selection) {
  if (voiceeditor::startsWithRefusal(answer)) return false;
  if (!voiceeditor::containsAll(EditFacts::numbers(answer), EditFacts::numbers(selection))) return false;
  // The target language is not passed in, so a negation in any language counts for the answer.
  if (EditFacts::hasNegation(EditFacts::withApostrophes(selection), false) && !EditFacts::hasAnyLanguageNegation(answer))
    return false;
  const auto length = static_cast<double>(edittext::characterCount(answer));
  const auto source = static_cast<double>(edittext::characterCount(selection));
  // The lower limit catches a translation that covers just part of the text. For 20 characters the
  // range is 6 to 140, and for 100 it is 30 to 300; the factor outgrows the allowance from 60
  // characters.
  return voiceeditor::fewestTranslationShare * source <= length &&
         length <= std::max(voiceeditor::longerFactor * source, source + voiceeditor::translationAllowance);
}

// Every check can only turn the answer down, and the first that fails decides. The result is a
// plain yes or no, so the caller cannot tell which check it was.
bool VoiceEditor::accepts(const QString& answer, const VoiceEditInstruction& instruction, const QString& selection) {
  if (answer.isEmpty()) return false;
  // An answer with the same words is no edit. applyDetailed picks out this case earlier for
  // grammar, professional and casual, where it means unchanged and not rejected.
  if (edittext::whitespaceWords(answer) == edittext::whitespaceWords(selection)) return false;
  if (instruction.kind() == VoiceEditInstruction::Kind::translate) return acceptsTranslation(answer, selection);

  const QString original = EditFacts::withApostrophes(selection);
  const QString originalNormal = voiceeditor::normalForm(original);
  const QString answerNormal = voiceeditor::normalForm(answer);
  if (!voiceeditor::keepsProtectedFacts(originalNormal, answerNormal)) return false;
  if (!VoiceEditFacts::keepsNames(original, answer)) return false;
  if (VoiceEditFacts::calendarCounts(original) != VoiceEditFacts::calendarCounts(answer)) return false;
  if (VoiceEditFacts::negationCount(originalNormal) != VoiceEditFacts::negationCount(answerNormal)) return false;
  if (voiceeditor::startsWithRefusal(answer)) return false;
  // This check runs one way: each number of the selection must turn up in the answer, and further
  // numbers in the answer pass it.
  if (!voiceeditor::containsAll(EditFacts::numbers(answer), EditFacts::numbers(original))) return false;
  const QString loweredAnswer = answer.toLower();
  for (const QString& name : EditFacts::names(original)) {
    if (!loweredAnswer.contains(name)) return false;
  }
  if (EditFacts::hasNegation(original, false) && !EditFacts::hasNegation(answer, true)) return false;
  if (EditFacts::negationCount(answer) > EditFacts::negationCount(original)) return false;
  // With three or more Hindi words in the selection, at least one must be left in the answer,
  // which catches an edit that slipped into translating. One or two such words may disappear.
  if (EditFacts::hindiWordCount(original) >= voiceeditor::fewHinglishWords && EditFacts::hindiWordCount(answer) < 1)
    return false;
  return voiceeditor::keepsLength(answer, instruction, original);
}

// Blocks the calling thread, and needs both model_ and deadline_ to be set.
std::optional<QString> VoiceEditor::answer(const QString& prompt, std::stop_token stop) const {
  // The caller waits here for up to the time limit.
  PELLUMAR_ASSERT_OFF_GUI_THREAD();
  auto outcome = deadline_->run(
      timeoutSeconds_,
      [model = model_, prompt](std::stop_token modelStop) {
        return model->generate(prompt, maximumResponseTokens, std::move(modelStop));
      },
      std::move(stop));
  // No outcome becomes nullopt, which applyDetailed reports as rejected.
  if (!outcome) return std::nullopt;
  return std::move(outcome).value();
}

// Tells beforehand whether applyDetailed would go to the model, by the same tests as its first two
// branches. It does not look at whether a model is present or available. A new rule-based kind has
// to be added in both places.
bool VoiceEditor::asksModel(const VoiceEditInstruction& instruction, const QString& selection) {
  using voiceeditor::Kind;
  const Kind kind = instruction.kind();
  if ((kind == Kind::bullets || kind == Kind::numbered) && ListRules::list(selection)) return false;
  return kind != Kind::lowercase && kind != Kind::uppercase && kind != Kind::titleCase;
}

QString VoiceEditor::tooLongNotice() {
  return voiceeditor::translated("The selection is too long to edit by voice. Select less text and try again.");
}

// The second value of the result is the text the rules or the model produced, kept even when it is
// rejected, and nullopt when there was none. It can differ from the edited text, so take the text
// to insert from the outcome.
VoiceEditResult VoiceEditor::applyDetailed(const VoiceEditInstruction& instruction, const QString& selection,
                                           std::stop_token stop) const {
  using voiceeditor::Kind;
  const Kind kind = instruction.kind();
  const bool numbered = kind == Kind::numbered;
  if (kind == Kind::bullets || numbered) {
    // A selection that already reads as a list is only reformatted, so this works without a model.
    if (const auto list = ListRules::list(selection)) {
      const QString lines = ListRules::format(*list, numbered);
      return {VoiceEditOutcome::edited(lines), lines};
    }
  }
  if (kind == Kind::lowercase || kind == Kind::uppercase || kind == Kind::titleCase) {
    // Dereferenced without a test: ruleEdit has to return a value for each of the three case
    // kinds.
    const QString cased = *instruction.ruleEdit(selection);
    return {VoiceEditOutcome::edited(cased), cased};
  }
  if (!model_ || model_->availability() != LocalIntelligenceAvailability::available) {
    return {VoiceEditOutcome::unavailable(), std::nullopt};
  }
  const std::optional<QString> raw = answer(prompt(instruction, selection), std::move(stop));
  if (!raw) return {VoiceEditOutcome::rejected(), std::nullopt};

  QString candidate = cleaned(*raw);
  switch (kind) {
    case Kind::shorter:
      // A selection of 8 words and 40 characters that comes back with 36 is over the limit of 34.
      // It is reported as unchanged here, where accepts would have made it a rejection.
      if (edittext::whitespaceWords(selection).size() <= voiceeditor::shortSelectionWords &&
          static_cast<double>(edittext::characterCount(candidate)) >
              voiceeditor::shorterShare * static_cast<double>(edittext::characterCount(selection))) {
        return {VoiceEditOutcome::unchanged(), candidate};
      }
      break;
    case Kind::grammar:
    case Kind::professional:
    case Kind::casual:
      if (edittext::whitespaceWords(candidate) == edittext::whitespaceWords(selection)) {
        return {VoiceEditOutcome::unchanged(), candidate};
      }
      break;
    case Kind::bullets:
    case Kind::numbered: {
      const std::optional<QString> lines = ListRules::normalised(candidate, numbered);
      // A usable list replaces the candidate and still has to pass accepts below. If it fails
      // there, the edit is rejected and the rule-based fallbacks are not tried.
      if (lines && ListRules::keepsWording(*lines, selection)) {
        candidate = *lines;
        break;
      }
      // The model's list is unusable: the rules make what they can of the selection.
      if (const auto parts = ListRules::clauses(selection)) {
        // Built from the selection and not from the model's answer, so it skips accepts. The
        // model's candidate is still handed back as the second value.
        return {VoiceEditOutcome::edited(ListRules::format(*parts, numbered)), candidate};
      }
      if (ListRules::isSinglePoint(selection)) {
        const ListRules::List single{std::nullopt, {ListRules::capitalised(ListRules::stripStop(selection))}};
        return {VoiceEditOutcome::edited(ListRules::format(single, numbered)), candidate};
      }
      return {VoiceEditOutcome::rejected(), candidate};
    }
    default:
      break;
  }
  if (accepts(candidate, instruction, selection)) return {VoiceEditOutcome::edited(candidate), candidate};
  return {VoiceEditOutcome::rejected(), candidate};
}

std::optional<QString> VoiceEditor::notice(const VoiceEditOutcome& outcome, VoiceEditInstruction::Kind kind) {
  switch (outcome.kind) {
    case VoiceEditOutcome::Kind::edited:
      return std::nullopt;
    case VoiceEditOutcome::Kind::unchanged:
      return kind == VoiceEditInstruction::Kind::shorter
                 ? voiceeditor::translated("It's already short. Your selection is unchanged.")
                 : voiceeditor::translated("Nothing to change. Your selection already reads fine.");
    case VoiceEditOutcome::Kind::unavailable:
      return voiceeditor::translated("Voice edits need a text model on this computer. Your selection is unchanged.");
    case VoiceEditOutcome::Kind::rejected:
      return voiceeditor::translated("Couldn't make that edit. Your selection is unchanged.");
  }
  // Reached only if the kind holds a value outside the enumerators above.
  return std::nullopt;
}

}  // namespace pellumar
