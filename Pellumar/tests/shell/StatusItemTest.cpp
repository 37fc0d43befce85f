#include "pellumar/app/shell/StatusItem.h"

#include <gtest/gtest.h>

namespace pellumar::app {
namespace {

TEST(StatusItem, TheToolTipSaysWhatIsGoingOn) {
  using Jobs = StatusItem::FileJobs;
  struct Case {
    std::optional<QString> usage;
    std::optional<Jobs> jobs;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {QStringLiteral("No dictations today"), std::nullopt, QStringLiteral("Pellumar \u2014 No dictations today")},
      // One running at 42 % and two more waiting, before the first usage refresh.
      {std::nullopt, Jobs{3, 0.42}, QStringLiteral("Pellumar\nTranscribing a recording: 42% (2 more queued)")},
      {std::nullopt, Jobs{1, std::nullopt}, QStringLiteral("Pellumar\nRecording queued for transcription")},
      {QStringLiteral("1 word today"), Jobs{2, 0.5},
       QStringLiteral("Pellumar \u2014 1 word today\nTranscribing a recording: 50% (1 more queued)")},
      {std::nullopt, Jobs{0, std::nullopt}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusItem::toolTip(c.usage, c.jobs), c.expected) << c.expected.value_or("none").toStdString();
}

TEST(StatusItem, TitlesNameTheShortcutAndCountWords) {
  const QString shortcut = QStringLiteral("Ctrl+Alt+Space");
  EXPECT_EQ(StatusItem::startStopTitle(false, shortcut), QStringLiteral("Start Dictation  Ctrl+Alt+Space"));
  EXPECT_EQ(StatusItem::startStopTitle(true, shortcut), QStringLiteral("Stop and Insert  Ctrl+Alt+Space"));
  EXPECT_EQ(StatusItem::todayUsageSummary(0, 0), QStringLiteral("No dictations today"));
  EXPECT_EQ(StatusItem::todayUsageSummary(1, 1), QStringLiteral("1 word today"));
  EXPECT_EQ(StatusItem::todayUsageSummary(1, 0), QStringLiteral("0 words today"));
  EXPECT_EQ(StatusItem::todayUsageSummary(3, 42), QStringLiteral("42 words today"));
}

}  // namespace
}  // namespace pellumar::app
