/*
 * Stands between the snippet library and the page: it turns library state into display texts and
 * rows, and turns the page's actions into library calls. Library signals are passed on as the
 * page's own, grouped by what has to be read again. Adding, editing, duplicating and starting from
 * an example all meet in openEditor(), whose model reports back through signals, and only a save
 * the library accepts closes the sheet by itself. The try-it texts share one cached result, which
 * is dropped whenever tryItChanged is emitted.
 */
#include "screens/snippets/SnippetsPage.h"

#include <QPointer>
#include <QUuid>
#include <QVariantMap>
#include <algorithm>

#include "pellumar/core/language/HinglishRomanizer.h"

namespace pellumar::app {

SnippetsPage::SnippetsPage(SnippetsViewModel& library, Services services, QObject* parent)
    : QObject(parent), library_(library), services_(std::move(services)) {
  // First of all connections, so that whoever hears of a change reads the new result.
  connect(this, &SnippetsPage::tryItChanged, this, [this] { result_.reset(); });
  // A changed library alters both the rows and what the test phrase expands to, so both groups are
  // announced.
  connect(&library_, &SnippetsViewModel::snippetsChanged, this, [this] {
    emit listChanged();
    emit tryItChanged();
  });
  // The search narrows the list only; the try-it result does not depend on it and keeps its cache.
  connect(&library_, &SnippetsViewModel::searchChanged, this, [this] {
    emit searchChanged();
    emit listChanged();
  });
  connect(&library_, &SnippetsViewModel::deletedChanged, this, &SnippetsPage::deletedChanged);
  connect(&library_, &SnippetsViewModel::messageChanged, this, &SnippetsPage::messageChanged);
  connect(&library_, &SnippetsViewModel::testPhraseChanged, this, &SnippetsPage::tryItChanged);
  connect(&library_, &SnippetsViewModel::testBundleIDChanged, this, &SnippetsPage::tryItChanged);
}

SnippetsPage::~SnippetsPage() = default;

QString SnippetsPage::subtitle() const {
  const QList<VoiceSnippet>& all = library_.snippets();
  if (!library_.search().isEmpty()) {
    // The library's total picks the wording, not the number of hits: one hit among five reads "1
    // of 5 snippets".
    const QString text = all.size() == 1 ? tr("%1 of %2 snippet") : tr("%1 of %2 snippets");
    return text.arg(library_.filteredSnippets().size()).arg(all.size());
  }
  if (all.isEmpty()) return tr("Your saved voice shortcuts");
  const auto enabled = std::count_if(all.begin(), all.end(), [](const VoiceSnippet& s) { return s.enabled; });
  if (all.size() == 1) return tr("1 snippet \u00B7 %1 enabled").arg(enabled);
  return tr("%1 snippets \u00B7 %2 enabled").arg(all.size()).arg(enabled);
}

QString SnippetsPage::preview(const QString& text) {
  // split() returns at least one piece even for an empty text, so front() is valid. "a\nb" becomes
  // "a" with the return sign, and so does "a\n", whose second piece is empty.
  const QStringList pieces = text.split(QLatin1Char('\n'));
  if (pieces.size() == 1) return pieces.front();
  return pieces.front() + QStringLiteral(" \u23CE");
}

QString SnippetsPage::appName(const QString& id) const {
  const auto found = std::find_if(apps_.begin(), apps_.end(), [&](const SnippetAppChoice& app) { return app.id == id; });
  // Falling back to the identifier keeps a snippet's limit visible when its application is not in
  // the list, or before pageShown() has filled it.
  return found == apps_.end() ? id : found->name;
}

QVariantList SnippetsPage::rows() const {
  QVariantList rows;
  // Read once, so every row's preview is expanded for the same moment.
  const QDateTime now = library_.now();
  for (const VoiceSnippet& snippet : library_.filteredSnippets()) {
    QStringList apps;
    for (const QString& id : snippet.appBundleIDs) apps.append(appName(id));
    // Only a trigger with Devanagari letters gets the extra line with its romanized form; for
    // others the text stays empty.
    const bool devanagari = HinglishRomanizer::containsDevanagari(snippet.trigger);
    rows.append(QVariantMap{
        {QStringLiteral("id"), snippet.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("name"), snippet.name},
        {QStringLiteral("enabled"), snippet.enabled},
        {QStringLiteral("trigger"), QStringLiteral("\u201C") + snippet.trigger + QStringLiteral("\u201D")},
        {QStringLiteral("romanized"),
         devanagari ? tr("Also matches \u201C") + HinglishRomanizer::romanize(snippet.trigger) + QStringLiteral("\u201D")
                    : QString()},
        {QStringLiteral("aliases"),
         snippet.aliases.isEmpty() ? QString() : tr("Also: ") + snippet.aliases.join(QStringLiteral(" \u00B7 "))},
        {QStringLiteral("apps"), apps.isEmpty() ? QString() : tr("Apps: ") + apps.join(QStringLiteral(", "))},
        {QStringLiteral("preview"), preview(snippet.expansion(now))},
    });
  }
  return rows;
}

QStringList SnippetsPage::starterNames() const {
  QStringList names;
  for (const VoiceSnippet& starter : SnippetsViewModel::starters()) names.append(starter.name);
  return names;
}

QStringList SnippetsPage::testOptions() const {
  // The leading empty option stands for no particular application; testOptionTitle() gives it its
  // wording.
  QStringList options{QString()};
  for (const SnippetAppChoice& app : apps_) options.append(app.id);
  return options;
}

QString SnippetsPage::testOptionTitle(const QString& option) const {
  if (option.isEmpty()) return tr("Everywhere snippets only");
  return appName(option);
}

QString SnippetsPage::resultText() const {
  if (library_.testPhrase().isEmpty()) return tr("Your expanded text will appear here.");
  return result().text;
}

bool SnippetsPage::showsNoMatches() const {
  // An empty phrase is no failed match: resultText() shows its placeholder then.
  return !library_.testPhrase().isEmpty() && result().matches.isEmpty();
}

int SnippetsPage::matchCount() const { return static_cast<int>(result().matches.size()); }

QString SnippetsPage::matchLabel() const {
  const int count = matchCount();
  if (count == 1) return tr("1 expansion");
  return tr("%1 expansions").arg(count);
}

QString SnippetsPage::matchNames() const {
  QStringList names;
  for (const SnippetMatch& match : result().matches) names.append(match.snippet.name);
  return names.join(QStringLiteral(", "));
}

const SnippetPreview& SnippetsPage::result() const {
  // Filled on first use and reset by the constructor's first connection. The returned reference
  // holds only until the next tryItChanged, so callers should not keep it across a change.
  if (!result_) result_ = library_.testResult();
  return *result_;
}

void SnippetsPage::pageShown() {
  // Stored before the signals, so that listeners read the new list. The rows show application
  // names too, hence listChanged as well as appsChanged.
  apps_ = services_.installedApps();
  emit appsChanged();
  emit listChanged();
}

// Answers a copy, so the caller's snippet stays intact while the library is being changed with it.
// The identifier is the form without braces that rows() hands out, which QUuid reads as well.
std::optional<VoiceSnippet> SnippetsPage::find(const QString& id) const {
  const QUuid wanted = QUuid::fromString(id);
  for (const VoiceSnippet& snippet : library_.snippets()) {
    if (snippet.id == wanted) return snippet;
  }
  return std::nullopt;
}

void SnippetsPage::openEditor(const VoiceSnippet& snippet) {
  // A sheet that is still open is dropped along with its unsaved edits, and listeners see the
  // editor become null before the new one is announced.
  closeEditor();
  // Whether the snippet is new depends on the library holding its id, not on which action opened
  // the sheet.
  const bool isNew = !find(snippet.id.toString(QUuid::WithoutBraces));
  // Each opening reads the installed applications again.
  QList<SnippetAppChoice> apps = services_.installedApps();
  // The model gets no parent, so the unique_ptr is its only owner until closeEditor() releases it.
  // It validates against the snippets as they are at this moment, while the clock stays the
  // library's own.
  editor_ = std::make_unique<SnippetEditorModel>(snippet, library_.snippets(), isNew, std::move(apps),
                                                 [this] { return library_.now(); });
  connect(editor_.get(), &SnippetEditorModel::saveRequested, this, [this](const VoiceSnippet& edited) {
    // A refused save keeps the sheet open, and the sheet says why: it covers the page's message.
    if (library_.save(edited)) {
      closeEditor();
    } else if (editor_) {
      // The model must still be there to show the reason, hence the check before this call.
      editor_->refuse(library_.message().value_or(QString()));
    }
  });
  connect(editor_.get(), &SnippetEditorModel::cancelRequested, this, &SnippetsPage::closeEditor);
  emit editorChanged();
}

void SnippetsPage::closeEditor() {
  // Closing twice is harmless and signals only once. Below, release() empties the pointer before
  // the signal, so listeners already read a null editor, while the object itself lives on until
  // the event loop deletes it.
  if (!editor_) return;
  // The sheet may be running the handler that closes it.
  editor_.release()->deleteLater();
  emit editorChanged();
}

void SnippetsPage::addSnippet() {
  VoiceSnippet snippet;
  // A fresh id is not in the library, so the sheet opens as a new snippet; the library receives it
  // only through a save.
  snippet.id = QUuid::createUuid();
  openEditor(snippet);
}

void SnippetsPage::startFromExample(int index) {
  const QList<VoiceSnippet> starters = SnippetsViewModel::starters();
  // The index counts in the order of starterNames(); one outside the list is ignored.
  if (index < 0 || index >= starters.size()) return;
  openEditor(starters[index]);
}

void SnippetsPage::editSnippet(const QString& id) {
  // An id the library no longer holds does nothing, here and in the other row actions that go
  // through find().
  if (auto snippet = find(id)) openEditor(*snippet);
}

void SnippetsPage::duplicateSnippet(const QString& id) {
  if (auto snippet = find(id)) openEditor(library_.duplicate(*snippet));
}

void SnippetsPage::deleteSnippet(const QString& id) {
  if (auto snippet = find(id)) library_.remove(*snippet);
}

void SnippetsPage::setSnippetEnabled(const QString& id, bool enabled) {
  if (auto snippet = find(id)) library_.setEnabled(*snippet, enabled);
}

void SnippetsPage::copyContent(const QString& id) {
  auto snippet = find(id);
  if (!snippet || !services_.pasteboard) return;
  // Copies the text as it would be inserted now, with the date worked out, not the content as
  // stored.
  platform::copyPlainText(*services_.pasteboard, snippet->expansion(library_.now()));
}

void SnippetsPage::importSnippets() {
  // The panel may answer after the page is gone, so the callback holds a QPointer and checks it.
  // An empty path means the user cancelled.
  QPointer<SnippetsPage> self(this);
  services_.chooseImportFile([self](const QString& path) {
    if (self && !path.isEmpty()) self->library_.importSnippets(path);
  });
}

void SnippetsPage::exportSnippets() {
  // With nothing to write, the save panel is not even opened.
  if (libraryEmpty()) return;
  QPointer<SnippetsPage> self(this);
  services_.chooseExportFile(QStringLiteral("Pellumar Snippets.json"), [self](const QString& path) {
    if (self && !path.isEmpty()) self->library_.exportSnippets(path);
  });
}

}  // namespace pellumar::app
