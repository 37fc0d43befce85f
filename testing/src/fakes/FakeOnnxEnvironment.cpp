/*
 * Runs functions supplied by a test in place of ONNX models. addGraph ties a model path to names
 * and a function, createSession copies that entry into a session, and run passes the function its
 * inputs by name and wraps the outputs asked for. One mutex guards graphs, counters and failure;
 * once a failure is set, by failEverything or shutDown, opening, running, creating tensors and
 * reading all return it.
 */
#include "pellumar/testing/fakes/FakeOnnxEnvironment.h"

namespace pellumar::platform {

namespace {

// Holds the tensor data itself. run and read cast to this class without a check, so they must be
// given only values that a FakeOnnxEnvironment or its sessions made.
class FakeOnnxValue final : public OnnxValue {
 public:
  explicit FakeOnnxValue(OnnxTensorData data) : data_(std::move(data)) {}
  OnnxElementType type() const override { return data_.type; }
  const std::vector<std::int64_t>& shape() const override { return data_.shape; }
  const OnnxTensorData& data() const { return data_; }

 private:
  OnnxTensorData data_;
};

}  // namespace

// Refers back to the environment for failure and run count, so the environment must outlive it.
// The entry is its own copy: a later addGraph for the same path does not change an open session.
class FakeOnnxSession final : public OnnxSession {
 public:
  FakeOnnxSession(FakeOnnxEnvironment& owner, FakeOnnxEnvironment::Entry entry) : owner_(owner), entry_(std::move(entry)) {}
  const QStringList& inputNames() const override { return entry_.inputs; }
  const QStringList& outputNames() const override { return entry_.outputs; }

  Expected<std::map<QString, OnnxValuePtr>, OnnxError> run(const std::vector<OnnxInput>& inputs,
                                                           const QStringList& outputs) override {
    {
      // The lock is released before the graph function runs, so that function may call the
      // environment, and a slow graph does not block other threads. A run whose graph then fails
      // has already been counted.
      std::lock_guard guard(owner_.mutex_);
      if (owner_.failure_) return unexpected(*owner_.failure_);
      ++owner_.runs_;
    }
    FakeOnnxEnvironment::Tensors given;
    for (const auto& input : inputs) {
      given[input.name] = static_cast<const FakeOnnxValue&>(*input.value).data();
    }
    auto produced = entry_.graph(given);
    if (!produced) return unexpected(produced.error());
    std::map<QString, OnnxValuePtr> results;
    for (const auto& name : outputs) {
      // An output that the graph did not produce is left out without an error: asking for "a" and
      // "b" when only "a" was made gives a map with one entry.
      if (auto found = produced->find(name); found != produced->end()) {
        results.emplace(name, std::make_shared<FakeOnnxValue>(std::move(found->second)));
      }
    }
    return results;
  }

