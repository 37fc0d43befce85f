#pragma once

#include <QString>
#include <QStringList>

namespace pellumar {

class LanguageRecognizer;

// Hesitation sounds per dictation language, each a regular-expression fragment ("um+" covers
// "umm"), and the language-code operations every clean-up pass uses to pick its language.
// All functions are pure and safe from any thread.
namespace Hesitations {

// "en-US" and "EN_us" give "en"; a code without "-" or "_" comes back lower-cased whole.
QString baseCode(const QString& code);

// For an "auto" code, the base code of the recogniser's guess when it is at least 60 % sure;
// otherwise (and for every other code) `code` unchanged. Without a recogniser "auto" stays "auto".
QString resolvedLanguage(const QString& code, const QString& text, const LanguageRecognizer* recognizer);

// The sounds of the code's base language, or the universal list when there is none (also "auto").
QStringList sounds(const QString& code);
QStringList universal();
QStringList devanagari();

// "(?:" + sounds joined with "|" + ")".
QString alternation(const QString& code);

// Whether the language is written without spaces between words (Japanese, Chinese).
bool isUnspaced(const QString& code);

// Whether the whole word is one of the language's sounds, ignoring case.
bool isHesitation(const QString& word, const QString& languageCode);
bool isDevanagariHesitation(const QString& word);

// The test of `isHesitation` for one language (and, when asked, of `isDevanagariHesitation`
// too), looked up once for the many words of a text.
class HesitationWords {
 public:
  explicit HesitationWords(const QString& languageCode, bool withDevanagari = false);
  bool contains(const QString& word) const;

  struct Sounds;

 private:
  const Sounds* own_;
  const Sounds* devanagari_ = nullptr;
};

// The sounds that may be stripped from the start of a sentence: all but interjections and
// agreeing hums ("ah+", "hm+", "mhm+", "mmm+"), which can open a real sentence.
QStringList sentenceOpeningSounds(const QString& code);

}  // namespace Hesitations

}  // namespace pellumar
