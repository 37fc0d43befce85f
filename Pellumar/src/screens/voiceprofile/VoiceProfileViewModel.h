#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/DictionarySuggestion.h"
#include "pellumar/core/learning/DictionaryTerm.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/runtime/download/VerifiedModelDownloader.h"
#include "pellumar/runtime/wordcheck/WordCheckService.h"
#include "pellumar/storage/learning/VoiceProfileSnapshot.h"

namespace pellumar::app {

// What the user has taught dictation, as the Voice profile page shows and edits it: the
// Dictionary words, the text replacements, the suggestions learned from the history, the profile
// summary, the four learning switches and the optional word-check model. Every change goes to
// the store first and the lists are read back from it; only the newest refresh publishes. The
// switches are read again at every refresh, so a change made elsewhere is what the next toggle
// starts from. Failures are told through `errorMessage`. Main thread, for the life of the process.
class VoiceProfileViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool appliesCorrectionRules READ appliesCorrectionRules WRITE setAppliesCorrectionRules NOTIFY switchesChanged)
  Q_PROPERTY(bool analyzesHistory READ analyzesHistory WRITE setAnalyzesHistory NOTIFY switchesChanged)
  Q_PROPERTY(bool repairsSoundAlikes READ repairsSoundAlikes WRITE setRepairsSoundAlikes NOTIFY switchesChanged)
  Q_PROPERTY(bool checksWordsByEar READ checksWordsByEar WRITE setChecksWordsByEar NOTIFY switchesChanged)
  Q_PROPERTY(bool wordCheckInstalled READ wordCheckInstalled NOTIFY wordCheckChanged)
  Q_PROPERTY(bool isDownloadingWordCheck READ isDownloadingWordCheck NOTIFY wordCheckChanged)
  Q_PROPERTY(double wordCheckDownload READ wordCheckDownloadFraction NOTIFY wordCheckChanged)
  Q_PROPERTY(QString wordCheckErrorMessage READ wordCheckErrorText NOTIFY wordCheckChanged)
  Q_PROPERTY(QString statusMessage READ statusText NOTIFY messagesChanged)
  Q_PROPERTY(QString errorMessage READ errorText NOTIFY messagesChanged)

 public:
  static constexpr qint64 profileLimit = 500;
  static constexpr qint64 suggestionLimit = 30;
  static inline const QString dictionaryFileName = QStringLiteral("Pellumar Dictionary.txt");

  struct Services {
    // The learning switches: the running identity's store.
    std::shared_ptr<SettingsStore> defaults;
    // The application's one history store.
    DictationHistoryAccess* history = nullptr;
    // Absent: nothing is loaded or released by ear.
    WordCheckService* wordCheck = nullptr;
    // The word-check model's download into the models folder.
    VerifiedModelDownloader downloader;
    std::shared_ptr<const FileLocations> locations;
    VerifiedModel wordCheckModel;
  };

  // Starts the first refresh at once.
  explicit VoiceProfileViewModel(Services services, QObject* parent = nullptr);
  ~VoiceProfileViewModel() override;

  const storage::VoiceProfileSnapshot& snapshot() const { return snapshot_; }
  // Whether the last refresh read the replacements: false before the first one lands and while the
  // store cannot be read, when the snapshot's empty or older list is no count to show.
  bool correctionRulesAvailable() const { return correctionRulesAvailable_; }
  const QList<DictionaryTerm>& dictionaryTerms() const { return dictionaryTerms_; }
  const QList<DictionarySuggestion>& suggestions() const { return suggestions_; }
  bool appliesCorrectionRules() const { return appliesCorrectionRules_; }
  bool analyzesHistory() const { return analyzesHistory_; }
  bool repairsSoundAlikes() const { return repairsSoundAlikes_; }
  bool checksWordsByEar() const { return checksWordsByEar_; }
  bool wordCheckInstalled() const { return wordCheckInstalled_; }
  const std::optional<double>& wordCheckDownload() const { return wordCheckDownload_; }
  bool isDownloadingWordCheck() const { return wordCheckTask_ != nullptr; }
  // Whether a published file of the word-check model is pinned: only then is there a download
  // that can succeed.
  bool wordCheckDownloadable() const { return services_.wordCheckModel.isPinned(); }
  // The folder the word check reads a converted model from, when it has one.
  std::optional<QString> wordCheckModelFolder() const {
    return services_.wordCheck ? services_.wordCheck->modelFolder() : std::nullopt;
  }
  const std::optional<QString>& wordCheckErrorMessage() const { return wordCheckErrorMessage_; }
  const std::optional<QString>& statusMessage() const { return statusMessage_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }

  // Reloads the profile, the words, the suggestions and the switches; returns at once. `done`
  // runs once this refresh has published, or when a newer one took its place.
  Q_INVOKABLE void refresh() { refresh({}); }
  void refresh(std::function<void()> done);

  using Answer = std::function<void(bool)>;
  // Stores a word; answers after the refreshed words are published, or false with `errorMessage`.
  void addTerm(const QString& text, CorrectionLanguageScope scope, Answer answer = {});
  // Stores a manual replacement; answers at once when stored, before the refresh it starts.
  void addRule(const QString& source, const QString& replacement, CorrectionLanguageScope scope, Answer answer = {});
  void deleteTerm(const DictionaryTerm& term, Answer answer = {});
  void deleteRule(const CorrectionRule& rule, Answer answer = {});
  void deleteAllRules(Answer answer = {});
  // A suggestion is accepted for all languages, whatever scope the page shows.
  void accept(const DictionarySuggestion& suggestion, Answer answer = {});
  void dismiss(const DictionarySuggestion& suggestion, Answer answer = {});

  void setAppliesCorrectionRules(bool on);
  void setAnalyzesHistory(bool on);
  void setRepairsSoundAlikes(bool on);
  void setChecksWordsByEar(bool on);

  // One download at a time; a second press while one runs does nothing.
  Q_INVOKABLE void downloadWordCheck();
  Q_INVOKABLE void cancelWordCheckDownload();
  // Releases the loaded model, then deletes its file; nothing while a download runs.
  void removeWordCheck(Answer answer = {});
  // Writes the Dictionary file of every word and replacement to the path.
  void exportDictionary(const QString& path, Answer answer = {});
  // Adds the entries of the Dictionary file at the path.
  void importDictionary(const QString& path, Answer answer = {});

 signals:
  // The word-check download has ended, whichever way.
  void wordCheckDownloadEnded();
  void snapshotChanged();
  void dictionaryTermsChanged();
  void suggestionsChanged();
  void switchesChanged();
  void wordCheckChanged();
  void messagesChanged();

 private:
  struct Loaded;
  // The running word-check download: its stop, and whether the user cancelled it.
  struct WordCheckTask {
    std::stop_source stop;
    bool cancelled = false;
  };

  // Runs `work(DictationVault&)` on the store's queue and hands its Expected value to `then`
  // here, unless this model has gone.
  template <class Work, class Then>
  void withStore(Work work, Then then);
  void publish(quint64 generation, Loaded loaded, const std::function<void()>& done);
  void readSwitches();
  void refreshWordCheckService();
  void refreshAfterFailedDelete(const storage::VaultError& error, Answer answer);
  void updateWordCheckInstalled(std::function<void()> then = {});
  void finishWordCheckDownload(const Expected<QString, DownloadFailure>& result, bool cancelled);
  void setError(std::optional<QString> text);
  void setStatus(QString text);
  double wordCheckDownloadFraction() const { return wordCheckDownload_.value_or(0); }
  QString wordCheckErrorText() const { return wordCheckErrorMessage_.value_or(QString()); }
  QString statusText() const { return statusMessage_.value_or(QString()); }
  QString errorText() const { return errorMessage_.value_or(QString()); }

  Services services_;
  storage::VoiceProfileSnapshot snapshot_ = storage::VoiceProfileSnapshot::empty();
  bool correctionRulesAvailable_ = false;
  QList<DictionaryTerm> dictionaryTerms_;
  QList<DictionarySuggestion> suggestions_;
  bool appliesCorrectionRules_ = true;
  bool analyzesHistory_ = true;
  bool repairsSoundAlikes_ = false;
  bool checksWordsByEar_ = true;
  bool wordCheckInstalled_ = false;
  std::optional<double> wordCheckDownload_;
  std::optional<QString> wordCheckErrorMessage_;
  std::optional<QString> statusMessage_;
  std::optional<QString> errorMessage_;
  std::unique_ptr<WordCheckTask> wordCheckTask_;
  // The word-check download under way, waited for when this model goes: its thread must not
  // outlive the model that started it.
  QFuture<void> wordCheckDownloadRun_;
  // Only the refresh asked for last publishes.
  quint64 refreshGeneration_ = 0;
};

template <class Work, class Then>
void VoiceProfileViewModel::withStore(Work work, Then then) {
  using Result = std::invoke_result_t<Work&, storage::DictationVault&>;
  QPointer<VoiceProfileViewModel> self(this);
  services_.history->onStore(
      [work = std::move(work)](DictationHistoryAccess::OpenedStore opened) mutable -> Result {
        if (!opened) return unexpected(opened.error());
        return work(**opened);
      },
      [self, then = std::move(then)](Result result) {
        if (self) then(std::move(result));
      });
}

}  // namespace pellumar::app
