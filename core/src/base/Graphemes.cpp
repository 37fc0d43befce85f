#include "base/Graphemes.h"

#include <unicode/brkiter.h>

#include <memory>
#include <utility>

#include "base/IcuText.h"

namespace pellumar::graphemes {

namespace {

// Walks the boundaries until `limit` characters have been passed, handing each character's end to
// `visit`; answers how many were passed and where the last one ended. Without break data it counts
// code points, which never splits a surrogate pair.
template <typename Visit>
std::pair<qsizetype, qsizetype> walk(const QString& text, qsizetype limit, Visit&& visit) {
  if (text.isEmpty() || limit <= 0) return {0, 0};
  // One iterator per thread: creating one costs far more than walking a short text with it.
  thread_local const std::unique_ptr<icu::BreakIterator> characters = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> created(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) created.reset();
    return created;
  }();
  qsizetype passed = 0;
  if (!characters) {
    qsizetype end = 0;
    while (end < text.size() && passed < limit) {
      end += (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()) ? 2 : 1;
      ++passed;
      visit(end);
    }
    return {passed, end};
  }
  const icu::UnicodeString source = icutext::view(text);
  characters->setText(source);
  qsizetype end = characters->first();
  while (passed < limit) {
    const int32_t next = characters->next();
    if (next == icu::BreakIterator::DONE) break;
    end = next;
    ++passed;
    visit(end);
  }
  return {passed, end};
}

std::pair<qsizetype, qsizetype> walk(const QString& text, qsizetype limit) {
  return walk(text, limit, [](qsizetype) {});
}

}  // namespace

std::vector<QString> split(const QString& text) {
  std::vector<QString> characters;
  qsizetype start = 0;
  walk(text, text.size(), [&](qsizetype end) {
    characters.push_back(text.mid(start, end - start));
    start = end;
  });
  return characters;
}

std::vector<QStringView> views(const QString& text) {
  std::vector<QStringView> characters;
  qsizetype start = 0;
  walk(text, text.size(), [&](qsizetype end) {
    characters.push_back(QStringView(text).sliced(start, end - start));
    start = end;
  });
  return characters;
}

qsizetype count(const QString& text) { return walk(text, text.size()).first; }

qsizetype prefixLength(const QString& text, qsizetype characters) { return walk(text, characters).second; }

QString capitalizingFirst(const QString& text) {
  const qsizetype first = prefixLength(text, 1);
  return text.left(first).toUpper() + text.mid(first);
}

}  // namespace pellumar::graphemes
