#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/concurrency/DeadlineTimer.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"
#include "pellumar/core/text/formatting/tagger/FormattingTaggerPlanning.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/runtime/formatting/tagger/FormattingTaggerTokenizer.h"

namespace pellumar {

struct OnnxFormattingTaggerError {
  enum class Kind {
    notInstalled,   // "The formatting tagger is not installed."
    outputMissing,  // "The formatting tagger gave no <name> output."; `detail` is the name
    passedOn,       // a file, settings, tokenizer or runtime error: `detail` is its own text
    stopped,        // the caller stopped waiting
  };
  Kind kind = Kind::notInstalled;
  QString detail;

  QString description() const;
  friend bool operator==(const OnnxFormattingTaggerError&, const OnnxFormattingTaggerError&) = default;
};

// The window and token-id settings of "tagger_config.json".
struct OnnxFormattingTaggerConfiguration {
  QString kind;
  int maxTokens = 0;
  int overlap = 0;
  int maxSubwordsPerWord = 0;
  int bosID = 0;
  int eosID = 0;
  int padID = 0;
  bool spacePrefix = false;

  friend bool operator==(const OnnxFormattingTaggerConfiguration&, const OnnxFormattingTaggerConfiguration&) = default;

  // Every key required and of its type. Windows need room for the begin and end ids and a word
  // needs a count of zero or more pieces, so "max_tokens" below 2 and a negative
  // "max_subwords_per_word" are refused here rather than failing later in the planning.
  static Expected<OnnxFormattingTaggerConfiguration, QString> decode(const QByteArray& json);
};

// What a tagger runs on; the assembly gives every field.
struct OnnxFormattingTaggerDependencies {
  // A fresh ONNX environment at each load; dropping it at release ends what it holds.
  RequiredHook<std::shared_ptr<platform::OnnxEnvironment>()> makeEnvironment{"OnnxFormattingTagger.makeEnvironment"};
  // The stored memory mode, read each time an idle release is armed.
  RequiredHook<MemoryMode()> memoryMode{"OnnxFormattingTagger.memoryMode"};
  // The clock the idle time counts on.
  std::shared_ptr<const ContinuousClock> clock;
  // The application's verdicts on model files (and its record of earlier runs): a pinned file
  // found right once is not hashed again while it is unchanged. One in memory when none is given.
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
};

// The word tagger of one installed tagger folder: an ONNX token classifier with its tokenizer,
// window settings and thresholds. Loads lazily at the first tagging or prewarm, and releases
// everything once it has been idle for the memory mode's time (never under 15 s); a runner that
// stopped is let go of, and the next tagging starts a new one. Loading,
// tagging and releasing run one at a time on the tagger's own queue, so a release never meets a
// load halfway. Safe to share between threads.
class OnnxFormattingTagger final : public FormattingTagger {
 public:
  static const QString modelFilename;  // "tagger.onnx"
  // The files a folder must hold, in the order they are looked for.
  static const QStringList& requiredFiles();
  // The floor of the idle time, whatever the memory mode.
  static constexpr double minimumIdleSeconds = 15.0;
  static constexpr int cachedWordLimit = 50'000;
  // The most a file without a published digest may hold, by its kind; a larger one is refused
  // before it is read. Published tokenizers are about 34 MB: twice that leaves room for a larger
  // vocabulary, and the loader holds the bytes and the parsed tables at once. The window settings
  // and thresholds are a few hundred bytes of JSON, so 64 KiB is already generous.
  static constexpr qint64 largestTokenizerBytes = qint64(64) << 20;
  static constexpr qint64 largestSettingsBytes = qint64(64) << 10;

  // Touches no file. The files of `pinnedFiles` that carry a digest are hashed before the first
  // load unless the verdicts already hold them right, and again whenever one of them changes; the
  // rest of the folder is used as it is, read only as a regular file inside the folder and no
  // larger than its kind's bound.
  OnnxFormattingTagger(QString directory, OnnxFormattingTaggerDependencies dependencies);
  OnnxFormattingTagger(QString directory, OnnxFormattingTaggerDependencies dependencies,
                       std::vector<ModelArtifactVerifier::BundleFile> pinnedFiles);
  ~OnnxFormattingTagger() override;
  OnnxFormattingTagger(const OnnxFormattingTagger&) = delete;
  OnnxFormattingTagger& operator=(const OnnxFormattingTagger&) = delete;

