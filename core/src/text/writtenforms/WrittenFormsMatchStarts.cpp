#include "text/writtenforms/WrittenFormsTables.h"

#include <unicode/uchar.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <iterator>

namespace pellumar::WrittenForms::detail {

namespace matchstarts {

// What may stand between two words of an amount: the patterns put blanks or hyphens between
// number words and commas or a point between written digits. Any white space counts, more than a
// pattern's "\s" takes, so that no run is cut short here.
bool isSeparator(char16_t c) {
  return c == u'-' || c == u',' || c == u'.' || u_isUWhiteSpace(c) || QChar::isSpace(c);
}

// A character of a word an amount is made of, as a caseless match reads it: an ASCII letter or
// digit, the long s and the Kelvin sign (whose foldings are "s" and "k"), or a decimal digit of
// any script.
bool isAmountCharacter(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
  return c == 0x017F || c == 0x212A || u_isdigit(c);
}

const std::vector<QString>& amountWords() {
  static const std::vector<QString> words = [] {
    std::vector<QString> all(unitWords().begin(), unitWords().end());
    all.insert(all.end(), teenWords().begin(), teenWords().end());
    for (const auto& [word, number] : tensWords()) all.push_back(word);
    for (const auto& [word, number] : scaleWords()) all.push_back(word);
    for (const char* word : {"and", "point", "oh", "a", "an"}) all.push_back(QString::fromLatin1(word));
    std::sort(all.begin(), all.end());
    return all;
  }();
  return words;
}

// The table's words by their length, for a lookup that compares only words of the run's length.
const std::vector<std::vector<QString>>& amountWordsByLength() {
  static const std::vector<std::vector<QString>> byLength = [] {
    std::vector<std::vector<QString>> lengths;
    for (const QString& word : amountWords()) {
      const auto length = static_cast<std::size_t>(word.size());
      if (lengths.size() <= length) lengths.resize(length + 1);
      lengths[length].push_back(word);
    }
    return lengths;
  }();
  return byLength;
}

// A folded word an amount may hold: digits only, or a word of the table.
bool isAmountWord(QStringView folded) {
  if (std::all_of(folded.begin(), folded.end(), [](QChar c) {
        return c.unicode() < 0x80 ? c >= QLatin1Char('0') && c <= QLatin1Char('9') : u_isdigit(c.unicode()) != 0;
      })) {
    return true;
  }
  const auto length = static_cast<std::size_t>(folded.size());
  const std::vector<std::vector<QString>>& byLength = amountWordsByLength();
  if (length >= byLength.size()) return false;
  return std::any_of(byLength[length].begin(), byLength[length].end(), [folded](const QString& word) {
    return std::equal(folded.begin(), folded.end(), word.begin());
  });
}

bool hasSurrogate(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

// The text folded, when every amount word can be read from it where it stands.
std::optional<QString> readableFolding(const QString& text) {
  const casefolding::FoldedText folding = foldedOnce(text);
  if (folding.expands() || folding.folded().size() != text.size() || hasSurrogate(text)) return std::nullopt;
  return folding.folded();
}

// Set once the thread's kept starts are destroyed; a step run from a static destructor then reads
// its text anew.
thread_local bool keptWordStartsGone = false;

struct KeptWordStarts {
  QString text;
  std::optional<std::vector<int32_t>> starts;
  ~KeptWordStarts() { keptWordStartsGone = true; }
};

thread_local KeptWordStarts keptWordStarts;

std::optional<std::vector<int32_t>> readWordStarts(const QString& text) {
  const std::optional<QString> folding = readableFolding(text);
  if (!folding) return std::nullopt;
  const QString& folded = *folding;
  std::vector<int32_t> starts;
  for (qsizetype begin = 0; begin < text.size();) {
    if (!isAmountCharacter(text[begin].unicode())) {
      ++begin;
      continue;
    }
    qsizetype end = begin + 1;
    while (end < text.size() && isAmountCharacter(text[end].unicode())) ++end;
    if (isAmountWord(QStringView(folded).mid(begin, end - begin))) starts.push_back(static_cast<int32_t>(begin));
    begin = end;
  }
  return starts;
}

}  // namespace matchstarts

std::optional<std::vector<int32_t>> amountWordStarts(const QString& text) {
  using namespace matchstarts;
  if (keptWordStartsGone || !KeptReadings::keeping()) return readWordStarts(text);
  // Several steps in a row read the same text (a step that changes nothing hands it on as it is);
  // the kept copy holds its characters alive, so the same characters are the same text.
  const bool same =
      (keptWordStarts.text.constData() == text.constData() && keptWordStarts.text.size() == text.size()) ||
      keptWordStarts.text == text;
  if (!same) {
    keptWordStarts.text = text;
    keptWordStarts.starts = readWordStarts(text);
  }
  return keptWordStarts.starts;
}

namespace {

// The scopes alive on this thread; a plain count stays readable in a static destructor.
thread_local int readingScopes = 0;

void forgetWordStarts() {
  if (matchstarts::keptWordStartsGone) return;
  matchstarts::keptWordStarts.text = QString();
  matchstarts::keptWordStarts.starts.reset();
}

}  // namespace

KeptReadings::KeptReadings() { ++readingScopes; }

KeptReadings::~KeptReadings() {
  if (--readingScopes > 0) return;
  forgetFoldedText();
  forgetWordStarts();
}

bool KeptReadings::keeping() { return readingScopes > 0; }

qsizetype KeptReadings::keptCharacters() {
  const qsizetype starts = matchstarts::keptWordStartsGone ? 0 : matchstarts::keptWordStarts.text.size();
  return keptFoldedCharacters() + starts;
}

namespace matchstarts {

// An alternation's literals by their first character, so that one walk over the text compares at
// each place only the literals that begin with its character. Literals that begin outside ASCII
// are kept apart and searched for on their own.
struct LiteralsByFirst {
  std::array<std::vector<QString>, 128> ascii;
  std::vector<QString> others;
  bool hasEmpty = false;
};

LiteralsByFirst literalsByFirst(const QString& alternation) {
  LiteralsByFirst table;
  for (const QString& literal : literalsNeeded(alternation)) {
    if (literal.isEmpty()) {
      table.hasEmpty = true;
    } else if (literal.front().unicode() < 0x80) {
      table.ascii[literal.front().unicode()].push_back(literal);
    } else {
      table.others.push_back(literal);
    }
  }
  return table;
}

// Set once the thread's tables are destroyed; a step run from a static destructor then builds its
// table anew.
thread_local bool keptLiteralTablesGone = false;

struct KeptLiteralTables {
  QHash<QString, std::shared_ptr<const LiteralsByFirst>> byAlternation;
  ~KeptLiteralTables() { keptLiteralTablesGone = true; }
};

thread_local KeptLiteralTables keptLiteralTables;

std::shared_ptr<const LiteralsByFirst> literalTable(const QString& alternation) {
  if (keptLiteralTablesGone) return std::make_shared<const LiteralsByFirst>(literalsByFirst(alternation));
  const auto found = keptLiteralTables.byAlternation.constFind(alternation);
  if (found != keptLiteralTables.byAlternation.constEnd()) return *found;
  auto table = std::make_shared<const LiteralsByFirst>(literalsByFirst(alternation));
  keptLiteralTables.byAlternation.insert(alternation, table);
  return table;
}

}  // namespace matchstarts

std::optional<std::vector<int32_t>> literalStarts(const QString& text, const QString& alternation) {
  using namespace matchstarts;
  const std::optional<QString> folding = readableFolding(text);
  if (!folding) return std::nullopt;
  const std::shared_ptr<const LiteralsByFirst> table = literalTable(alternation);
  if (table->hasEmpty) return std::nullopt;
  const QStringView folded(*folding);
  std::vector<int32_t> starts;
  for (qsizetype at = 0; at < folded.size(); ++at) {
    const char16_t first = folded[at].unicode();
    if (first >= 0x80) continue;
    for (const QString& literal : table->ascii[first]) {
      if (literal.size() <= folded.size() - at && std::equal(literal.begin(), literal.end(), folded.begin() + at)) {
        starts.push_back(static_cast<int32_t>(at));
        break;
      }
    }
  }
  if (!table->others.empty()) {
    for (const QString& literal : table->others) {
      for (qsizetype at = folded.indexOf(literal); at >= 0; at = folded.indexOf(literal, at + 1)) {
        starts.push_back(static_cast<int32_t>(at));
      }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  }
  return starts;
}

std::optional<std::vector<int32_t>> literalOrCharacterStarts(const QString& text, const QString& alternation,
                                                             bool (*beginsMatch)(QChar)) {
  std::optional<std::vector<int32_t>> literals = literalStarts(text, alternation);
  if (!literals) return std::nullopt;
  std::vector<int32_t> characters;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (beginsMatch(text[at])) characters.push_back(static_cast<int32_t>(at));
  }
  std::vector<int32_t> merged;
  merged.reserve(characters.size() + literals->size());
  std::merge(characters.begin(), characters.end(), literals->begin(), literals->end(), std::back_inserter(merged));
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  return merged;
}

bool isDecimalDigit(QChar c) { return u_isdigit(c.unicode()) != 0; }

std::optional<std::vector<int32_t>> digitOrAmountWordStarts(const QString& text) {
  std::optional<std::vector<int32_t>> words = amountWordStarts(text);
  if (!words) return std::nullopt;
  std::vector<int32_t> starts;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (u_isdigit(text[at].unicode())) starts.push_back(static_cast<int32_t>(at));
  }
  std::vector<int32_t> merged;
  merged.reserve(starts.size() + words->size());
  std::merge(starts.begin(), starts.end(), words->begin(), words->end(), std::back_inserter(merged));
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  return merged;
}

std::optional<std::vector<int32_t>> amountStartsBefore(const QString& text, const QString& alternation) {
  using namespace matchstarts;
  const std::optional<QString> folding = readableFolding(text);
  if (!folding) return std::nullopt;
  const QString& folded = *folding;

  const std::optional<std::vector<int32_t>> literals = literalStarts(text, alternation);
  if (!literals) return std::nullopt;
  std::vector<int32_t> starts;
  // A word start already reached from another literal: the walk back from it goes on as before.
  std::vector<bool> reached(static_cast<std::size_t>(text.size()), false);
  for (const int32_t at : *literals) {
    qsizetype end = at;
    while (true) {
      while (end > 0 && isSeparator(text[end - 1].unicode())) --end;
      qsizetype begin = end;
      while (begin > 0 && isAmountCharacter(text[begin - 1].unicode())) --begin;
      if (begin == end || !isAmountWord(QStringView(folded).mid(begin, end - begin))) break;
      if (reached[static_cast<std::size_t>(begin)]) break;
      reached[static_cast<std::size_t>(begin)] = true;
      starts.push_back(static_cast<int32_t>(begin));
      end = begin;
    }
  }
  std::sort(starts.begin(), starts.end());
  return starts;
}

}  // namespace pellumar::WrittenForms::detail
