#include "flow/textmodel/TextModelWarmUp.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using C = VornPolishModelChoice;
using M = TranscriptFormattingMode;
using pellumar::testing::waitUntil;

// The warm-ups of every role of one test, in the order they ran, each with the thread it ran on;
// a warm-up waits while the log is held shut, as a model's load takes its time.
struct WarmUpLog {
  std::mutex mutex;
  std::condition_variable opened;
  bool shut = false;
  std::vector<std::pair<QString, std::thread::id>> warmUps;

  void record(const QString& role) {
    std::unique_lock lock(mutex);
    warmUps.emplace_back(role, std::this_thread::get_id());
    opened.wait(lock, [this] { return !shut; });
  }
  void setShut(bool isShut) {
    {
      std::lock_guard lock(mutex);
      shut = isShut;
    }
    opened.notify_all();
  }
  std::vector<std::pair<QString, std::thread::id>> all() {
    std::lock_guard lock(mutex);
    return warmUps;
  }
};

class LoggedWarmUpModel final : public LocalLanguageModel {
 public:
  LoggedWarmUpModel(QString role, std::shared_ptr<WarmUpLog> log) : role_(std::move(role)), log_(std::move(log)) {}
  LocalIntelligenceAvailability availability() const override { return LocalIntelligenceAvailability::available; }
  Expected<QString, LocalIntelligenceError> generate(const QString&, int, std::stop_token) const override {
    return unexpected(LocalIntelligenceError::emptyResponse());
  }
  void prewarm() const override { log_->record(role_); }

 private:
  QString role_;
  std::shared_ptr<WarmUpLog> log_;
};

class TextModelWarmUpTest : public ::testing::Test {
 protected:
  std::shared_ptr<WarmUpLog> log = std::make_shared<WarmUpLog>();
  std::shared_ptr<const DictationTextModels> models = std::make_shared<const DictationTextModels>(
      DictationTextModels::Roles{std::make_shared<LoggedWarmUpModel>(QStringLiteral("formatter"), log),
                                 std::make_shared<LoggedWarmUpModel>(QStringLiteral("tone"), log),
                                 std::make_shared<LoggedWarmUpModel>(QStringLiteral("prompt"), log),
                                 std::make_shared<LoggedWarmUpModel>(QStringLiteral("structure"), log), nullptr},
      std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.warmUpTest"),
                                      std::make_shared<platform::BootTimeClock>()));
};

