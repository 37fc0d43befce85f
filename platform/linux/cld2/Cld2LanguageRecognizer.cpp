#include <cstdio>  // the detector's header uses FILE without including it

#include <cld2/public/compact_lang_det.h>

#include <algorithm>

#include "pellumar/platform/language/SystemLanguageRecognizer.h"

namespace pellumar::platform {

namespace {

class Cld2LanguageRecognizer final : public LanguageRecognizer {
 public:
  std::optional<LanguageHypothesis> dominantLanguage(const QString& text) const override {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty()) return std::nullopt;
    CLD2::Language languages[3];
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    // QString::toUtf8 always yields valid UTF-8, which is what this entry point requires.
    const CLD2::Language top = CLD2::DetectLanguageSummary(utf8.constData(), static_cast<int>(utf8.size()),
                                                           /*is_plain_text=*/true, languages, percents, &textBytes,
                                                           &reliable);
    if (top == CLD2::UNKNOWN_LANGUAGE || top == CLD2::TG_UNKNOWN_LANGUAGE) return std::nullopt;
    const char* code = CLD2::LanguageCode(top);
    if (!code || !*code) return std::nullopt;
    // CLD2's percentage is the share of the text in that language, not a confidence. A guess it
    // calls unreliable (too little text, mixed scripts) is capped below the bar at which callers
    // act on it, so that a short ambiguous line never switches a dictation's language.
    double probability = std::clamp(percents[0] / 100.0, 0.0, 1.0);
    if (!reliable) probability = std::min(probability, 0.5);
    return LanguageHypothesis{QString::fromUtf8(code), probability};
  }
};

}  // namespace

std::shared_ptr<const LanguageRecognizer> systemLanguageRecognizer() {
  static const std::shared_ptr<const LanguageRecognizer> shared = std::make_shared<Cld2LanguageRecognizer>();
  return shared;
}

}  // namespace pellumar::platform
