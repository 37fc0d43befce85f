/*
 * Describes two tagger bundles, each with its files and their SHA-256 digests, and keeps one
 * OnnxFormattingTagger per folder. TaggerCache builds a tagger on the first request for a folder
 * and hands the same one to later callers, so they share its loaded model and its queue. The map
 * of taggers is touched only under lock_, while loading and tagging happen outside it.
 */
#include "pellumar/runtime/formatting/tagger/VellocFormattingTagger.h"

#include <QDir>

namespace pellumar::VellocFormattingTagger {

// Each digest has to stay 64 lower-case hexadecimal digits, since OnnxFormattingTagger leaves an
// entry written otherwise out of its pins. The list covers the five files its requiredFiles names,
// and others, such as the licence text, that it does not ask for.
const PinnedModelBundle& ondrel() {
  static const PinnedModelBundle bundle{
      QStringLiteral("velloc-ondrel-1.0"),
      QStringLiteral("velloc-ondrel-1.0"),
      QStringLiteral("Tidewright/Llama-Velloc-Ondrel-1.0"),
      QStringLiteral("2c3ff46bea6fbebda37ef3c0fb2413b1a59c07b5"),
      {{QStringLiteral("tagger.onnx"), QStringLiteral("db7cda09918fa1163e609c7edc69db982be3a8259fe477cb9cbc6218a8da1355"), 94'784'067},
       {QStringLiteral("tokenizer.json"), QStringLiteral("609d8f4c067cd3950f88594c5a802616cea245823836ef5848ee4fc40aab5b6f"), 34'363'188},
       {QStringLiteral("tokenizer_config.json"), QStringLiteral("3b66ca84514d9aacf4b90c65a61e561127c6c21d81bbf4e8ba9d46a4c15ac82d"), 46'469},
       {QStringLiteral("special_tokens_map.json"), QStringLiteral("6e3204c5a4004719c185007a745d1940471a6fb02521cfa0a00306dbb6bc5903"), 1'051},
       {QStringLiteral("tagger_config.json"), QStringLiteral("c06e498f2f35f11a8d008611ad97d45e6f63e155f637b93de873238acf42e08b"), 276},
       {QStringLiteral("thresholds.json"), QStringLiteral("fe80b15d07ea56ea9170cc07bdee282c0d7f6c562032433b57637334b7732e7f"), 65},
       {QStringLiteral("LICENSE"), QStringLiteral("f54c50390824060e2fa00c1230568e90ca988da64d2b3a1a5f90e0b98cda4f04"), 1'068},
       {QStringLiteral("LICENSE-LLAMA-3.1.txt"), QStringLiteral("bf2eac60b81e5c5f779fc3b4849d3bfacfd63f97f3eb68b44e9c6868c5801712"), 7'680},
       {QStringLiteral("NOTICE"), QStringLiteral("da31604bb57cd508d8af81ab2fcfedf789733d8179c13040dbee69149ca63949"), 774},
       {QStringLiteral("ATTRIBUTION.md"), QStringLiteral("5981b80c2f1635f45a10739073cc4a7838f35b9eb4f90f5c3a15c0490f06acd5"), 2'625}}};
  return bundle;
}

// LICENSE-LLAMA-3.1.txt and ATTRIBUTION.md have the same digests here as in ondrel, so a new text
// for either has to be entered in both lists.
const PinnedModelBundle& cavrel() {
  static const PinnedModelBundle bundle{
      QStringLiteral("velloc-cavrel-1.0"),
      QStringLiteral("velloc-cavrel-1.0"),
      QStringLiteral("Tidewright/Llama-Velloc-Cavrel-1.0"),
      QStringLiteral("dba63d359123ef79131a00ecc0121ef5b6a2aaf8"),
      {{QStringLiteral("tagger.onnx"), QStringLiteral("0f5c4f4d4432415265e516772580d1d17592019e1678b93bffb67cfdd6aab630"), 174'493'350},
       {QStringLiteral("tokenizer.json"), QStringLiteral("4667f2089529e8e7657cfb6d1c19910ae71ff5f28aa7ab2ff2763330affad795"), 33'384'568},
       {QStringLiteral("tokenizer_config.json"), QStringLiteral("eccf631e4d45efa2f33aac7ae814ca3d842f9f9aa38683b0428013b68f2bb4b4"), 1'155'347},
       {QStringLiteral("special_tokens_map.json"), QStringLiteral("2f7b0adf4fb469770bb1490e3e35df87b1dc578246c5e7e6fc76ecf33213a397"), 662},
       {QStringLiteral("tagger_config.json"), QStringLiteral("99e2a52508534b98e8da4764668b2894db93b0b20bf4fd7ecc9d8c8e10cb2dc5"), 272},
       {QStringLiteral("thresholds.json"), QStringLiteral("83365d9d13e0ec2654a2c894ca9d9cec556c91a382b061470fc04b3c530fd939"), 69},
       {QStringLiteral("GEMMA_TERMS_OF_USE.txt"), QStringLiteral("af6737f28e60da75c746f017c0c30d9572e46f501fb91e32246b522216e27d23"), 9'003},
       {QStringLiteral("GEMMA_PROHIBITED_USE_POLICY.txt"), QStringLiteral("51c1820f4b9198b04785e0d03e1c86c54b0313c61e42f5f3141afa4f03ef7617"), 3'815},
       {QStringLiteral("LICENSE-LLAMA-3.1.txt"), QStringLiteral("bf2eac60b81e5c5f779fc3b4849d3bfacfd63f97f3eb68b44e9c6868c5801712"), 7'680},
       {QStringLiteral("NOTICE"), QStringLiteral("dc47c0bbddc3fb8e03629d72af5e0dd33b31ec5dab22df713f283b6af0b563d0"), 1'166},
       {QStringLiteral("ATTRIBUTION.md"), QStringLiteral("5981b80c2f1635f45a10739073cc4a7838f35b9eb4f90f5c3a15c0490f06acd5"), 2'625}}};
  return bundle;
}

const std::vector<PinnedModelBundle>& bundles() {
  // Holds copies, so an entry here has another address than the object ondrel or cavrel returns:
  // compare bundles by their contents, not by pointer.
  static const std::vector<PinnedModelBundle> both{ondrel(), cavrel()};
  return both;
}

QString notDownloadableReason() {
  return QStringLiteral("The formatting tagger's files are not published for this computer.");
}

bool isInstalled(const PinnedModelBundle& bundle, const std::optional<QString>& modelsFolder) {
  return bundle.isInstalled(modelsFolder);
}

TaggerCache::TaggerCache(OnnxFormattingTaggerDependencies dependencies) : dependencies_(std::move(dependencies)) {}

// Gives null when the bundle is not installed, so callers must test the result. The question is
// asked on each call, before the map is looked at, even when a tagger for the folder is already
// kept.
std::shared_ptr<OnnxFormattingTagger> TaggerCache::tagger(const PinnedModelBundle& bundle,
                                                          const std::optional<QString>& modelsFolder) {
  if (!isInstalled(bundle, modelsFolder)) return nullptr;
  return taggerForFolder(bundle.folder(*modelsFolder));
}

std::shared_ptr<OnnxFormattingTagger> TaggerCache::taggerForFolder(const QString& path) { return taggerForFolder(path, {}); }

std::shared_ptr<OnnxFormattingTagger> TaggerCache::taggerForFolder(const QString& path,
                                                                   const std::vector<PinnedModelBundle::File>& pinnedFiles) {
  // Makes one key of different spellings: /m/a/ and /m/b/../a both become /m/a. Links are not
  // resolved, so a link and its target count as two folders.
  const QString folder = QDir::cleanPath(path);
  // Held through lookup and construction together, or two threads asking at once could each build
  // a tagger for the folder. Constructing one reads no model files, so the wait is short.
  std::lock_guard guard(lock_);
  auto& cached = taggers_[folder];
  if (!cached) cached = std::make_shared<OnnxFormattingTagger>(folder, dependencies_, pinnedFiles);
  return cached;
}

// Unloads the models but keeps the taggers, which load again when next used. They are called from
// a copy of the list with lock_ free, and releaseSoon only posts, so this does not wait for a
// tagging under way.
void TaggerCache::releaseAll() {
  std::vector<std::shared_ptr<OnnxFormattingTagger>> snapshot;
  {
    std::lock_guard guard(lock_);
    for (const auto& [folder, tagger] : taggers_) snapshot.push_back(tagger);
  }
  for (const auto& tagger : snapshot) tagger->releaseSoon();
}

}  // namespace pellumar::VellocFormattingTagger