// Only a Polished dictation whose saved choice has a text model loads it.
TEST_F(TextModelWarmUpTest, OnlyAPolishedDictationWithATextModelChosenWarmsUp) {
  struct Case {
    const char* what;
    M mode;
    C choice;
    bool warms;
  };
  const Case cases[] = {
      {"Polished with Qwen3 1.7B", M::smart, C::qwen3_1_7b, true},
      {"Polished with the system model, served by the same formatter", M::smart, C::systemModel, true},
      {"Clean never asks a model", M::clean, C::qwen3_1_7b, false},
      {"Verbatim never asks a model", M::off, C::qwen3_1_7b, false},
      {"Polished with the rules", M::smart, C::rules, false},
      {"Polished with a tagger that has no runner here", M::smart, C::vellocOndrel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextModelWarmUp warmUp(models);
    EXPECT_EQ(warmUp.dictationStarted(c.mode, c.choice, QStringLiteral("en")), c.warms);
    ASSERT_TRUE(waitUntil([&] { return !warmUp.isRunning(); }, 10'000));
  }
  // Only the started ones warmed, each the choice's model (Qwen3 1.7B serves the list structure, the
  // system-model choice the formatter) and then the tone rewriter; never the prompt model.
  const auto warmed = log->all();
  ASSERT_EQ(warmed.size(), 4u);
  const char* expected[] = {"structure", "tone", "formatter", "tone"};
  for (size_t i = 0; i < warmed.size(); ++i) EXPECT_EQ(warmed[i].first, expected[i]);

  TextModelWarmUp withoutModels(std::make_shared<const DictationTextModels>(
      std::shared_ptr<const LocalTextModelRunner>(), models->deadline(), DictationTextModels::FolderRunners{}, nullptr));
  EXPECT_FALSE(withoutModels.dictationStarted(M::smart, C::qwen3_1_7b, QStringLiteral("en"))) << "no runner, no model to load";
}

// The load runs on the warm-up's own thread, never the caller's; a dictation that starts while a
// load is running starts none beside it, and one after it starts the next.
TEST_F(TextModelWarmUpTest, OneWarmUpRunsAtATimeOffTheCallersThread) {
  TextModelWarmUp warmUp(models);
  log->setShut(true);
  ASSERT_TRUE(warmUp.dictationStarted(M::smart, C::qwen3_1_7b, QStringLiteral("en"))) << "the call returns while the load waits";
  ASSERT_TRUE(waitUntil([&] { return !log->all().empty(); }, 10'000));
  EXPECT_TRUE(warmUp.isRunning());
  EXPECT_FALSE(warmUp.dictationStarted(M::smart, C::qwen3_1_7b, QStringLiteral("en"))) << "one is running";
  EXPECT_NE(log->all().front().second, std::this_thread::get_id());

  log->setShut(false);
  ASSERT_TRUE(waitUntil([&] { return !warmUp.isRunning(); }, 10'000));
  EXPECT_EQ(log->all().size(), 2u) << "the dropped start added nothing";
  EXPECT_TRUE(warmUp.dictationStarted(M::smart, C::qwen3_1_7b, QStringLiteral("en")));
  ASSERT_TRUE(waitUntil([&] { return !warmUp.isRunning(); }, 10'000));
  EXPECT_EQ(log->all().size(), 4u);
}

// Going away with a load under way waits for it: the roles are never asked after the warm-up is gone.
TEST_F(TextModelWarmUpTest, GoingAwayWaitsForTheRunningWarmUp) {
  auto warmUp = std::make_unique<TextModelWarmUp>(models);
  log->setShut(true);
  ASSERT_TRUE(warmUp->dictationStarted(M::smart, C::qwen3_1_7b, QStringLiteral("en")));
  ASSERT_TRUE(waitUntil([&] { return !log->all().empty(); }, 10'000));
  // The load ends from another thread, before or while the owner lets the warm-up go: either way
  // the warm-up is gone only once both roles are warm.
  std::thread opener([this] { log->setShut(false); });
  warmUp.reset();
  opener.join();
  EXPECT_EQ(log->all().size(), 2u) << "both roles were warmed before the warm-up went";
}

// The engines' warm-up (at launch) loads what the saved choices will use: the Polished mode's
// model unless the language is Hindi, and the professional tone's rewriter in any mode.
TEST_F(TextModelWarmUpTest, TheEnginesWarmUpLoadsTheSavedChoicesModels) {
  struct Case {
    const char* what;
    M mode;
    const char* code;
    bool professional;
    std::vector<QString> warmed;
  };
  const Case cases[] = {
      {"Polished in English", M::smart, "en", false, {QStringLiteral("structure")}},
      {"Polished in German", M::smart, "de", false, {QStringLiteral("structure")}},
      {"Polished in Hindi", M::smart, "hi", false, {}},
      {"Polished in Hindi, professional", M::smart, "hi", true, {QStringLiteral("tone")}},
      {"Polished and professional", M::smart, "en", true, {QStringLiteral("structure"), QStringLiteral("tone")}},
      {"Clean and professional", M::clean, "en", true, {QStringLiteral("tone")}},
      {"Clean", M::clean, "en", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = log->all().size();
    TextModelWarmUp warmUp(models);
    EXPECT_EQ(warmUp.enginesWarmedUp(c.mode, C::qwen3_1_7b, QString::fromLatin1(c.code), c.professional),
              !c.warmed.empty());
    ASSERT_TRUE(waitUntil([&] { return !warmUp.isRunning(); }, 10'000));
    const auto all = log->all();
    std::vector<QString> warmed;
    for (std::size_t i = before; i < all.size(); ++i) {
      warmed.push_back(all[i].first);
      EXPECT_NE(all[i].second, std::this_thread::get_id()) << "never on the caller's thread";
    }
    EXPECT_EQ(warmed, c.warmed);
  }
}

}  // namespace
}  // namespace pellumar::app
