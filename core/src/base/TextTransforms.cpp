/*
 * Runs text through ICU transliterators and walks it grapheme by grapheme. Both public transforms
 * go through apply, which picks the calling thread's transliterator, converts the QString to ICU's
 * string type, rewrites it in place and converts it back.
 */
#include "base/TextTransforms.h"

#include <unicode/translit.h>

#include <memory>

#include "base/Graphemes.h"
#include "base/IcuText.h"

namespace pellumar::texttransforms {

namespace {

std::unique_ptr<icu::Transliterator> makeTransliterator(const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> transliterator(
      icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
  if (U_FAILURE(status)) return nullptr;
  return transliterator;
}

enum class Transform { toLatin, stripDiacritics };

// ICU does not promise that one transliterator may serve several threads at once, so every
// thread builds its own on first use.
std::optional<QString> apply(Transform which, const QString& text) {
  // Both transliterators are built on a thread's first call, whichever transform was asked for. A
  // failed creation leaves a null pointer for the life of the thread, so that transform then
  // returns nullopt on every call there without another attempt.
  thread_local const std::unique_ptr<icu::Transliterator> toLatinTransform = makeTransliterator("Any-Latin");
  thread_local const std::unique_ptr<icu::Transliterator> stripTransform =
      makeTransliterator("NFD; [:M:] Remove; NFC");
  icu::Transliterator* transform = which == Transform::toLatin ? toLatinTransform.get() : stripTransform.get();
  if (!transform) return std::nullopt;
  icu::UnicodeString buffer = icutext::toIcu(text);
  transform->transliterate(buffer);
  return icutext::fromIcu(buffer);
}

}  // namespace

std::optional<QString> toLatin(const QString& text) { return apply(Transform::toLatin, text); }

std::optional<QString> strippingDiacritics(const QString& text) { return apply(Transform::stripDiacritics, text); }

void forEachCharacter(const QString& text, const std::function<void(const QString&)>& visit) {
  for (const QString& character : graphemes::split(text)) visit(character);
}

}  // namespace pellumar::texttransforms
