#pragma once

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/DictionaryTerm.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/wordcheck/WordCheckFinding.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/runtime/wordcheck/WordChecker.h"

namespace pellumar {

// Listens a second time to a finished dictation's recording where heard words may stand for one
// of the user's Dictionary words, and answers the places where the audio supports the word. It
// is the only owner of the loaded word-check model: loaded on first need, kept between
// dictations, dropped when the feature is switched off, the model is removed or the engines
// idle. Every operation runs on the service's own thread, one at a time, and answers through a
// future; none fails: a failure is logged ("WordCheck") and answered as nothing found.
class WordCheckService {
 public:
  struct Dependencies {
    // The learning switches (the running identity's store) and where the models folder is.
    std::shared_ptr<SettingsStore> defaults;
    std::shared_ptr<const FileLocations> locations;
    // The record the installed file must match: name, size and SHA-256.
    VerifiedModel model;
    // Verdicts on the model file, shared with whoever else checks it.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verification;
    // A model folder that serves in place of that file while the file is not installed (the
    // 110M folder with its CTC head): installed once it holds its config.json. None: the file only.
    std::optional<QString> modelFolder;
    // Loads the checker from the installed file, or from the folder.
    WordCheckerLoader loadChecker{"WordCheckService.loadChecker"};
    // The ordinary-word test of the candidate search (none: common words only).
    DictionaryRepair::WordTest spelling;
    // Decodes recordings; the system's when absent.
    std::shared_ptr<const platform::MediaReader> reader;
  };

  explicit WordCheckService(Dependencies dependencies);
  ~WordCheckService();
  WordCheckService(const WordCheckService&) = delete;
  WordCheckService& operator=(const WordCheckService&) = delete;

  // Sound-alike repair and by-ear checking both on, and the verified model in place. The first
  // answer for a model file reads it whole: keep it off the main thread.
  bool isEnabled() const;
  // Whether the verified model file is in place, or the model folder loads, answered from the
  // service's thread.
  QFuture<bool> modelInstalled();

  // The Dictionary words the audio supports, at most one per heard word, in word order.
  QFuture<std::vector<WordCheckFinding>> findings(std::vector<TranscriptWord> heard, QString audioPath,
                                                  QList<DictionaryTerm> terms, CorrectionLanguageScope scope);
  // Loads the model when the feature is enabled, drops it otherwise.
  QFuture<void> refresh();
  // Drops the loaded model.
  QFuture<void> release();
  // Whether a model is loaded now; for the owner's checks, answered from the service's thread.
  QFuture<bool> hasChecker();
  // The model folder that serves in place of the file (see Dependencies), as configured.
  const std::optional<QString>& modelFolder() const { return dependencies_.modelFolder; }

 private:
  // The modification stamp of a file that failed to load: while it is unchanged it is not read again.
  struct FileStamp {
    QString path;
    qint64 size = 0;
    QDateTime modified;
    QDateTime changed;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  static std::optional<FileStamp> stampOf(const QString& path);

  std::optional<QString> installedPath() const;
  WordChecker* loadedChecker();
  std::vector<WordCheckFinding> check(const std::vector<TranscriptWord>& heard, const QString& audioPath,
                                      const QList<DictionaryTerm>& terms, CorrectionLanguageScope scope);
  template <class T, class Work>
  QFuture<T> onThread(Work work);

  Dependencies dependencies_;
  // Touched only on the service's thread.
  std::unique_ptr<WordChecker> checker_;
  std::optional<FileStamp> failedLoad_;
  QThreadPool thread_;
};

}  // namespace pellumar
