/*
 * Checks the published benchmark table, the store of timings measured on the user's own device,
 * and the figures on a share card. Recording a timing reads the stored JSON, adds the sample and
 * writes back at most fifty, and a summary is computed from those samples on request. Most store
 * tests start from an empty settings store and pass the time in explicitly, so no result depends
 * on the clock.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "pellumar/core/engine/EngineBenchmarks.h"
#include "pellumar/core/catalog/ModelBenchmarkStore.h"
#include "pellumar/core/onboarding/ShareCardSummary.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {


// The zero point of stored times: recordedAt is saved as seconds since this moment in UTC. Another
// time zone here would shift every expected date.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

QDateTime at(int seconds) { return referenceDate.addSecs(seconds); }

TEST(EngineBenchmarksTest, PublishedRowsLoad) {
  const auto& table = EngineBenchmarks::table();
  EXPECT_EQ(table.size(), 27);
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    // A speech row has a speed in real-time multiples, a text row seconds per dictation; never both.
    EXPECT_NE(it->realTimeMultiple.has_value(), it->secondsPerDictation.has_value()) << it.key().toStdString();
    EXPECT_FALSE(it->source.isEmpty());
  }
  const auto turbo = EngineBenchmarks::benchmark(QStringLiteral("whisper"));
  ASSERT_TRUE(turbo.has_value());
  // The first figure is the word error rate and the second the speed as a multiple of real time;
  // the empty one is the seconds per dictation that text rows use.
  EXPECT_EQ(*turbo, (EngineBenchmark{0.082, 11, std::nullopt, QStringLiteral("262 real spontaneous-speech recordings")}));
  // The short and the full identifier must lead to the same figures.
  EXPECT_EQ(EngineBenchmarks::benchmark(QStringLiteral("whisper-large-v3-turbo")), turbo);
  EXPECT_EQ(EngineBenchmarks::benchmark(QStringLiteral("not-benchmarked")), std::nullopt);

  const auto prime = EngineBenchmarks::benchmark(QStringLiteral("hindi2hinglish-prime"));
  ASSERT_TRUE(prime.has_value());
  // A row may have a speed without a measured error rate. Its accuracy is then absent, not zero.
  EXPECT_EQ(prime->wordAccuracy(), std::nullopt);
  EXPECT_EQ(prime->realTimeMultiple, 5.0);
  // Accuracy is one minus the word error rate, so 0.9531 stands for a rate of 0.0469.
  EXPECT_DOUBLE_EQ(*EngineBenchmarks::benchmark(QStringLiteral("vorn-polish-v32-4bit"))->wordAccuracy(), 0.9531);
  EXPECT_EQ(EngineBenchmarks::benchmark(QStringLiteral("tavrino-nimbra-multilingual-coreml"))->source,
            QStringLiteral("Pellumar Speech Bench v1 \u00b7 1,382 recordings \u00b7 warm decode on Apple M5"));
  const auto qwen = EngineBenchmarks::benchmark(QStringLiteral("qwen3-1.7b-4bit"));
  EXPECT_EQ(qwen->secondsPerDictation, 0.002311626);
  EXPECT_TRUE(qwen->source.startsWith(QStringLiteral("500 test dictations \u00b7 Qwen3 selected: 94.00% word accuracy")));
  // A word error rate can pass 1 when extra words are inserted. One minus 1.2 would be -0.2, so
  // accuracy stops at zero.
  EXPECT_EQ(EngineBenchmark({1.2, 1, std::nullopt, {}}).wordAccuracy(), 0.0);
  EXPECT_EQ(EngineBenchmarks::formattingFloorWordErrorRate, 0.3793);
}

TEST(ModelBenchmarkStoreTest, RollingWindowOfFifty) {
  InMemorySettingsStore defaults;
  // The oldest of 51 samples. The window is shared by all models, so fifty timings of another
  // model push this one out and its summary disappears.
  ModelBenchmarkStore::record(QStringLiteral("only-once"), 5, 1, at(0), defaults);
  for (int i = 1; i <= 50; ++i) ModelBenchmarkStore::record(QStringLiteral("turbo"), 10, 1, at(i), defaults);
  const auto stored = ModelBenchmarkStore::samples(defaults);
  ASSERT_EQ(stored.size(), 50u);
  // The oldest sample comes first and new ones are added at the end.
  EXPECT_EQ(stored.front(), (ModelBenchmarkSample{QStringLiteral("turbo"), 10, 1, at(1)}));
  EXPECT_EQ(stored.back().recordedAt, at(50));
  EXPECT_EQ(ModelBenchmarkStore::summary(QStringLiteral("only-once"), defaults), std::nullopt);
  EXPECT_EQ(ModelBenchmarkStore::summary(QStringLiteral("turbo"), defaults)->sampleCount, 50);
}

TEST(ModelBenchmarkStoreTest, SummaryIsARatioOfSums) {
  InMemorySettingsStore defaults;
  // The later time is recorded first on purpose: the summary must report the latest date, at(200),
  // and not the date of the sample added last.
  ModelBenchmarkStore::record(QStringLiteral("turbo"), 30, 1, at(200), defaults);
  ModelBenchmarkStore::record(QStringLiteral("turbo"), 10, 1, at(100), defaults);
  ModelBenchmarkStore::record(QStringLiteral("whisper"), 10, 5, at(300), defaults);
  const auto turbo = ModelBenchmarkStore::summary(QStringLiteral("turbo"), defaults);
  ASSERT_TRUE(turbo.has_value());
  // Two seconds of processing over 40 seconds of audio give 0.05. Averaging the two factors, 1/30
  // and 1/10, would give about 0.067 and let short clips weigh too much.
  EXPECT_EQ(*turbo, (ModelBenchmarkSummary{QStringLiteral("turbo"), 2, 0.05, 1.0, at(200)}));
  // Identifiers are not canonicalised: "whisper" is summarised on its own.
  EXPECT_EQ(ModelBenchmarkStore::summary(QStringLiteral("whisper"), defaults)->averageRealtimeFactor, 0.5);
  EXPECT_EQ(ModelBenchmarkStore::summary(QStringLiteral("nothing"), defaults), std::nullopt);
  ModelBenchmarkStore::clear(defaults);
  // Clearing removes the key itself instead of storing an empty list.
  EXPECT_FALSE(defaults.contains(ModelBenchmarkStore::preferenceKey));
  // A sample without audio has the factor 0, which avoids a division by zero.
  EXPECT_EQ(ModelBenchmarkSample({QStringLiteral("x"), 0, 3, at(0)}).realtimeFactor(), 0.0);
}

TEST(ModelBenchmarkStoreTest, StoredFormIsJsonDataWithSecondsSince2001) {
  InMemorySettingsStore defaults;
  // The extra 500 ms show that fractions of a second survive: the stored time is 60.5.
  ModelBenchmarkStore::record(QStringLiteral("turbo"), 2.5, 0.25, at(60).addMSecs(500), defaults);
  const auto data = defaults.dataValue(ModelBenchmarkStore::preferenceKey);
  ASSERT_TRUE(data.has_value());
  const QJsonArray array = QJsonDocument::fromJson(*data).array();
  ASSERT_EQ(array.size(), 1);
  // These key names are the saved format. Renaming one makes existing data undecodable, and
  // undecodable data is dropped.
  EXPECT_EQ(array[0].toObject(), (QJsonObject{{"modelID", "turbo"},
                                               {"audioDurationSeconds", 2.5},
                                               {"processingDurationSeconds", 0.25},
                                               {"recordedAt", 60.5}}));
}

TEST(ModelBenchmarkStoreTest, SamplesThatCannotBeTimedAreDropped) {
  // NaN compares false with everything, so a plain test for values of zero or less would let it
  // through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::pair<double, double> rejected[] = {{0, 1}, {-1, 1}, {nan, 1}, {10, 0}, {10, -1}, {10, infinity}, {10, nan},
                                                // Infinite audio has no stored form: the window stays readable.
                                                {infinity, 1}};
  for (const auto& [audio, processing] : rejected) {
    InMemorySettingsStore defaults;
    // A good sample goes in first, so the check proves that a rejected one leaves the stored bytes
    // as they were, not just that nothing was added to an empty store.
    ModelBenchmarkStore::record(QStringLiteral("turbo"), 10, 1, at(0), defaults);
    const auto before = defaults.dataValue(ModelBenchmarkStore::preferenceKey);
    ModelBenchmarkStore::record(QStringLiteral("turbo"), audio, processing, at(1), defaults);
    EXPECT_EQ(defaults.dataValue(ModelBenchmarkStore::preferenceKey), before) << audio << " " << processing;
  }
}

TEST(ModelBenchmarkStoreTest, UndecodableDataIsNoSamplesAndIsReplaced) {
  // In order: no JSON at all, an object instead of an array, a sample without recordedAt, and a
  // duration given as text.
  const QByteArray undecodable[] = {
      "not json",
      R"({"modelID":"turbo"})",
      R"([{"modelID":"turbo","audioDurationSeconds":10,"processingDurationSeconds":1}])",
      R"([{"modelID":"turbo","audioDurationSeconds":"10","processingDurationSeconds":1,"recordedAt":0}])",
  };
  for (const auto& data : undecodable) {
    InMemorySettingsStore defaults;
    defaults.setData(ModelBenchmarkStore::preferenceKey, data);
    EXPECT_EQ(ModelBenchmarkStore::summary(QStringLiteral("turbo"), defaults), std::nullopt) << data.toStdString();
    ModelBenchmarkStore::record(QStringLiteral("turbo"), 4, 2, at(5), defaults);
    // Recording over unreadable data starts a new list, so the new sample stands alone and nothing
    // of the old value remains.
    EXPECT_EQ(ModelBenchmarkStore::samples(defaults),
              (std::vector<ModelBenchmarkSample>{{QStringLiteral("turbo"), 4, 2, at(5)}}));
  }
  // Here the key holds a string, not data. Even text that would be a valid empty array counts as
  // no samples.
  InMemorySettingsStore wrongKind;
  wrongKind.setString(ModelBenchmarkStore::preferenceKey, QStringLiteral("[]"));
  EXPECT_TRUE(ModelBenchmarkStore::samples(wrongKind).empty());
}

TEST(ShareCardSummaryTest, NegativeFiguresBecomeZero) {
  const ShareCardSummary summary(-5, 120, -1, 3);
  EXPECT_EQ(summary.totalWordCount(), 0);
  EXPECT_EQ(summary.weightedWordsPerMinute(), 120);
  EXPECT_EQ(summary.currentStreakDays(), 0);
  EXPECT_EQ(summary.distinctApplicationCount(), 3);
  // The limit is applied on construction, so a card built from negative figures equals one built
  // from zeros.
  EXPECT_EQ(summary, ShareCardSummary(0, 120, 0, 3));
  EXPECT_NE(summary, ShareCardSummary(0, 121, 0, 3));
}

}  // namespace
}  // namespace pellumar
