#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "audiohistory/SaveLocationChooser.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "sharesheet/ShareHighlightSheet.h"

namespace pellumar::app::testing {

// A fortnight of figures as the Insights page would hand them over: two applications, a gap.
inline ShareCardSummary shareSummary() { return ShareCardSummary(12'345, 131, 4, 2); }

inline ShareCardDetails shareDetails() {
  ShareCardDetails details;
  details.rangeTitle = QStringLiteral("Last 7 days");
  details.dateSpan = QStringLiteral("Jun 9 – Jun 15");
  details.longestStreakDays = 9;
  details.dictationCount = 48;
  details.wordsPerMinuteAvailable = true;
  details.wordsChangePercent = 18;
  details.comparisonLabel = QStringLiteral("previous 7 days");
  details.topApps = {{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 8'100},
                     {QStringLiteral("org.mozilla.Thunderbird"), QStringLiteral("Thunderbird"), 4'245}};
  const QDateTime first(QDate(2026, 6, 9), QTime(0, 0), QTimeZone::utc());
  const std::vector<std::optional<qint64>> words{1'200, 2'400, std::nullopt, 1'800, 3'100, 1'900, 1'945};
  for (std::size_t day = 0; day < words.size(); ++day) {
    const QDateTime start = first.addDays(static_cast<int>(day));
    details.chart.points.push_back({start, start.addDays(1), words[day]});
  }
  details.chart.interval = ShareCardChartData::Interval::day;
  details.chart.hasCompleteCoverage = true;
  return details;
}

// A save panel that answers at once with the path the test chose (none: cancelled), and keeps
// what it was asked.
struct ScriptedSavePanel {
  std::optional<QString> answer;
  std::vector<SaveLocationRequest> asked;

  ChooseSaveLocation chooser() {
    return [this](const SaveLocationRequest& request, std::function<void(std::optional<QString>)> done) {
      asked.push_back(request);
      done(answer);
    };
  }
};

// The picture in PNG bytes, decoded; null when they are no PNG.
inline QImage decodedPng(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer, "png");
  return reader.read();
}

// The sheet over an in-memory standard store, a clipboard in memory and a scripted save panel.
struct ShareSheetRig {
  InMemorySettingsStore store;
  pellumar::testing::FakePasteboard clipboard;
  ScriptedSavePanel savePanel;

  std::unique_ptr<ShareHighlightSheet> sheet(ShareHighlightSheet::RenderCard render = {}) {
    auto made = std::make_unique<ShareHighlightSheet>(
        ShareHighlightSheet::Services{store, &clipboard, savePanel.chooser(), {}, std::move(render)});
    made->present(shareSummary(), shareDetails());
    return made;
  }
};

}  // namespace pellumar::app::testing
