/*
 * Turns dictated Hindi in Latin letters into edited text in two separate passes. writtenForms
 * walks the words from left to right and asks number() at each position for a Reading, the new
 * text plus how many words it replaces; a word without a reading passes through unchanged.
 * punctuate repairs spacing and capitals, sets commas after opening words and closes sentences
 * that lack an end mark. Both compare words through bare(), so the tables must hold lower-case
 * entries with no punctuation at the edges. The tables are function-local statics, built on first
 * use and only read afterwards.
 */
#include "pellumar/core/text/hinglish/HinglishRules.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/PunctuationRules.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace pellumar::HinglishRules {

namespace {

QSet<QString> setOf(std::initializer_list<const char*> words) {
  QSet<QString> result;
  for (const char* word : words) result.insert(QString::fromUtf8(word));
  return result;
}

// Scale words such as "sau" must stay out of this table. numberPhrase tests for a number before it
// tests for a scale, so a word found here would never multiply the number in front of it.
const QHash<QString, int64_t>& numbers() {
  static const QHash<QString, int64_t> table = [] {
    // Each value with its spoken forms, separated by spaces.
    const std::pair<int64_t, const char*> entries[] = {
        {0, "shunya zero"}, {1, "ek"}, {2, "do"}, {3, "tin teen"}, {4, "chaar char"},
        {5, "paanch panch paach"}, {6, "chhah chhe chheh chah chhai"}, {7, "saat"},
        {8, "aath aat"}, {9, "nau nao"}, {10, "das"}, {11, "gyaarah gyarah gyaara gyara"},
        {12, "baarah barah baara bara"}, {13, "terah tera"}, {14, "chaudah chauda"},
        {15, "pandrah pandraah pandra"}, {16, "solah sola"}, {17, "satrah sattrah satra"},
        {18, "athaarah atharah athara"}, {19, "unnis unnees unis"}, {20, "bis bees"},
        {21, "ikkis ikkees"}, {22, "baais bais baaees"}, {23, "teis taees"},
        {24, "chaubis chaubees"}, {25, "pachchis pachchees pachis pachees"},
        {26, "chhabbis chhabbees"}, {27, "sattais sattaees"}, {28, "atthais atthaais athais"},
        {29, "untis untees"}, {30, "tis tees"}, {31, "ikattis iktees"}, {32, "battis battees"},
        {33, "taintis tentees"}, {34, "chauntis chauntees"}, {35, "paintis paintees"},
        {36, "chhattis chhattees"}, {37, "saintis saintees"}, {38, "adtis artees adtees"},
        {39, "untaalis untalis"}, {40, "chaalis chalis chaalees"}, {41, "iktaalis iktalis"},
        {42, "bayaalis bayalis"}, {43, "taintaalis tentalis"}, {44, "chavaalis chauvalis"},
        {45, "paintaalis paintalis"}, {46, "chhiyaalis chhiyalis"}, {47, "saintaalis saintalis"},
        {48, "adtaalis artalis"}, {49, "unchaas unchas"}, {50, "pachaas pachas"},
        {51, "ikyaavan ikyavan"}, {52, "baavan bavan"}, {53, "tirepan tirpan"},
        {54, "chauvan chauvaan"}, {55, "pachpan"}, {56, "chhappan"}, {57, "sattaavan sattavan"},
        {58, "atthaavan atthavan"}, {59, "unsath"}, {61, "iksath"}, {62, "baasath basath"},
        {63, "tiresath"}, {64, "chausath chaunsath"}, {65, "painsath"}, {66, "chhiyaasath"},
        {67, "sadsath sarsath"}, {68, "adsath arsath"}, {69, "unahattar"}, {70, "sattar"},
        {71, "ikahattar"}, {72, "bahattar"}, {73, "tihattar"}, {74, "chauhattar"}, {75, "pachhattar"},
        {76, "chhihattar"}, {77, "satattar"}, {78, "athattar"}, {79, "unaasi unasi"}, {80, "assi"},
        {81, "ikyaasi"}, {82, "bayaasi"}, {83, "tiraasi"}, {84, "chauraasi chaurasi"},
        {85, "pachaasi"}, {86, "chhiyaasi"}, {87, "sataasi"}, {88, "athaasi"}, {89, "navaasi"},
        {90, "nabbe"}, {99, "ninyaanave ninyanve"},
    };
    QHash<QString, int64_t> t;
    for (const auto& [value, words] : entries) {
      // insert replaces the value of a key that is already present, so a spelling listed under two
      // numbers would keep the later one. fromLatin1 is enough as long as the spellings are plain
      // ASCII.
      for (const QString& word : QString::fromLatin1(words).split(' ')) t.insert(word, value);
    }
    return t;
  }();
  return table;
}

// Multipliers that follow a number. From 100000 upwards a scale is kept as a word; numberPhrase
// writes "lakh" for exactly 100000 and "crore" for anything larger, so a new large scale would
// need its own suffix there.
const QHash<QString, int64_t>& scales() {
  static const QHash<QString, int64_t> table{{"sau", 100},         {"hazaar", 1000},     {"hazar", 1000},
                                             {"hajaar", 1000},     {"hajar", 1000},      {"laakh", 100000},
                                             {"lakh", 100000},     {"karod", 10000000},  {"karor", 10000000},
                                             {"crore", 10000000}};
  return table;
}

const QSet<QString>& rupeeWords() {
  static const QSet<QString> s = setOf({"rupaye", "rupaiye", "rupe", "roope", "rupee", "rupees", "rupay", "rs"});
  return s;
}
const QSet<QString>& percentWords() {
  static const QSet<QString> s = setOf({"percent", "pratishat", "pratisht"});
  return s;
}
const QSet<QString>& clockWords() {
  static const QSet<QString> s = setOf({"baje", "bajkar", "bajke"});
  return s;
}
// These words are also in unitWords. numberPhrase tests this set first, ahead of its exception for
// "ek", so "ek taarikh" becomes "1 taarikh" while "ek din" keeps its word.
const QSet<QString>& dateWords() {
  static const QSet<QString> s = setOf({"taarikh", "tarikh"});
  return s;
}
const QSet<QString>& unitWords() {
  static const QSet<QString> s =
      setOf({"minute", "minutes", "minat",  "minton", "ghanta",  "ghante",  "ghanton", "din",      "dino",
             "dinon",  "hafta",   "hafte",  "haphta", "haphte",  "hafton",  "haphton", "mahina",   "mahine",
             "mahinon", "saal",   "saalon", "second", "seconds", "sekand",  "log",     "logon",    "taarikh",
             "tarikh", "kilo",    "km",     "kilometre", "kilometer"});
  return s;
}
// Minutes relative to the hour word that follows; a negative value counts back from that hour.
const QHash<QString, int>& quarterWords() {
  static const QHash<QString, int> t{{"saadhe", 30}, {"saade", 30}, {"sade", 30},
                                     {"sava", 15},   {"savaa", 15}, {"paune", -15}, {"pone", -15}};
  return t;
}
// Hour and minute for words that carry their own number, so no hour word follows them. They are
// read only directly before a clock word: "dhai baje" gives "2:30 baje", while "dhai ghante" stays
// as spoken.
const QHash<QString, std::pair<int, int>>& halfNumbers() {
  static const QHash<QString, std::pair<int, int>> t{
      {"dedh", {1, 30}}, {"derh", {1, 30}}, {"dhai", {2, 30}}, {"dhaai", {2, 30}}, {"dhaee", {2, 30}}};
  return t;
}
// Compared with the first word of a sentence only, so a question word that comes after an opener
// such as "haan" does not count.
const QSet<QString>& questionStarts() {
  static const QSet<QString> s =
      setOf({"kya",   "kyaa",  "kaun",  "kaunsa", "kaunsi", "kaunse", "kab",   "kahaan", "kahan",
             "kaha",  "kyon",  "kyun",  "kyu",    "kaise",  "kaisa",  "kaisi", "kitna",  "kitne",
             "kitni", "kisne", "kisko", "kiska",  "kiski",  "kiske",  "kise"});
  return s;
}
const QSet<QString>& questionEnds() {
  static const QSet<QString> s = setOf({"na", "naa", "kya", "kyaa", "kyon", "kyun"});
  return s;
}
// Order matters, because fixSentence stops at the first opener that matches. With "haan" ahead of
// "haan ji", the sentence "haan ji theek hai" would get its comma after the first word instead of
// the second. "are" is listed only together with "yaar", so an English sentence starting with
// "are" gets no comma.
const QList<QStringList>& openers() {
  static const QList<QStringList> list{{"are", "yaar"}, {"arre", "yaar"}, {"arey", "yaar"}, {"haan", "haan"},
                                       {"haan", "ji"},  {"arre"},         {"arey"},         {"haan"},
                                       {"haanji"},      {"ok"},           {"okay"},         {"hello"}};
  return list;
}
// Words that, right after an opener, show that it is being mentioned and not said to someone. In
// "ok button dabao" the first word is a label, so no comma may follow it.
const QSet<QString>& openerAsNoun() {
  static const QSet<QString> s =
      setOf({"par", "pe", "ko", "ka", "ki", "ke", "se", "mein", "tak", "wala", "vaala", "vala", "button", "click",
             "press", "dabaen", "dabayen", "dabao", "bolo", "bol", "kaho", "likho", "likhen"});
  return s;
}

// The Unicode punctuation property covers "%" but not symbols such as "+". Only the edges are cut,
// so "10.5" keeps its dot, and a word made of punctuation alone becomes empty.
QString stripped(const QString& word) {
  qsizetype begin = 0;
  qsizetype end = word.size();
  while (begin < end && word[begin].isPunct()) ++begin;
  while (end > begin && word[end - 1].isPunct()) --end;
  return word.mid(begin, end - begin);
}

QString bare(const QString& word) { return stripped(word.toLower()); }

bool endsInPunctuation(const QString& word) { return !word.isEmpty() && word.back().isPunct(); }

// writtenForms puts this back after a reading, since the lookups ignore punctuation. In "das
// rupaye." the amount replaces both words and the full stop of the last one is added again:
// "₹10.".
QString trailing(const QString& word) {
  qsizetype end = word.size();
  while (end > 0 && word[end - 1].isPunct()) --end;
  return word.mid(end);
}

// Indian digit grouping: the last three digits, then pairs. For 1234567 the loop starts from
// "567", prepends "34" and then "12", which gives "12,34,567". The value must not be negative, as
// the sign would be counted as a digit.
QString grouped(int64_t value) {
  const QString digits = QString::number(value);
  if (digits.size() < 4) return digits;
  QStringList groups{digits.right(3)};
  qsizetype end = digits.size() - 3;
  while (end > 0) {
    const qsizetype start = std::max<qsizetype>(0, end - 2);
    groups.prepend(digits.mid(start, end - start));
    end = start;
  }
  return groups.join(',');
}

// Accepts a spoken form or plain ASCII digits. "1,000" and "10.5" fail on the mark inside them and
// so are left in the text as they came.
std::optional<int64_t> numberValue(const QString& bareWord) {
  const auto found = numbers().constFind(bareWord);
  if (found != numbers().constEnd()) return found.value();
  QString digits = bareWord;
  if (digits.startsWith('+')) digits.remove(0, 1);
  if (digits.isEmpty()) return std::nullopt;
  for (QChar c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  if (!ok) return std::nullopt;  // too long for 64 bits: stays as spoken
  return value;
}

// Exceptions for isEnglishPlural, whose spelling test would otherwise take these words for English
// nouns and turn the number word before them into a digit.
const QSet<QString>& hindiWordsEndingInS() {
  static const QSet<QString> s = setOf({"paas", "aas", "khaas", "vishvaas", "vishwas", "saans", "maas", "abhyaas",
                                        "itihaas", "vikaas", "vikas", "prayaas", "prayas"});
  return s;
}

// Judges by spelling alone. "files" passes, while "bus" is too short, "class" ends in "ss" and
// "famous" in "ous". A word with any character outside a to z is rejected too.
bool isEnglishPlural(const QString& word) {
  const QString w = stripped(word).toLower();
  if (w.size() <= 3 || !w.endsWith('s') || w.endsWith(QLatin1String("ss")) || w.endsWith(QLatin1String("ous"))) {
    return false;
  }
  for (QChar c : w) {
    if (c < 'a' || c > 'z') return false;
  }
  return !hindiWordsEndingInS().contains(w);
}

// Replaces `used` words, counted from the position asked about. writtenForms advances by `used`,
// so a returned reading has to cover at least one word or the loop would not end.
struct Reading {
  QString text;
  qsizetype used = 0;
};

// Reads a small scale that has no number in front, which numberPhrase does not accept: "sau
// rupaye" gives "₹100" and "hazaar log" gives "1,000 log".
std::optional<Reading> scaleBeforeMoneyOrUnit(const QStringList& words, qsizetype i, const QString& b) {
  const auto scale = scales().constFind(b);
  if (scale == scales().constEnd() || scale.value() >= 100000 || i + 1 >= words.size() ||
      endsInPunctuation(words[i])) {
    return std::nullopt;
  }
  const QString next = bare(words[i + 1]);
  // The rupee word is used up because the sign replaces it. A unit is left for the next step of
  // writtenForms, so only the scale word counts as used.
  if (rupeeWords().contains(next)) return Reading{QString::fromUtf8("₹") + grouped(scale.value()), 2};
  if (unitWords().contains(next)) return Reading{grouped(scale.value()), 1};
  return std::nullopt;
}

// Adds up number and scale pairs. For "do hazaar paanch sau rupaye", 2 × 1000 goes into `total`,
// then 5 × 100, and the rupee word turns the sum into "₹2,500" with five words used. `pending`
// holds a number whose scale has not been seen yet. What follows the phrase then decides whether
// digits are wanted at all.
std::optional<Reading> numberPhrase(const QStringList& words, qsizetype i, const QString& b) {
  const qsizetype n = words.size();
  int64_t total = 0;
  int64_t pending = 0;
  bool hasPending = false;
  bool scaleSeen = false;
  QString suffix;
  qsizetype used = 0;
  for (qsizetype j = i; j < n; ++j) {
    const QString word = bare(words[j]);
    if (const std::optional<int64_t> value = numberValue(word)) {
      // Two numbers in a row do not combine. In "do teen log" the phrase ends after "do", which
      // stays a word, and the next step reads "teen log" as "3 log".
      if (hasPending) break;
      pending = *value;
      hasPending = true;
      used = j - i + 1;
      if (endsInPunctuation(words[j]) || j == n - 1) break;
      continue;
    }
    const auto scale = scales().constFind(word);
    // A scale needs a waiting number of at least 1. `used` still points to the last accepted word,
    // so the word that ends the phrase is not consumed.
    if (scale == scales().constEnd() || !hasPending || pending < 1) break;
    const int64_t s = scale.value();
    // Lakh and crore close the phrase and stay as words ("10 lakh"), so the pending number is
    // counted as it stands; smaller scales multiply it. Either way it is used up here.
    int64_t addend = pending;
    // The compiler built-ins report overflow instead of wrapping round, and the words then stay as
    // spoken.
    if (s < 100000 && __builtin_mul_overflow(pending, s, &addend)) return std::nullopt;
    if (__builtin_add_overflow(total, addend, &total)) return std::nullopt;
    pending = 0;
    hasPending = false;
    scaleSeen = true;
    used = j - i + 1;
    if (s >= 100000) {
      suffix = s == 100000 ? QStringLiteral("lakh") : QStringLiteral("crore");
      break;
    }
    if (endsInPunctuation(words[j]) || j == n - 1) break;
  }
  if (used == 0 || !numberValue(b)) return std::nullopt;
  int64_t value = total;
  // A last number without a scale is added as it stands: "ek sau bees" gives 100 + 20 = 120.
  if (__builtin_add_overflow(total, pending, &value)) return std::nullopt;
  const QString text = suffix.isEmpty() ? grouped(value) : QString::number(value) + ' ' + suffix;
  const qsizetype last = i + used - 1;
  const bool hasFollowing = last + 1 < n && !endsInPunctuation(words[last]);
  const QString following = hasFollowing ? bare(words[last + 1]) : QString();
  if (hasFollowing && rupeeWords().contains(following)) return Reading{QString::fromUtf8("₹") + text, used + 1};
  if (hasFollowing && percentWords().contains(following)) return Reading{text + '%', used + 1};
  // A lone number at the end of a clause stays a word, since short forms such as "do" are also
  // ordinary Hindi words. A scale removes the doubt, so "paanch sau" becomes "500".
  if (!hasFollowing) return scaleSeen ? std::optional<Reading>(Reading{text, used}) : std::nullopt;
  if (clockWords().contains(following) || dateWords().contains(following)) return Reading{text, used};
  // "ek" also serves as "a" in Hindi, so "ek minute" is kept. Money, percent, clock and date words
  // were tested above and still turn it into 1.
  if (b == QLatin1String("ek") && used == 1) return std::nullopt;
  if (unitWords().contains(following)) return Reading{text, used};
  if (isEnglishPlural(words[last + 1])) return Reading{text, used};
  return scaleSeen ? std::optional<Reading>(Reading{text, used}) : std::nullopt;
}

// Tries the narrow patterns before the general phrase. The clock forms must come before
// numberPhrase, but each of them needs its clock word, so any other use falls through to the tests
// below.
std::optional<Reading> number(const QStringList& words, qsizetype i) {
  const qsizetype n = words.size();
  const QString& w = words[i];
  const QString b = bare(w);
  // For "das%" the text returned is only "10". The sign counts as trailing punctuation, and
  // writtenForms adds it back.
  if (w.endsWith('%')) {
    const auto found = numbers().constFind(w.toLower().chopped(1));
    if (found != numbers().constEnd()) return Reading{QString::number(found.value()), 1};
  }
  const auto quarter = quarterWords().constFind(b);
  if (quarter != quarterWords().constEnd() && i + 2 < n && !endsInPunctuation(w)) {
    const auto hour = numbers().constFind(bare(words[i + 1]));
    if (hour != numbers().constEnd() && hour.value() >= 1 && hour.value() <= 12 && !endsInPunctuation(words[i + 1]) &&
        clockWords().contains(bare(words[i + 2]))) {
      const int m = quarter.value();
      const int64_t h = hour.value();
      // A negative offset belongs to the previous hour: "paune teen baje" has h = 3 and m = -15,
      // giving 2 and 45, so "2:45 baje". For one o'clock the previous hour is 12, not 0.
      const int64_t shownHour = m >= 0 ? h : (h == 1 ? 12 : h - 1);
      const int minute = m >= 0 ? m : m + 60;
      return Reading{QString::number(shownHour) + ':' + QString::number(minute).rightJustified(2, '0') + ' ' +
                         stripped(words[i + 2]),
                     3};
    }
  }
  const auto half = halfNumbers().constFind(b);
  if (half != halfNumbers().constEnd() && i + 1 < n && !endsInPunctuation(w) &&
      clockWords().contains(bare(words[i + 1]))) {
    return Reading{QString::number(half->first) + ':' + QString::number(half->second) + ' ' + stripped(words[i + 1]),
                   2};
  }
  if (std::optional<Reading> reading = scaleBeforeMoneyOrUnit(words, i, b)) return reading;
  return numberPhrase(words, i, b);
}

// Needs a capital after the mark, so "hai.Kal" is split while "3.5" and "file.txt" stay whole.
QString spacedAfterSentenceMarks(const QString& text) {
  return Regex::replacingMatches(RegexCache::expression(QStringLiteral("([.?!])(\\p{Lu})")), text,
                                 QStringLiteral("$1 $2"));
}

// Expects one sentence. Splitting with SkipEmptyParts and joining again also reduces runs of
// spaces to one.
QString fixSentence(const QString& sentence) {
  QStringList words = sentence.split(' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return sentence;
  words[0] = PunctuationRules::capitalizingFirstLetter(words[0]);
  for (const QStringList& opener : openers()) {
    const qsizetype k = opener.size();
    // An opener that makes up the whole sentence has no following word to be set apart from, so it
    // gets no comma.
    if (k >= words.size()) continue;
    bool equal = true;
    for (qsizetype j = 0; j < k && equal; ++j) equal = bare(words[j]) == opener[j];
    if (!equal) continue;
    // No comma is added if the next word already carries one, as in "haan bhai, chalo", or if the
    // opener has punctuation of its own. bare() ignores such marks, so "Haan," still matches the
    // opener.
    bool comma = !words[k].endsWith(',') && !openerAsNoun().contains(bare(words[k])) &&
                 !endsInPunctuation(words[k - 1]);
    for (qsizetype j = 0; j + 1 < k; ++j) comma = comma && !endsInPunctuation(words[j]);
    if (comma) words[k - 1] += ',';
    break;
  }
  QString result = words.join(' ');
  const bool question = questionStarts().contains(bare(words.first())) || questionEnds().contains(bare(words.last()));
  const QChar last = result.back();
  // An exclamation mark, question mark or ellipsis is kept. A full stop becomes a question mark
  // when the words ask something: "Kab aaoge." gives "Kab aaoge?". After other closing marks, such
  // as a bracket, nothing is added.
  if (last != '.' && last != '?' && last != '!' && last != QChar(0x2026)) {
    if (last.isLetter() || last.isNumber() || last == '%') result += question ? '?' : '.';
  } else if (last == '.' && question && !result.endsWith(QLatin1String("..."))) {
    result.back() = '?';
  }
  return result;
}

}  // namespace

QString writtenForms(const QString& text) {
  // Empty parts are kept so that repeated spaces survive the final join. An empty part matches no
  // table, so a double space inside a phrase also ends it.
  const QStringList words = spacedAfterSentenceMarks(text).split(' ');
  QStringList emitted;
  for (qsizetype i = 0; i < words.size();) {
    if (const std::optional<Reading> reading = number(words, i)) {
      emitted.append(reading->text + trailing(words[i + reading->used - 1]));
      i += reading->used;
    } else {
      emitted.append(words[i]);
      ++i;
    }
  }
  return emitted.join(' ');
}

QString punctuate(const QString& text) {
  QString result = spacedAfterSentenceMarks(text);
  result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("[ \\t]{2,}")), result, QStringLiteral(" "));
  // Only a free-standing "i" is raised; one followed by an apostrophe is left alone.
  result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("(?<![\\p{L}\\p{N}])i(?![\\p{L}\\p{N}'])")),
                                   result, QStringLiteral("I"));
  result = result.trimmed();
  // Text without a letter, such as "12:30", is returned as it came in, without the spacing changes
  // above and without a full stop.
  if (std::none_of(result.begin(), result.end(), [](QChar c) { return c.isLetter(); })) return text;
  QStringList sentences;
  for (const QString& sentence : PunctuationRules::splitSentences(result)) sentences.append(fixSentence(sentence));
  return sentences.join(' ');
}

}  // namespace pellumar::HinglishRules
