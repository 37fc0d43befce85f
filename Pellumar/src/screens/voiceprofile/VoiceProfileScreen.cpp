/*
 * Turns the model's lists and switches into the subtitles, hints and row maps that the page binds
 * to, and carries the page's actions back to the model. The stored data stays in the model. Kept
 * here are the typed texts, their scopes, the flags for adds under way and two pending questions.
 * Model signals are passed on as this class's own, so bound properties are read again after a
 * reload. Rows name their items by id text, which the actions look up in the model's current list.
 * Adding, exporting and removing the word check each run in two steps, with a flag between them.
 */
#include "screens/voiceprofile/VoiceProfileScreen.h"

#include <QPointer>
#include <QVariantMap>

#include "flow/completion/PastedSpellingWatcher.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"

namespace pellumar::app {

namespace {

// Decides only whether there is something to add: "  " is blank, while " Nginx " is not and goes
// on with its spaces.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// Hands back a copy, so the caller's item stays valid when the list it came from is replaced by a
// refresh. An id that matches nothing gives nullopt, which the callers treat as nothing to do.
template <class Item>
std::optional<Item> findById(const QList<Item>& items, const QString& id) {
  // The braces are optional when a QUuid is parsed, so the text made by idText reads back as the
  // same id. Malformed text becomes the null id.
  const QUuid wanted(id);
  for (const Item& item : items)
    if (item.id == wanted) return item;
  return std::nullopt;
}

// The form in which ids reach the page and come back from it; findById is the other half of the
// trip.
QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

}  // namespace

// The model is held by reference and read by nearly every getter, so it must outlive this screen.
VoiceProfileScreen::VoiceProfileScreen(VoiceProfileViewModel& profile, Services services, QObject* parent)
    : QObject(parent), profile_(profile), services_(std::move(services)) {
  connect(&profile_, &VoiceProfileViewModel::dictionaryTermsChanged, this, &VoiceProfileScreen::wordsChanged);
  // The replacements are part of the model's snapshot, so a new snapshot is what makes the rule
  // rows and their subtitle stale.
  connect(&profile_, &VoiceProfileViewModel::snapshotChanged, this, &VoiceProfileScreen::rulesChanged);
  connect(&profile_, &VoiceProfileViewModel::suggestionsChanged, this, &VoiceProfileScreen::suggestionsChanged);
  // The suggestions card follows its switch as well as the list.
  connect(&profile_, &VoiceProfileViewModel::switchesChanged, this, &VoiceProfileScreen::suggestionsChanged);
  connect(&profile_, &VoiceProfileViewModel::wordCheckChanged, this, &VoiceProfileScreen::wordCheckChanged);
}

void VoiceProfileScreen::setHeardPhrase(const QString& text) {
  // Writing back the text already held ends here, so a field bound both ways does not set off
  // another round of signals.
  if (heardPhrase_ == text) return;
  heardPhrase_ = text;
  emit typingChanged();
}

void VoiceProfileScreen::setReplacementPhrase(const QString& text) {
  if (replacementPhrase_ == text) return;
  replacementPhrase_ = text;
  emit typingChanged();
}

void VoiceProfileScreen::setCorrectionScope(const QString& rawValue) {
  const auto scope = CorrectionLanguageScopes::fromString(rawValue);
  // A raw value that names no scope leaves the choice as it was and sends no signal.
  if (!scope || *scope == correctionScope_) return;
  correctionScope_ = *scope;
  emit typingChanged();
}

void VoiceProfileScreen::setNewTerm(const QString& text) {
  if (newTerm_ == text) return;
  newTerm_ = text;
  emit typingChanged();
}

void VoiceProfileScreen::setTermScope(const QString& rawValue) {
  const auto scope = CorrectionLanguageScopes::fromString(rawValue);
  if (!scope || *scope == termScope_) return;
  termScope_ = *scope;
  emit typingChanged();
}

bool VoiceProfileScreen::canAddRule() const { return !addingRule_ && !blank(heardPhrase_) && !blank(replacementPhrase_); }

bool VoiceProfileScreen::canAddTerm() const { return !addingTerm_ && !blank(newTerm_); }

// Tests the same conditions as canAddTerm, so the hint is empty exactly when the button can be
// pressed. A change to one has to be made in the other.
QString VoiceProfileScreen::addTermHint() const {
  if (addingTerm_) return tr("Adding the word…");
  if (blank(newTerm_)) return tr("Type a word in the field to add it.");
  return QString();
}

QString VoiceProfileScreen::addRuleHint() const {
  // The add under way comes first because the typed texts are still in their fields at that point,
  // and the checks below would find nothing to complain of.
  if (addingRule_) return tr("Adding the replacement…");
  const bool noHeard = blank(heardPhrase_);
  const bool noReplacement = blank(replacementPhrase_);
  if (noHeard && noReplacement) return tr("Type what Pellumar heard and what it should write to add a replacement.");
  if (noHeard) return tr("Type what Pellumar heard to add a replacement.");
  if (noReplacement) return tr("Type what it should write to add a replacement.");
  return QString();
}

// Gives raw values, the form the scope setters parse; scopeTitle turns one into the name to show.
QStringList VoiceProfileScreen::scopeOptions() const {
  QStringList options;
  for (const auto scope : CorrectionLanguageScopes::allCases) options << CorrectionLanguageScopes::toString(scope);
  return options;
}

QString VoiceProfileScreen::scopeTitle(const QString& rawValue) const {
  const auto scope = CorrectionLanguageScopes::fromString(rawValue);
  // An unknown value is shown as it came rather than as an empty label.
  return scope ? CorrectionLanguageScopes::displayName(*scope) : rawValue;
}

QString VoiceProfileScreen::dictionarySubtitle() const {
  const QString base = tr("Names and jargon, spelled your way.");
  const qsizetype count = profile_.dictionaryTerms().size();
  if (count == 0) return base;
  // English has a singular that the plural form alone, with no translation loaded, never gives.
  if (count == 1) return tr("1 word · %1").arg(base);
  // Qt fills in %n from the count and arg() then puts the base text at %1: 12 words give "12 words
  // · Names and jargon, spelled your way."
  return tr("%n words · %1", nullptr, int(count)).arg(base);
}

QString VoiceProfileScreen::tooltip(const DictionaryTerm& term) {
  // Tested before the usage count, because a number or time is not used as a word whatever its
  // count says.
  if (DictionaryTerm::isNumberOrTime(term.text))
    return tr("Not used: numbers and times aren’t Dictionary words. Remove it, or add a replacement instead.");
  if (term.usageCount < 1) return tr("Not used yet");
  if (term.usageCount == 1) return tr("Used in 1 dictation");
  return tr("Used in %n dictations", nullptr, int(term.usageCount));
}

QVariantList VoiceProfileScreen::terms() const {
  QVariantList out;
  for (const DictionaryTerm& term : profile_.dictionaryTerms()) {
    // A word that applies to every language carries no badge; only a narrower scope is marked.
    const bool all = term.languageScope == CorrectionLanguageScope::all;
    out << QVariantMap{
        {QStringLiteral("id"), idText(term.id)},
        {QStringLiteral("text"), term.text},
        {QStringLiteral("unusable"), DictionaryTerm::isNumberOrTime(term.text)},
        {QStringLiteral("badge"), all ? QString() : CorrectionLanguageScopes::badge(term.languageScope)},
        {QStringLiteral("tooltip"), tooltip(term)},
        {QStringLiteral("removeLabel"), tr("Remove %1").arg(term.text)},
    };
  }
  return out;
}

QString VoiceProfileScreen::replacementSubtitle() const {
  const QString base = tr("Phrases Pellumar rewrites every time it hears them.");
  const qsizetype count = profile_.snapshot().correctionRules.size();
  // With no rules the count is left out altogether, so the page does not say "0 replacements".
  if (count == 0) return base;
  if (count == 1) return tr("1 replacement · %1").arg(base);
  return tr("%n replacements · %1", nullptr, int(count)).arg(base);
}

QVariantList VoiceProfileScreen::rules() const {
  QVariantList out;
  const auto& rules = profile_.snapshot().correctionRules;
  // The "last" entry compares ids with the final rule, which relies on ids being unique in the
  // list. constLast() needs a list that is not empty, and the loop body runs only for one.
  for (const CorrectionRule& rule : rules) {
    out << QVariantMap{
        {QStringLiteral("id"), idText(rule.id)},
        {QStringLiteral("source"), rule.source},
        {QStringLiteral("replacement"), rule.replacement},
        {QStringLiteral("icon"), rule.isLearned() ? QStringLiteral("wand.and.stars") : QStringLiteral("text.cursor")},
        {QStringLiteral("learned"), rule.isLearned()},
        {QStringLiteral("scope"), CorrectionLanguageScopes::displayName(rule.languageScope)},
        {QStringLiteral("last"), rule.id == rules.constLast().id},
    };
  }
  return out;
}

QString VoiceProfileScreen::suggestionsState() const {
  // The switch wins over the list: with analysis off the state is "off" even while the model still
  // holds suggestions from before.
  if (!profile_.analyzesHistory()) return QStringLiteral("off");
  return profile_.suggestions().isEmpty() ? QStringLiteral("empty") : QStringLiteral("rows");
}

QString VoiceProfileScreen::reason(const DictionarySuggestion& suggestion) {
  switch (suggestion.reason) {
    case DictionarySuggestion::Reason::history:
      // A history suggestion that is not a word is a fix from one spelling to another, so the line
      // names the usual spelling instead of a count.
      if (!suggestion.isWord()) return tr("Pellumar wrote it this way while you usually say %1").arg(suggestion.text);
      return tr("In %n of your dictations", nullptr, int(suggestion.seenCount));
    case DictionarySuggestion::Reason::repeatedCorrection:
      // The singular is written out for the same reason as in the subtitles: a count of 1 reads "1
      // time", a count of 3 "3 times".
      if (suggestion.seenCount == 1) return tr("You corrected it 1 time");
      return tr("You corrected it %n times", nullptr, int(suggestion.seenCount));
    case DictionarySuggestion::Reason::pasted:
      return tr("You copied this spelling after a dictation");
  }
  // Reached only for a value outside the enum. The switch has no default, so a compiler can warn
  // when a new reason is added without a text.
  return {};
}

QVariantList VoiceProfileScreen::suggestionRows() const {
  QVariantList out;
  // The model announces a switch change before it reloads, so for a moment its old suggestions are
  // still there; this keeps them off the page.
  if (!profile_.analyzesHistory()) return out;
  const auto& suggestions = profile_.suggestions();
  for (const DictionarySuggestion& suggestion : suggestions) {
    const bool word = suggestion.isWord();
    out << QVariantMap{
        {QStringLiteral("id"), idText(suggestion.id)},
        {QStringLiteral("heard"), suggestion.heard},
        {QStringLiteral("text"), suggestion.text},
        {QStringLiteral("icon"), word ? QStringLiteral("character.book.closed") : QStringLiteral("arrow.triangle.swap")},
        {QStringLiteral("reason"), reason(suggestion)},
        {QStringLiteral("acceptTitle"), word ? tr("Add word") : tr("Add fix")},
        {QStringLiteral("last"), suggestion.id == suggestions.constLast().id},
    };
  }
  return out;
}

// The number of seconds is taken from the watcher's own constant and rounded, so the note follows
// when that window is changed.
QString VoiceProfileScreen::copyWatchNote() const {
  return tr("For %1 seconds after a dictation saved to History, Pellumar checks what you copy for a better spelling "
            "of a word it typed. Password-manager copies are skipped, and only a match is kept, encrypted on this "
            "computer. Turn off Suggest words to stop.")
      .arg(qRound(PastedSpellingWatcher::windowSeconds));
}

QString VoiceProfileScreen::wordCheckAction() const {
  // The order matters: a running download offers "cancel" before the installed state is looked at,
  // and an installed model can be removed even where no download is on offer.
  if (profile_.isDownloadingWordCheck()) return QStringLiteral("cancel");
  if (profile_.wordCheckInstalled()) return QStringLiteral("remove");
  // No download is offered that cannot succeed.
  return profile_.wordCheckDownloadable() ? QStringLiteral("download") : QStringLiteral("unavailable");
}

QString VoiceProfileScreen::wordCheckUnavailableNote() const {
  // Said plainly, with the folder the check really reads: no download can bring this model yet.
  const std::optional<QString> folder = profile_.wordCheckModelFolder();
  // Without a known folder the sentence ends before the path, so no empty place is shown to the
  // user.
  if (!folder) {
    return tr("Listening again needs a model that is not published for this computer yet: the Parakeet TDT-CTC "
              "110M model with its CTC head, converted into a speech package folder.");
  }
  return tr("Listening again needs a model that is not published for this computer yet: the Parakeet TDT-CTC 110M "
            "model with its CTC head, converted into a speech package folder at %1.")
      .arg(*folder);
}

QString VoiceProfileScreen::wordCheckExplanation() const {
  // This part is shared by both endings. Each ending is translated as a sentence of its own and
  // joined with a space.
  const QString what = tr("A small Parakeet model listens again where Parakeet wrote something close to a word in "
                          "your dictionary, and writes the word when the sound fits it better, such as “Gink” for "
                          "Nginx. Only words that are not ordinary English are changed, and only in English.");
  // A download is promised only where one can succeed.
  if (!profile_.wordCheckDownloadable()) return what + u' ' + tr("It runs only when a word needs checking.");
  return what + u' ' + tr("A %1 download; it runs only when a word needs checking.").arg(WordCheckModel::formattedFileSize());
}

void VoiceProfileScreen::pageShown() {
  // Raised before the fields are cleared, so an add still waiting for its answer no longer matches
  // and leaves the new texts alone. The adding flags are not reset here: the button stays off
  // until that answer arrives.
  ++typingGeneration_;
  heardPhrase_.clear();
  replacementPhrase_.clear();
  newTerm_.clear();
  correctionScope_ = CorrectionLanguageScope::all;
  termScope_ = CorrectionLanguageScope::all;
  emit typingChanged();
  setExportWarningShown(false);
  profile_.refresh();
}

void VoiceProfileScreen::addRule() {
  // The button's own condition is checked again, so a call that does not come through the button
  // can't start a second add or send a blank text.
  if (!canAddRule()) return;
  addingRule_ = true;
  emit typingChanged();
  QPointer<VoiceProfileScreen> self(this);
  // The generation is captured by value at the press. An add sent at generation 3 and answered
  // after the page was shown again finds 4, and clears nothing.
  profile_.addRule(heardPhrase_, replacementPhrase_, correctionScope_, [self, generation = typingGeneration_](bool added) {
    if (!self) return;
    // Lowered on failure as well, or the button would stay off for good. A refused text remains in
    // its field, so the user can correct it and try again.
    self->addingRule_ = false;
    if (added && generation == self->typingGeneration_) {
      self->heardPhrase_.clear();
      self->replacementPhrase_.clear();
    }
    emit self->typingChanged();
  });
}

// Runs like addRule, but the model answers a stored word only after its reload has been answered,
// so the button stays off through that reload too.
void VoiceProfileScreen::addTerm() {
  if (!canAddTerm()) return;
  addingTerm_ = true;
  emit typingChanged();
  QPointer<VoiceProfileScreen> self(this);
  profile_.addTerm(newTerm_, termScope_, [self, generation = typingGeneration_](bool added) {
    if (!self) return;
    self->addingTerm_ = false;
    if (added && generation == self->typingGeneration_) self->newTerm_.clear();
    emit self->typingChanged();
  });
}

void VoiceProfileScreen::deleteRule(const QString& id) {
  // An id that has left the list since the row was drawn is passed over silently.
  if (auto rule = findById(profile_.snapshot().correctionRules, id)) profile_.deleteRule(*rule);
}

void VoiceProfileScreen::deleteTerm(const QString& id) {
  if (auto term = findById(profile_.dictionaryTerms(), id)) profile_.deleteTerm(*term);
}

void VoiceProfileScreen::deleteAllRules(const QJSValue& finish) {
  // Wraps the script callback for the std::function overload. A value that cannot be called, such
  // as undefined, is skipped and the deletion still runs.
  deleteAllRules([finish](bool deleted) mutable {
    if (finish.isCallable()) finish.call({QJSValue(deleted)});
  });
}

void VoiceProfileScreen::deleteAllRules(std::function<void(bool)> finish) { profile_.deleteAllRules(std::move(finish)); }

void VoiceProfileScreen::accept(const QString& id) {
  // The model wants the whole suggestion, not just its id, so the row's id is resolved against the
  // list as it is now.
  if (auto suggestion = findById(profile_.suggestions(), id)) profile_.accept(*suggestion);
}

void VoiceProfileScreen::dismiss(const QString& id) {
  if (auto suggestion = findById(profile_.suggestions(), id)) profile_.dismiss(*suggestion);
}

void VoiceProfileScreen::importDictionary() {
  QPointer<VoiceProfileScreen> self(this);
  services_.chooseImportFile([self](const QString& path) {
    // The panel may answer after the screen is gone, hence the QPointer. An empty path means the
    // user cancelled.
    if (self && !path.isEmpty()) self->profile_.importDictionary(path);
  });
}

void VoiceProfileScreen::setExportWarningShown(bool shown) {
  if (exportWarningShown_ == shown) return;
  exportWarningShown_ = shown;
  emit exportWarningChanged();
}

// Writes nothing and opens no panel; it only raises the warning, and confirmExport goes on from
// there.
void VoiceProfileScreen::exportDictionary() { setExportWarningShown(true); }

void VoiceProfileScreen::removeWordCheck() {
  // A repeated press while the question is already open changes nothing and sends no signal.
  if (wordCheckRemovalAsked_) return;
  wordCheckRemovalAsked_ = true;
  emit wordCheckRemovalChanged();
}

void VoiceProfileScreen::cancelWordCheckRemoval() {
  if (!wordCheckRemovalAsked_) return;
  wordCheckRemovalAsked_ = false;
  emit wordCheckRemovalChanged();
}

void VoiceProfileScreen::confirmWordCheckRemoval() {
  if (!wordCheckRemovalAsked_) return;
  // Withdrawn before the removal starts, so a second confirmation stops at the check above and the
  // model is asked once.
  wordCheckRemovalAsked_ = false;
  emit wordCheckRemovalChanged();
  profile_.removeWordCheck();
}

void VoiceProfileScreen::cancelExport() { setExportWarningShown(false); }

void VoiceProfileScreen::confirmExport() {
  // Only an open warning can be confirmed. It is closed before the panel is asked for, so a double
  // press opens one save panel.
  if (!exportWarningShown_) return;
  setExportWarningShown(false);
  QPointer<VoiceProfileScreen> self(this);
  services_.chooseExportFile(VoiceProfileViewModel::dictionaryFileName, [self](const QString& path) {
    if (self && !path.isEmpty()) self->profile_.exportDictionary(path);
  });
}

}  // namespace pellumar::app
