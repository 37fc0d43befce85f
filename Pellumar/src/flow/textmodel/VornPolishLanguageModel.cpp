/*
 * Describes the three polish bundles and runs clean-up requests over a given runner. The static
 * part builds bundle descriptions by value and touches no disk; the instance part checks the
 * runner's availability before each job or warm-up and passes the runner's results on unchanged.
 */
#include "flow/textmodel/VornPolishLanguageModel.h"

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedModel.h"

namespace pellumar::app {

namespace vornpolishmodel {

// No GGUF file of these models is published: no size or digest is known, so each file carries the
// marker and no size (a file that is missing reads as none, so nothing counts as installed but a
// file of no bytes, which then fails its check).
PinnedModelBundle unpublished(const char* name, const char* repository, bool withAdapter) {
  // The name fills both the id and the folder name, as in InstalledTextModelFiles::bundleOf. The
  // revision carries the marker too, and the repository is the owner, a slash and the given name.
  PinnedModelBundle bundle{QString::fromLatin1(name), QString::fromLatin1(name),
                           PinnedModelSets::vornPolishRepositoryOwner + u'/' + QString::fromLatin1(repository),
                           notYetPinned,
                           {{QStringLiteral("model.gguf"), notYetPinned, 0}}};
  // The file name is a path relative to the bundle's folder, so the adapter is looked for one
  // level down, beside no other listed file.
  if (withAdapter) bundle.files.push_back({QStringLiteral("adapters/adapter.gguf"), notYetPinned, 0});
  return bundle;
}

}  // namespace vornpolishmodel

// QwenEnhanceLanguageModel::instructions holds the same words as a separate copy, and
// installedModelRunner passes this one on for prewarming: a change here reaches that prewarm but
// not the copy.
const QString VornPolishLanguageModel::systemPrompt = QStringLiteral(
    "You clean up raw speech-to-text dictation. Fix punctuation and capitalization, remove filler words and false "
    "restarts, and restore the written forms of numbers, dates, times, money, URLs, and email addresses. Keep the "
    "speaker's meaning and wording. If an 'app:' line is given, match capitalization and tone to that context. Output "
    "only the cleaned text, with no commentary.");

const QString VornPolishLanguageModel::unpublishedReason = QStringLiteral(
    "This polish model is not published in a form that runs on this computer, so it cannot be downloaded.");

// The last argument adds the adapter, so this bundle lists two files where V32 lists one.
PinnedModelBundle VornPolishLanguageModel::V22() {
  return vornpolishmodel::unpublished("vorn-polish-v22-4bit", "Velloc-Yarrik-0.9", true);
}

PinnedModelBundle VornPolishLanguageModel::V22Lite() {
  return vornpolishmodel::unpublished("vorn-polish-v22-lite", "Velloc-Yarrik-1.0", true);
}

PinnedModelBundle VornPolishLanguageModel::V32() {
  return vornpolishmodel::unpublished("vorn-polish-v32-4bit", "Velloc-Morrin-1.0", false);
}

std::vector<PinnedModelBundle> VornPolishLanguageModel::bundles() { return {V22(), V22Lite(), V32()}; }

std::optional<PinnedModelBundle> VornPolishLanguageModel::bundle(const QString& directoryName) {
  // bundles() builds a new vector that lives until the loop ends, so the match can be moved out
  // without harm to later calls. Names are compared exactly, upper and lower case included.
  for (PinnedModelBundle& candidate : bundles()) {
    if (candidate.directoryName == directoryName) return std::move(candidate);
  }
  return std::nullopt;
}

VornPolishLanguageModel::VornPolishLanguageModel(std::shared_ptr<const LocalTextModelRunner> runner)
    : runner_(std::move(runner)) {}

LocalIntelligenceAvailability VornPolishLanguageModel::availability() const { return runner_->availability(); }

Expected<QString, LocalIntelligenceError> VornPolishLanguageModel::generate(const QString& prompt,
                                                                            int maximumResponseTokens,
                                                                            std::stop_token stop) const {
  if (const auto now = runner_->availability(); now != LocalIntelligenceAvailability::available) {
    return unexpected(LocalIntelligenceError::unavailable(now));
  }
  // The result is returned as it comes, so an `emptyResponse` is the runner's to report: the text
  // is not examined here.
  return runner_->generate({systemPrompt, prompt, maximumResponseTokens, std::nullopt}, std::move(stop));
}

void VornPolishLanguageModel::prewarm() const {
  if (runner_->availability() == LocalIntelligenceAvailability::available) runner_->prewarm();
}

void VornPolishLanguageModel::prepare() const {
  // The check comes first because generate below has its result dropped, so a failure there would
  // go unnoticed. The empty stop token can never ask for a stop; the limit of one token is what
  // keeps the answer short.
  if (runner_->availability() != LocalIntelligenceAvailability::available) return;
  (void)runner_->generate({systemPrompt, QStringLiteral("hello"), 1, std::nullopt}, {});
}

}  // namespace pellumar::app