  const QString& directory() const { return directory_; }
  // Every required file present; stops at the first missing one.
  bool isInstalled() const;
  bool isLoaded() const;

  // The language code is accepted and ignored: the same words give the same tags in every language.
  Expected<std::vector<WordTags>, FormattingTaggerError> tag(const QStringList& words, const QString& languageCode,
                                                           std::stop_token stop) const override;
  // Loads and runs once on two words; reports nothing.
  void prewarm() const override;

  Expected<std::vector<WordTags>, OnnxFormattingTaggerError> tags(const QStringList& words) const;
  Expected<std::vector<WordTagProbabilities>, OnnxFormattingTaggerError> probabilities(const QStringList& words) const;
  Expected<std::vector<std::vector<int>>, OnnxFormattingTaggerError> pieces(const QStringList& words) const;
  // Drops the model, the environment, the tokenizer and the cached pieces at once; the settings
  // files are read again at the next load.
  void release() const;
  // The same, done on the tagger's queue after the work already there, without waiting for it.
  void releaseSoon() const;

  // How many words' pieces are cached now.
  int cachedWordCount() const;

 private:
  using Failure = OnnxFormattingTaggerError;

  // On the queue.
  Expected<std::vector<WordTags>, Failure> tagsOnQueue(const QStringList& words, const std::stop_token& stop) const;
  Status<Failure> loadOnQueue() const;
  Expected<std::vector<std::vector<int>>, Failure> piecesOnQueue(const QStringList& words) const;
  Expected<std::vector<WordTagProbabilities>, Failure> probabilitiesOnQueue(const QStringList& words,
                                                                           const std::stop_token& stop) const;
  Expected<std::vector<WordTagProbabilities>, Failure> run(const FormattingTaggerWindow& window) const;
  void releaseOnQueue() const;
  // A runner that stopped took the session with it: the next tagging loads a new one.
  Failure dropIfStopped(const platform::OnnxError& error) const;
  // The pinned files checked, or the remembered verdict while none of them changed.
  Status<Failure> verifyOnQueue() const;
  void armIdleRelease() const;

  QString directory_;
  OnnxFormattingTaggerDependencies dependencies_;
  std::vector<ModelArtifactVerifier::BundleFile> pinnedFiles_;  // those with a digest only

  // Touched on the queue only.
  mutable std::shared_ptr<platform::OnnxEnvironment> environment_;
  mutable std::shared_ptr<platform::OnnxSession> session_;
  mutable std::optional<FormattingTaggerTokenizer> tokenizer_;
  mutable std::optional<OnnxFormattingTaggerConfiguration> configuration_;
  mutable std::optional<FormattingTaggerThresholds> thresholds_;
  mutable QHash<QString, std::vector<int>> cache_;
  mutable std::stop_source idleRelease_;
  mutable unsigned long long uses_ = 0;
  // The pinned files' stamp (size, change time, inode) when they were last hashed, and the verdict.
  mutable std::optional<std::pair<QByteArray, Status<Failure>>> verified_;

  // The environment in use, for the destructor to shut down from its own thread: a tagging waiting
  // on a runner that does not answer then ends at once. Once ending, no environment is made.
  mutable std::mutex liveLock_;
  mutable std::shared_ptr<platform::OnnxEnvironment> live_;
  mutable bool ending_ = false;

  mutable std::atomic<bool> loaded_{false};
  mutable std::atomic<int> cachedWords_{0};
  // The destructor runs the queue's last jobs while everything above and the timer are alive (a
  // job arms the timer), and cancels the idle release; the timer (last) then stops before the
  // queue goes, so a release it posts still finds its queue.
  mutable SerialDispatchQueue queue_;
  mutable DeadlineTimer idleTimer_;
};

}  // namespace pellumar
