#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// A formatting tagger's answer for one word: the mark that follows it, its casing, whether it is
// dropped (and as what) and whether a paragraph starts before it.
struct WordTags {
  enum class Punctuation { none = 0, comma = 1, stop = 2, question = 3, exclamation = 4, colon = 5, semicolon = 6, hyphen = 7 };
  enum class Casing { keep = 0, lower = 1, capitalized = 2, upper = 3 };
  enum class Deletion { keep = 0, filler = 1, repeated = 2, retracted = 3 };

  Punctuation punctuation = Punctuation::none;
  Casing casing = Casing::keep;
  Deletion deletion = Deletion::keep;
  bool paragraphBefore = false;

  friend bool operator==(const WordTags&, const WordTags&) = default;
};

namespace WordTagClasses {

// The text a punctuation class writes after its word ("" for none).
QString mark(WordTags::Punctuation punctuation);
// The class of a raw value, or nothing outside the listed values.
std::optional<WordTags::Punctuation> punctuation(int rawValue);
std::optional<WordTags::Casing> casing(int rawValue);
std::optional<WordTags::Deletion> deletion(int rawValue);

}  // namespace WordTagClasses

}  // namespace pellumar
