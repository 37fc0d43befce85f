#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/OneShotTimer.h"
#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

// What the tray panel shows of the history: the recent finished dictations, which of them have a
// recording, fourteen days of word counts and whether the history is (or ever was) on. It loads
// on demand; each load runs its queries on the store's queue, and only the latest load publishes.
// Deleting keeps a row until the store has confirmed, and a failure is shown in the panel.
// Main thread only.
class TrayPanelModel final : public QObject {
  Q_OBJECT

  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(QVariantList visibleRecords READ visibleRecordItems NOTIFY recordsChanged)
  Q_PROPERTY(QVariantList recentRecords READ recordItems NOTIFY recordsChanged)
  Q_PROPERTY(QVariantList days READ dayItems NOTIFY daysChanged)
  Q_PROPERTY(qint64 wordsThisWeek READ wordsThisWeek NOTIFY daysChanged)
  Q_PROPERTY(bool historyEnabled READ historyEnabled NOTIFY historyEnabledChanged)
  Q_PROPERTY(QString deleteFailure READ deleteFailure NOTIFY deleteFailureChanged)

 public:
  static inline const QString nowTab = QStringLiteral("Now");
  static inline const QString historyTab = QStringLiteral("History");
  static constexpr qint64 recentLimit = 200;
  static constexpr qint64 archiveLimit = 500;
  static constexpr int dayCount = 14;
  static constexpr double historyChangeDebounceSeconds = 0.15;

  struct Day {
    QDate date;
    qint64 words = 0;
    friend bool operator==(const Day&, const Day&) = default;
  };

  struct Services {
    DictationHistoryAccess& history;
    // The history is switched on, or was at some time (so switching it off keeps what is stored).
    RequiredHook<bool()> historyEnabled{"TrayPanelModel::Services.historyEnabled"};
    RequiredHook<QDateTime()> now{"TrayPanelModel::Services.now"};
    // The stored history changed through the panel (a deletion): the other views follow.
    RequiredHook<void()> historyChanged{"TrayPanelModel::Services.historyChanged"};
  };

  TrayPanelModel(Services services, std::unique_ptr<OneShotTimer> debounce, QObject* parent = nullptr);

  QString tab() const { return tab_; }
  void setTab(const QString& tab);
  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  bool historyEnabled() const { return historyEnabled_; }
  QString deleteFailure() const { return deleteFailure_; }

  const std::vector<storage::DictationRecord>& records() const { return records_; }
  std::vector<storage::DictationRecord> visibleRecords() const;
  const std::vector<Day>& days() const { return days_; }
  qint64 wordsThisWeek() const;
  bool hasAudio(const storage::DictationRecord& record) const;
  // The local calendar's last fourteen days, oldest first, each without words.
  static std::vector<Day> emptyDays(const QDateTime& now);

  // Refreshes the history flag at once and loads the rest on the store's queue.
  Q_INVOKABLE void reload();
  // The stored history changed elsewhere: reloads once a burst of changes has settled.
  void historyListChanged();
  Q_INVOKABLE void deleteRecord(const QString& id);
  Q_INVOKABLE void clearAll();

 signals:
  void tabChanged();
  void searchTextChanged();
  void recordsChanged();
  void daysChanged();
  void historyEnabledChanged();
  void deleteFailureChanged();

 private:
  struct Loaded;
  void publish(Loaded loaded);
  void showEmpty();
  void setDeleteFailure(const QString& failure);
  QVariantList recordItems() const;
  QVariantList visibleRecordItems() const;
  QVariantList items(const std::vector<storage::DictationRecord>& records) const;
  QVariantList dayItems() const;

  Services services_;
  std::unique_ptr<OneShotTimer> debounce_;
  QString tab_ = nowTab;
  QString searchText_;
  std::vector<storage::DictationRecord> records_;
  QSet<QUuid> archivedAudioIDs_;
  std::vector<Day> days_;
  bool historyEnabled_ = true;
  QString deleteFailure_;
  quint64 loadGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
