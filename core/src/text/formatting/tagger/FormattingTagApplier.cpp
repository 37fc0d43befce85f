/*
 * Turns one tag per word into finished text: words marked for deletion go, the rest get their
 * casing, trailing mark and paragraph breaks. apply first passes the tags through
 * validatedDeletions, which takes back deletions that the words do not bear out. split separates a
 * word from its trailing marks, and key builds on it to give the form used for list lookups.
 * isProtected shields names, numbers, addresses and code-like words from recasing and filler
 * deletion. Words and tags are matched by index, so both lists must have the same length.
 */
#include "pellumar/core/text/formatting/tagger/FormattingTagApplier.h"

#include <QSet>
#include <algorithm>

#include "pellumar/core/base/RegexCache.h"

namespace pellumar::FormattingTagApplier {

namespace tagapplier {

using WordSet = QSet<QString>;
using Phrase = QStringList;

const WordSet& abbreviations() {
  static const WordSet words{"e.g.", "i.e.", "etc.", "a.m.", "p.m.", "mr.", "mrs.", "ms.", "dr.", "vs.", "st.",
                             "jr.",  "sr.",  "u.s.", "u.k.", "no.", "approx.", "dept.", "inc.", "ltd.", "co."};
  return words;
}

bool isTrailingMark(QChar c) {
  static const QString marks = QStringLiteral(",.?!:;\u2026");
  return marks.contains(c);
}

bool isWrapper(QChar c) {
  static const QString wrappers = QStringLiteral("\"\u201C\u201D()[]{}");
  return wrappers.contains(c);
}

// The \b after the endings keeps a longer word from matching: "report.index" is not taken for an
// address on account of ".in".
const CompiledRegex& urlish() {
  static const CompiledRegex regex = RegexCache::expression(
      QStringLiteral("(?i)(?:@|://|^www\\.|\\.(?:com|org|net|io|ai|dev|app|co|uk|in|de|fr|edu|gov)\\b)"));
  return regex;
}

const WordSet& deletableFillers() {
  static const WordSet words{"um",       "uh",        "erm",  "er",   "ah",   "hmm",     "mm",       "uhm",
                             "eh",       "like",      "so",   "well", "basically", "actually", "literally",
                             "yeah",     "okay",      "ok",   "alright", "honestly", "right", "anyway"};
  return words;
}

// These are also in deletableFillers, but can carry meaning, so validatedDeletions lets one go
// only beside another word tagged as filler.
const WordSet& contextFillers() {
  static const WordSet words{"okay", "ok", "alright", "yeah", "right", "basically", "honestly", "actually", "literally"};
  return words;
}

const WordSet& negations() {
  static const WordSet words{"not",     "no",       "never",     "don't",   "doesn't", "didn't",
                             "won't",   "can't",    "isn't",     "aren't",  "wasn't",  "weren't",
                             "shouldn't", "wouldn't", "couldn't", "nothing", "none"};
  return words;
}

QList<Phrase> phrases(std::initializer_list<const char*> entries) {
  QList<Phrase> list;
  for (const char* entry : entries) list.append(QString::fromUtf8(entry).split(QLatin1Char(' ')));
  return list;
}

const QList<Phrase>& fillerPhrases() {
  static const QList<Phrase> list = phrases({"you know", "i mean", "kind of", "sort of", "the thing is"});
  return list;
}

const QList<Phrase>& retractionCues() {
  static const QList<Phrase> list =
      phrases({"scratch that", "strike that", "delete that", "cancel that", "actually no", "no actually", "make that",
               "correction", "sorry", "no wait", "wait no", "i mean", "no", "wait", "rather", "or rather", "actually",
               "oops", "i meant"});
  return list;
}

QString trimmedOfWrappers(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isWrapper(text[start])) ++start;
  while (end > start && isWrapper(text[end - 1])) --end;
  return text.mid(start, end - start);
}

// The word as every list looks it up.
QString key(const QString& word) {
  // Trailing marks go first, then curly apostrophes become straight to match the lists, then
  // wrappers go: "(Don’t)," becomes "(Don’t)", "(Don't)" and at last "don't".
  QString core = split(word).core;
  core.replace(QChar(0x2019), QLatin1Char('\'')).replace(QChar(0x2018), QLatin1Char('\''));
  return trimmedOfWrappers(core).toLower();
}

bool hasNumeric(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isNumber(); });
}

// The longest phrase of `list` that the keys spell from `index` on; 0 when none.
qsizetype phraseLength(const QStringList& keys, qsizetype index, const QList<Phrase>& list) {
  qsizetype longest = 0;
  for (const Phrase& phrase : list) {
    // std::equal gets no end for the keys, so a phrase that would run past them has to be skipped
    // here.
    if (index + phrase.size() > keys.size()) continue;
    if (std::equal(phrase.begin(), phrase.end(), keys.begin() + index)) longest = std::max(longest, phrase.size());
  }
  return longest;
}