 private:
  FakeOnnxEnvironment& owner_;
  FakeOnnxEnvironment::Entry entry_;
};

void FakeOnnxEnvironment::addGraph(const QString& path, QStringList inputNames, QStringList outputNames, Graph graph) {
  std::lock_guard guard(mutex_);
  graphs_.insert(path, Entry{std::move(inputNames), std::move(outputNames), std::move(graph)});
}

void FakeOnnxEnvironment::failEverything(std::optional<OnnxError> error) {
  std::lock_guard guard(mutex_);
  // An empty value lifts the failure, including the one shutDown has set.
  failure_ = std::move(error);
}

int FakeOnnxEnvironment::sessionsCreated() const {
  std::lock_guard guard(mutex_);
  return sessions_;
}

int FakeOnnxEnvironment::runs() const {
  std::lock_guard guard(mutex_);
  return runs_;
}

void FakeOnnxEnvironment::onEachOpen(std::function<void(const QString&)> hook) {
  std::lock_guard guard(mutex_);
  onEachOpen_ = std::move(hook);
}

Expected<std::shared_ptr<OnnxSession>, OnnxError> FakeOnnxEnvironment::createSession(const QString& modelPath) {
  std::function<void(const QString&)> hook;
  {
    std::lock_guard guard(mutex_);
    hook = onEachOpen_;
  }
  // The hook runs without the lock and before the checks, so it can still add the graph or set a
  // failure for this very open. It is also called for opens that then fail.
  if (hook) hook(modelPath);
  std::lock_guard guard(mutex_);
  if (failure_) return unexpected(*failure_);
  const auto found = graphs_.constFind(modelPath);
  if (found == graphs_.constEnd()) {
    return unexpected(OnnxError{OnnxError::Kind::runtimeFailed, QStringLiteral("Load model from ") + modelPath + " failed"});
  }
  // Only successful opens are counted.
  ++sessions_;
  return std::shared_ptr<OnnxSession>(std::make_shared<FakeOnnxSession>(*this, *found));
}

Expected<std::shared_ptr<OnnxSession>, OnnxError> FakeOnnxEnvironment::createSession(const QString& modelPath,
                                                                               const OnnxSessionOptions& options) {
  {
    std::lock_guard guard(mutex_);
    // Recorded before the open, so the options are kept even if it fails. The inner block frees
    // the mutex, which the other overload takes again.
    lastOptions_ = options;
  }
  return createSession(modelPath);
}

void FakeOnnxEnvironment::shutDown() {
  std::lock_guard guard(mutex_);
  ++shutDowns_;
  // Sessions already open fail from now on as well, since run looks up this failure in the
  // environment.
  failure_ = OnnxError{OnnxError::Kind::runnerStopped, QStringLiteral("The ONNX runner was shut down.")};
}

int FakeOnnxEnvironment::shutDowns() const {
  std::lock_guard guard(mutex_);
  return shutDowns_;
}

std::optional<OnnxSessionOptions> FakeOnnxEnvironment::lastSessionOptions() const {
  std::lock_guard guard(mutex_);
  return lastOptions_;
}

Expected<OnnxValuePtr, OnnxError> FakeOnnxEnvironment::createTensor(std::vector<std::int64_t> shape,
                                                                    std::span<const float> values) {
  std::lock_guard guard(mutex_);
  if (failure_) return unexpected(*failure_);
  // Floats fill the first value list and the integer list stays empty; the int64 overload does the
  // reverse.
  OnnxTensorData data{OnnxElementType::float32, std::move(shape), {values.begin(), values.end()}, {}};
  return OnnxValuePtr(std::make_shared<FakeOnnxValue>(std::move(data)));
}

Expected<OnnxValuePtr, OnnxError> FakeOnnxEnvironment::createTensor(std::vector<std::int64_t> shape,
                                                                    std::span<const std::int64_t> values) {
  std::lock_guard guard(mutex_);
  if (failure_) return unexpected(*failure_);
  OnnxTensorData data{OnnxElementType::int64, std::move(shape), {}, {values.begin(), values.end()}};
  return OnnxValuePtr(std::make_shared<FakeOnnxValue>(std::move(data)));
}

Expected<OnnxValuePtr, OnnxError> FakeOnnxEnvironment::createZeroTensor(std::vector<std::int64_t> shape) {
  std::lock_guard guard(mutex_);
  if (failure_) return unexpected(*failure_);
  // Reading such a tensor back gives its shape with an empty value list: {2, 3} does not yield six
  // zeros.
  OnnxTensorData data{OnnxElementType::float32, std::move(shape), {}, {}};
  // Only the shape: a fake graph has no use for megabytes of zeros.
  return OnnxValuePtr(std::make_shared<FakeOnnxValue>(std::move(data)));
}

Expected<OnnxTensorData, OnnxError> FakeOnnxEnvironment::read(const OnnxValue& value) {
  std::lock_guard guard(mutex_);
  if (failure_) return unexpected(*failure_);
  return static_cast<const FakeOnnxValue&>(value).data();
}

}  // namespace pellumar::platform
