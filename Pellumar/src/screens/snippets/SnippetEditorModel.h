#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <functional>

#include "pellumar/core/text/snippets/VoiceSnippet.h"
#include "screens/snippets/SnippetAppChoice.h"

namespace pellumar::app {

// The working copy of the snippet editor sheet: the fields as typed, the applications chosen, the
// warnings of the copy at once and its errors from the first press of Save on. It never writes
// the library: a Save without errors hands the finished snippet to `saveRequested`.
class SnippetEditorModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString trigger READ trigger WRITE setTrigger NOTIFY changed)
  Q_PROPERTY(QString content READ content WRITE setContent NOTIFY changed)
  Q_PROPERTY(QString aliases READ aliases WRITE setAliases NOTIFY changed)
  Q_PROPERTY(bool usesDateVariable READ usesDateVariable WRITE setUsesDateVariable NOTIFY changed)
  Q_PROPERTY(bool showsOptions READ showsOptions WRITE setShowsOptions NOTIFY changed)
  Q_PROPERTY(bool attemptedSave READ attemptedSave NOTIFY changed)
  Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
  Q_PROPERTY(QStringList errors READ shownErrors NOTIFY changed)
  Q_PROPERTY(QString appMenuTitle READ appMenuTitle NOTIFY changed)
  Q_PROPERTY(QString chosenAppNames READ chosenAppNames NOTIFY changed)
  // One map per offered application: id, name, chosen.
  Q_PROPERTY(QVariantList appEntries READ appEntries NOTIFY changed)
  Q_PROPERTY(QString datePreview READ datePreview NOTIFY changed)

 public:
  // The most characters a text area holds; a longer text is an error rather than cut.
  static constexpr int maxFieldLength = 2000;
  static constexpr double sheetWidth = 560;
  // 640 high, or 100 less than the screen's free height on a smaller screen (none known: 640).
  Q_INVOKABLE static double sheetHeight(double availableScreenHeight) {
    return availableScreenHeight > 0 ? std::min(640.0, availableScreenHeight - 100) : 640.0;
  }

  SnippetEditorModel(VoiceSnippet initial, QList<VoiceSnippet> snippets, bool isNew,
                     QList<SnippetAppChoice> availableApps, std::function<QDateTime()> now, QObject* parent = nullptr);

  const VoiceSnippet& initial() const { return initial_; }
  bool isNew() const { return isNew_; }
  QString title() const;
  QString name() const { return name_; }
  void setName(const QString& name) { assign(name_, name); }
  QString trigger() const { return trigger_; }
  void setTrigger(const QString& trigger) { assign(trigger_, trigger); }
  QString content() const { return content_; }
  void setContent(const QString& content) { assign(content_, content); }
  QString aliases() const { return aliases_; }
  void setAliases(const QString& aliases) { assign(aliases_, aliases); }
  bool usesDateVariable() const { return usesDateVariable_; }
  void setUsesDateVariable(bool uses) { assign(usesDateVariable_, uses); }
  bool showsOptions() const { return showsOptions_; }
  void setShowsOptions(bool shows) { assign(showsOptions_, shows); }
  bool attemptedSave() const { return attemptedSave_; }

  // The snippet the fields describe now: names and phrases trimmed, the content as typed, the
  // applications in order of their identifiers; the id and the switch as the initial snippet's.
  VoiceSnippet candidate() const;
  // The available applications, then the chosen ones no longer installed, by identifier.
  QList<SnippetAppChoice> installedApps() const;
  QStringList selectedAppIDs() const;

  // Shown only while a trigger is typed.
  QStringList warnings() const;
  // Every error of the copy, the over-long texts included.
  QStringList errors() const;
  // The errors, once Save was pressed, then why the library refused the last Save, if it did.
  QStringList shownErrors() const;
  // The library refused the finished snippet (another snippet took its trigger meanwhile, or its
  // store could not be written): the sheet, which covers the page's own message, says why until
  // the copy is changed.
  void refuse(const QString& why);
  QString appMenuTitle() const;
  QString chosenAppNames() const;
  QVariantList appEntries() const;
  QString datePreview() const;

  Q_INVOKABLE void chooseApp(const QString& id, bool chosen);
  Q_INVOKABLE void chooseEveryApp();
  Q_INVOKABLE void save();
  Q_INVOKABLE void cancel() { emit cancelRequested(); }

 signals:
  void changed();
  void saveRequested(const pellumar::VoiceSnippet& snippet);
  void cancelRequested();

 private:
  template <typename T>
  void assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    refusal_.clear();
    emit changed();
  }

  VoiceSnippet initial_;
  QList<VoiceSnippet> snippets_;
  bool isNew_;
  QList<SnippetAppChoice> availableApps_;
  std::function<QDateTime()> now_;
  QString name_;
  QString trigger_;
  QString content_;
  QString aliases_;
  QSet<QString> selectedAppIDs_;
  bool usesDateVariable_ = false;
  bool showsOptions_ = false;
  bool attemptedSave_ = false;
  QString refusal_;
};

}  // namespace pellumar::app