bool endsWith(const QStringList& keys, const Phrase& phrase) {
  return phrase.size() <= keys.size() && std::equal(phrase.begin(), phrase.end(), keys.end() - phrase.size());
}

bool containsSequence(const QStringList& keys, const Phrase& phrase) {
  if (phrase.size() > keys.size()) return false;
  for (qsizetype at = 0; at + phrase.size() <= keys.size(); ++at) {
    if (std::equal(phrase.begin(), phrase.end(), keys.begin() + at)) return true;
  }
  return false;
}

// Decides whether the words [h, k) may go as retracted. A cue must end them or follow them, words
// must come after, and protected kinds and negations among them need a counterpart there. In "at 5
// no at 6" with the first three words tagged, "no" is the cue and the number 6 stands in for 5, so
// the deletion holds.
bool retractionIsSupported(const QStringList& words, const QStringList& keys, const std::vector<WordTags>& tags,
                           qsizetype h, qsizetype k, const ProtectedTermSet& protectedTerms) {
  const auto n = static_cast<qsizetype>(words.size());
  qsizetype i = k;
  // Words between the run and its replacement that are themselves going, such as fillers, are
  // stepped over; i ends on the first word of the replacement.
  while (i < n && tags[static_cast<std::size_t>(i)].deletion != WordTags::Deletion::keep &&
         tags[static_cast<std::size_t>(i)].deletion != WordTags::Deletion::repeated) {
    ++i;
  }
  if (i >= n) return false;

  const QStringList run = keys.mid(h, k - h);
  const QStringList between = keys.mid(k, i - k);
  const bool cued = std::any_of(retractionCues().begin(), retractionCues().end(), [&](const Phrase& cue) {
    return containsSequence(between, cue) || endsWith(run, cue);
  });
  if (!cued) return false;

  // The replacement is searched over as many words as the run has, but at least three: a run of
  // two looks at three words, a run of five at five.
  const qsizetype width = std::max<qsizetype>(run.size(), 3);
  const qsizetype replacementEnd = std::min(n, i + width);
  QSet<QString> replacementKinds;
  bool replacementNegates = false;
  for (qsizetype r = i; r < replacementEnd; ++r) {
    if (const auto kind = protectedKind(words[r], protectedTerms)) replacementKinds.insert(*kind);
    if (negations().contains(keys[r])) replacementNegates = true;
  }
  for (qsizetype w = h; w < k; ++w) {
    const auto kind = protectedKind(words[w], protectedTerms);
    // A number, address or other protected kind must not vanish without one of the same kind
    // replacing it.
    if (kind && !replacementKinds.contains(*kind)) return false;
  }

  // The cue ends the retracted words; its own "no" is no negation of what was said.
  QStringList remaining = run;
  bool stripped = true;
  while (stripped) {
    stripped = false;
    for (const Phrase& cue : retractionCues()) {
      // The strict comparison leaves at least one word, so a run that is just "no" keeps it and
      // still counts as a negation.
      if (cue.size() < remaining.size() && endsWith(remaining, cue)) {
        remaining.resize(remaining.size() - cue.size());
        stripped = true;
        break;
      }
    }
  }
  const bool runNegates = std::any_of(remaining.begin(), remaining.end(), [](const QString& word) {
    return negations().contains(word);
  });
  // Dropping a negation could reverse the meaning: "don't go sorry" is not given up for "go now",
  // which has no negation.
  return !runNegates || replacementNegates;
}

}  // namespace tagapplier

using namespace tagapplier;

SplitWord split(const QString& word) {
  if (word.isEmpty() || !isTrailingMark(word.back())) return {word, QString()};
  qsizetype start = word.size();
  while (start > 0 && isTrailingMark(word[start - 1])) --start;
  const QString core = word.left(start);
  const QString trail = word.mid(start);
  if (trail.startsWith(QLatin1Char('.'))) {
    const QString dotted = core + QLatin1Char('.');
    // The period belongs to the abbreviation and stays in the core: "e.g.," first parts into "e.g"
    // and ".,", and returns as "e.g." and ",".
    if (abbreviations().contains(dotted.toLower()) || isDottedInitials(dotted)) return {dotted, trail.mid(1)};
  }
  if (!core.isEmpty()) return {core, trail};
  // A word made of marks alone, such as "...", stays whole as the core, so it is not lost as an
  // empty word.
  return {word, QString()};
}

