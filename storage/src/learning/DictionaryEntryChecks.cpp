#include "learning/DictionaryEntryChecks.h"

#include <algorithm>

#include "pellumar/core/design/GraphemeLimiter.h"
#include "pellumar/core/insertion/InsertableText.h"
#include "pellumar/core/learning/DictionaryTerm.h"

namespace pellumar::storage::DictionaryEntryChecks {

namespace {

constexpr qsizetype longestText = 120;

// A control character would act as a command where the text is typed and a text-direction mark
// would turn round how it shows; insertion takes both out, so what the user saw would not be typed.
bool fits(const QString& text) {
  // A text of no more code units than the limit has no more characters either: only a longer one
  // is counted, which for a file of a million lines is most of the cost saved.
  return !text.isEmpty() && (text.size() <= longestText || GraphemeLimiter::characterCount(text) <= longestText) &&
         InsertableText::isInsertableAsIs(text);
}

}  // namespace

std::optional<DictationVaultError> refusalOfWord(const QString& word) {
  if (!fits(word) || word.contains(QLatin1Char('\n'))) return DictationVaultError::invalidRecord();
  if (DictionaryTerm::isNumberOrTime(word)) return DictationVaultError::numberOrTime();
  return std::nullopt;
}

std::optional<DictationVaultError> refusalOfRule(const QString& heard, const QString& written) {
  if (!fits(heard) || !fits(written) || heard.compare(written, Qt::CaseInsensitive) == 0)
    return DictationVaultError::invalidRecord();
  return std::nullopt;
}

QString duplicateKey(const QString& text) {
  QString key;
  key.reserve(text.size());
  // Most words are ASCII, whose folding is lowering A to Z: a million-line import does that part
  // without decoding each character.
  const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() < 0x80; });
  if (ascii) {
    for (const QChar unit : text)
      key.append(unit >= QLatin1Char('A') && unit <= QLatin1Char('Z') ? QChar(unit.unicode() + 0x20) : unit);
    return key;
  }
  for (const char32_t point : QStringView(text).toUcs4()) key.append(QChar::fromUcs4(QChar::toCaseFolded(point)));
  return key;
}

}  // namespace pellumar::storage::DictionaryEntryChecks
