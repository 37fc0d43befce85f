/*
 * Keeps a list of snippets in memory in step with the settings store and offers it for editing,
 * searching, trying and moving to and from files. Edits are made on a copy of the list, which
 * commit stores first and adopts afterwards, so a refused write leaves the library as it was. File
 * work runs on a one-thread pool and posts its result back to the model's thread, where an import
 * is merged, the message is set and the caller's answer is called.
 */
#include "screens/snippets/SnippetsViewModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <algorithm>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/core/text/snippets/SnippetValidation.h"

namespace pellumar::app {

namespace {

// Canonical composition, so that an e followed by a combining accent (two code points) equals the
// single character é. It serves comparing and searching; the snippets themselves are not
// rewritten.
QString composed(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

// Order and length both count: the four-iterator std::equal is false for lists of different sizes,
// so {a, b} differs from {b, a} and from {a}.
bool sameTexts(const QStringList& first, const QStringList& second) {
  return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                    [](const QString& a, const QString& b) { return composed(a) == composed(b); });
}

// Equal in everything the user wrote, the identifier aside.
bool sameButId(const VoiceSnippet& first, const VoiceSnippet& second) {
  // Letter case still counts: names "Sig" and "sig" make two different snippets here, although the
  // search finds both.
  return composed(first.name) == composed(second.name) && composed(first.trigger) == composed(second.trigger) &&
         composed(first.content) == composed(second.content) && first.enabled == second.enabled &&
         sameTexts(first.aliases, second.aliases) && sameTexts(first.appBundleIDs, second.appBundleIDs) &&
         first.usesDateVariable == second.usesDateVariable;
}

// Position of the snippet with this id, or -1 when there is none; callers must test the sign
// before using it as an index.
qsizetype indexOf(const QList<VoiceSnippet>& snippets, const QUuid& id) {
  const auto found = std::find_if(snippets.begin(), snippets.end(), [&](const VoiceSnippet& s) { return s.id == id; });
  return found == snippets.end() ? -1 : found - snippets.begin();
}

// The id is made at the call, so calling twice with the same texts gives two distinct snippets.
// Fields not set here keep the defaults of VoiceSnippet.
VoiceSnippet starter(const char* name, const char* trigger, const char* content) {
  VoiceSnippet snippet;
  snippet.id = QUuid::createUuid();
  snippet.name = QString::fromUtf8(name);
  snippet.trigger = QString::fromUtf8(trigger);
  snippet.content = QString::fromUtf8(content);
  return snippet;
}

// Every object with its keys in alphabetical order, one member per line.
QByteArray exported(const QList<VoiceSnippet>& snippets) {
  QJsonArray array;
  for (const VoiceSnippet& snippet : snippets) array.append(VoiceSnippetJson::toJson(snippet));
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

}  // namespace

// An empty `now` is replaced by the system clock, so now_ can be called without a check; passing
// one in fixes the time the preview sees.
SnippetsViewModel::SnippetsViewModel(SettingsStore& defaults, std::function<QDateTime()> now, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }),
      snippets_(SnippetPreferences::load(defaults)) {
  files_.setObjectName(QStringLiteral("com.pellumar.app.snippetFiles"));
  // With a single thread, an import asked for right after an export to the same path starts once
  // that export is done.
  files_.setMaxThreadCount(1);
}

void SnippetsViewModel::setTestPhrase(const QString& phrase) {
  if (testPhrase_ == phrase) return;
  testPhrase_ = phrase;
  emit testPhraseChanged();
}

void SnippetsViewModel::setTestBundleID(const QString& bundleID) {
  if (testBundleID_ == bundleID) return;
  testBundleID_ = bundleID;
  emit testBundleIDChanged();
}

void SnippetsViewModel::setSearch(const QString& search) {
  if (search_ == search) return;
  search_ = search;
  emit searchChanged();
}

// Setting the message it already holds emits nothing, so the same refusal twice in a row is
// announced once. std::nullopt clears it.
void SnippetsViewModel::setMessage(std::optional<QString> message) {
  if (message_ == message) return;
  message_ = std::move(message);
  emit messageChanged();
}

// Emits without comparing, unlike the setters above. There is one slot: a second deletion replaces
// the first, which can then no longer be undone.
void SnippetsViewModel::setDeleted(std::optional<Deleted> deleted) {
  deleted_ = std::move(deleted);
  emit deletedChanged();
}

// Takes the list by value so that callers can move their edited copy in. The order matters: were
// snippets_ replaced before the save, a failed write would leave the page showing a library the
// store does not have.
bool SnippetsViewModel::commit(QList<VoiceSnippet> snippets) {
  const auto stored = SnippetPreferences::save(snippets, defaults_);
  if (!stored) {
    setMessage(tr("Could not save snippets: ") + stored.error());
    return false;
  }
  snippets_ = std::move(snippets);
  emit snippetsChanged();
  return true;
}

QString SnippetsViewModel::libraryFull() {
  return tr("A library holds at most %1 snippets. Delete one you no longer use to add another.")
      .arg(SnippetPreferences::limit);
}

// The id decides between editing and adding. The limit is tested for an unknown id alone, so a
// full library can still have its snippets edited.
bool SnippetsViewModel::save(const VoiceSnippet& snippet) {
  const SnippetValidation validation(snippet, snippets_);
  if (!validation.canSave()) {
    setMessage(validation.errors.join(QLatin1Char('\n')));
    return false;
  }
  QList<VoiceSnippet> changed = snippets_;
  const qsizetype index = indexOf(changed, snippet.id);
  // A library stored with more snippets (before the limit was kept) stays as it is; it only takes
  // no new ones.
  if (index < 0 && changed.size() >= SnippetPreferences::limit) {
    setMessage(libraryFull());
    return false;
  }
  if (index >= 0) {
    changed[index] = snippet;
  } else {
    changed.append(snippet);
  }
  return commit(std::move(changed));
}

// An id the library does not hold is ignored without a message.
void SnippetsViewModel::remove(const VoiceSnippet& snippet) {
  const qsizetype index = indexOf(snippets_, snippet.id);
  if (index < 0) return;
  // A copy: `snippet` may be an element of the list the commit replaces.
  Deleted removed{snippet, index};
  QList<VoiceSnippet> changed = snippets_;
  changed.removeAt(index);
  // Remembered only after the store took the shorter list; a failed write leaves the earlier
  // deletion available to undo.
  if (commit(std::move(changed))) setDeleted(std::move(removed));
}

void SnippetsViewModel::undoDelete() {
  if (!deleted_) return;
  // Checked again because the library may have changed since the deletion: another snippet may
  // have been saved in the meantime.
  const SnippetValidation validation(deleted_->snippet, snippets_, SnippetValidation::Characters::asStored);
  if (!validation.canSave()) {
    setMessage(tr("Cannot restore: ") + validation.errors.join(QLatin1Char('\n')));
    return;
  }
  if (snippets_.size() >= SnippetPreferences::limit) {
    setMessage(tr("Cannot restore: ") + libraryFull());
    return;
  }
  QList<VoiceSnippet> changed = snippets_;
  // The list may have shrunk since, and inserting past its end is not allowed. A snippet deleted
  // from index 4, with 2 snippets left now, goes in at min(4, 2) = 2, the end.
  changed.insert(std::min(deleted_->index, changed.size()), deleted_->snippet);
  // The undo is used up once the snippet is stored again; if the write fails it stays available
  // for another try.
  if (commit(std::move(changed))) setDeleted(std::nullopt);
}

// A trigger "insert my signature" becomes "insert my signature copy" in English; the suffix goes
// through tr, so it follows the translation.
VoiceSnippet SnippetsViewModel::duplicate(const VoiceSnippet& snippet) const {
  VoiceSnippet copy = snippet;
  copy.id = QUuid::createUuid();
  copy.name = snippet.name + tr(" copy");
  copy.trigger = snippet.trigger + tr(" copy");
  copy.aliases.clear();
  return copy;
}

// The argument supplies the id alone: the flag is changed on the library's own entry, so an
// outdated copy cannot bring back old texts. A refused write shows as commit's message.
void SnippetsViewModel::setEnabled(const VoiceSnippet& snippet, bool enabled) {
  const qsizetype index = indexOf(snippets_, snippet.id);
  if (index < 0) return;
  QList<VoiceSnippet> changed = snippets_;
  changed[index].enabled = enabled;
  commit(std::move(changed));
}

// Matches keep the library's order. Name, content, triggers and application identifiers are
// searched, and one hit in any of them is enough.
QList<VoiceSnippet> SnippetsViewModel::filteredSnippets() const {
  if (search_.isEmpty()) return snippets_;
  // Composed forms on both sides, so that a letter typed with a separate accent finds the same
  // snippets as the same letter written as one character.
  const QString wanted = composed(search_);
  const auto has = [&](const QString& text) { return composed(text).contains(wanted, Qt::CaseInsensitive); };
  QList<VoiceSnippet> found;
  for (const VoiceSnippet& snippet : snippets_) {
    // Held in a local so that begin and end below belong to the same list.
    const QStringList triggers = snippet.triggers();
    if (has(snippet.name) || has(snippet.content) || std::any_of(triggers.begin(), triggers.end(), has) ||
        std::any_of(snippet.appBundleIDs.begin(), snippet.appBundleIDs.end(), has)) {
      found.append(snippet);
    }
  }
  return found;
}

// Tries the phrase against the whole library, whatever the search currently hides.
SnippetPreview SnippetsViewModel::testResult() const {
  const std::optional<QString> bundleID = testBundleID_.isEmpty() ? std::nullopt : std::optional(testBundleID_);
  return SnippetEngine::preview(testPhrase_, snippets_, bundleID, now_());
}

namespace {

// The import's file, read and decoded on the files' queue; a refusal is the whole message.
Expected<VoiceSnippetJson::DecodedSnippets, QString> readImport(const QString& path) {
  // Runs off the main thread, so it touches no member of the model: the refusal is returned as
  // text and becomes the message later, in finishImport.
  const QString failed = SnippetsViewModel::tr("Could not import snippets: ");
  // Judged before it is read whole: a FIFO or a device must not hang the queue or fill the memory,
  // and a file larger than the store can hold could never be kept.
  const auto bytes = readBoundedRegularFile(path, SnippetsViewModel::largestImportBytes);
  if (!bytes) {
    switch (bytes.error().kind) {
      case FileSystemError::Kind::invalidContent:
        return unexpected(failed + bytes.error().message + SnippetsViewModel::tr(", more than the snippet library can hold."));
      case FileSystemError::Kind::wrongType:
        return unexpected(failed + bytes.error().message +
                          SnippetsViewModel::tr(". Choose a snippets file exported from Pellumar."));
      default:
        return unexpected(failed + bytes.error().message);
    }
  }
  auto decoded = VoiceSnippetJson::decode(*bytes);
  if (!decoded) return unexpected(failed + decoded.error());
  // One entry that does not read spoils the file as a whole.
  if (!decoded->skipped.isEmpty()) return unexpected(failed + decoded->skipped.first());
  return std::move(*decoded);
}

}  // namespace

// Waiting here, in the destructor's body, keeps the members alive while a task may still use
// `this`. Answers posted but not yet delivered are dropped by Qt with the object, so their
// `answer` is not called.
SnippetsViewModel::~SnippetsViewModel() { files_.waitForDone(); }

void SnippetsViewModel::importSnippets(const QString& path, Answer answer) {
  files_.start([this, path, answer = std::move(answer)] {
    auto decoded = readImport(path);
    // Queued to this model, which outlives the queue's work (its destructor waits for it).
    QMetaObject::invokeMethod(
        this,
        [this, decoded = std::move(decoded), answer] {
          // The merge happens here, not in the task, because snippets_ belongs to the model's
          // thread and may have been edited while the file was being read.
          const bool imported = finishImport(decoded);
          if (answer) answer(imported);
        },
        Qt::QueuedConnection);
  });
}

bool SnippetsViewModel::finishImport(const Expected<VoiceSnippetJson::DecodedSnippets, QString>& decoded) {
  if (!decoded) {
    setMessage(decoded.error());
    return false;
  }
  // Entries gather in this copy, and returning early at any point below drops it, so a bad third
  // entry also undoes the first two.
  QList<VoiceSnippet> working = snippets_;
  int count = 0;
  // Compared with `working`, not snippets_, so repeats inside the file are caught too: a file
  // holding the same new snippet twice adds it once and gives a count of 1.
  for (const VoiceSnippet& entry : decoded->snippets) {
    const bool known =
        std::any_of(working.begin(), working.end(), [&](const VoiceSnippet& held) { return sameButId(held, entry); });
    if (known) continue;
    VoiceSnippet candidate = entry;
    // The file's id is not kept, as it could equal that of a different snippet already in the
    // library.
    candidate.id = QUuid::createUuid();
    const SnippetValidation validation(candidate, working);
    if (!validation.canSave()) {
      setMessage(tr("Nothing imported. ") + entry.name + QStringLiteral(": ") +
                 validation.errors.join(QLatin1Char('\n')));
      return false;
    }
    working.append(candidate);
    ++count;
  }
  // The editor's limit, for the whole file at once: an import is all or nothing. Entries the
  // library already has add nothing, so they count for nothing.
  if (count > 0 && working.size() > SnippetPreferences::limit) {
    setMessage(tr("Nothing imported. A library holds at most %1 snippets: this file would make %2. Delete snippets "
                  "you no longer use, or import fewer.")
                   .arg(SnippetPreferences::limit)
                   .arg(working.size()));
    return false;
  }
  // commit has set its own message on failure, which the success text must not overwrite. A file
  // with nothing new also gets here, with a count of 0, and reports 0 snippets imported.
  if (!commit(std::move(working))) return false;
  setMessage(count == 1 ? tr("Imported 1 snippet.") : tr("Imported %1 snippets.").arg(count));
  return true;
}

void SnippetsViewModel::exportSnippets(const QString& path, Answer answer) {
  // The text is made here, from the library as it is at the press; only the writing waits.
  files_.start([this, path, bytes = exported(snippets_), answer = std::move(answer)] {
    // This runs on the pool's thread, with the path and bytes captured by value; the outcome goes
    // back as an optional text, where no value means success.
    auto written = writeFileAtomically(path, bytes);
    std::optional<QString> failure;
    if (!written) failure = written.error().message;
    QMetaObject::invokeMethod(
        this,
        [this, failure = std::move(failure), answer] {
          if (failure) {
            setMessage(tr("Could not export snippets: ") + *failure);
          } else {
            setMessage(tr("Snippets exported. The file contains your snippet text."));
          }
          if (answer) answer(!failure);
        },
        Qt::QueuedConnection);
  });
}

// Templates with placeholder texts, returned without being stored; one enters the library when it
// is passed to save.
QList<VoiceSnippet> SnippetsViewModel::starters() {
  return {
      starter("Email", "insert my work email", "you@example.com"),
      starter("Address", "insert my mailing address", "123 Your Street\nYour City, Postal Code"),
      starter("Scheduling link", "insert my scheduling link", "https://cal.example.com/your-link"),
      starter("Signature", "insert my signature", "Best regards,\nYour Name"),
  };
}

}  // namespace pellumar::app
