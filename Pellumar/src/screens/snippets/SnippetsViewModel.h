#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <optional>

#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/snippets/SnippetPreview.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"
#include "pellumar/core/text/snippets/VoiceSnippetJson.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"

namespace pellumar::app {

// The user's library of voice snippets and the state of the page that manages it: the search, the
// phrase and application being tried, the last message and the last deletion. It reads the stored
// library once, when made, and is the only writer of it: every change writes the whole list back,
// and dictation reads the store, never this model. Main thread only; the import and export files
// are read and written on a queue of its own, and their answers come back here.
class SnippetsViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString testPhrase READ testPhrase WRITE setTestPhrase NOTIFY testPhraseChanged)
  Q_PROPERTY(QString testBundleID READ testBundleID WRITE setTestBundleID NOTIFY testBundleIDChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)

 public:
  struct Deleted {
    VoiceSnippet snippet;
    qsizetype index = 0;
    friend bool operator==(const Deleted&, const Deleted&) = default;
  };

  explicit SnippetsViewModel(SettingsStore& defaults, std::function<QDateTime()> now = {}, QObject* parent = nullptr);
  // Waits for a file being read or written: its answer is posted to this model.
  ~SnippetsViewModel() override;

  const QList<VoiceSnippet>& snippets() const { return snippets_; }
  QString testPhrase() const { return testPhrase_; }
  void setTestPhrase(const QString& phrase);
  QString testBundleID() const { return testBundleID_; }
  void setTestBundleID(const QString& bundleID);
  QString search() const { return search_; }
  void setSearch(const QString& search);
  const std::optional<QString>& message() const { return message_; }
  void setMessage(std::optional<QString> message);
  const std::optional<Deleted>& deleted() const { return deleted_; }

  // Validated against the library: replaces the snippet with the same id in place, or appends a
  // new one while the library holds fewer than its limit. False, with the errors as the message,
  // when it cannot be stored.
  bool save(const VoiceSnippet& snippet);
  void remove(const VoiceSnippet& snippet);
  void undoDelete();
  // An unsaved copy for editing: a fresh id, " copy" after the name and trigger, no aliases.
  VoiceSnippet duplicate(const VoiceSnippet& snippet) const;
  void setEnabled(const VoiceSnippet& snippet, bool enabled);

  QList<VoiceSnippet> filteredSnippets() const;
  // The test phrase expanded with the library; without a chosen application only snippets for
  // every application take part.
  SnippetPreview testResult() const;
  // The largest snippet file an import reads: the library is stored as data, which the settings
  // file holds in base64 (four characters for three bytes), so no larger file could be kept.
  static constexpr qint64 largestImportBytes = platform::JsonFileSettingsStore::maximumFileBytes / 4 * 3;

  // All or nothing: entries equal to a snippet in everything but the id are skipped, every other
  // one gets a fresh id and must pass validation, and the library must stay within its limit. A
  // file that is not a regular file or is larger than largestImportBytes is refused unread. Returns
  // at once: the file is read off the main thread, and the library and the message change when
  // the answer comes back, which `answer` then hears (true when the library took the file).
  using Answer = std::function<void(bool)>;
  void importSnippets(const QString& path, Answer answer = {});
  // Writes the library as it is now; returns at once, and the message tells how it went.
  void exportSnippets(const QString& path, Answer answer = {});

  static QList<VoiceSnippet> starters();
  QDateTime now() const { return now_(); }

 signals:
  void snippetsChanged();
  void testPhraseChanged();
  void testBundleIDChanged();
  void searchChanged();
  void messageChanged();
  void deletedChanged();

 private:
  // Stores `snippets` and, only when that worked, makes it the library; a refusal is the message.
  bool commit(QList<VoiceSnippet> snippets);
  void setDeleted(std::optional<Deleted> deleted);
  // Why a new snippet is refused once the library holds its limit.
  static QString libraryFull();
  // The import once its file has been read and decoded (or the whole refusal, when it could not
  // be): merged into the library as it is by then.
  bool finishImport(const Expected<VoiceSnippetJson::DecodedSnippets, QString>& decoded);

  SettingsStore& defaults_;
  std::function<QDateTime()> now_;
  QList<VoiceSnippet> snippets_;
  QString testPhrase_;
  QString testBundleID_;
  QString search_;
  std::optional<QString> message_;
  std::optional<Deleted> deleted_;
  // One file at a time, in the order asked: a slow or hung folder must not stop the page.
  QThreadPool files_;
};

}  // namespace pellumar::app
