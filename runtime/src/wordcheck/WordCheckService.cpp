#include "pellumar/runtime/wordcheck/WordCheckService.h"

#include <QFileInfo>
#include <QPromise>

#include "pellumar/core/base/Log.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/core/wordcheck/WordCheck.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"

PELLUMAR_LOG_CATEGORY(wordCheckLog, "WordCheck")

namespace pellumar {

namespace {

// Seconds of audio on both sides of a candidate's words besides the margin.
constexpr double contextSeconds = 0.5;

// The log names no file: a recording's path says what the user dictated about.
QString withoutPath(const AudioSampleLoaderError& error) {
  if (error.kind == AudioSampleLoaderError::Kind::cannotOpen) return QStringLiteral("Could not open the recording.");
  return error.description();
}

}  // namespace

WordCheckService::WordCheckService(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
  if (!dependencies_.verification) dependencies_.verification = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  thread_.setMaxThreadCount(1);
  thread_.setExpiryTimeout(-1);
  thread_.setObjectName(QStringLiteral("com.pellumar.app.wordCheck"));
}

WordCheckService::~WordCheckService() {
  thread_.waitForDone();
  checker_.reset();
}

template <class T, class Work>
QFuture<T> WordCheckService::onThread(Work work) {
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  thread_.start([promise, work = std::move(work)]() mutable {
    if constexpr (std::is_void_v<T>) {
      work();
    } else {
      promise->addResult(work());
    }
    promise->finish();
  });
  return future;
}

std::optional<QString> WordCheckService::installedPath() const {
  std::optional<QString> file;
  if (dependencies_.locations) {
    file = WordCheckModel::installedURL(dependencies_.model, *dependencies_.locations, *dependencies_.verification);
  }
  if (file || !dependencies_.modelFolder) return file;
  // The folder's own files are checked when the model is built from it; a folder without its
  // configuration is not a model yet.
  if (!QFileInfo(*dependencies_.modelFolder + QStringLiteral("/config.json")).isFile()) return std::nullopt;
  return dependencies_.modelFolder;
}

bool WordCheckService::isEnabled() const {
  if (!dependencies_.defaults) return false;
  const LocalLearningPreferences preferences(*dependencies_.defaults);
  // The switches first: they cost nothing, and the file's first check reads it whole.
  return preferences.repairsSoundAlikes() && preferences.checksWordsByEar() && installedPath().has_value();
}

QFuture<bool> WordCheckService::modelInstalled() {
  return onThread<bool>([this] {
    const auto path = installedPath();
    if (!path) return false;
    // The file has passed its digest; a folder only counts once it loads, or the row would offer
    // Remove and the switch while every check silently did nothing.
    if (dependencies_.modelFolder && *path == *dependencies_.modelFolder) {
      const bool wasLoaded = checker_ != nullptr;
      const bool loads = loadedChecker() != nullptr;
      // Loaded only to answer: the model stays in memory only when the check itself loaded it.
      if (loads && !wasLoaded) checker_.reset();
      return loads;
    }
    return true;
  });
}

std::optional<WordCheckService::FileStamp> WordCheckService::stampOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  return FileStamp{path, info.size(), info.lastModified(), info.metadataChangeTime()};
}

WordChecker* WordCheckService::loadedChecker() {
  if (checker_) return checker_.get();
  const auto path = installedPath();
  if (!path) return nullptr;
  // A file that would not load is not read again until it is replaced or rewritten.
  const auto stamp = stampOf(*path);
  if (failedLoad_ && stamp == failedLoad_) return nullptr;
  auto answer = dependencies_.loadChecker(*path);
  WordCheckerLoad loaded = answer ? std::move(*answer) : WordCheckerLoad(unexpected(QStringLiteral("No loader was set.")));
  if (loaded && !*loaded) loaded = unexpected(QStringLiteral("The loader answered no checker."));
  if (!loaded) {
    qCCritical(wordCheckLog, "Word check model did not load: %s", qUtf8Printable(loaded.error()));
    failedLoad_ = stamp;
    return nullptr;
  }
  failedLoad_.reset();
  checker_ = std::move(*loaded);
  return checker_.get();
}

std::vector<WordCheckFinding> WordCheckService::check(const std::vector<TranscriptWord>& heard,
                                                      const QString& audioPath, const QList<DictionaryTerm>& terms,
                                                      CorrectionLanguageScope scope) {
  if (!isEnabled()) return {};
  // The text-only search comes before the model and the recording are touched.
  const auto candidates = DictionaryRepair::wordCheckCandidates(heard, terms, scope, CommonWords::english(),
                                                                dependencies_.spelling);
  if (candidates.empty()) return {};
  WordChecker* checker = loadedChecker();
  if (!checker) return {};
  const auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(audioPath, dependencies_.reader);
  if (!samples) {
    qCCritical(wordCheckLog, "Word check failed: %s", qUtf8Printable(withoutPath(samples.error())));
    return {};
  }
  const double duration = static_cast<double>(samples->size()) / AudioSampleLoader::sampleRate;
  const auto windows = WordCheck::windows(candidates, heard, duration, contextSeconds, WordCheck::marginSeconds);
  const auto frames = checker->frames(*samples, windows);
  if (!frames) {
    qCCritical(wordCheckLog, "Word check failed: %s", qUtf8Printable(frames.error()));
    return {};
  }
  return WordCheck::findings(candidates, heard, *frames, checker->pieces(), WordCheck::marginSeconds);
}

QFuture<std::vector<WordCheckFinding>> WordCheckService::findings(std::vector<TranscriptWord> heard,
                                                                  QString audioPath, QList<DictionaryTerm> terms,
                                                                  CorrectionLanguageScope scope) {
  return onThread<std::vector<WordCheckFinding>>(
      [this, heard = std::move(heard), audioPath = std::move(audioPath), terms = std::move(terms), scope] {
        return check(heard, audioPath, terms, scope);
      });
}

QFuture<void> WordCheckService::refresh() {
  return onThread<void>([this] {
    if (isEnabled()) {
      loadedChecker();
    } else {
      checker_.reset();
    }
  });
}

QFuture<void> WordCheckService::release() {
  return onThread<void>([this] { checker_.reset(); });
}

QFuture<bool> WordCheckService::hasChecker() {
  return onThread<bool>([this] { return checker_ != nullptr; });
}

}  // namespace pellumar
