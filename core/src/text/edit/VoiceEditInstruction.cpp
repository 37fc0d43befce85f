/*
 * Decides whether a spoken transcript is an instruction to edit the selected text, sorts it into a
 * kind, and carries out the kinds that plain rules can handle. Resolving is the gate: it picks
 * either the strict reading, which wants a known verb in front, or the forced one, which takes
 * nearly any words. Both first strip end marks and polite openings. The kind is not stored but
 * worked out from the kept text at each call, and the rule edit gives no result when rules are not
 * enough.
 */
#include "pellumar/core/text/edit/VoiceEditInstruction.h"

#include <QStringList>
#include <array>

#include "base/Graphemes.h"
#include "pellumar/core/text/edit/ListRules.h"
#include "text/edit/EditText.h"

namespace pellumar {

namespace voiceeditinstruction {

// Longer transcripts are taken for dictation that merely happens to begin with a command verb.
constexpr qsizetype mostCommandWords = 16;

// Tried in this order, each with its trailing blank, so that «please, shorten this» keeps its
// «please,».
const std::array<QLatin1String, 8> politenessPrefixes{
    QLatin1String("please "), QLatin1String("can you "), QLatin1String("could you "), QLatin1String("now "),
    QLatin1String("ok "),     QLatin1String("okay "),    QLatin1String("pellumar "),  QLatin1String("hey pellumar ")};

// Words after "make" that start everyday dictation: «make sure», «make a call», «make time».
const QSet<QString>& makeStopWords() {
  static const QSet<QString> words{"sure", "certain", "a", "an", "the", "some", "time"};
  return words;
}

// "turn" is a command only before one of these: "turn this into a list" is one, "turn left at the
// bridge" is not.
const QSet<QString>& turnFollowers() {
  static const QSet<QString> words{"it", "this", "that", "into"};
  return words;
}

// Unlike "turn", "change" also accepts "the", as in "change the tone".
const QSet<QString>& changeFollowers() {
  static const QSet<QString> words{"it", "this", "that", "the"};
  return words;
}

QString trimmedOfEndMarks(const QString& text) {
  const auto isEndMark = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?'); };
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isEndMark(text.at(start))) ++start;
  while (end > start && isEndMark(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

// Repeats until a whole pass removes nothing, since openings can be stacked in any order: "okay
// please fix this" loses "okay " in the first pass and "please " in the second. Only the
// comparison is lowered; the text keeps its capitals.
QString cleaned(const QString& transcript) {
  QString text = trimmedOfEndMarks(transcript.trimmed());
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (const QLatin1String& prefix : politenessPrefixes) {
      if (!text.toLower().startsWith(prefix)) continue;
      text.remove(0, prefix.size());
      dropped = true;
    }
  }
  return text;
}

// The prefixes end in a blank, which is cut off here. A transcript of just "please" has no blank
// after trimming, so cleaned() leaves it whole and it has to be caught by this test.
bool isPolitenessWord(const QString& lowered) {
  for (const QLatin1String& prefix : politenessPrefixes) {
    if (lowered == prefix.chopped(1)) return true;
  }
  return false;
}

bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
  for (const char* needle : needles) {
    if (text.contains(QLatin1String(needle))) return true;
  }
  return false;
}

// "formal" on its own, not as the end of "informal".
bool containsFormal(const QString& text) {
  for (qsizetype at = text.indexOf(QLatin1String("formal")); at >= 0; at = text.indexOf(QLatin1String("formal"), at + 1)) {
    // An "in" before the match only skips that occurrence, and the search goes on: "informal, not
    // formal" is still true because of the second one.
    if (at < 2 || QStringView(text).mid(at - 2, 2) != QLatin1String("in")) return true;
  }
  return false;
}

// The rest of the word is lowered, so "NASA" becomes "Nasa".
QString firstCharacterUpper(const QString& word) {
  const QString first = graphemes::leading(word, 1);
  return first.toUpper() + word.mid(first.size()).toLower();
}

}  // namespace voiceeditinstruction

const QSet<QString>& VoiceEditInstruction::verbs() {
  static const QSet<QString> words{"make",     "fix",      "rewrite",  "reword",    "rephrase",   "shorten",
                                   "lengthen", "expand",   "summarize", "summarise", "simplify",  "translate",
                                   "turn",     "change",   "correct",  "clean",     "tidy",       "format",
                                   "convert",  "polish",   "trim",     "tighten",   "condense",   "capitalize",
                                   "capitalise", "lowercase", "uppercase", "proofread", "improve"};
  return words;
}

// "Please make this shorter." is cleaned to "make this shorter"; its first word is a known verb,
// "this" is no stop word after "make", and so it is accepted. The checks use lowered words, but
// the instruction keeps the cleaned text with its capitals.
std::optional<VoiceEditInstruction> VoiceEditInstruction::parse(const QString& transcript) {
  const QString candidate = voiceeditinstruction::cleaned(transcript);
  const QStringList words = edittext::runs(candidate.toLower(), [](const QString& character) {
    return graphemes::isLetter(character) || character == QLatin1String("'");
  });
  if (words.isEmpty() || words.size() > voiceeditinstruction::mostCommandWords) return std::nullopt;
  if (!verbs().contains(words.first())) return std::nullopt;
  // The second word is tested only if there is one, so a lone verb such as "shorten" is a full
  // instruction.
  if (words.size() >= 2) {
    const QString& verb = words[0];
    const QString& next = words[1];
    if (verb == QLatin1String("make") && voiceeditinstruction::makeStopWords().contains(next)) return std::nullopt;
    if (verb == QLatin1String("turn") && !voiceeditinstruction::turnFollowers().contains(next)) return std::nullopt;
    if (verb == QLatin1String("change") && !voiceeditinstruction::changeFollowers().contains(next)) return std::nullopt;
  }
  return VoiceEditInstruction(candidate);
}

std::optional<VoiceEditInstruction> VoiceEditInstruction::forced(const QString& transcript) {
  if (auto parsed = parse(transcript)) return parsed;
  // Trimmed once more, because removing an end mark or an opening can leave a blank at either end,
  // as in "fix this .".
  const QString text = voiceeditinstruction::cleaned(transcript).trimmed();
  if (text.isEmpty() || voiceeditinstruction::isPolitenessWord(text.toLower())) return std::nullopt;
  return VoiceEditInstruction(text);
}

std::optional<VoiceEditInstruction> VoiceEditInstruction::resolve(const QString& transcript,
                                                                  const QString& selectedText,
                                                                  DictationDestination destination, bool isForced) {
  // Without a selection there is nothing to edit, so this holds even for a forced instruction.
  // Forcing does skip the destination test below.
  if (selectedText.isEmpty()) return std::nullopt;
  if (isForced) return forced(transcript);
  if (destination == DictationDestination::prose) return parse(transcript);
  return std::nullopt;
}

// The first match wins, so the order of the tests is part of the rule. Translation comes first, so
// "translate this list" is not a request for bullets, and the numbered test stands before the
// bullet test because both accept "list". Needles are substrings: "summar" covers "summary" and
// "summarise".
VoiceEditInstruction::Kind VoiceEditInstruction::kind() const {
  using voiceeditinstruction::containsAny;
  const QString t = text_.toLower();
  if (t.contains(QLatin1String("translat"))) return Kind::translate;
  if (containsAny(t, {"lowercase", "lower case"})) return Kind::lowercase;
  if (containsAny(t, {"uppercase", "upper case", "all caps"})) return Kind::uppercase;
  if (t.contains(QLatin1String("title case"))) return Kind::titleCase;
  if (t.contains(QLatin1String("number")) && containsAny(t, {"list", "point", "them"})) return Kind::numbered;
  if (containsAny(t, {"bullet", "list"})) return Kind::bullets;
  if (containsAny(t, {"shorter", "shorten", "trim", "condense", "tighten", "concise", "brief", "summar", "fewer words"}))
    return Kind::shorter;
  if (containsAny(t, {"fix", "proofread", "correct", "grammar", "spelling", "typo"})) return Kind::grammar;
  // "informal" contains "formal", so a plain search would claim it here; with containsFormal()
  // "make it informal" passes on to the casual test.
  if (containsAny(t, {"professional", "polite", "tone"}) || voiceeditinstruction::containsFormal(t))
    return Kind::professional;
  if (containsAny(t, {"casual", "informal", "friendly", "relaxed", "chill"})) return Kind::casual;
  return Kind::other;
}

// No result has two meanings: the kind has no rule, or the selection could not be read as a list.
// Callers cannot tell them apart from the return value.
std::optional<QString> VoiceEditInstruction::ruleEdit(const QString& selection) const {
  switch (kind()) {
    case Kind::bullets:
    case Kind::numbered: {
      const auto list = ListRules::list(selection);
      if (!list) return std::nullopt;
      return ListRules::format(*list, kind() == Kind::numbered);
    }
    case Kind::lowercase:
      return selection.toLower();
    case Kind::uppercase:
      return selection.toUpper();
    case Kind::titleCase:
      return titleCased(selection);
    default:
      return std::nullopt;
  }
}

// White space is copied as it stands, so line breaks and double blanks survive. Only white space
// ends a word: "well-known fact" becomes "Well-known Fact".
QString titleCased(const QString& text) {
  QString result;
  QString word;
  for (QString& character : graphemes::split(text)) {
    if (edittext::isWhitespace(character)) {
      if (!word.isEmpty()) result += voiceeditinstruction::firstCharacterUpper(std::exchange(word, QString()));
      result += character;
    } else {
      word += character;
    }
  }
  // The last word has no white space after it to trigger the step in the loop, so it is added
  // here.
  if (!word.isEmpty()) result += voiceeditinstruction::firstCharacterUpper(word);
  return result;
}

namespace VoiceEditInstructionKinds {

QString toString(VoiceEditInstruction::Kind kind) {
  using Kind = VoiceEditInstruction::Kind;
  switch (kind) {
    case Kind::shorter: return QStringLiteral("shorter");
    case Kind::bullets: return QStringLiteral("bullets");
    case Kind::numbered: return QStringLiteral("numbered");
    case Kind::grammar: return QStringLiteral("grammar");
    case Kind::professional: return QStringLiteral("professional");
    case Kind::casual: return QStringLiteral("casual");
    case Kind::lowercase: return QStringLiteral("lowercase");
    case Kind::uppercase: return QStringLiteral("uppercase");
    case Kind::titleCase: return QStringLiteral("titleCase");
    case Kind::translate: return QStringLiteral("translate");
    case Kind::other: return QStringLiteral("other");
  }
  // Reached only by a value outside the enumerators handled above; the switch has no default.
  return QStringLiteral("other");
}

}  // namespace VoiceEditInstructionKinds

}  // namespace pellumar
