#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "screens/historypage/HistoryScreenModel.h"
#include "screens/historypage/HistoryTabs.h"
#include "screens/history/HistoryViewModel.h"
#include "screens/historypage/SpellingCorrectionSheetState.h"
#include "screens/historypage/TargetApplications.h"
#include "screens/historypage/VornMenuContent.h"
#include "pellumar/core/base/RequiredHook.h"

namespace pellumar {
class SettingsStore;
}
namespace pellumar::platform {
class Pasteboard;
}

namespace pellumar::app {

// The History section as its QML lays it out: the tab strip and the tab remembered, the consent
// card, the day groups of rows with everything each row shows and offers, the empty state, the
// confirmation in force, and the spelling sheet. Rows are named by their record's id; every
// action goes to the history model through the page's own state. Main thread.
class HistoryPageModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* history READ history CONSTANT)
  Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY selectedTabChanged)
  Q_PROPERTY(QVariantList tabs READ tabs NOTIFY pageChanged)
  Q_PROPERTY(bool showsConsent READ showsConsent NOTIFY pageChanged)
  Q_PROPERTY(QString consentTitle READ consentTitle CONSTANT)
  Q_PROPERTY(QString consentMessage READ consentMessage CONSTANT)
  Q_PROPERTY(QVariantList consentFacts READ consentFacts NOTIFY pageChanged)
  // "loading", "list" or "empty".
  Q_PROPERTY(QString content READ content NOTIFY pageChanged)
  Q_PROPERTY(QVariantMap emptyState READ emptyState NOTIFY pageChanged)
  Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
  Q_PROPERTY(QString deleteAllTitle READ deleteAllTitle NOTIFY pageChanged)
  Q_PROPERTY(bool canDeleteAll READ canDeleteAll NOTIFY pageChanged)
  Q_PROPERTY(int selectionCount READ selectionCount NOTIFY pageChanged)
  Q_PROPERTY(bool showsAlert READ showsAlert NOTIFY pageChanged)
  Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY pageChanged)
  Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY pageChanged)
  Q_PROPERTY(bool spellingOpen READ spellingOpen NOTIFY spellingChanged)
  Q_PROPERTY(QString spellingTranscript READ spellingTranscript NOTIFY spellingChanged)
  Q_PROPERTY(QString spellingScope READ spellingScope NOTIFY spellingChanged)
  Q_PROPERTY(QVariantList spellingSuggestions READ spellingSuggestions NOTIFY spellingChanged)
  Q_PROPERTY(QString spellingSource READ spellingSource WRITE setSpellingSource NOTIFY spellingChanged)
  Q_PROPERTY(QString spellingReplacement READ spellingReplacement WRITE setSpellingReplacement NOTIFY spellingChanged)
  Q_PROPERTY(bool canSaveSpelling READ canSaveSpelling NOTIFY spellingChanged)
  Q_PROPERTY(bool showsSpellingError READ showsSpellingError NOTIFY spellingChanged)
  Q_PROPERTY(QString spellingErrorText READ spellingErrorText CONSTANT)

 public:
  struct Services {
    // Where the tab last shown is remembered; it must outlive the page.
    SettingsStore& standardStore;
    // The clipboard a copy writes to, when there is one; it must outlive the page.
    platform::Pasteboard* pasteboard = nullptr;
    // The desktop entries a row takes its target application's icon from; absent: every row
    // shows its category's symbol.
    std::shared_ptr<const platform::DesktopApplications> applications;
    // Whether the audio history keeps successful recordings (the consent card says so).
    RequiredHook<bool()> audioHistoryKeepsRecordings{"HistoryPageModel.audioHistoryKeepsRecordings"};
    // The clock, locale and zone of the day headings.
    RequiredHook<QDateTime()> now{"HistoryPageModel.now"};
  };

  HistoryPageModel(HistoryViewModel& history, Services services, QObject* parent = nullptr);

  QObject* history() const { return &history_; }
  HistoryScreenModel& screen() { return screen_; }

  QString selectedTab() const { return HistoryTabs::rawValue(tab_); }
  QVariantList tabs() const;
  bool showsConsent() const { return !history_.hasMadeHistoryChoice(); }
  QString consentTitle() const;
  QString consentMessage() const;
  QVariantList consentFacts() const;
  QString content() const;
  QVariantMap emptyState() const;
  QVariantList groups() const;
  QString deleteAllTitle() const;
  bool canDeleteAll() const { return !history_.scopedRecords().empty(); }
  int selectionCount() const { return static_cast<int>(history_.selection().size()); }
  bool showsAlert() const;
  QString alertTitle() const;
  QString alertMessage() const;

  bool spellingOpen() const { return screen_.spellingRecord().has_value(); }
  QString spellingTranscript() const;
  QString spellingScope() const;
  QVariantList spellingSuggestions() const;
  QString spellingSource() const { return sheet_.source; }
  void setSpellingSource(const QString& text);
  QString spellingReplacement() const { return sheet_.replacement; }
  void setSpellingReplacement(const QString& text);
  bool canSaveSpelling() const { return sheet_.canSave(); }
  bool showsSpellingError() const { return sheet_.showsSaveError(); }
  QString spellingErrorText() const { return SpellingCorrectionSheetState::saveFailedMessage; }

  // The container came on screen: the remembered tab is shown, and its scope set.
  Q_INVOKABLE void containerShown();
  Q_INVOKABLE void selectTab(const QString& rawValue);

  Q_INVOKABLE void answerConsent(bool keepsHistory);
  Q_INVOKABLE void clearInsightsFilter() { history_.clearInsightsFilter(); }
  Q_INVOKABLE void setSearchText(const QString& text) { history_.setSearchText(text); }

  // Row actions, by the record's id.
  // Puts the transcript on the clipboard; false (and the clipboard untouched) when there is none.
  Q_INVOKABLE bool copy(const QString& recordId);
  Q_INVOKABLE void retry(const QString& recordId);
  Q_INVOKABLE void correctSpelling(const QString& recordId);
  Q_INVOKABLE void toggleSelection(const QString& recordId);
  Q_INVOKABLE void toggleExpanded(const QString& recordId);
  Q_INVOKABLE void keepAsHeard(const QString& recordId, int fixIndex);
  // Deleting one dictation asks first.
  Q_INVOKABLE void askDeleteRecord(const QString& recordId);
  // The row's "More actions" menu as entries {kind, title, symbol, destructive, path, children};
  // picking one runs it by its path ("3/1": the second entry of the fourth).
  Q_INVOKABLE QVariantList menuEntries(const QString& recordId);
  Q_INVOKABLE void pickMenuEntry(const QString& path);

  // The selection bar and the delete-all button.
  Q_INVOKABLE void selectAllVisible() { history_.selectAllVisible(); }
  Q_INVOKABLE void clearSelection() { history_.clearSelection(); }
  Q_INVOKABLE void askDeleteSelected() { screen_.askDeleteSelected(); }
  Q_INVOKABLE void askDeleteAll() { screen_.askDeleteAll(); }
  // The alert's Delete, for whichever confirmation is shown.
  Q_INVOKABLE void confirmAlert();
  Q_INVOKABLE void dismissAlert() { screen_.dismissConfirmation(); }

  // The spelling sheet.
  Q_INVOKABLE void saveSpelling();
  Q_INVOKABLE void acceptSuggestion(const QString& suggestionId);
  Q_INVOKABLE void dismissSuggestion(const QString& suggestionId);
  Q_INVOKABLE void cancelSpelling() { screen_.closeSpelling(); }

 signals:
  void selectedTabChanged();
  void pageChanged();
  void groupsChanged();
  void spellingChanged();

 private:
  const storage::DictationRecord* find(const QString& recordId) const;
  QVariantMap row(const storage::DictationRecord& record) const;
  void saveWith(const QString& source, const QString& replacement);
  void showTab(HistoryTab tab);
  void groupsMayHaveChanged();
  QDateTime now() const { return services_.now(); }

  HistoryViewModel& history_;
  Services services_;
  TargetApplications applications_;
  HistoryScreenModel screen_;
  HistoryTab tab_ = HistoryTab::dictations;
  QSet<QUuid> expanded_;
  SpellingCorrectionSheetState sheet_;
  std::optional<QUuid> sheetRecord_;
  std::vector<VornMenuContent::Entry> openMenu_;
  mutable std::optional<QVariantList> groups_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