bool isDottedInitials(const QString& text) {
  // At least two letter and period pairs are required, so a single letter with a period, as in
  // "A.", keeps that period as a trailing mark.
  if (text.size() < 4 || text.size() % 2 != 0) return false;
  for (qsizetype i = 0; i < text.size(); i += 2) {
    const QChar letter = text[i];
    const bool ascii = (letter >= QLatin1Char('a') && letter <= QLatin1Char('z')) ||
                       (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'));
    if (!ascii || text[i + 1] != QLatin1Char('.')) return false;
  }
  return true;
}

WordTags::Punctuation trailingLabel(const QString& trail) {
  using P = WordTags::Punctuation;
  if (trail.isEmpty()) return P::none;
  // The order of these tests decides mixed trails: "...?" is a stop, and "?!" is a question.
  if (trail.contains(QChar(0x2026)) || trail.startsWith(QLatin1String(".."))) return P::stop;
  if (trail.contains(QLatin1Char('?'))) return P::question;
  if (trail.contains(QLatin1Char('!'))) return P::exclamation;
  switch (trail.back().unicode()) {
    case ',': return P::comma;
    case '.': return P::stop;
    case ':': return P::colon;
    case ';': return P::semicolon;
    default: return P::none;
  }
}

bool isProtected(const QString& word, const ProtectedTermSet& protectedTerms) {
  const QString t = trimmedOfWrappers(split(word).core);
  // Text with nothing left inside its wrappers counts as protected; returning here also keeps
  // t.begin() + 1 valid below.
  if (t.isEmpty()) return true;
  if (!protectedTerms.isEmpty() && protectedTerms.contains(t.toLower())) return true;
  if (hasNumeric(t)) return true;
  if (Regex::containsMatch(urlish(), t)) return true;
  const auto letters = std::count_if(t.begin(), t.end(), [](QChar c) { return c.isLetter(); });
  const bool innerCapital = std::any_of(t.begin() + 1, t.end(), [](QChar c) { return c.isUpper(); });
  const bool lower = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLower(); });
  // Mixed case such as "eMail" is protected, while "Email" has no inner capital and "FAQ" no
  // lowercase letter, so neither is caught by this test.
  if (letters > 1 && innerCapital && lower) return true;
  return t.contains(QLatin1Char('_')) || t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('`'));
}

// Sorts protected words so that a retraction can be checked for a like replacement. "5%" is
// percent, "$5" money, "3:30" number, and "5pm" code because of its letters.
std::optional<QString> protectedKind(const QString& word, const ProtectedTermSet& protectedTerms) {
  if (!isProtected(word, protectedTerms)) return std::nullopt;
  const QString t = trimmedOfWrappers(split(word).core);
  if (Regex::containsMatch(urlish(), t)) return QStringLiteral("url");
  if (!hasNumeric(t)) return QStringLiteral("code");
  if (t.endsWith(QLatin1Char('%'))) return QStringLiteral("percent");
  static const QString currencies = QStringLiteral("$\u20AC\u00A3\u20B9\u00A5");
  if (currencies.contains(t.front())) return QStringLiteral("money");
  static const QString numberMarks = QStringLiteral(".,:");
  if (std::any_of(t.begin(), t.end(), [](QChar c) { return !c.isNumber() && !numberMarks.contains(c); }))
    return QStringLiteral("code");
  return QStringLiteral("number");
}

QString cased(const QString& text, WordTags::Casing casing) {
  switch (casing) {
    case WordTags::Casing::keep: return text;
    case WordTags::Casing::lower: return text.toLower();
    case WordTags::Casing::upper: return text.toUpper();
    case WordTags::Casing::capitalized: {
      for (qsizetype i = 0; i < text.size(); ++i) {
        // The first letter may follow a wrapper, so "(hello" becomes "(Hello".
        if (text[i].isLetter()) return text.left(i) + QString(text[i]).toUpper() + text.mid(i + 1);
      }
      return text;
    }
  }
  return text;
}

std::vector<WordTags> originalTags(const QStringList& words) {
  std::vector<WordTags> tags;
  tags.reserve(static_cast<std::size_t>(words.size()));
  for (const QString& word : words) tags.push_back({trailingLabel(split(word).trail), {}, {}, false});
  return tags;
}

