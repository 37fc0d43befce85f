/*
 * Drives ONNX models through an environment that keeps them in a separate runner process, using
 * small fixture graphs with scripted results. The fixture finds the runner, writes the graphs to a
 * temporary folder and builds the environment, from which sessions and tensors then come as
 * handles. The decoder tests feed one step's caches into the next, one of them across a killed
 * runner whose process is found through /proc. The last test has no fixture, since it needs a
 * location where nothing exists.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <unistd.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/testing/fixtures/OnnxFixtureGraphs.h"

namespace pellumar::platform {
namespace {

// The fixture graphs are made with this cache shape and the zero tensors that start a decoding use
// it too, so the two must stay equal. It holds 2 * 1 * 2 * 1024 * 4 = 16384 floats.
const std::vector<std::int64_t> smallCache{2, 1, 2, 1024, 4};
constexpr std::int64_t endToken = 3;
constexpr std::int64_t vocabulary = 20;

// The runner processes this test process started.
std::vector<pid_t> runnerChildren() {
  std::vector<pid_t> found;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process may end between the listing and this open; it is then passed over.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // The second field of stat is the command name in parentheses, which may itself hold spaces or
    // parentheses. Splitting after the last one and its space leaves the state as field 0 and the
    // parent's process id as field 1: "7 (a b) S 42" gives "S" and "42".
    const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2 || fields[1].toInt() != getpid()) continue;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // A killed child that nobody has reaped still has a stat entry, but its cmdline reads empty,
    // so it does not count as a runner.
    if (command.open(QIODevice::ReadOnly) && command.readAll().contains("runner.js")) found.push_back(pid);
  }
  return found;
}

class OnnxRunnerEnvironmentTest : public ::testing::Test {
 protected:
  // A machine without the runner skips the tests instead of failing them; gtest then leaves the
  // test body out, so environment_ is not used while null.
  void SetUp() override {
    auto location = locateOnnxRunner();
    if (!location) GTEST_SKIP() << location.error().description().toStdString();
    ASSERT_TRUE(folder_.isValid());
    auto graphs = testing::OnnxFixtureGraphs::make(folder_.path(), endToken, vocabulary, smallCache, {10, 11, 12});
    ASSERT_TRUE(graphs.hasValue()) << graphs.error().toStdString();
    environment_ = makeOnnxRunnerEnvironment(*location);
  }

  QString graph(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

  // One decoder step: the scripted token at the last fed position, and the updated caches.
  struct Step {
    std::int64_t token = -1;
    OnnxValuePtr k;
    OnnxValuePtr v;
  };
  // Feeds tokens starting at position offset and picks the likeliest next token. The caches go in
  // as handles and come back as handles in Step; of the outputs, just the logits are read into
  // this process. The first failed call ends the step with its error.
  Expected<Step, OnnxError> step(OnnxSession& decoder, std::vector<std::int64_t> tokens, std::int64_t offset,
                                 OnnxValuePtr k, OnnxValuePtr v) {
    const std::vector<float> audio{0.1f, 0.2f};
    auto ids = environment_->createTensor({1, static_cast<std::int64_t>(tokens.size())}, std::span<const std::int64_t>(tokens));
    auto cross = environment_->createTensor({1, 2}, std::span<const float>(audio));
    const std::int64_t at[] = {offset};
    auto position = environment_->createTensor({}, std::span<const std::int64_t>(at));
    if (!ids || !cross || !position) return unexpected(!ids ? ids.error() : !cross ? cross.error() : position.error());
    auto outputs = decoder.run({{"tokens", *ids}, {"in_n_layer_self_k_cache", k}, {"in_n_layer_self_v_cache", v},
                                {"n_layer_cross_k", *cross}, {"n_layer_cross_v", *cross}, {"offset", *position}},
                               {"logits", "out_n_layer_self_k_cache", "out_n_layer_self_v_cache"});
    if (!outputs) return unexpected(outputs.error());
    auto logits = environment_->read(*outputs->at("logits"));
    if (!logits) return unexpected(logits.error());
    // The logits end with the row of the last fed position, so stepping back by vocabulary finds
    // it however many tokens were fed. The distance of the largest value from the row's start is
    // the token: row[10] largest gives 10.
    const auto row = logits->floats.end() - vocabulary;
    return Step{std::max_element(row, logits->floats.end()) - row, outputs->at("out_n_layer_self_k_cache"),
                outputs->at("out_n_layer_self_v_cache")};
  }

  QTemporaryDir folder_;
  std::shared_ptr<OnnxEnvironment> environment_;
};

TEST_F(OnnxRunnerEnvironmentTest, ADecoderLoopKeepsItsCachesInTheRunner) {
  auto decoder = environment_->createSession(graph("decoder.onnx"));
  ASSERT_TRUE(decoder.hasValue()) << decoder.error().description().toStdString();
  EXPECT_EQ((*decoder)->inputNames(), QStringList({"tokens", "in_n_layer_self_k_cache", "in_n_layer_self_v_cache",
                                                    "n_layer_cross_k", "n_layer_cross_v", "offset"}));
  auto k = environment_->createZeroTensor(smallCache);
  auto v = environment_->createZeroTensor(smallCache);
  ASSERT_TRUE(k && v);
  std::vector<std::int64_t> tokens(9, 1);
  std::vector<std::int64_t> produced;
  auto state = step(**decoder, tokens, 0, *k, *v);
  // The limit of ten ends the loop when the decoder never gives endToken; produced then holds more
  // than the three expected tokens and the comparison below fails.
  while (state && state->token != endToken && produced.size() < 10) {
    produced.push_back(state->token);
    tokens.push_back(state->token);
    // After the nine prompt tokens, one new token is fed at a time at its own position: the first
    // push makes ten tokens, so the offset is 9. The earlier tokens reach this step through the
    // caches.
    state = step(**decoder, {tokens.back()}, static_cast<std::int64_t>(tokens.size()) - 1, state->k, state->v);
  }
  ASSERT_TRUE(state.hasValue()) << state.error().description().toStdString();
  EXPECT_EQ(produced, (std::vector<std::int64_t>{10, 11, 12}));
  // Four steps, each adding one: the caches went round by handle and came back changed.
  auto cache = environment_->read(*state->k);
  ASSERT_TRUE(cache.hasValue());
  EXPECT_EQ(cache->shape, smallCache);
  ASSERT_EQ(cache->floats.size(), 2u * 2u * 1024u * 4u);
  EXPECT_EQ(cache->floats.front(), 4.0f);
  EXPECT_EQ(cache->floats.back(), 4.0f);
}

TEST_F(OnnxRunnerEnvironmentTest, MissingOutputsAreAbsentAndRunErrorsCarryTheRuntimesText) {
  auto ctc = environment_->createSession(graph("ctc.onnx"));
  ASSERT_TRUE(ctc.hasValue()) << ctc.error().description().toStdString();
  EXPECT_EQ((*ctc)->inputNames(), QStringList{"audio_signal"});
  // The graph cannot reshape 3201 samples, while the 3200 below give an output of 1 by 5 by 10.
  // The same session is used for both, so a failed run must not spoil it for the next.
  const std::vector<float> odd(3201, 0.0f);
  auto oddInput = environment_->createTensor({1, 3201}, std::span<const float>(odd));
  ASSERT_TRUE(oddInput.hasValue());
  auto failed = (*ctc)->run({{"audio_signal", *oddInput}}, {"logits"});
  ASSERT_FALSE(failed.hasValue());
  EXPECT_EQ(failed.error().kind, OnnxError::Kind::runtimeFailed);
  EXPECT_TRUE(failed.error().message.contains("Reshape")) << failed.error().message.toStdString();

  const std::vector<float> even(3200, 0.0f);
  auto evenInput = environment_->createTensor({1, 3200}, std::span<const float>(even));
  ASSERT_TRUE(evenInput.hasValue());
  auto outputs = (*ctc)->run({{"audio_signal", *evenInput}}, {"logits", "no_such_output"});
  ASSERT_TRUE(outputs.hasValue()) << outputs.error().description().toStdString();
  // An unknown output name does not fail the run; it is left out of the map, so a caller has to
  // look before using at().
  EXPECT_EQ(outputs->count("no_such_output"), 0u);
  ASSERT_EQ(outputs->count("logits"), 1u);
  EXPECT_EQ(outputs->at("logits")->shape(), (std::vector<std::int64_t>{1, 5, 10}));

  auto missing = environment_->createSession(graph("absent.onnx"));
  ASSERT_FALSE(missing.hasValue());
  EXPECT_EQ(missing.error().kind, OnnxError::Kind::runtimeFailed);
}

TEST_F(OnnxRunnerEnvironmentTest, AKilledRunnerFailsClearlyAndTheNextCallStartsANewOne) {
  auto decoder = environment_->createSession(graph("decoder.onnx"));
  ASSERT_TRUE(decoder.hasValue());
  auto k = environment_->createZeroTensor(smallCache);
  auto v = environment_->createZeroTensor(smallCache);
  ASSERT_TRUE(k && v);
  auto first = step(**decoder, std::vector<std::int64_t>(9, 1), 0, *k, *v);
  ASSERT_TRUE(first.hasValue());
  const auto children = runnerChildren();
  ASSERT_EQ(children.size(), 1u);
  ASSERT_EQ(::kill(children.front(), SIGKILL), 0);

  auto broken = step(**decoder, {first->token}, 9, first->k, first->v);
  ASSERT_FALSE(broken.hasValue());
  EXPECT_EQ(broken.error().kind, OnnxError::Kind::runnerStopped);
  EXPECT_EQ(broken.error().description(), "The ONNX runner stopped unexpectedly; the next attempt starts it again.");
  // The old session and tensors named things of the old runner.
  EXPECT_EQ((*decoder)->run({}, {"logits"}).error().kind, OnnxError::Kind::runnerStopped);

  // Handles of the dead runner stay invalid, so a caller recovers by opening the session again and
  // making new tensors, not by repeating the failed run.
  auto again = environment_->createSession(graph("decoder.onnx"));
  ASSERT_TRUE(again.hasValue()) << again.error().description().toStdString();
  auto k2 = environment_->createZeroTensor(smallCache);
  auto v2 = environment_->createZeroTensor(smallCache);
  ASSERT_TRUE(k2 && v2);
  auto restarted = step(**again, std::vector<std::int64_t>(9, 1), 0, *k2, *v2);
  ASSERT_TRUE(restarted.hasValue()) << restarted.error().description().toStdString();
  EXPECT_EQ(restarted->token, 10);
  const auto now = runnerChildren();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now.front(), children.front());
}

// The runner's Node.js is named by PELLUMAR_NODE, which the process starts with.
PELLUMAR_CASE_STARTS_WITH("OnnxRunnerLocationTest.AMissingNodeMakesEveryCallUnavailableWithTheReason", "PELLUMAR_NODE",
                          "/nonexistent/node");

TEST(OnnxRunnerLocationTest, AMissingNodeMakesEveryCallUnavailableWithTheReason) {
  // The location is given directly, so this half holds with or without PELLUMAR_NODE. The failure
  // shows at createSession, not when the environment is made.
  auto environment = makeOnnxRunnerEnvironment({"/nonexistent/node", "/nonexistent/runner.js", "/nonexistent"});
  auto session = environment->createSession("/nonexistent/model.onnx");
  ASSERT_FALSE(session.hasValue());
  EXPECT_EQ(session.error().kind, OnnxError::Kind::unavailable);
  EXPECT_TRUE(session.error().message.contains("/nonexistent/node")) << session.error().message.toStdString();

  if (!pellumar::testing::CaseEnvironment::given()) GTEST_SKIP() << "the rest needs PELLUMAR_NODE from the start: run it alone, as CTest does";
  const auto located = locateOnnxRunner();
  ASSERT_FALSE(located.hasValue());
  EXPECT_EQ(located.error().description(), "ONNX Runtime is not available on this system: Node.js was not found (install nodejs).");
}

}  // namespace
}  // namespace pellumar::platform
