#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"

namespace pellumar::parakeetruntime {

// The window rungs of the 110M runtime: one rung per configured window length, each a library
// state sized for that length over the one loaded model. At most `maximumLoadedWindows` rungs keep
// their state; the others give way least recently used first, the long-audio rung last. Loading
// takes the cache folder's load lock, so that processes sharing the folder load one at a time.
class ParakeetWindowRungs {
 public:
  struct Rung {
    int64_t samples = 0;
    QString function;
    std::unique_ptr<ParakeetWindowState> state;  // absent while the rung is unloaded
    uint64_t lastUse = 0;                         // the use clock at its last use; 0 before the first

    bool loaded() const { return state != nullptr; }
    double seconds() const { return static_cast<double>(samples) / 16000.0; }
  };

  struct Policy {
    int maximumLoadedWindows = 4;
    std::optional<double> preferredShortWindowSeconds = 4.0;
    // CTC-only long windows: this rung is loaded first instead of the long-audio rung.
    std::optional<int64_t> ctcLongWindowSamples;
  };

  // The rungs of `windows` (any order; kept ascending by samples) whose long-audio rung has
  // `longAudioSamples`, with the rungs the policy names loaded, all under the load lock of
  // `cacheDirectory`. A load error ends the construction.
  static Expected<std::unique_ptr<ParakeetWindowRungs>, ParakeetFailure> build(
      std::shared_ptr<ParakeetEncoderModel> model, std::vector<ParakeetTdtCtc110M::Window> windows, int64_t longAudioSamples,
      const Policy& policy, const QString& cacheDirectory);

  // The rungs of a constructed runtime with the loading options it was constructed with.
  static Expected<std::unique_ptr<ParakeetWindowRungs>, ParakeetFailure> forRuntime(
      const ParakeetTdtCtc110M& runtime, const ParakeetTdtCtc110M::Options& options);

  // The first of the user's cache folders + "ParakeetTdtCtc110M/CompiledModels".
  static QString defaultCacheDirectory();

  // Validates the folder, derives its decoder weights into the cache and loads the rungs once, as
  // a runtime with the fixed warm-up options (4 loaded windows, a 4 s short window) would; then
  // releases it all. Answers the window lengths (seconds) it loaded; its errors are those of
  // construction.
  static Expected<std::vector<double>, ParakeetFailure> prepare(const QString& directory, bool ctcOnly,
                                                                const std::optional<QString>& cacheDirectory);

  // Marks the rung used and makes sure its state is loaded, unloading others when the limit is
  // reached; `protecting` is a rung this call must not unload. A load error leaves the rung
  // unloaded (and the rungs unloaded on the way stay unloaded).
  Status<ParakeetFailure> ensureLoaded(size_t rung, std::optional<size_t> protecting = std::nullopt);

  const std::vector<Rung>& rungs() const { return rungs_; }
  Rung& rung(size_t index) { return rungs_[index]; }
  size_t longRungIndex() const { return longRungIndex_; }
  int maximumLoadedWindows() const { return policy_.maximumLoadedWindows; }
  uint64_t useClock() const { return useClock_; }
  const QString& cacheDirectory() const { return cacheDirectory_; }
  const ParakeetEncoderModel& model() const { return *model_; }
  // For every loaded rung, ascending, its samples ÷ 16,000.
  std::vector<double> loadedWindowSeconds() const;

 private:
  ParakeetWindowRungs() = default;
  Status<ParakeetFailure> load(Rung& rung);

  std::shared_ptr<ParakeetEncoderModel> model_;
  std::vector<Rung> rungs_;
  size_t longRungIndex_ = 0;
  Policy policy_;
  uint64_t useClock_ = 0;
  QString cacheDirectory_;
};

}  // namespace pellumar::parakeetruntime
