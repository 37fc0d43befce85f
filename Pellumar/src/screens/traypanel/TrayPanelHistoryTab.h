#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/OneShotTimer.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/desktop/DesktopApplications.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "screens/historypage/TargetApplications.h"
#include "screens/traypanel/TrayPanelModel.h"

namespace pellumar::app {

// What the tray panel's History tab shows and does: the fortnight's chart and the week's total,
// the two-click "Clear all", the message that replaces an empty list, and one card per visible
// dictation. Which cards are expanded and whether "Clear all" waits for its second click are the
// tab's own view state; resetViewState() starts them afresh whenever the tab comes on screen.
// Main thread only.
class TrayPanelHistoryTab final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString chartStyle READ chartStyle NOTIFY viewStateChanged)
  Q_PROPERTY(QString weeklyWordsTitle READ weeklyWordsTitle NOTIFY daysChanged)
  Q_PROPERTY(QString weeklyWordsSpoken READ weeklyWordsSpoken NOTIFY daysChanged)
  // One entry per day, oldest first: {letter, tooltip, words, level (0…1 of the busiest day)}.
  Q_PROPERTY(QVariantList chartDays READ chartDays NOTIFY daysChanged)
  // "off", "empty", "nomatch" or "list"; the message's two lines for the first three.
  Q_PROPERTY(QString listState READ listState NOTIFY cardsChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY cardsChanged)
  Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY cardsChanged)
  Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
  Q_PROPERTY(bool confirmingClear READ confirmingClear NOTIFY viewStateChanged)
  Q_PROPERTY(bool clearEnabled READ clearEnabled NOTIFY cardsChanged)

 public:
  static inline const QString chartStyleKey = QStringLiteral("insights.chartStyle");
  static constexpr double clearConfirmationSeconds = 3.0;

  struct Services {
    // The standard store, where the Insights page keeps its chart style.
    std::shared_ptr<const SettingsStore> standardStore;
    platform::Pasteboard* pasteboard = nullptr;
    // The desktop entry of a dictation's target; absent: only the recorded names are shown.
    std::shared_ptr<const platform::DesktopApplications> applications;
    RequiredHook<QDateTime()> now{"TrayPanelHistoryTab::Services.now"};
    std::unique_ptr<OneShotTimer> clearReset;
  };

  TrayPanelHistoryTab(TrayPanelModel& model, Services services, QObject* parent = nullptr);

  QString chartStyle() const { return chartStyle_; }
  QString weeklyWordsTitle() const;
  QString weeklyWordsSpoken() const;
  QVariantList chartDays() const;
  QString listState() const;
  QString emptyTitle() const;
  QString emptyMessage() const;
  QVariantList cards() const;
  bool confirmingClear() const { return confirmingClear_; }
  bool clearEnabled() const { return !model_.records().empty(); }

  // The name shown for a dictation's target: its desktop entry's, else the recorded one, else
  // "Unknown application"; and the icon of that desktop entry, empty when none.
  QString applicationName(const storage::DictationRecord& record) const;
  TargetApplicationIcon applicationIcon(const storage::DictationRecord& record) const;
  static std::optional<std::pair<QString, QString>> outcomeBadge(storage::DictationStatus status);

  // The first click arms, the second within three seconds deletes every saved dictation.
  Q_INVOKABLE void clickClearAll();
  Q_INVOKABLE void toggleExpanded(const QString& id);
  Q_INVOKABLE void copyText(const QString& id);
  Q_INVOKABLE void deleteRecord(const QString& id);
  Q_INVOKABLE void resetViewState();

 signals:
  void daysChanged();
  void cardsChanged();
  void viewStateChanged();

 private:
  const storage::DictationRecord* record(const QString& id) const;
  void setConfirmingClear(bool confirming);

  TrayPanelModel& model_;
  Services services_;
  TargetApplications applications_;
  QString chartStyle_ = QStringLiteral("bars");
  QSet<QUuid> expanded_;
  bool confirmingClear_ = false;
};

}  // namespace pellumar::app
