#pragma once

#include <QString>
#include <memory>

namespace pellumar {

class LanguageRecognizer;

// Tidies one paragraph of raw decoder output before any formatting: drops the bracketed
// upper-case tags decoders write for non-speech audio, collapses whitespace, strips hesitations
// that open a sentence, recognises output that is only a known non-speech phrase or an
// annotation, and capitalises the first letter. Pure apart from the shared regex cache.
class TranscriptCleaner {
 public:
  // The recogniser resolves "auto" dictations to a language; without one they use the universal
  // hesitation sounds.
  explicit TranscriptCleaner(std::shared_ptr<const LanguageRecognizer> recognizer = nullptr);

  // The cleaned text, or "" when nothing that counts as speech is left.
  QString clean(const QString& text, const QString& languageCode) const;

 private:
  bool isNonSpeech(const QString& text) const;

  std::shared_ptr<const LanguageRecognizer> recognizer_;
};

}  // namespace pellumar
