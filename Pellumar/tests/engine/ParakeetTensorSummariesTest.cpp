// What the support report keeps of the Parakeet runtimes' tensors: one summary per name, the
// latest decode's, with the values that are not finite counted apart from the others.
#include "flow/engine/ParakeetTensorSummaries.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <limits>

#include "flow/engine/EngineRegistryAssembly.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(ParakeetTensorSummaries, ASummaryCountsWhatIsNotFiniteApartAndReadsTheRest) {
  struct Case {
    const char* what;
    std::vector<float> values;
    const char* summary;
  };
  const std::vector<Case> cases{
      {"ordinary values", {-1.5f, 0.5f, 4.0f}, "values: 3 not finite: 0 min: -1.5 max: 4 mean: 1"},
      {"a NaN and an infinity left out of the figures", {nan, 2.0f, -infinity, 4.0f},
       "values: 4 not finite: 2 min: 2 max: 4 mean: 3"},
      {"nothing finite", {nan, infinity}, "values: 2 not finite: 2 min: 0 max: 0 mean: 0"},
      {"no values", {}, "values: 0 not finite: 0 min: 0 max: 0 mean: 0"},
  };
  for (const Case& entry : cases)
    EXPECT_EQ(ParakeetTensorSummaries::summaryOf(entry.values), QString::fromUtf8(entry.summary)) << entry.what;
}

TEST(ParakeetTensorSummaries, TheReportHasTheLatestSummaryOfEachNameInNameOrder) {
  ParakeetTensorSummaries summaries;
  EXPECT_EQ(summaries.reportLines(), QStringList()) << "nothing before a decode";
  summaries.record(QStringLiteral("joint"), {1.0f});
  summaries.record(QStringLiteral("encoder"), {nan});
  summaries.record(QStringLiteral("encoder"), {2.0f, 6.0f});
  EXPECT_EQ(summaries.reportLines(),
            (QStringList{QStringLiteral("Parakeet tensor encoder: values: 2 not finite: 0 min: 2 max: 6 mean: 4"),
                         QStringLiteral("Parakeet tensor joint: values: 1 not finite: 0 min: 1 max: 1 mean: 1")}));
}

// The recognisers' observer, as the assembly hands it to every load: none while the tensor log is
// off, so that a decode copies nothing; while it is on, each tensor reaches the report's record.
TEST(ParakeetTensorSummaries, TheAssemblysObserverRecordsOnlyWhileTheTensorLogIsOn) {
  auto summaries = std::make_shared<ParakeetTensorSummaries>();
  const auto source = EngineRegistryAssembly::tensorDiagnosticsRecordedIn(summaries);
  QLoggingCategory::setFilterRules(QStringLiteral("com.pellumar.app.ParakeetTensors.debug=false"));
  EXPECT_FALSE(source().has_value());
  QLoggingCategory::setFilterRules(QStringLiteral("com.pellumar.app.ParakeetTensors.debug=true"));
  const auto observer = source();
  QLoggingCategory::setFilterRules(QString());
  ASSERT_TRUE(observer.has_value());
  (*observer)(QStringLiteral("encoder"), {1.0f, nan, 3.0f});
  EXPECT_EQ(summaries->reportLines(),
            QStringList{QStringLiteral("Parakeet tensor encoder: values: 3 not finite: 1 min: 1 max: 3 mean: 2")});
}

}  // namespace
}  // namespace pellumar::app
