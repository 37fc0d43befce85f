#pragma once

#include <map>
#include <memory>

#include "flow/textmodel/FormattingTaggers.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar::app {

// The application's text models, every one over its single local text-model runner, so that all of
// them share the runner's one loaded model and its one-generation-at-a-time gate: the formatter a
// formatting choice selects, the rewriter of the professional tone and the plain prompt model of
// the editing features. Without a runner there is no text model at all, and every pass takes its
// rule route. Safe to share between threads; made once by the assembly.
class DictationTextModels {
 public:
  // The roles of the text model.
  struct Roles {
    std::shared_ptr<const LocalLanguageModel> formatter;
    std::shared_ptr<const LocalLanguageModel> toneRewriter;
    std::shared_ptr<const LocalLanguageModel> promptModel;
    std::shared_ptr<const LocalLanguageModel> structureModel;  // the Qwen3 1.7B choice
    std::shared_ptr<const FormattingTaggers> taggers;          // null: no tagger formats
  };

  // The runners of the choices whose model has a folder of its own beside the installed text model:
  // the Qwen3.5 2B model and the polish bundles. A choice without one has no text model.
  struct FolderRunners {
    std::shared_ptr<const LocalTextModelRunner> enhancement;
    std::map<VornPolishModelChoice, std::shared_ptr<const LocalTextModelRunner>> polish;
  };

  // The roles over `runner` (none when it is null), and the models of `folders`; the tone rewrite
  // and the model route of the formatting pass race their answers on `deadline`. The installed
  // taggers serve the tagger choices (null: none does).
  DictationTextModels(std::shared_ptr<const LocalTextModelRunner> runner, std::shared_ptr<AsyncDeadline> deadline,
                      FolderRunners folders, std::shared_ptr<const FormattingTaggers> taggers);
  // Roles given as they are, for a test that watches what each is asked.
  DictationTextModels(Roles roles, std::shared_ptr<AsyncDeadline> deadline);

  // The text model of a formatting choice: the Qwen3 1.7B choice is the model that proposes list
  // structure (it transforms text and structures lists, and polishes nothing), the system-model
  // choice the formatter, the Qwen3.5 2B choice the enhancement model and a polish bundle its
  // polish model, when their folders have runners; the taggers and the rules have no text model.
  std::shared_ptr<const LocalLanguageModel> formattingModel(VornPolishModelChoice choice) const;
  // The model that formats dictations for a choice: its own model while it can answer, and also
  // while it cannot when it structures lists (the list stage then simply passes); any other model
  // that cannot answer gives way to the system formatter.
  std::shared_ptr<const LocalLanguageModel> dictationFormattingModel(VornPolishModelChoice choice) const;
  // The tagger that formats dictations for a tagger choice: its bundle's shared tagger while the
  // bundle is installed and this computer has the ONNX runner; null otherwise (the rules format).
  std::shared_ptr<const FormattingTagger> dictationFormattingTagger(VornPolishModelChoice choice) const;
  const std::shared_ptr<const FormattingTaggers>& taggers() const { return taggers_; }
  const std::shared_ptr<const LocalLanguageModel>& toneRewriter() const { return toneRewriter_; }
  const std::shared_ptr<const LocalLanguageModel>& promptModel() const { return promptModel_; }
  const std::shared_ptr<AsyncDeadline>& deadline() const { return deadline_; }
  const std::shared_ptr<const LocalTextModelRunner>& runner() const { return runner_; }

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
  std::shared_ptr<AsyncDeadline> deadline_;
  std::shared_ptr<const LocalLanguageModel> formatter_;
  std::shared_ptr<const LocalLanguageModel> toneRewriter_;
  std::shared_ptr<const LocalLanguageModel> promptModel_;
  std::shared_ptr<const LocalLanguageModel> structureModel_;
  std::shared_ptr<const LocalLanguageModel> enhanceModel_;
  std::map<VornPolishModelChoice, std::shared_ptr<const LocalLanguageModel>> polishModels_;
  std::shared_ptr<const FormattingTaggers> taggers_;
};

}  // namespace pellumar::app
