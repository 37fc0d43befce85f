/*
 * Keeps the editor sheet's fields apart from the snippet they came from and rebuilds a whole
 * snippet from them on demand. Validation, the date preview and the save all read candidate(), so
 * they judge and hand over the same trimmed values. save() emits the result and leaves storing it
 * to the receiver, which can answer through refuse(). Changes to what the sheet shows are
 * announced by the one signal `changed`.
 */
#include "screens/snippets/SnippetEditorModel.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVariantMap>
#include <algorithm>

#include "pellumar/core/design/GraphemeLimiter.h"
#include "pellumar/core/text/snippets/SnippetValidation.h"

namespace pellumar::app {

namespace {
// A QSet has no dependable order; sorting makes equal selections give equal lists.
QStringList sorted(const QSet<QString>& ids) {
  QStringList list(ids.begin(), ids.end());
  std::sort(list.begin(), list.end());
  return list;
}

// Counts with GraphemeLimiter instead of QString::size(), which counts UTF-16 units. A text of
// exactly the limit passes.
bool tooLong(const QString& text) {
  return GraphemeLimiter::characterCount(text) > SnippetEditorModel::maxFieldLength;
}
}  // namespace

// The fields are filled from `initial_`, not from the parameter, which has been moved from by
// then; this relies on `initial_` being declared before them. Without a clock the system's time is
// used. The options start open when the snippet already uses one of them, so that nothing set is
// hidden.
SnippetEditorModel::SnippetEditorModel(VoiceSnippet initial, QList<VoiceSnippet> snippets, bool isNew,
                                       QList<SnippetAppChoice> availableApps, std::function<QDateTime()> now,
                                       QObject* parent)
    : QObject(parent),
      initial_(std::move(initial)),
      snippets_(std::move(snippets)),
      isNew_(isNew),
      availableApps_(std::move(availableApps)),
      now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }),
      name_(initial_.name),
      trigger_(initial_.trigger),
      content_(initial_.content),
      aliases_(initial_.aliases.join(QLatin1Char('\n'))),
      selectedAppIDs_(initial_.appBundleIDs.begin(), initial_.appBundleIDs.end()),
      usesDateVariable_(initial_.usesDateVariable),
      showsOptions_(!initial_.aliases.isEmpty() || initial_.usesDateVariable || !initial_.appBundleIDs.isEmpty()) {}

QString SnippetEditorModel::title() const { return isNew_ ? tr("Add Snippet") : tr("Edit Snippet"); }

VoiceSnippet SnippetEditorModel::candidate() const {
  // Starting from a copy keeps the values the sheet has no field for.
  VoiceSnippet snippet = initial_;
  snippet.name = name_.trimmed();
  snippet.trigger = trigger_.trimmed();
  snippet.content = content_;
  snippet.aliases.clear();
  // Covers the Unicode line and paragraph separators too, which pasted text may carry. "a\r\nb"
  // splits into "a", an empty piece and "b"; the empty piece is dropped below.
  static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x{0B}\\x{0C}\\x{85}]"));
  for (const QString& piece : aliases_.split(lineBreak)) {
    const QString phrase = piece.trimmed();
    if (!phrase.isEmpty()) snippet.aliases.append(phrase);
  }
  snippet.appBundleIDs = sorted(selectedAppIDs_);
  snippet.usesDateVariable = usesDateVariable_;
  return snippet;
}

QList<SnippetAppChoice> SnippetEditorModel::installedApps() const {
  QList<SnippetAppChoice> apps = availableApps_;
  for (const QString& id : sorted(selectedAppIDs_)) {
    const bool offered = std::any_of(availableApps_.begin(), availableApps_.end(),
                                     [&](const SnippetAppChoice& app) { return app.id == id; });
    // A chosen application that is not on offer is listed with its identifier as its name, so the
    // user can still see it and take it off.
    if (!offered) apps.append({id, id});
  }
  return apps;
}

QStringList SnippetEditorModel::selectedAppIDs() const { return sorted(selectedAppIDs_); }

QStringList SnippetEditorModel::warnings() const {
  if (trigger_.isEmpty()) return {};
  return SnippetValidation(candidate(), snippets_).warnings;
}

QStringList SnippetEditorModel::errors() const {
  QStringList errors = SnippetValidation(candidate(), snippets_).errors;
  // A text area holds at most its limit; a longer text (from an import, say) is never cut
  // behind the user's back, so it stops the save until the user shortens it.
  const QString limit = QLocale().toString(maxFieldLength);
  if (tooLong(content_)) errors.append(tr("Shorten the content to %1 characters.").arg(limit));
  // Measured on the text as typed, so line breaks and blank lines count towards the limit although
  // candidate() drops them.
  if (tooLong(aliases_)) errors.append(tr("Shorten the other spoken phrases to %1 characters.").arg(limit));
  return errors;
}

QString SnippetEditorModel::appMenuTitle() const {
  if (selectedAppIDs_.isEmpty()) return tr("Every app");
  if (selectedAppIDs_.size() == 1) return tr("1 selected app");
  return tr("%n selected apps", nullptr, static_cast<int>(selectedAppIDs_.size()));
}

QString SnippetEditorModel::chosenAppNames() const {
  QStringList names;
  // Walking installedApps() gives the names in the menu's order and includes chosen applications
  // that are not installed.
  for (const SnippetAppChoice& app : installedApps()) {
    if (selectedAppIDs_.contains(app.id)) names.append(app.name);
  }
  return names.join(QStringLiteral(", "));
}

QVariantList SnippetEditorModel::appEntries() const {
  QVariantList entries;
  for (const SnippetAppChoice& app : installedApps()) {
    entries.append(QVariantMap{{QStringLiteral("id"), app.id},
                               {QStringLiteral("name"), app.name},
                               {QStringLiteral("chosen"), selectedAppIDs_.contains(app.id)}});
  }
  return entries;
}

QString SnippetEditorModel::datePreview() const {
  if (!usesDateVariable_) return {};
  // Expands the whole candidate at the clock's present time, so the preview follows unsaved edits.
  return candidate().expansion(now_());
}

void SnippetEditorModel::chooseApp(const QString& id, bool chosen) {
  // A repeated choice changes nothing and must not signal, or bindings would be read again for no
  // reason.
  if (selectedAppIDs_.contains(id) == chosen) return;
  if (chosen) {
    selectedAppIDs_.insert(id);
  } else {
    selectedAppIDs_.remove(id);
  }
  emit changed();
}

void SnippetEditorModel::chooseEveryApp() {
  if (selectedAppIDs_.isEmpty()) return;
  selectedAppIDs_.clear();
  emit changed();
}

QStringList SnippetEditorModel::shownErrors() const {
  QStringList shown = attemptedSave_ ? errors() : QStringList{};
  if (!refusal_.isEmpty()) shown << refusal_;
  return shown;
}

void SnippetEditorModel::refuse(const QString& why) {
  // The same reason again needs no signal, as it is already shown.
  if (why == refusal_) return;
  refusal_ = why;
  emit changed();
}

void SnippetEditorModel::save() {
  // Set before the errors are checked, so that a save that stops below makes shownErrors() reveal
  // why. Later presses need no signal here, since the errors already follow each edit.
  if (!attemptedSave_) {
    attemptedSave_ = true;
    emit changed();
  }
  if (!errors().isEmpty()) return;
  // Kept as the last statement: the receiver may close the sheet and give up this model while the
  // signal is being handled.
  emit saveRequested(candidate());
}

}  // namespace pellumar::app
