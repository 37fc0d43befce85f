#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"
#include "pellumar/runtime/formatting/tagger/VellocFormattingTagger.h"

namespace pellumar::app {

// The formatting taggers a dictation can use: the tagger of a tagger choice whose bundle lies in
// the models folder at its pinned sizes, on this computer's ONNX runner. The Models and Formatting
// pages and the first run decide readiness by the same bundles, folder and runner, so no screen
// names a tagger ready that formatting does not use. Safe to share between threads.
class FormattingTaggers {
 public:
  // `bundles`: the bundle of each tagger choice (other choices are ignored). `modelsFolder` is
  // read at each look-up. `cache` is null on a computer without an ONNX runner: then no tagger
  // formats.
  FormattingTaggers(std::map<VornPolishModelChoice, PinnedModelSet> bundles,
                    std::function<std::optional<QString>()> modelsFolder,
                    std::shared_ptr<VellocFormattingTagger::TaggerCache> cache);

  // Whether a tagger formats dictations in the language `languageCode`: the taggers are trained on
  // English, and their filler deletions would remove words of other languages ("er", "so").
  static bool servesLanguage(const QString& languageCode) { return languageCode.startsWith(QLatin1String("en")); }

  // Whether this computer runs taggers at all.
  bool runsHere() const { return cache_ != nullptr; }
  // The shared tagger of the choice's installed bundle folder; null for a choice that is no
  // tagger, a bundle not installed, or no runner.
  std::shared_ptr<const FormattingTagger> tagger(VornPolishModelChoice choice) const;
  // Unloads every tagger handed out; each loads again at its next use.
  void releaseAll() const;

 private:
  std::map<VornPolishModelChoice, PinnedModelSet> bundles_;
  std::function<std::optional<QString>()> modelsFolder_;
  std::shared_ptr<VellocFormattingTagger::TaggerCache> cache_;
};

}  // namespace pellumar::app
