#pragma once

#include <QHash>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "pellumar/platform/onnx/OnnxSession.h"

namespace pellumar::platform {

// Graphs that tests script by path: each run hands the graph its inputs' contents by name and
// keeps the outputs it answers. Unknown paths fail to open with the runtime's kind of error.
class FakeOnnxEnvironment final : public OnnxEnvironment {
 public:
  using Tensors = std::map<QString, OnnxTensorData>;
  using Graph = std::function<Expected<Tensors, OnnxError>(const Tensors& inputs)>;

  void addGraph(const QString& path, QStringList inputNames, QStringList outputNames, Graph graph);
  // Every call fails with `error` from now on (nullopt heals).
  void failEverything(std::optional<OnnxError> error);
  int sessionsCreated() const;
  int runs() const;

  // Runs as each session is asked for, before the graph is looked up: what a test does to the model
  // folder there happens between an engine's check of its files and its reads after the open.
  void onEachOpen(std::function<void(const QString& modelPath)> hook);

  // The options of the last session asked for with options.
  std::optional<OnnxSessionOptions> lastSessionOptions() const;

  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath) override;
  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath,
                                                                  const OnnxSessionOptions& options) override;
  Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t> shape, std::span<const float> values) override;
  Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t> shape,
                                                std::span<const std::int64_t> values) override;
  Expected<OnnxValuePtr, OnnxError> createZeroTensor(std::vector<std::int64_t> shape) override;
  Expected<OnnxTensorData, OnnxError> read(const OnnxValue& value) override;
  // Every later call fails with `runnerStopped`, as the runner's environment does.
  void shutDown() override;
  int shutDowns() const;

  struct Entry {
    QStringList inputs;
    QStringList outputs;
    Graph graph;
  };

 private:
  friend class FakeOnnxSession;
  mutable std::mutex mutex_;
  QHash<QString, Entry> graphs_;
  std::optional<OnnxError> failure_;
  int sessions_ = 0;
  int runs_ = 0;
  int shutDowns_ = 0;
  std::optional<OnnxSessionOptions> lastOptions_;
  std::function<void(const QString&)> onEachOpen_;
};

}  // namespace pellumar::platform
