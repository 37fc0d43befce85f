#pragma once

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/PinnedModelBundle.h"
#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"

namespace pellumar {

// The maker's two word-tagger models for smart formatting: their pinned folders, whether one is
// installed, one shared tagger per installed folder, and unloading them all at once.
namespace VellocFormattingTagger {

// "velloc-ondrel-1.0": ten files with its licences.
const PinnedModelBundle& ondrel();
// "velloc-cavrel-1.0": eleven files with its licences.
const PinnedModelBundle& cavrel();
// Both, Ondrel first.
const std::vector<PinnedModelBundle>& bundles();

// The revisions and digests above are the maker's, but nothing of them is published where this
// computer downloads from: the bundles are listed with their sizes and never fetched.
inline constexpr bool isDownloadable = false;
// Why the bundles are listed and not downloaded, for the screens that show them.
QString notDownloadableReason();

// Every file at its pinned size in the bundle's folder; reads sizes only.
bool isInstalled(const PinnedModelBundle& bundle, const std::optional<QString>& modelsFolder);

// The taggers handed out, one per folder for the whole process.
class TaggerCache {
 public:
  // How a tagger the cache creates runs; copied into each.
  explicit TaggerCache(OnnxFormattingTaggerDependencies dependencies);

  // The cached tagger of the bundle's folder when the bundle is installed there, else nothing. The
  // same folder gives the same object every time; a new one loads nothing until it is used.
  std::shared_ptr<OnnxFormattingTagger> tagger(const PinnedModelBundle& bundle,
                                               const std::optional<QString>& modelsFolder);
  // The cached tagger of a folder the caller found installed, created on first request; `pinnedFiles`
  // (those with a digest) are what the tagger it creates checks before it loads.
  std::shared_ptr<OnnxFormattingTagger> taggerForFolder(const QString& folder);
  std::shared_ptr<OnnxFormattingTagger> taggerForFolder(const QString& folder,
                                                        const std::vector<PinnedModelBundle::File>& pinnedFiles);
  // Unloads every cached tagger, each on its own queue once its running work is done, without
  // waiting; they stay cached and load again when next used. Nothing is held while they unload.
  void releaseAll();

 private:
  OnnxFormattingTaggerDependencies dependencies_;
  std::mutex lock_;
  std::map<QString, std::shared_ptr<OnnxFormattingTagger>> taggers_;
};

}  // namespace VellocFormattingTagger

}  // namespace pellumar
