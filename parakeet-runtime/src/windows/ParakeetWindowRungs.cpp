/*
 * Holds the encoder windows of one model, sorted by length, and decides which of them have a
 * loaded state at any moment. forRuntime gathers model, windows and policy and hands them to
 * build, which loads the initial rungs; ensureLoaded later brings in others by index, first
 * dropping the least recently used ones to stay within the policy's limit. Both order rungs by
 * lastUse, drawn from the one counter useClock_, and both hold a LoadLock on the cache directory
 * while loading.
 */
#include "pellumar/parakeetruntime/windows/ParakeetWindowRungs.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

#include "pellumar/parakeetruntime/windows/LoadLock.h"

namespace pellumar::parakeetruntime {

namespace windowrungs {

// The rungs to load at construction, in order: the CTC long window's rung or else the long-audio
// rung, then the preferred short rung when two may be loaded and one has exactly that length.
std::vector<size_t> initialRungs(const std::vector<ParakeetWindowRungs::Rung>& rungs, size_t longRung,
                                 const ParakeetWindowRungs::Policy& policy) {
  // Stays in force when the policy names a CTC length that no rung has, so a missing match is not
  // an error.
  size_t first = longRung;
  if (policy.ctcLongWindowSamples) {
    for (size_t i = 0; i < rungs.size(); ++i) {
      if (rungs[i].samples == *policy.ctcLongWindowSamples) {
        first = i;
        break;
      }
    }
  }
  std::vector<size_t> chosen{first};
  if (policy.maximumLoadedWindows >= 2 && policy.preferredShortWindowSeconds) {
    for (size_t i = 0; i < rungs.size(); ++i) {
      // The doubles must be equal exactly; a nearby length is not taken. The search ends at the
      // first match even when that rung is already chosen, so no index appears twice.
      if (rungs[i].seconds() == *policy.preferredShortWindowSeconds) {
        if (i != first) chosen.push_back(i);
        break;
      }
    }
  }
  return chosen;
}

}  // namespace windowrungs

QString ParakeetWindowRungs::defaultCacheDirectory() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
      .filePath(QStringLiteral("ParakeetTdtCtc110M/CompiledModels"));
}

Expected<std::unique_ptr<ParakeetWindowRungs>, ParakeetFailure> ParakeetWindowRungs::build(
    std::shared_ptr<ParakeetEncoderModel> model, std::vector<ParakeetTdtCtc110M::Window> windows, int64_t longAudioSamples,
    const Policy& policy, const QString& cacheDirectory) {
  if (policy.maximumLoadedWindows < 1) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Invalid window loading policy"))));
  }
  // Ascending order makes loadedWindowSeconds report ascending lengths. Indices are taken only
  // after this sort, since it moves the windows.
  std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.samples < b.samples; });
  // forRuntime passes 0 when no window has the long-audio function, which then normally matches
  // nothing here and ends in the error below.
  const auto longWindow = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.samples == longAudioSamples; });
  if (longWindow == windows.end()) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Incompatible architecture, vocabulary, windows or overlap"))));
  }
  std::unique_ptr<ParakeetWindowRungs> set(new ParakeetWindowRungs);
  set->model_ = std::move(model);
  set->policy_ = policy;
  set->cacheDirectory_ = cacheDirectory;
  set->longRungIndex_ = static_cast<size_t>(longWindow - windows.begin());
  for (const auto& window : windows) set->rungs_.push_back(Rung{window.samples, window.function, nullptr, 0});

  // Held until build returns, so it covers all the initial loads.
  const LoadLock lock(cacheDirectory);
  const std::vector<size_t> chosen = windowrungs::initialRungs(set->rungs_, set->longRungIndex_, policy);
  for (size_t position = 0; position < chosen.size(); ++position) {
    Rung& rung = set->rungs_[chosen[position]];
    auto loaded = set->load(rung);
    if (!loaded) return unexpected(loaded.error());
    // With chosen {2, 0}, rung 2 gets 1 and rung 0 gets 2, while unloaded rungs keep 0. The short
    // rung thus counts as the more recent.
    rung.lastUse = position + 1;
  }
  // The next use is numbered above every initial one.
  set->useClock_ = set->rungs_.size();
  return set;
}

