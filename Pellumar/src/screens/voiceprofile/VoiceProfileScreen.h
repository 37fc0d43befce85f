#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "screens/voiceprofile/VoiceProfileViewModel.h"
#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// What the Dictionary tab of the Personalisation page shows and does, over the one Voice profile
// model: the texts being typed and their languages, when each Add button may be pressed, the
// subtitles, the word chips, the replacement rows, the suggestion rows and the word-check row.
// The typed texts start afresh each time the page comes on screen. Main thread only.
class VoiceProfileScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(pellumar::app::VoiceProfileViewModel* profile READ profile CONSTANT)
  Q_PROPERTY(QString heardPhrase READ heardPhrase WRITE setHeardPhrase NOTIFY typingChanged)
  Q_PROPERTY(QString replacementPhrase READ replacementPhrase WRITE setReplacementPhrase NOTIFY typingChanged)
  Q_PROPERTY(QString correctionScope READ correctionScope WRITE setCorrectionScope NOTIFY typingChanged)
  Q_PROPERTY(QString newTerm READ newTerm WRITE setNewTerm NOTIFY typingChanged)
  Q_PROPERTY(QString termScope READ termScope WRITE setTermScope NOTIFY typingChanged)
  Q_PROPERTY(bool canAddRule READ canAddRule NOTIFY typingChanged)
  Q_PROPERTY(bool canAddTerm READ canAddTerm NOTIFY typingChanged)
  // Why either Add cannot be pressed, for its tool tip; empty while it can.
  Q_PROPERTY(QString addTermHint READ addTermHint NOTIFY typingChanged)
  Q_PROPERTY(QString addRuleHint READ addRuleHint NOTIFY typingChanged)
  Q_PROPERTY(QStringList scopeOptions READ scopeOptions CONSTANT)
  Q_PROPERTY(QString dictionarySubtitle READ dictionarySubtitle NOTIFY wordsChanged)
  // One map per word: id, text, unusable, badge, tooltip, removeLabel.
  Q_PROPERTY(QVariantList terms READ terms NOTIFY wordsChanged)
  Q_PROPERTY(QString replacementSubtitle READ replacementSubtitle NOTIFY rulesChanged)
  // One map per rule: id, source, replacement, icon, learned, scope, last.
  Q_PROPERTY(QVariantList rules READ rules NOTIFY rulesChanged)
  // "off", "empty" or "rows".
  Q_PROPERTY(QString suggestionsState READ suggestionsState NOTIFY suggestionsChanged)
  // One map per suggestion: id, heard, text, icon, reason, acceptTitle, last.
  Q_PROPERTY(QVariantList suggestionRows READ suggestionRows NOTIFY suggestionsChanged)
  Q_PROPERTY(QString copyWatchNote READ copyWatchNote CONSTANT)
  // "download", "cancel" or "remove".
  Q_PROPERTY(QString wordCheckAction READ wordCheckAction NOTIFY wordCheckChanged)
  Q_PROPERTY(QString wordCheckExplanation READ wordCheckExplanation CONSTANT)
  Q_PROPERTY(QString wordCheckUnavailableNote READ wordCheckUnavailableNote CONSTANT)
  Q_PROPERTY(bool exportWarningShown READ exportWarningShown NOTIFY exportWarningChanged)
  Q_PROPERTY(QString exportWarningTitle READ exportWarningTitleText CONSTANT)
  Q_PROPERTY(QString exportWarningMessage READ exportWarningMessageText CONSTANT)
  // Remove asks first, as the other deletions do.
  Q_PROPERTY(bool wordCheckRemovalAsked READ wordCheckRemovalAsked NOTIFY wordCheckRemovalChanged)

 public:
  struct Services {
    // Show an open or a save panel for a plain-text file and answer the chosen path (nothing
    // when cancelled).
    RequiredHook<void(std::function<void(QString)>)> chooseImportFile{"VoiceProfileScreen.chooseImportFile"};
    RequiredHook<void(const QString& proposedName, std::function<void(QString)>)> chooseExportFile{
        "VoiceProfileScreen.chooseExportFile"};
  };

  static inline const QString exportWarningTitle = QStringLiteral("Export your Dictionary as plain text?");
  static inline const QString exportWarningMessage = QStringLiteral(
      "Pellumar keeps your Dictionary words and replacements encrypted on this computer. The exported file is "
      "not encrypted: anyone who can open it can read them.");

  VoiceProfileScreen(VoiceProfileViewModel& profile, Services services, QObject* parent = nullptr);

  VoiceProfileViewModel* profile() const { return &profile_; }
  QString heardPhrase() const { return heardPhrase_; }
  void setHeardPhrase(const QString& text);
  QString replacementPhrase() const { return replacementPhrase_; }
  void setReplacementPhrase(const QString& text);
  QString correctionScope() const { return CorrectionLanguageScopes::toString(correctionScope_); }
  void setCorrectionScope(const QString& rawValue);
  QString newTerm() const { return newTerm_; }
  void setNewTerm(const QString& text);
  QString termScope() const { return CorrectionLanguageScopes::toString(termScope_); }
  void setTermScope(const QString& rawValue);
  // Both phrases hold more than white space, and no add of a rule is under way.
  bool canAddRule() const;
  bool canAddTerm() const;
  QString addTermHint() const;
  QString addRuleHint() const;
  QStringList scopeOptions() const;
  QString dictionarySubtitle() const;
  QVariantList terms() const;
  QString replacementSubtitle() const;
  QVariantList rules() const;
  QString suggestionsState() const;
  QVariantList suggestionRows() const;
  QString copyWatchNote() const;
  QString wordCheckAction() const;
  QString wordCheckExplanation() const;
  // Why the row offers no download while no published file of the model exists.
  QString wordCheckUnavailableNote() const;
  bool exportWarningShown() const { return exportWarningShown_; }
  QString exportWarningTitleText() const { return exportWarningTitle; }
  QString exportWarningMessageText() const { return exportWarningMessage; }

  // The tooltip of a word's chip.
  static QString tooltip(const DictionaryTerm& term);
  // The reason line of a suggestion's row.
  static QString reason(const DictionarySuggestion& suggestion);

  // The page came on screen: the typed texts start afresh and the model reloads.
  Q_INVOKABLE void pageShown();
  Q_INVOKABLE QString scopeTitle(const QString& rawValue) const;
  // Both hand the texts as typed, surrounding spaces included; the fields clear only once stored.
  Q_INVOKABLE void addRule();
  Q_INVOKABLE void addTerm();
  Q_INVOKABLE void deleteRule(const QString& id);
  Q_INVOKABLE void deleteTerm(const QString& id);
  // `finish` is called with whether every replacement was deleted.
  Q_INVOKABLE void deleteAllRules(const QJSValue& finish);
  void deleteAllRules(std::function<void(bool)> finish);
  Q_INVOKABLE void accept(const QString& id);
  Q_INVOKABLE void dismiss(const QString& id);
  Q_INVOKABLE void removeWordCheck();
  Q_INVOKABLE void confirmWordCheckRemoval();
  Q_INVOKABLE void cancelWordCheckRemoval();
  bool wordCheckRemovalAsked() const { return wordCheckRemovalAsked_; }
  Q_INVOKABLE void importDictionary();
  // The file holds the words in clear text: the warning comes first, the save panel after it.
  Q_INVOKABLE void exportDictionary();
  Q_INVOKABLE void confirmExport();
  Q_INVOKABLE void cancelExport();

 signals:
  void typingChanged();
  void wordsChanged();
  void rulesChanged();
  void suggestionsChanged();
  void wordCheckChanged();
  void exportWarningChanged();
  void wordCheckRemovalChanged();

 private:
  void setExportWarningShown(bool shown);

  VoiceProfileViewModel& profile_;
  Services services_;
  QString heardPhrase_;
  QString replacementPhrase_;
  CorrectionLanguageScope correctionScope_ = CorrectionLanguageScope::all;
  QString newTerm_;
  CorrectionLanguageScope termScope_ = CorrectionLanguageScope::all;
  // An add under way: a second press would store the same entry again and then be refused.
  bool addingRule_ = false;
  bool addingTerm_ = false;
  bool exportWarningShown_ = false;
  bool wordCheckRemovalAsked_ = false;
  // Bumped when the page is shown again: an add answered after that clears no fresh field.
  quint64 typingGeneration_ = 0;
};

}  // namespace pellumar::app