// Changes deletions only back to keep and adds none. Fillers are settled before the runs, because
// retractionIsSupported reads the filler tags lying between a run and its replacement.
std::vector<WordTags> validatedDeletions(const QStringList& words, std::vector<WordTags> tags,
                                         const ProtectedTermSet& protectedTerms) {
  using D = WordTags::Deletion;
  const auto n = static_cast<qsizetype>(words.size());
  if (n == 0 || static_cast<qsizetype>(tags.size()) != n) return tags;
  const auto at = [&tags](qsizetype index) -> WordTags& { return tags[static_cast<std::size_t>(index)]; };
  QStringList keys;
  keys.reserve(n);
  for (const QString& word : words) keys.append(key(word));

  for (qsizetype w = 0; w < n; ++w) {
    if (at(w).deletion == D::filler && isProtected(words[w], protectedTerms)) at(w).deletion = D::keep;
  }

  for (qsizetype b = 0; b < n; ++b) {
    if (at(b).deletion != D::filler) continue;
    if (const qsizetype length = phraseLength(keys, b, fillerPhrases()); length > 0) {
      // A phrase stands only when all its words are tagged; this lets "know" go in "you know",
      // though it is not a deletable filler by itself. Otherwise the first word is judged alone
      // below.
      bool whole = true;
      for (qsizetype p = b; p < b + length; ++p) whole = whole && at(p).deletion == D::filler;
      if (whole) {
        // The loop adds the last step, so b continues just after the phrase.
        b += length - 1;
        continue;
      }
    }
    if (!deletableFillers().contains(keys[b])) {
      at(b).deletion = D::keep;
    } else if (contextFillers().contains(keys[b])) {
      const bool nextIsFiller = b + 1 < n && at(b + 1).deletion == D::filler;
      const bool previousIsFiller = b > 0 && at(b - 1).deletion == D::filler;
      if (!nextIsFiller && !previousIsFiller) at(b).deletion = D::keep;
    }
  }

  for (qsizetype h = 0; h < n;) {
    const D kind = at(h).deletion;
    if (kind != D::repeated && kind != D::retracted) {
      ++h;
      continue;
    }
    qsizetype k = h;
    while (k < n && at(k).deletion == kind) ++k;
    const qsizetype length = k - h;
    bool stands = false;
    if (kind == D::repeated) {
      // The tag belongs on the earlier copy, which must be followed at once by the same keys: in
      // "i think i think so" the first two words can go. The length test keeps the comparison
      // inside the list.
      stands = k + length <= n && std::equal(keys.begin() + h, keys.begin() + k, keys.begin() + k);
    } else {
      stands = retractionIsSupported(words, keys, tags, h, k, protectedTerms);
    }
    if (!stands) {
      // A run stands or falls as a whole, since its evidence was weighed for all its words
      // together.
      for (qsizetype w = h; w < k; ++w) at(w).deletion = D::keep;
    }
    h = k;
  }
  return tags;
}

QString apply(const QStringList& words, const std::vector<WordTags>& tags, const ProtectedTermSet& protectedTerms) {
  if (static_cast<qsizetype>(tags.size()) != words.size()) return words.join(QLatin1Char(' '));
  const std::vector<WordTags> validated = validatedDeletions(words, tags, protectedTerms);
  static const QStringList singleMarks{QStringLiteral(","), QStringLiteral("."), QStringLiteral("?"), QStringLiteral("!"),
                                       QStringLiteral(":"), QStringLiteral(";"), QStringLiteral("-")};
  QString output;
  for (qsizetype w = 0; w < words.size(); ++w) {
    const WordTags& tag = validated[static_cast<std::size_t>(w)];
    if (tag.deletion != WordTags::Deletion::keep) continue;
    SplitWord parts = split(words[w]);
    // Protection covers the casing only; the tag's punctuation still applies to a protected word.
    if (!isProtected(words[w], protectedTerms)) parts.core = cased(parts.core, tag.casing);
    QString mark = WordTagClasses::mark(tag.punctuation);
    // A trail of several marks or an ellipsis character survives when its label agrees with the
    // tag: "what?!" tagged as a question keeps "?!" instead of a bare "?".
    if (!parts.trail.isEmpty() && trailingLabel(parts.trail) == tag.punctuation && !singleMarks.contains(parts.trail)) {
      mark = parts.trail;
    }
    // A core such as "etc." already ends in the period, which would otherwise be doubled.
    if (mark == QLatin1String(".") && parts.core.endsWith(QLatin1Char('.'))) mark.clear();
    // A hyphen joins directly to the next kept word, so "well" tagged with a hyphen before "known"
    // gives "well-known".
    if (!output.isEmpty() && !output.endsWith(QLatin1Char('-'))) {
      output += tag.paragraphBefore ? QStringLiteral("\n\n") : QStringLiteral(" ");
    }
    output += parts.core + mark;
  }
  // With no kept word after it, the last hyphen has nothing to join.
  if (output.endsWith(QLatin1Char('-'))) output.chop(1);
  return output;
}

}  // namespace pellumar::FormattingTagApplier
