#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "screens/insightspage/InsightsPrivacySheet.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/design/VornColor.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/insights/DateInterval.h"
#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

class AppIconCache;
class ShareHighlightSheet;

// The Insights page: the range picker, the recap, the four metric cards and the usage chart over
// the report the insights view model publishes, with the page's own remembered choices (chart
// metric, breakdown, chart style) in the standard store. Every text and position the page draws
// comes from here; the QML only lays them out. Main thread.
class InsightsScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString metric READ metricName NOTIFY metricChanged)
  Q_PROPERTY(QString breakdown READ breakdownName NOTIFY breakdownChanged)
  Q_PROPERTY(QString chartStyle READ chartStyleName NOTIFY chartStyleChanged)
  Q_PROPERTY(double contentWidth READ contentWidth WRITE setContentWidth NOTIFY contentWidthChanged)
  Q_PROPERTY(bool pairsSideBySide READ pairsSideBySide NOTIFY contentWidthChanged)
  Q_PROPERTY(bool metricCardsInOneRow READ metricCardsInOneRow NOTIFY contentWidthChanged)
  Q_PROPERTY(bool showsShareCard READ showsShareCard WRITE setShowsShareCard NOTIFY sheetsChanged)
  Q_PROPERTY(bool showsPrivacy READ showsPrivacy WRITE setShowsPrivacy NOTIFY sheetsChanged)
  // { tab, title } per range in picker order; the selected one's raw value.
  Q_PROPERTY(QVariantList ranges READ ranges CONSTANT)
  Q_PROPERTY(QString range READ rangeName NOTIFY rangeChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY reportChanged)
  Q_PROPERTY(bool hasRecap READ hasRecap NOTIFY reportChanged)
  Q_PROPERTY(QString recapHeadline READ recapHeadline NOTIFY reportChanged)
  // The page sets the appearance it is drawn in: the recap's change phrase is coloured for it.
  Q_PROPERTY(bool darkAppearance READ darkAppearance WRITE setDarkAppearance NOTIFY recapStyleChanged)
  Q_PROPERTY(QString recapHeadlineStyled READ recapHeadlineStyled NOTIFY recapStyleChanged)
  Q_PROPERTY(QString recapDetail READ recapDetail NOTIFY reportChanged)
  // One map per card: name, title, systemImage, hue, figureParts, spokenValue, accessibleValue,
  // deltaLook (or null), deltaTooltip, caption, series, joinsGaps.
  Q_PROPERTY(QVariantList metricCards READ metricCards NOTIFY reportChanged)
  // The usage card: title, subtitle, metrics (the strip's { tab, title }), tooltips (styled,
  // per bucket), accessibleLabel, spokenSummary.
  Q_PROPERTY(QVariantMap usage READ usage NOTIFY usageChanged)
  // The "Where you dictate" card: its subtitle, the tabs ({ tab, title }), one map per row (id,
  // name, wordCount, percent, fraction, rank, systemImage, spokenValue, tooltip, and for an
  // application iconSource, iconTheme and initial), the line for applications left out (empty
  // when none are) and whether a row opens History.
  Q_PROPERTY(QString breakdownSubtitle READ breakdownSubtitle NOTIFY breakdownCardChanged)
  Q_PROPERTY(QVariantList breakdownTabs READ breakdownTabs CONSTANT)
  Q_PROPERTY(QVariantList breakdownRows READ breakdownRows NOTIFY breakdownCardChanged)
  Q_PROPERTY(QString breakdownMore READ breakdownMore NOTIFY breakdownCardChanged)
  Q_PROPERTY(QString breakdownEmptyText READ breakdownEmptyText CONSTANT)
  Q_PROPERTY(bool opensDictations READ opensDictations CONSTANT)
  // The privacy sheet's model; null until the page is given one.
  Q_PROPERTY(QObject* privacySheet READ privacySheet NOTIFY sheetsChanged)
  // The streak card: title, subtitle, monthName, headers, blanks and days ({ dayNumber, level,
  // isToday, isFuture, tooltip, accessibleLabel, accessibleValue }).
  Q_PROPERTY(QVariantMap streak READ streakCard NOTIFY reportChanged)
  // The when card: subtitle, slotLabels, rows ({ symbol, cells: { level, tooltip } }), accessibleValue.
  Q_PROPERTY(QVariantMap when READ whenCard NOTIFY reportChanged)
  // The records card's tiles: title, systemImage, hue, value, unit, detail, accessibleValue.
  Q_PROPERTY(QVariantList records READ recordsCard NOTIFY reportChanged)
  // The milestone card: subtitle, progress, target, toGo, chips ({ label, reached }).
  Q_PROPERTY(QVariantMap milestone READ milestoneCard NOTIFY reportChanged)
  // The fixes card: figure, pill ({ hue, symbol, text } or null), pillTooltip, trend, footnote,
  // footnoteTooltip.
  Q_PROPERTY(QVariantMap fixes READ fixesCard NOTIFY reportChanged)
  // The share sheet's model, shown while showsShareCard is set; null when the page has none.
  Q_PROPERTY(QObject* shareSheet READ shareSheetObject NOTIFY sheetsChanged)

 public:
  // Pairs of cards sit side by side from this width of the column.
  static constexpr double pairWidth = 740;
  static constexpr double initialContentWidth = 800;
  static inline const QString metricKey = QStringLiteral("insights.metric");
  static inline const QString breakdownKey = QStringLiteral("insights.breakdown");

  enum class Breakdown { apps, categories };
  enum class ChartStyle { bars, line };
  // Opens the History list narrowed to these dates and an application or a category.
  using OpenDictations = std::function<void(const storage::DateInterval&, const std::optional<QString>& bundleIdentifier,
                                            const std::optional<storage::DictationCategory>& category)>;

  struct Services {
    // The standard store, where the page keeps its three choices whatever the identity.
    SettingsStore& standardStore;
    // The report shown: the one its model republishes in place, which outlives the page.
    const storage::InsightsReport& report;
    QLocale locale = QLocale();
    // Without it the breakdown rows are not buttons: a page that hands off to no History list
    // offers none, which is a choice of whoever builds the page rather than a missing wire.
    OpenDictations openDictations = {};
    // Without it every application shows its letter tile.
    std::shared_ptr<AppIconCache> icons = {};
    // The chosen range, which leads the report while a new one is worked out.
    RequiredHook<storage::InsightsRange()> range{"InsightsScreen.range"};
    RequiredHook<QString()> errorMessage{"InsightsScreen.errorMessage"};
    RequiredHook<void(storage::InsightsRange)> select{"InsightsScreen.select"};
    RequiredHook<void()> refresh{"InsightsScreen.refresh"};
    RequiredHook<QDateTime()> now{"InsightsScreen.now"};
    // The report's window; none for all time.
    RequiredHook<std::optional<storage::DateInterval>()> selectedInterval{"InsightsScreen.selectedInterval"};
  };

  explicit InsightsScreen(Services services, QObject* parent = nullptr);

  storage::InsightsMetric metric() const { return metric_; }
  Breakdown breakdown() const { return breakdown_; }
  ChartStyle chartStyle() const { return chartStyle_; }
  QString metricName() const;
  QString breakdownName() const;
  QString chartStyleName() const;
  double contentWidth() const { return contentWidth_; }
  void setContentWidth(double width);
  bool darkAppearance() const { return appearance_ == Appearance::dark; }
  void setDarkAppearance(bool dark);
  bool pairsSideBySide() const { return contentWidth_ >= pairWidth; }
  bool metricCardsInOneRow() const;
  bool showsShareCard() const { return showsShareCard_; }
  void setShowsShareCard(bool shown);
  bool showsPrivacy() const { return showsPrivacy_; }
  void setShowsPrivacy(bool shown);
  static QVariantList ranges();
  QString rangeName() const;
  QString errorMessage() const;
  bool hasRecap() const;
  QString recapHeadline() const;
  QString recapHeadlineStyled() const;
  QString recapDetail() const;
  QVariantList metricCards() const;
  QVariantMap usage() const;
  QString breakdownSubtitle() const;
  static QVariantList breakdownTabs();
  QVariantList breakdownRows() const;
  QString breakdownMore() const;
  static QString breakdownEmptyText();
  bool opensDictations() const { return static_cast<bool>(services_.openDictations); }
  QObject* privacySheet() const { return privacy_.get(); }
  InsightsPrivacySheet* privacy() const { return privacy_.get(); }
  void usePrivacySheet(std::unique_ptr<InsightsPrivacySheet> sheet);
  QVariantMap streakCard() const;
  QVariantMap whenCard() const;
  QVariantList recordsCard() const;
  QVariantMap milestoneCard() const;
  QVariantMap fixesCard() const;

  // The page came on screen: the model reloads the history.
  Q_INVOKABLE void appeared();
  // The page left the screen (another section took the window): its sheets close and a retention
  // choice still waiting for its confirmation is dropped, so that coming back shows the page alone.
  Q_INVOKABLE void disappeared();
  // By raw value; a text that names nothing does nothing.
  Q_INVOKABLE void selectRange(const QString& range);
  Q_INVOKABLE void chooseMetric(const QString& metric);
  Q_INVOKABLE void chooseBreakdown(const QString& breakdown);
  Q_INVOKABLE void chooseChartStyle(const QString& style);
  // A click on the breakdown row at `index` of the list shown: History, narrowed to it.
  Q_INVOKABLE void openBreakdownRow(int index);
  // The width of the leading card of a pair: the column less the 16 between them, in the ratio
  // share : 1, rounded half away from zero.
  Q_INVOKABLE static double leadingWidth(double contentWidth, double share);

  // The chart's geometry for a plot of `width` x `height`: plotLeft, plotHeight, grid ({ y,
  // label, baseline }), bars ({ x, width, level }), line and area (SVG path data), points (per
  // bucket { x, y } or null) and dates ({ x, text, alignment }).
  Q_INVOKABLE QVariantMap chartGeometry(double width, double height) const;
  // The bucket under the pointer, or -1.
  Q_INVOKABLE int chartHover(double x, double y, double width, double height) const;
  Q_INVOKABLE QPointF tooltipCenter(int index, double width, double height, bool grown) const;
  // A metric card's trend chart for `width` x `height`: bars ({ x, width, level }), line and area.
  Q_INVOKABLE QVariantMap sparkline(const QVariantList& series, double width, double height, bool joinsGaps) const;

  // The view model published a new report or error (the range may have come with it); a new range.
  void reload();
  void reloadRange() { emit rangeChanged(); }

  // The sheet that Share opens, given the figures of the report on screen each time it opens.
  void useShareSheet(ShareHighlightSheet* sheet);
  ShareHighlightSheet* shareSheet() const { return shareSheet_; }
  QObject* shareSheetObject() const;

 signals:
  void metricChanged();
  void breakdownChanged();
  void chartStyleChanged();
  void contentWidthChanged();
  void sheetsChanged();
  void reportChanged();
  void recapStyleChanged();
  void rangeChanged();
  void usageChanged();
  void breakdownCardChanged();

 private:
  const storage::InsightsReport& report() const { return services_.report; }
  storage::InsightsMetric chartMetric() const;

  Services services_;
  storage::InsightsMetric metric_;
  Breakdown breakdown_;
  ChartStyle chartStyle_;
  double contentWidth_ = initialContentWidth;
  Appearance appearance_ = Appearance::dark;
  bool showsShareCard_ = false;
  bool showsPrivacy_ = false;
  std::unique_ptr<InsightsPrivacySheet> privacy_;
  ShareHighlightSheet* shareSheet_ = nullptr;
};

}  // namespace pellumar::app