Expected<std::unique_ptr<ParakeetWindowRungs>, ParakeetFailure> ParakeetWindowRungs::forRuntime(
    const ParakeetTdtCtc110M& runtime, const ParakeetTdtCtc110M::Options& options) {
  auto model = ParakeetEncoderModel::load(QDir(options.directory).filePath(runtime.config().model));
  if (!model) return unexpected(model.error());
  int64_t longAudioSamples = 0;
  for (const auto& window : runtime.config().windows) {
    if (window.function == runtime.config().longAudio.windowFunction) longAudioSamples = window.samples;
  }
  const Policy policy{options.maximumLoadedWindows, options.preferredShortWindowSeconds, runtime.ctcLongWindowSamples()};
  return build(std::move(model).value(), runtime.config().windows, longAudioSamples, policy,
               options.cacheDirectory.value_or(defaultCacheDirectory()));
}

// Builds a whole runtime for its effect on the cache and reports the window lengths that came out
// loaded. The limit of 4 does not mean four loads here, as initialRungs names at most two.
Expected<std::vector<double>, ParakeetFailure> ParakeetWindowRungs::prepare(const QString& directory, bool ctcOnly,
                                                                             const std::optional<QString>& cacheDirectory) {
  ParakeetTdtCtc110M::Options options;
  options.directory = directory;
  options.ctcOnly = ctcOnly;
  options.cacheDirectory = cacheDirectory.value_or(defaultCacheDirectory());
  options.carryTdtStateAcrossWindows = false;
  options.adaptiveLongAudio = std::nullopt;
  options.preferredShortWindowSeconds = 4.0;
  options.maximumLoadedWindows = 4;
  // Construction derives the decoder weights into the cache and loads the rungs the policy names.
  auto runtime = ParakeetTdtCtc110M::create(options);
  if (!runtime) return unexpected(runtime.error());
  return runtime.value()->rungs()->loadedWindowSeconds();
}

// The state is set only on success, so a rung whose load failed still counts as unloaded and can
// be tried again.
Status<ParakeetFailure> ParakeetWindowRungs::load(Rung& rung) {
  if (rung.loaded()) return Done{};
  auto state = ParakeetWindowState::create(model_, rung.samples);
  if (!state) return unexpected(state.error());
  rung.state = std::move(state).value();
  return Done{};
}

// Makes room, then loads. With a limit of 2, rungs 0 and 2 loaded, 2 being the long one, a wish
// for 1 drops 0; if 0 is protected, 2 goes instead.
Status<ParakeetFailure> ParakeetWindowRungs::ensureLoaded(size_t index, std::optional<size_t> protecting) {
  Rung& wanted = rungs_[index];
  // Stamped before the early return, so using a loaded rung also renews its place in the eviction
  // order.
  wanted.lastUse = ++useClock_;
  if (wanted.loaded()) return Done{};
  for (;;) {
    const auto loadedCount = std::count_if(rungs_.begin(), rungs_.end(), [](const Rung& r) { return r.loaded(); });
    if (loadedCount < policy_.maximumLoadedWindows) break;
    std::optional<size_t> candidate;
    for (size_t i = 0; i < rungs_.size(); ++i) {
      // An empty protecting equals no index, so it shields nothing.
      if (!rungs_[i].loaded() || i == index || i == protecting || i == longRungIndex_) continue;
      if (!candidate || rungs_[i].lastUse < rungs_[*candidate].lastUse) candidate = i;
    }
    // The long-audio rung gives way only when no other loaded rung may.
    if (!candidate && rungs_[longRungIndex_].loaded() && longRungIndex_ != index && protecting != longRungIndex_) {
      candidate = longRungIndex_;
    }
    // Only the protected rung may be left, as with a limit of 1. The wanted rung is then loaded
    // beyond the limit rather than refused.
    if (!candidate) break;
    // Dropped before the new load, so the two states do not exist together; if that load fails,
    // the dropped rung stays unloaded.
    rungs_[*candidate].state.reset();
  }
  const LoadLock lock(cacheDirectory_);
  return load(wanted);
}

std::vector<double> ParakeetWindowRungs::loadedWindowSeconds() const {
  std::vector<double> seconds;
  for (const Rung& rung : rungs_) {
    if (rung.loaded()) seconds.push_back(rung.seconds());
  }
  return seconds;
}

}  // namespace pellumar::parakeetruntime
