#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "screens/formatting/FormattingModelChoices.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/commands/SpokenCommandReference.h"

namespace pellumar::app {

class ModelManagerViewModel;
class SettingsViewModel;

// The Formatting page: the formatting level, the formatting model, the spoken-commands and
// commit-on-pause switches, the tone of each kind of application and the searchable reference of
// spoken commands. Every choice is written to the settings store at once and is what the next
// dictation reads; nothing waits for a Save. Which downloaded models are installed is a look at
// the disk, taken once per refresh of the model manager (and when the page is shown), never per
// drawing. Main thread only.
class FormattingPageModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString level READ level NOTIFY contentChanged)
  // One map per level, Verbatim, Clean, Polished: mode, title, icon, tagline, sample, verbatim,
  // strong, selected, accessibleName.
  Q_PROPERTY(QVariantList levelCards READ levelCards NOTIFY contentChanged)
  // The raw values the model menu offers, and the one in effect.
  Q_PROPERTY(QStringList modelOptions READ modelOptions NOTIFY contentChanged)
  Q_PROPERTY(QString modelSelection READ modelSelection NOTIFY contentChanged)
  Q_PROPERTY(QString modelExplanation READ modelExplanation NOTIFY contentChanged)
  Q_PROPERTY(bool voiceCommandsEnabled READ voiceCommandsEnabled NOTIFY switchesChanged)
  Q_PROPERTY(bool commitOnPauseEnabled READ commitOnPauseEnabled NOTIFY switchesChanged)
  // One map per kind of application: context, title, subtitle, pickerLabel, tone.
  Q_PROPERTY(QVariantList toneRows READ toneRows NOTIFY contentChanged)
  Q_PROPERTY(QStringList toneOptions READ toneOptions CONSTANT)
  Q_PROPERTY(QString commandsQuery READ commandsQuery NOTIFY commandsChanged)
  // The groups that match the search: category, title, rows (id, phrases, output, note).
  Q_PROPERTY(QVariantList commandGroups READ commandGroups NOTIFY commandsChanged)
  Q_PROPERTY(int commandCount READ commandCount CONSTANT)
  Q_PROPERTY(QString commandsSubtitle READ commandsSubtitle CONSTANT)
  // Empty while some command matches.
  Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY commandsChanged)

 public:
  struct Sources {
    // Looks at the disk: which downloaded formatting models are complete and can run here.
    RequiredHook<FormattingModelChoices::Installed()> installedChoices{"FormattingPageModel.Sources.installedChoices"};
    // Why a formatting model cannot run on this computer; empty for one that can.
    RequiredHook<QString(VornPolishModelChoice)> unsupportedReason{"FormattingPageModel.Sources.unsupportedReason"};
    // The bytes the local text model downloads, when one runs on this computer; none otherwise.
    RequiredHook<std::optional<qint64>()> textModelBytes{"FormattingPageModel.Sources.textModelBytes"};
    // The spoken-command reference the card lists.
    QList<LocalVoiceCommandReferenceGroup> commands = SpokenCommandReference::referenceGroups();
  };

  // `defaults` is the running identity's store; `settings` publishes the two switches.
  FormattingPageModel(SettingsStore& defaults, SettingsViewModel& settings, Sources sources, QObject* parent = nullptr);

  // The page over what the model manager has installed, re-read whenever the manager refreshes.
  static std::unique_ptr<FormattingPageModel> forModelManager(ModelManagerViewModel& manager, SettingsStore& defaults,
                                                              SettingsViewModel& settings, QObject* parent = nullptr);

  QString level() const { return level_; }
  QVariantList levelCards() const { return levelCards_; }
  QStringList modelOptions() const { return modelOptions_; }
  QString modelSelection() const { return modelSelection_; }
  QString modelExplanation() const { return modelExplanation_; }
  bool voiceCommandsEnabled() const;
  bool commitOnPauseEnabled() const;
  QVariantList toneRows() const { return toneRows_; }
  QStringList toneOptions() const;
  QString commandsQuery() const { return commandsQuery_; }
  QVariantList commandGroups() const { return commandGroups_; }
  int commandCount() const { return commandCount_; }
  QString commandsSubtitle() const;
  QString noMatchText() const { return noMatchText_; }

  // A level card was pressed: its level is stored, even when it is the one shown.
  Q_INVOKABLE void chooseLevel(const QString& mode);
  // A model was picked in the menu, and is stored. That includes the fallback shown for a saved
  // model that cannot run here: picked, it takes the saved model's place.
  Q_INVOKABLE void chooseModel(const QString& choice);
  Q_INVOKABLE void setVoiceCommandsEnabled(bool enabled);
  Q_INVOKABLE void setCommitOnPauseEnabled(bool enabled);
  Q_INVOKABLE void chooseTone(const QString& context, const QString& tone);
  Q_INVOKABLE void setCommandsQuery(const QString& query);
  Q_INVOKABLE QString modelTitle(const QString& choice) const;
  Q_INVOKABLE QString toneTitle(const QString& tone) const;
  // The page came on screen anew: the search starts empty and everything is read again.
  Q_INVOKABLE void pageShown();

  // The model manager refreshed: the disk is looked at again, and the page redrawn.
  void refreshInstalled();
  // Works out everything the page shows from the store and the installed models last read.
  void redraw();

 signals:
  void contentChanged();
  void switchesChanged();
  void commandsChanged();

 private:
  void filterCommands();

  SettingsStore& defaults_;
  SettingsViewModel& settings_;
  Sources sources_;
  FormattingModelChoices::Installed installed_;
  QString level_;
  QVariantList levelCards_;
  QStringList modelOptions_;
  QString modelSelection_;
  QString modelExplanation_;
  QVariantList toneRows_;
  QString commandsQuery_;
  QVariantList commandGroups_;
  int commandCount_ = 0;
  QString noMatchText_;
};

}  // namespace pellumar::app
